// Store operations of the delivery-area screen.

#include "delivery/entrega.h"

#include "core/dinheiro.h"
#include "data/filtrosql.h"
#include "data/leituramodelo.h"
#include "data/queryutility_ruas.h"
#include "delivery/registro.h"

#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQueryModel>

#include <cmath>

namespace {

// Picks the parser in converter. Dinheiro and Percentual differ only for values that arrive as
// text, where one goes through lerDinheiro and the other through lerDecimal; numbers take the same
// path for both.
enum class Tipo { Inteiro, Dinheiro, Percentual };

// Ties a placeholder of the statement, colon included, to the list that fills it. The list is only
// pointed to, so it must outlive the executarLote call; the callers below pass the addresses of
// their own parameters.
struct Coluna {
    const char *marcador;
    const QVariantList *valores;
    Tipo tipo;
};

// Keys and statuses as integers, money and percentages as a decimal text
// rounded to two places (a text as a typed amount or a typed decimal reads).
// False for anything else.
bool converter(const QVariant &valor, Tipo tipo, QVariant *saida)
{
    bool ok = false;
    // Integers leave here, before the rounding below. A value that does not read as an integer
    // makes ok false, and the 0 then left in saida is not to be used.
    if (tipo == Tipo::Inteiro) {
        const int n = valor.toInt(&ok);
        *saida = n;
        return ok;
    }
    double numero = 0;
    if (valor.userType() == QMetaType::QString)
        numero = tipo == Tipo::Dinheiro ? lerDinheiro(valor.toString(), &ok)
                                        : lerDecimal(valor.toString(), &ok);
    else
        numero = valor.toDouble(&ok);
    if (!ok || !std::isfinite(numero))
        return false;
    *saida = dinheiro(std::round(numero * 100.0) / 100.0);
    return true;
}

// One statement run once per list position, all in one transaction.
bool executarLote(const QString &sql, const QList<Coluna> &colunas, const char *rotulo, QString *erro = nullptr)
{
    // Stores the reason when the caller gave a place for it and returns false, so each failure can
    // end in a single return. A null erro is allowed; the reason then appears only in the debug
    // log.
    auto falha = [erro](const QString &texto) {
        if (erro)
            *erro = texto;
        return false;
    };
    // The first column sets the number of rows, so colunas must hold at least one entry. The other
    // lists are compared with it, since position i of every list belongs to the same row.
    const int linhas = colunas.first().valores->size();
    for (const Coluna &c : colunas) {
        if (c.valores->size() != linhas) {
            qCDebug(lcEntrega) << rotulo << "listas de tamanhos diferentes";
            return falha(QStringLiteral("listas de tamanhos diferentes"));
        }
    }
    // Nothing to change counts as success, and no transaction is opened for it.
    if (linhas == 0)
        return true;

    // All values are converted before the transaction starts, so one bad value ends the call with
    // the database untouched and its text in the error message.
    QList<QVariantList> convertidas;
    for (const Coluna &c : colunas) {
        QVariantList lista;
        for (const QVariant &v : *c.valores) {
            QVariant saida;
            if (!converter(v, c.tipo, &saida)) {
                qCDebug(lcEntrega) << rotulo << "valor inválido na lista" << c.marcador;
                return falha(QStringLiteral("valor inválido: %1").arg(v.toString()));
            }
            lista << saida;
        }
        convertidas << lista;
    }

    QSqlDatabase db = QSqlDatabase::database();
    if (!db.transaction()) {
        qCDebug(lcEntrega) << rotulo << db.lastError().text();
        return falha(db.lastError().text());
    }
    QSqlQuery query(db);
    query.prepare(sql);
    // Each placeholder receives a whole list, and execBatch runs the statement once per position.
    // With ids 3 and 8 and statuses 1 and 0, row 3 gets 1 and row 8 gets 0.
    for (int i = 0; i < colunas.size(); ++i)
        query.bindValue(QString::fromLatin1(colunas.at(i).marcador), convertidas.at(i));
    if (!query.execBatch()) {
        qCDebug(lcEntrega) << rotulo << query.lastError().text();
        // The text is copied before the rollback, which could replace the last error of the
        // connection. The same order is kept for a failed commit below.
        const QString texto = query.lastError().text();
        db.rollback();
        return falha(texto);
    }
    if (!db.commit()) {
        qCDebug(lcEntrega) << rotulo << db.lastError().text();
        const QString texto = db.lastError().text();
        db.rollback();
        return falha(texto);
    }
    return true;
}

} // namespace

// Switches served streets on or off by their id_entregaruas, not by the street number of the
// register. An id that matches no row changes nothing and does not make the call fail.
bool Entrega::gravaStatusRuas(const QVariantList &ids, const QVariantList &status)
{
    return executarLote(QStringLiteral("update entrega_ruas set ativo=:status where id_entregaruas=:id "),
                        {{":id", &ids, Tipo::Inteiro}, {":status", &status, Tipo::Inteiro}},
                        "gravaStatusRuas");
}

// The same operation for neighbourhoods, on table entrega. No error pointer is passed, so the
// caller learns of a failure only through the false result.
bool Entrega::gravaStatusBairros(const QVariantList &ids, const QVariantList &status)
{
    return executarLote(QStringLiteral("update entrega set ativo=:status where id_entrega=:id "),
                        {{":id", &ids, Tipo::Inteiro}, {":status", &status, Tipo::Inteiro}},
                        "gravaStatusBairros");
}

bool Entrega::atualizaPrecosBairros(const QVariantList &ids, const QVariantList &valores,
                                    const QVariantList &percentuais, const QVariantList &extras,
                                    const QVariantList &reduzidos)
{
    // The placeholder names in this text and in the list below must agree, because the lists are
    // bound by name. Their order does not matter, except that the length of the first list is the
    // one the others are checked against.
    return executarLote(QStringLiteral("update entrega set valor=:valor, percentual=:perc, extra=:extra,"
                                       " valorred=:reduz where id_entrega=:id"),
                        {{":id", &ids, Tipo::Inteiro},
                         {":valor", &valores, Tipo::Dinheiro},
                         {":perc", &percentuais, Tipo::Percentual},
                         {":extra", &extras, Tipo::Dinheiro},
                         {":reduz", &reduzidos, Tipo::Dinheiro}},
                        "atualizaPrecosBairros");
}

// Writes the two prices of each street and leaves its percentual and extra columns as they are.
// The three lists must have the same length, or nothing is written.
bool Entrega::atualizaPrecosRuas(const QVariantList &ids, const QVariantList &valores,
                                 const QVariantList &reduzidos)
{
    return executarLote(QStringLiteral("update entrega_ruas set valor=:valor, valorred=:reduz"
                                       " where id_entregaruas=:id"),
                        {{":id", &ids, Tipo::Inteiro},
                         {":valor", &valores, Tipo::Dinheiro},
                         {":reduz", &reduzidos, Tipo::Dinheiro}},
                        "atualizaPrecosRuas");
}

// Unlike atualizaPrecosBairros, this leaves valorred untouched and hands the reason of a failure
// to the caller through erro, which may be null.
bool Entrega::atualizaTaxasBairros(const QVariantList &ids, const QVariantList &valores,
                                   const QVariantList &percentuais, const QVariantList &extras, QString *erro)
{
    return executarLote(QStringLiteral("update entrega set valor=:valor, percentual=:percentual, extra=:extra"
                                       " where id_entrega=:id "),
                        {{":id", &ids, Tipo::Inteiro},
                         {":valor", &valores, Tipo::Dinheiro},
                         {":percentual", &percentuais, Tipo::Percentual},
                         {":extra", &extras, Tipo::Dinheiro}},
                        "atualizaTaxasBairros", erro);
}

// Sets the price of each street by its register number, inserting the streets that have no row
// yet. All rows go in one transaction, so a failure at any street undoes the earlier ones. Two
// empty lists succeed without changing anything.
bool Entrega::gravaRuasPlanilha(const QVariantList &chaves, const QVariantList &valores, QString *erro)
{
    auto falha = [erro](const QString &texto) {
        qCDebug(lcEntrega) << "gravaRuasPlanilha" << texto;
        if (erro)
            *erro = texto;
        return false;
    };
    if (chaves.size() != valores.size())
        return falha(QStringLiteral("listas de tamanhos diferentes"));
    QVariantList numeros;
    // As in executarLote, the amounts are checked before the transaction, so a bad one needs no
    // rollback. The list numeros keeps the positions of chaves, which the loop below relies on.
    for (const QVariant &v : valores) {
        QVariant saida;
        if (!converter(v, Tipo::Dinheiro, &saida))
            return falha(QStringLiteral("valor inválido: %1").arg(v.toString()));
        numeros << saida;
    }

    QSqlDatabase db = QSqlDatabase::database();
    if (!db.transaction())
        return falha(db.lastError().text());
    // Ends the call from inside the open transaction: takes the error text of the query, rolls
    // back, then reports through falha. It is meant only for failures after transaction() has
    // succeeded.
    auto desistir = [&db, &falha](const QSqlQuery &query) {
        const QString texto = query.lastError().text();
        db.rollback();
        return falha(texto);
    };
    for (int i = 0; i < chaves.size(); ++i) {
        const int chave = chaves.at(i).toInt();
        // One row per street: a street already served gets the new value.
        QSqlQuery existe(db);
        // The lookup runs on the same connection as the writes, so it sees rows inserted earlier
        // in this loop. If street 70 is new and listed twice with 5 and then 6, the first pass
        // inserts 5.00 and the second updates it to 6.00.
        existe.prepare(QStringLiteral("select 1 from entrega_ruas where log_nu_sequencial=:log_nu limit 1"));
        existe.bindValue(QStringLiteral(":log_nu"), chave);
        if (!existe.exec())
            return desistir(existe);
        QSqlQuery query(db);
        // next() is true when the lookup returned a row. Both statements use the same two
        // placeholders, so the binding below serves either. The update leaves ativo alone, while a
        // new street starts active.
        if (existe.next())
            query.prepare(QStringLiteral("update entrega_ruas set valor=:valor where log_nu_sequencial=:log_nu"));
        else
            query.prepare(QStringLiteral("insert into entrega_ruas (log_nu_sequencial, valor, ativo, percentual,"
                                         " extra) values (:log_nu, :valor, 1,0,0)"));
        query.bindValue(QStringLiteral(":log_nu"), chave);
        query.bindValue(QStringLiteral(":valor"), numeros.at(i));
        if (!query.exec())
            return desistir(query);
    }
    if (!db.commit()) {
        const QString texto = db.lastError().text();
        db.rollback();
        return falha(texto);
    }
    return true;
}

// Adds streets to the served list, copying their names from the rows of ruasCidade. A street
// already served keeps its row and its price, unlike in gravaRuasPlanilha. Keys that the model
// does not hold are skipped without an error, and with a null model that is all of them.
bool Entrega::insereRuasEntrega(const QVariantList &chaves, QSqlQueryModel *ruasCidade)
{
    QSqlDatabase db = QSqlDatabase::database();
    if (!db.transaction()) {
        qCDebug(lcEntrega) << "InserirRuas" << db.lastError().text();
        return false;
    }
    auto desistir = [&db](const QSqlQuery &query) {
        qCDebug(lcEntrega) << "InserirRuas" << query.lastError().text();
        db.rollback();
        return false;
    };

    // Keys already handled in this call, so a repeated one costs neither a second search of the
    // model nor a second query.
    QSet<int> feitas;
    for (const QVariant &chave : chaves) {
        const int log = chave.toInt();
        if (feitas.contains(log))
            continue;
        feitas.insert(log);

        int linha = -1;
        // Column 4 of the model holds the street number, and the first row that matches is used.
        // The pointer is tested before rowCount, so a null model leaves linha at -1.
        for (int r = 0; ruasCidade && r < ruasCidade->rowCount(); ++r) {
            if (ruasCidade->index(r, 4).data().toInt() == log) {
                linha = r;
                break;
            }
        }
        if (linha < 0)
            continue;

        // One row per street: the fee readers would otherwise see two values for it.
        QSqlQuery existe(db);
        existe.prepare(QStringLiteral("select 1 from entrega_ruas where log_nu_sequencial=:log_nu limit 1"));
        existe.bindValue(QStringLiteral(":log_nu"), log);
        if (!existe.exec())
            return desistir(existe);
        if (existe.next())
            continue;

        // Reads a cell of the matched row by position, so the select that fills ruasCidade must
        // keep its column order. A column the model does not have gives an invalid QVariant, which
        // the bindings below depend on.
        auto coluna = [ruasCidade, linha](int c) { return ruasCidade->index(linha, c).data(); };
        QSqlQuery query(db);
        // The price starts at -1, the negative value that on_pushButton_googlemaps_clicked takes
        // as a distance still to be measured. The street is active from the start.
        query.prepare(QStringLiteral(
            "insert into entrega_ruas (log_nu_sequencial, valor, percentual, extra, ativo, tipo_log,log_no,"
            " log_nome, id_bairro, bairro, cidade,id_cidade,uf) values (:log_nu, -1, 0, 0.0, 1,:tipo,:log_no,"
            ":log_nome,:idBairro,:bairro, :cidade,:idcidade,:uf)"));
        query.bindValue(QStringLiteral(":log_nu"), coluna(4).toInt());
        query.bindValue(QStringLiteral(":tipo"), coluna(0).toString());
        query.bindValue(QStringLiteral(":log_no"), coluna(1).toString());
        // The full name joins type and name, so "Rua" and "Sete" give "Rua Sete". Passing both
        // texts to one arg call keeps a percent sign in the first from being taken for a
        // placeholder.
        query.bindValue(QStringLiteral(":log_nome"),
                        QStringLiteral("%1 %2").arg(coluna(0).toString(), coluna(1).toString()));
        query.bindValue(QStringLiteral(":idBairro"), coluna(5).toInt());
        query.bindValue(QStringLiteral(":bairro"), coluna(2).toString());
        query.bindValue(QStringLiteral(":cidade"), coluna(6).toString());
        // The DNE register's list has no state and no city number (columns 7 and 8).
        const QVariant uf = coluna(7);
        query.bindValue(QStringLiteral(":uf"), uf.isValid() ? QVariant(uf.toString()) : QVariant(QVariant::String));
        // An invalid value turns into 0 here, so a list without column 8 stores city number 0,
        // while the missing state above is stored as NULL.
        query.bindValue(QStringLiteral(":idcidade"), coluna(8).toInt());
        const bool ok = query.exec();
        qCDebug(lcEntrega) << "InserirRuas" << query.lastError().text() << coluna(3).toInt();
        if (!ok) {
            db.rollback();
            return false;
        }
    }
    if (!db.commit()) {
        qCDebug(lcEntrega) << "InserirRuas" << db.lastError().text();
        db.rollback();
        return false;
    }
    return true;
}

// Lists the streets with the given status whose name or neighbourhood contains the filter. Both
// selects return the same kind of value at each position, because the columns have other names in
// each register and can only be read by number. Keep the two in step.
bool Entrega::leentregaruas(const QString &filtro, int status, QSqlQueryModel *model)
{
    QSqlQuery query;
    if (usarRegistroNovo()) {
        query.prepare(QStringLiteral(
            "select id_entregaruas, log_nome, bairro, cidade, valor, ativo, log_nu_sequencial,"
            "entrega_ruas.valorred, uf, tipo_log, log_no, id_bairro from entrega_ruas where ativo=:status and"
            " (log_no like :filtro or bairro like :filtro) order by bairro asc, log_nome asc"));
    } else {
        query.prepare(QStringLiteral(
            "select id_entregaruas, log_logradouro.log_nome, bai_no, loc_no, valor, ativo,"
            " log_logradouro.log_nu_sequencial,entrega_ruas.valorred, log_bairro.ufe_sg, log_tipo_logradouro,"
            " log_logradouro.log_no, bai_nu_sequencial from entrega_ruas inner join log_logradouro on"
            " entrega_ruas.log_nu_sequencial=log_logradouro.log_nu_sequencial inner join log_bairro on"
            " log_logradouro.bai_nu_sequencial_ini=log_bairro.bai_nu_sequencial inner join log_localidade on"
            " log_logradouro.loc_nu_sequencial=log_localidade.loc_nu_sequencial where ativo=:status and"
            " (log_logradouro.log_nome like :filtro or bai_no like :filtro) order by bai_no asc,"
            " log_logradouro.log_nome asc"));
    }
    query.bindValue(QStringLiteral(":status"), status);
    // With percent signs on both sides the text may stand anywhere: "sol" becomes "%sol%". An
    // empty filter becomes "%%", which matches every name that is not NULL.
    query.bindValue(QStringLiteral(":filtro"), QString(QLatin1Char('%') + filtro + QLatin1Char('%')));
    if (!executarNoModelo(query, model)) {
        qCDebug(lcEntrega) << "leentregaruas" << query.lastError().text();
        return false;
    }
    return true;
}

// Lists neighbourhoods with their fees, matching the filter against the name or the fee. The order
// depends on the register: by name in the CEP one, by fee first in the other. A failure is only
// logged, as there is no result to return.
void Entrega::leentregabairros(const QString &filtro, int status, QSqlQueryModel *model)
{
    QString cabeca;
    QString cauda;
    FiltroSql palavras;
    if (usarRegistroNovo()) {
        palavras = montarFiltro(filtro, QStringLiteral("cepbr_bairro.bairro"), QStringLiteral("bairro"));
        cabeca = QStringLiteral(
            "select entrega.id_entrega, entrega.bai_nu_sequencial, entrega.loc_nu_sequencial, cepbr_bairro.bairro,"
            " cepbr_cidade.cidade, entrega.valor, entrega.percentual, entrega.extra, entrega.valorred from entrega"
            " inner join cepbr_bairro on entrega.bai_nu_sequencial=cepbr_bairro.id_bairro"
            " inner join cepbr_cidade on entrega.loc_nu_sequencial=cepbr_cidade.id_cidade");
        cauda = QStringLiteral(" or (entrega.valor like :filtro)) ORDER BY cepbr_bairro.bairro asc,"
                               " cepbr_cidade.cidade asc");
    } else {
        palavras = montarFiltro(filtro, QStringLiteral("log_bairro.bai_no"), QStringLiteral("bairro"));
        cabeca = QStringLiteral(
            "select entrega.id_entrega, entrega.bai_nu_sequencial, entrega.loc_nu_sequencial, log_bairro.bai_no,"
            " log_localidade.loc_nosub, entrega.valor, entrega.percentual, entrega.extra, entrega.valorred from"
            " entrega INNER JOIN log_bairro ON entrega.bai_nu_sequencial=log_bairro.bai_nu_sequencial"
            " INNER JOIN log_localidade ON entrega.loc_nu_sequencial=log_localidade.loc_nu_sequencial");
        cauda = QStringLiteral(" or (entrega.valor like :filtro)) ORDER BY entrega.valor asc,"
                               " log_localidade.loc_nosub asc, log_bairro.bai_no asc");
    }
    // The parenthesis opened here is closed in cauda. It keeps the status condition over both
    // alternatives; without it, a match on the fee would also bring in rows of the other status.
    queryEntrega.prepare(cabeca + QStringLiteral(" WHERE ativo=:status and ( ") + palavras.sql + cauda);
    // Values are bound after prepare, since preparing a statement drops the earlier bindings. The
    // conditions from montarFiltro bring their own values, and the two below belong to the fixed
    // parts of the text.
    palavras.aplicar(queryEntrega);
    queryEntrega.bindValue(QStringLiteral(":filtro"), QString(QLatin1Char('%') + filtro + QLatin1Char('%')));
    queryEntrega.bindValue(QStringLiteral(":status"), status);
    executarSempreNoModelo(queryEntrega, model);
    qCDebug(lcEntrega) << "ordenar" << queryEntrega.lastError().text();
}

void Entrega::lerMediasBairros(QSqlQueryModel *model)
{
    // The model is emptied before the query runs, so the earlier figures are gone whatever its
    // outcome.
    model->clear();
    // The CEP register's streets carry their neighbourhood's name in their own row.
    const QString sql = usarRegistroNovo()
        ? QStringLiteral(
              "SELECT  entrega_ruas.bairro as Bairro, format(AVG(valor),2) as Média, format(min(valor),2) as Mínimo,"
              "  format(MAX(valor),2) as Máximo FROM entrega_ruas WHERE id_entregaruas>1 and entrega_ruas.ativo=1"
              " GROUP by entrega_ruas.bairro")
        : QStringLiteral(
              "SELECT  log_bairro.bai_no as Bairro, format(AVG(valor),2) as Média, format(min(valor),2) as Mínimo,"
              "  format(MAX(valor),2) as Máximo FROM entrega_ruas INNER join log_logradouro on"
              " entrega_ruas.log_nu_sequencial=log_logradouro.log_nu_sequencial inner join log_bairro on"
              " log_logradouro.bai_nu_sequencial_ini=log_bairro.bai_nu_sequencial WHERE id_entregaruas>1 and"
              " entrega_ruas.ativo=1 GROUP by log_bairro.bai_no");
    QSqlQuery query;
    query.prepare(sql);
    executarNoModelo(query, model);
}

void Entrega::lerExtraCondo(QSqlQueryModel *model)
{
    QSqlQuery query;
    // Column 0 carries the neighbourhood number in both versions, and the slots that edit and
    // delete extras read it from there. The amount is formatted text, 1250 showing as "1,250.00",
    // so it is not fit for reading back as a number.
    query.prepare(usarRegistroNovo()
                      ? QStringLiteral("select extracondo.bai_nu_sequencial, bairro as Bairro, format(extra,2) as"
                                       " 'Extra (R$)' from extracondo inner join cepbr_bairro on"
                                       " extracondo.bai_nu_sequencial=cepbr_bairro.id_bairro order by bairro asc")
                      : QStringLiteral("select extracondo.bai_nu_sequencial, bai_no as Bairro, format(extra,2) as"
                                       " 'Extra (R$)' from extracondo inner join log_bairro on"
                                       " extracondo.bai_nu_sequencial=log_bairro.bai_nu_sequencial order by bai_no asc"));
    executarSempreNoModelo(query, model);
    qCDebug(lcEntrega) << "lerExtraCondo" << query.lastError().text();
}

void Entrega::lerRuasCidade(const QString &filtro, int idCidade, QSqlQueryModel *model)
{
    if (usarRegistroNovo())
        QueryUtility::lerRuasV2(filtro, idCidade, model);
    else
        QueryUtility::LerRuas(filtro, idCidade, model);
}
