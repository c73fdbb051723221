/*
 * Builds and runs the SQL for fiscal coupons: item classification, payment codes, station settings
 * and the documents issued per order. A QSqlQuery built without a connection uses the
 * application's default one, so a transaction the caller opened there covers these statements too.
 * Model readers hand over results by column position, which makes the select order part of their
 * contract. Id 0 ties readers to writers: a left join with no match gives a null id, toInt() turns
 * that into 0, and the matching Gravar function then inserts instead of updating. In sat_venda,
 * GravarSatVenda writes status and time, and the later readers rely on status and on ascending
 * id_satvenda to find the latest document.
 */
#include "data/queryutility_sat.h"
#include "data/registro.h"
#include "data/leituramodelo.h"
#include "data/conexao.h"

#include "core/relogio.h"
#include "core/segredo.h"

#include <QDebug>
#include <QHash>
#include <functional>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>

namespace {

// Shared path for the model readers that bind no values: they differ only in their SQL and in the
// tag passed along, which may be null, as LerItensSemSat does.
bool lerModelo(const QString &sql, QSqlQueryModel *model, const char *tag)
{
    QSqlQuery query;
    query.prepare(sql);
    return executarNoModelo(query, model, false, tag);
}

// Tells whether an executed select returned rows. It may move the cursor to the first row, so a
// caller that goes on to read must not assume the cursor still stands before it.
bool temLinhas(QSqlQuery &query)
{
    // size() is -1 when the driver cannot report a row count, so only 0 or more is an answer. For
    // -1 the test is whether a first row can be fetched.
    if (query.size() >= 0)
        return query.size() > 0;
    return query.first();
}

// Column list shared by the single and the batch insert. Its order must match valoresSatItem and
// the value lists given to ligarSatItem, all of them position by position: a column added here
// needs an entry at the same place in each, and one in the update of GravarSatItem.
const QString colunasSatItem = QStringLiteral(
    "id_preco, origem, cst_icms, perc_icms, csosn, cst_pis, perc_pis, valiq_pis, cst_cofins,"
    " perc_cofins, valiq_cofins, cean, ncm, cfop, vitem12741, trib_fed, trib_est, trib_mun");

// Serves twice: as the values clause of the inserts and, split at its commas, as the list of names
// to bind. For that reason it may hold nothing but plain placeholders; an expression with a comma
// inside would be cut in two.
const QString valoresSatItem = QStringLiteral(
    ":idpreco, :origem, :csticms, :percicms, :csosn, :cstpis, :percpis, :valiqpis, :cstcofins,"
    " :perccofins, :valiqcofins, :cean, :ncm, :cfop, :vitem12741, :tribfed, :tribest, :tribmun");

// Binds the eighteen columns in the order of colunasSatItem: plain values for
// one row, or one list per column for a batch.
void ligarSatItem(QSqlQuery &query, const QVariantList &valores)
{
    // Split once, on the first call, and kept for later ones.
    static const QStringList marcadores = valoresSatItem.split(QLatin1Char(','));
    // Binding goes by position: marker 0, ":idpreco", takes value 0, and marker 4, ":csosn", takes
    // value 4. The pieces after a comma keep their leading blank, and " :origem" would not match
    // the placeholder, hence trimmed(). value(i) gives an invalid QVariant instead of failing when
    // the list is too short, so a forgotten value shows up as a null bind and not as a crash.
    for (int i = 0; i < marcadores.size(); ++i)
        query.bindValue(marcadores.at(i).trimmed(), valores.value(i));
}

} // namespace

// Both branches use the same eighteen placeholder names, so one ligarSatItem call serves insert
// and update; the update adds only the row id. True means that the statement ran: an update whose
// id matches no row also returns true.
bool QueryUtility::GravarSatItem(Login *, int idSatItem, int idPreco, const QString &cean,
                                 const QString &ncm, const QString &cfop,
                                 const QString &vitem12741, int cstIcms, int csosn, int origem,
                                 double percIcms, int cstPis, double percPis, double valiqPis,
                                 int cstCofins, double percCofins, double valiqCofins,
                                 double tribFed, double tribEst, double tribMun)
{
    qCDebug(lcDados) << "GravarSatItem " << csosn;
    QSqlQuery query;
    if (idSatItem == 0) {
        query.prepare(QStringLiteral("insert into sat_item (%1) values (%2)")
                          .arg(colunasSatItem, valoresSatItem));
    } else {
        // Placeholder names here must stay equal to those in valoresSatItem, because ligarSatItem
        // binds by those names whichever statement was prepared.
        query.prepare(QStringLiteral(
            "update sat_item set id_preco=:idpreco, origem=:origem, cst_icms=:csticms,"
            " perc_icms=:percicms, csosn=:csosn, cst_pis=:cstpis, perc_pis=:percpis,"
            " valiq_pis=:valiqpis, cst_cofins=:cstcofins, perc_cofins=:perccofins,"
            " valiq_cofins=:valiqcofins, cean=:cean, ncm=:ncm, cfop=:cfop,"
            " vitem12741=:vitem12741, trib_fed=:tribfed, trib_est=:tribest, trib_mun=:tribmun"
            " where id_satitem=:idsatitem"));
        query.bindValue(QStringLiteral(":idsatitem"), idSatItem);
    }
    // The order follows colunasSatItem, not the parameter list of this function: cean, ncm, cfop
    // and vitem12741 come early as parameters but sit at positions 11 to 14 here. Several
    // neighbours are plain numbers, so a swap would compile and store values in the wrong columns.
    ligarSatItem(query, {idPreco, origem, cstIcms, percIcms, csosn, cstPis, percPis, valiqPis,
                         cstCofins, percCofins, valiqCofins, cean, ncm, cfop, vitem12741,
                         tribFed, tribEst, tribMun});
    if (!query.exec()) {
        qCDebug(lcDados) << "GravarSatItem erro " << query.lastError().text();
        return false;
    }
    return true;
}

// Batch form of the insert in GravarSatItem. The lists run in parallel: row i is made of element i
// of each, so three prices need eighteen lists of three elements. No transaction is opened here; a
// caller that wants all rows or none has to open one around the call.
bool QueryUtility::InsertSatItens(Login *, const QList<QVariant> &idPreco,
                                  const QList<QVariant> &origem,
                                  const QList<QVariant> &cstIcms,
                                  const QList<QVariant> &percIcms,
                                  const QList<QVariant> &csosn, const QList<QVariant> &cstPis,
                                  const QList<QVariant> &percPis,
                                  const QList<QVariant> &valiqPis,
                                  const QList<QVariant> &cstCofins,
                                  const QList<QVariant> &percCofins,
                                  const QList<QVariant> &valiqCofins,
                                  const QList<QVariant> &cean, const QList<QVariant> &ncm,
                                  const QList<QVariant> &cfop,
                                  const QList<QVariant> &vitem12741,
                                  const QList<QVariant> &tribFed,
                                  const QList<QVariant> &tribEst,
                                  const QList<QVariant> &tribMun)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("insert into sat_item (%1) values (%2)")
                      .arg(colunasSatItem, valoresSatItem));
    // Each list becomes a single QVariant holding a list, which is the form execBatch() expects
    // for a column. ligarSatItem can therefore bind one row or many without knowing which.
    ligarSatItem(query, {idPreco, origem, cstIcms, percIcms, csosn, cstPis, percPis, valiqPis,
                         cstCofins, percCofins, valiqCofins, cean, ncm, cfop, vitem12741,
                         tribFed, tribEst, tribMun});
    if (!query.execBatch()) {
        qCDebug(lcDados) << "batch " << query.lastError().text();
        return false;
    }
    return true;
}

// Runs the delete once per id through execBatch(). An id without a row deletes nothing and is no
// error.
bool QueryUtility::DeleteSatItens(Login *, const QList<QVariant> &idsSatItem)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("delete from sat_item where id_satitem=:idsatitem "));
    query.bindValue(QStringLiteral(":idsatitem"), idsSatItem);
    const bool ok = query.execBatch();
    // Written on success too, when the error text is empty, so this log entry alone does not mean
    // a failure.
    qCDebug(lcDados) << "apagar " << query.lastError().text();
    return ok;
}

// Starts from sat_item, so a price without a classification gives no row at all; LerDadosSatPreco
// is the one that still returns the price. The last three columns are the rates from sat_ncm, null
// when the item's ncm has no entry there.
bool QueryUtility::LerSatItembyPreco(Login *, int idPreco, QSqlQueryModel *model)
{
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "select sat_item.id_satitem, sat_item.id_preco, sat_item.origem, sat_item.cst_icms,"
        " sat_item.perc_icms, sat_item.csosn, sat_item.cst_pis, sat_item.perc_pis,"
        " sat_item.valiq_pis, sat_item.cst_cofins, sat_item.perc_cofins, sat_item.valiq_cofins,"
        " sat_item.cean, sat_item.ncm, sat_item.cfop, sat_ncm.nacionalfederal,sat_ncm.estadual,"
        " sat_ncm.municipal from sat_item left join sat_ncm on sat_item.ncm=sat_ncm.codigo"
        " where id_preco=:id_preco"));
    query.bindValue(QStringLiteral(":id_preco"), idPreco);
    return executarNoModelo(query, model, false, "LerSatItembyPreco");
}

// Starts from preco, so an existing price comes back even when unclassified, with id_satitem and
// the other sat_item columns null. The first nineteen columns of LerSatItens have this same order,
// so a change to one select should be weighed against the other.
bool QueryUtility::LerDadosSatPreco(Login *, int idPreco, QSqlQueryModel *model)
{
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "select sat_item.id_satitem, preco.id_preco, item.item_nome, tipo.tipo,"
        " tamanho.tamanho, sat_item.cean, sat_item.ncm, sat_item.cfop, sat_item.vitem12741,"
        " sat_item.origem, sat_item.cst_icms, sat_item.perc_icms, sat_item.csosn,"
        " sat_item.cst_pis, sat_item.perc_pis, sat_item.valiq_pis, sat_item.cst_cofins,"
        " sat_item.perc_cofins, sat_item.valiq_cofins from preco"
        " left join sat_item on sat_item.id_preco=preco.id_preco"
        " left join item on preco.id_item=item.id_item"
        " left join tipo on tipo.id_tipo=item.id_tipo"
        " left join tamanho on preco.id_tamanho=tamanho.id_tamanho"
        " where preco.id_preco=:id_preco"));
    query.bindValue(QStringLiteral(":id_preco"), idPreco);
    return executarNoModelo(query, model, false, "erro ");
}

// The left joins keep unclassified prices in the list, but the filter on tipo.tipo and
// item.item_nome drops prices without a category or an item, since a null never matches LIKE.
bool QueryUtility::LerSatItens(Login *, QSqlQueryModel *model, const QString &categoria,
                               const QString &nome)
{
    // Each word is wrapped in wildcards and followed by a blank: "coca lata" becomes "%coca%
    // %lata%". The blank between the words is part of the pattern, so "Coca Cola lata" matches and
    // "cocalata" does not. An empty name splits into one empty word and gives "%%", which matches
    // any name.
    QString padrao;
    const QStringList partes = nome.split(QLatin1Char(' '));
    for (const QString &parte : partes)
        padrao += QStringLiteral("%%1% ").arg(parte);
    // Drops the blank left after the last word; without this the pattern would end in "% " and
    // match only names ending in a blank.
    padrao = padrao.trimmed();
    qCDebug(lcDados) << "LerSatItens" << categoria << padrao;

    QSqlQuery query;
    query.prepare(QStringLiteral(
        "SELECT sat_item.id_satitem, preco.id_preco, item.item_nome, tipo.tipo,"
        " tamanho.tamanho, sat_item.cean, sat_item.ncm, sat_item.cfop, sat_item.vitem12741,"
        " sat_item.origem, sat_item.cst_icms, sat_item.perc_icms, sat_item.csosn,"
        " sat_item.cst_pis, sat_item.perc_pis, sat_item.valiq_pis, sat_item.cst_cofins,"
        " sat_item.perc_cofins, sat_item.valiq_cofins, sat_ncm.nacionalfederal,"
        "sat_ncm.estadual, sat_ncm.municipal  from preco"
        " left join sat_item on sat_item.id_preco=preco.id_preco"
        " left join item on preco.id_item=item.id_item"
        " left join tipo on tipo.id_tipo=item.id_tipo"
        " left join tamanho on preco.id_tamanho=tamanho.id_tamanho"
        " left join sat_ncm on sat_item.ncm=sat_ncm.codigo"
        " where tipo.tipo like :filtro and item.item_nome like :nome"));
    query.bindValue(QStringLiteral(":filtro"), QStringLiteral("%%1%").arg(categoria));
    query.bindValue(QStringLiteral(":nome"), padrao);
    return executarNoModelo(query, model, false, "erro LerSatItens ");
}

// Finds what is absent by joining sat_item and keeping the rows where the join found nothing, so
// id_satitem is null throughout the result and only id_preco carries information. A price listed
// in two sections of tipomenu 1 comes back twice.
bool QueryUtility::LerItensSemSat(QSqlQueryModel *model)
{
    return lerModelo(QStringLiteral(
                         "select cardapio.id_preco, id_satitem from cardapio"
                         " left join preco on preco.id_preco=cardapio.id_preco"
                         " left join menu on cardapio.id_menu=menu.id_menu"
                         " left join sat_item on sat_item.id_preco=preco.id_preco"
                         " where menu.tipomenu=1 and sat_item.id_satitem is null"),
                     model, nullptr);
}

// The three outputs may each be null when the caller does not need that rate. Those given are
// written in any case, so no old value is left in them after a miss.
bool QueryUtility::LerSatNcm(const QString &ncm, double *federal, double *estadual,
                             double *municipal)
{
    // Starts at zero and is filled only when a row was found; the outputs are copied from here,
    // which gives zeros for an unknown code and for a failed read alike.
    double lidos[3] = {0, 0, 0};
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "select nacionalfederal, estadual, municipal from sat_ncm where codigo=:ncm"));
    query.bindValue(QStringLiteral(":ncm"), ncm);
    const bool achou = query.exec() && query.next();
    if (achou) {
        for (int i = 0; i < 3; ++i)
            lidos[i] = query.value(i).toDouble();
    }
    if (federal)
        *federal = lidos[0];
    if (estadual)
        *estadual = lidos[1];
    if (municipal)
        *municipal = lidos[2];
    return achou;
}

// Lists payment modes whether linked or not. For a mode without a link id_satcodmodpag is null,
// which reads as 0, the idSatCodAtual for which GravarSatModPag tries an insert.
bool QueryUtility::LerSatModosPagamento(Login *, QSqlQueryModel *model)
{
    return lerModelo(QStringLiteral(
                         "SELECT modo_pag.id_modopag, sat_modpag.id_satcodmodpag,"
                         " modo_pag.modo_pagamento, sat_codmodopag.descricao,"
                         " sat_codmodopag.codigo from modo_pag"
                         " left join sat_modpag on modo_pag.id_modopag=sat_modpag.id_modopag"
                         " left join sat_codmodopag"
                         " on sat_modpag.id_satcodmodpag=sat_codmodopag.id_codmodopag"),
                     model, "LerSatModosPagamento ");
}

bool QueryUtility::LerSatCodModoPag(Login *, QSqlQueryModel *model)
{
    return lerModelo(QStringLiteral("SELECT * from sat_codmodopag"), model, "erro ");
}

// idSatCodAtual serves only to tell whether the caller saw a link: nonzero goes straight to the
// update, 0 tries the insert first. Its value is not compared with the stored one, so the last
// writer wins.
bool QueryUtility::GravarSatModPag(Login *, int idModoPag, int idSatCodAtual, int idSatCodNovo)
{
    // Finds the link by payment mode, not by its old code, so it also works when the link was made
    // elsewhere and the caller never saw it. True means the statement ran, even if no row matched.
    const auto atualizar = [&]() {
        QSqlQuery query;
        query.prepare(QStringLiteral(
            "update sat_modpag set id_satcodmodpag=:idsatcodmodpag where id_modopag=:idmodopag"));
        query.bindValue(QStringLiteral(":idsatcodmodpag"), idSatCodNovo);
        query.bindValue(QStringLiteral(":idmodopag"), idModoPag);
        if (!query.exec()) {
            qCDebug(lcDados) << "satcodigo " << query.lastError().text();
            return false;
        }
        return true;
    };
    if (idSatCodAtual != 0)
        return atualizar();

    // A mode has one link: when another station linked it meanwhile, move that link.
    QSqlQuery query;
    // The check and the insert are one statement, so a link already present makes it insert
    // nothing and still succeed. That case is recognised below by the count of affected rows. The
    // mode is bound twice, under two names, with the same value.
    query.prepare(QStringLiteral(
        "insert into sat_modpag (id_modopag, id_satcodmodpag) select :idmodopag, :idsatcodmodpag"
        " from dual where not exists (select 1 from sat_modpag where id_modopag=:idmodopag2)"));
    query.bindValue(QStringLiteral(":idmodopag"), idModoPag);
    query.bindValue(QStringLiteral(":idsatcodmodpag"), idSatCodNovo);
    query.bindValue(QStringLiteral(":idmodopag2"), idModoPag);
    if (!query.exec()) {
        qCDebug(lcDados) << "satcodigo " << query.lastError().text();
        return false;
    }
    // Short-circuit order matters: one row affected means the link is new and the work is done;
    // zero means that a link existed, and only then does the update run.
    return query.numRowsAffected() > 0 || atualizar();
}

// Unlike LerSatModosPagamento, the inner joins leave out modes without a SAT code. The card
// operator stays optional, so codcred is null for a mode that has none.
bool QueryUtility::LerSatCodigosPagamento(Login *, QSqlQueryModel *model)
{
    return lerModelo(
        QStringLiteral(
            "SELECT modo_pag.modo_pagamento, modo_pag.mask, sat_codmodopag.codigo,"
            " sat_cred_cartao.codcred from sat_modpag"
            " inner join modo_pag on sat_modpag.id_modopag=modo_pag.id_modopag"
            " inner join sat_codmodopag on sat_modpag.id_satcodmodpag=sat_codmodopag.id_codmodopag"
            " left join sat_cartoes on sat_modpag.id_modopag=sat_cartoes.id_modopag"
            " left join sat_cred_cartao on sat_cartoes.id_cred=sat_cred_cartao.id_satcred"),
        model, "erro ");
}

bool QueryUtility::LerSatCredCartao(Login *, QSqlQueryModel *model)
{
    return lerModelo(QStringLiteral("SELECT * from sat_cred_cartao order by codcred asc"), model,
                     "erro ");
}

// Lists modes with or without a card operator. Where there is none id_satcartoes is null, read as
// 0, and GravarSatCartao inserts for that value.
bool QueryUtility::LerCartoes(Login *, QSqlQueryModel *model)
{
    return lerModelo(
        QStringLiteral(
            "SELECT modo_pag.id_modopag, sat_cartoes.id_satcartoes, sat_cred_cartao.id_satcred,"
            " modo_pag.modo_pagamento,  sat_cred_cartao.descricao, sat_cred_cartao.cnpj,"
            " sat_cred_cartao.codcred, modo_pag.mask from modo_pag"
            " left join sat_cartoes on modo_pag.id_modopag=sat_cartoes.id_modopag"
            " left join sat_cred_cartao on sat_cartoes.id_cred=sat_cred_cartao.id_satcred"),
        model, "LerCartoes ");
}

// Id 0 inserts the pairing of mode and operator, another id rewrites both sides of that row. The
// two statements share :idmodopag and :idcred, so these are bound once after the branch.
bool QueryUtility::GravarSatCartao(Login *, int idModoPag, int idSatCartoes, int idCred)
{
    qCDebug(lcDados) << "GravarSatCartao" << idModoPag << idSatCartoes << idCred;
    QSqlQuery query;
    if (idSatCartoes == 0) {
        query.prepare(QStringLiteral(
            "insert into sat_cartoes (id_modopag, id_cred) values (:idmodopag, :idcred)"));
    } else {
        query.prepare(QStringLiteral(
            "update sat_cartoes set id_modopag=:idmodopag, id_cred=:idcred"
            " where sat_cartoes.id_satcartoes=:idsatcartoes"));
        query.bindValue(QStringLiteral(":idsatcartoes"), idSatCartoes);
    }
    query.bindValue(QStringLiteral(":idmodopag"), idModoPag);
    query.bindValue(QStringLiteral(":idcred"), idCred);
    if (!query.exec()) {
        qCDebug(lcDados) << "GravarSatCartao " << query.lastError().text();
        return false;
    }
    return true;
}

// Gathers what a coupon needs about payment in one read. The order is tied to its mode by
// pedido.pagamento being equal to modo_pag.mask, not by an id. A value equal to no mask still
// returns the order, with null codes. A mode with two rows in sat_cartoes would return the order
// twice.
bool QueryUtility::LerPedidoSat(Login *, int idPedido, QSqlQueryModel *model)
{
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "select pedido.total, pedido.desconto, pedido.pagamento, sat_codmodopag.codigo,"
        " sat_cred_cartao.codcred, pedido.entrega from pedido"
        " left join modo_pag on pedido.pagamento=modo_pag.mask"
        " left join sat_modpag on modo_pag.id_modopag=sat_modpag.id_modopag"
        " left join sat_codmodopag on sat_modpag.id_satcodmodpag=sat_codmodopag.id_codmodopag"
        " left join sat_cartoes on modo_pag.id_modopag=sat_cartoes.id_modopag"
        " left join sat_cred_cartao on sat_cartoes.id_cred=sat_cred_cartao.id_satcred"
        " where id_pedido=:id_pedido "));
    query.bindValue(QStringLiteral(":id_pedido"), idPedido);
    return executarNoModelo(query, model, false, "LerPedidoSat");
}

// The update leaves ativo out, so saving the settings does not switch a station on or off;
// UpdateSatConfigAtivo does that.
bool QueryUtility::GravarSatConfig(Login *, int idSatConfig, int regTribIssqn,
                                   const QString &indRatIssqn, const QString &cnpjSh,
                                   const QString &signAc, const QString &codAtivacao,
                                   const QString &host)
{
    QSqlQuery query;
    if (idSatConfig == 0) {
        query.prepare(QStringLiteral(
            "insert into sat_config (regtribissqn, indratissqn, cnpj_sh, sign_ac, codativacao,"
            " ativo, hostname) values (:regtrib, :indrat, :cnpj, :sign, :codigo, 0, :hostname)"));
    } else {
        query.prepare(QStringLiteral(
            "update sat_config set regtribissqn=:regtrib, indratissqn=:indrat, cnpj_sh=:cnpj,"
            " sign_ac=:sign, codativacao=:codigo, hostname=:hostname"
            " where id_satconfig=:idsatcfg"));
        query.bindValue(QStringLiteral(":idsatcfg"), idSatConfig);
    }
    query.bindValue(QStringLiteral(":regtrib"), regTribIssqn);
    query.bindValue(QStringLiteral(":indrat"), indRatIssqn);
    query.bindValue(QStringLiteral(":cnpj"), cnpjSh);
    query.bindValue(QStringLiteral(":sign"), signAc);
    // The plain code must not reach the table. Since the stored form is the one readers pass
    // through Segredo, both sides have to change together.
    query.bindValue(QStringLiteral(":codigo"), Segredo::guardar(codAtivacao));
    query.bindValue(QStringLiteral(":hostname"), host);
    if (!query.exec()) {
        qCDebug(lcDados) << "GravarSatConfig" << query.lastError().text();
        return false;
    }
    return true;
}

// A return of 0 covers both a failed read and a station without a row. The model tells them apart
// only in part: a failed read leaves it as it was, while an empty result replaces its content.
int QueryUtility::LerSatConfig(Login *, const QString &host, QSqlQueryModel *model)
{
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "SELECT * from sat_config where hostname=:hostname order by id_satconfig"));
    query.bindValue(QStringLiteral(":hostname"), host);
    if (!query.exec())
        return 0;
    // The id is taken from column 0, so this relies on id_satconfig being first in the table. It
    // is read before the query goes to the model and belongs to the model's first row, the lowest
    // id.
    const int id = query.next() ? query.value(0).toInt() : 0;
    if (model)
        model->setQuery(query);
    return id;
}

bool QueryUtility::UpdateSatConfigAtivo(int idSatConfig, int ativo)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("update sat_config set ativo=:ativo where id_satconfig=:idsatcfg"));
    query.bindValue(QStringLiteral(":ativo"), ativo);
    query.bindValue(QStringLiteral(":idsatcfg"), idSatConfig);
    return query.exec();
}

// Uses the same order as LerSatConfig, so when a host has several rows both speak of the same one.
// A failed read, a missing row and ativo 0 all give false.
bool QueryUtility::LerSatAtivo(const QString &host)
{
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "SELECT ativo from sat_config where hostname=:hostname order by id_satconfig"));
    query.bindValue(QStringLiteral(":hostname"), host);
    return query.exec() && query.next() && query.value(0).toInt() != 0;
}

// Looks only for a row, whatever its ativo value, so a station that is switched off still exists
// here. A failed read is also reported as false.
bool QueryUtility::ExisteSatConfig(const QString &host)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("SELECT ativo from sat_config where hostname=:hostname"));
    query.bindValue(QStringLiteral(":hostname"), host);
    return query.exec() && query.next();
}

// With inserir at 0 the key and the date are ignored: no document is added, and the order's rows
// of status 1 are closed. That update returns true even when there was nothing to close.
bool QueryUtility::GravarSatVenda(Login *, int idPedido, const QString &chave,
                                  const QString &data, int inserir)
{
    QSqlQuery query;
    if (inserir != 0) {
        query.prepare(QStringLiteral(
            "insert into sat_venda (pedido, nomearquivo, data, status, timestamp)"
            " values (:pedido, :nomearq, :data, 1, :timestamp)"));
        query.bindValue(QStringLiteral(":nomearq"), chave);
        query.bindValue(QStringLiteral(":data"), data);
        // lerFaturaSat compares its period with this column, so its bounds must be in the same
        // unit, seconds.
        query.bindValue(QStringLiteral(":timestamp"), Relogio::agoraSegundos());
    } else {
        query.prepare(QStringLiteral(
            "update sat_venda set status=0 where pedido=:pedido and status=1"));
    }
    // Both statements contain :pedido, so it is bound once after the branch; the other
    // placeholders exist only in the insert.
    query.bindValue(QStringLiteral(":pedido"), idPedido);
    return query.exec();
}

namespace {

// Runs `sql` (with %1 for the names' placeholders) over `nomes` in slices, so
// no statement grows with the list; `linha` takes each row.
bool lerPorArquivos(const char *quem, const QString &sql, const QStringList &nomes,
                    const std::function<void(const QSqlQuery &)> &linha)
{
    // Upper limit of names per statement: 450 names run as three statements of 200, 200 and 50. An
    // empty list runs none and returns true.
    const int fatia = 200;
    for (int inicio = 0; inicio < nomes.size(); inicio += fatia) {
        const QStringList parte = nomes.mid(inicio, fatia);
        QStringList marcas;
        for (int i = 0; i < parte.size(); ++i)
            marcas << QStringLiteral(":n%1").arg(i);
        QSqlQuery query;
        query.prepare(sql.arg(marcas.join(QLatin1Char(','))));
        for (int i = 0; i < parte.size(); ++i)
            query.bindValue(marcas.at(i), parte.at(i));
        // Rows of earlier slices have already gone to `linha` when a later slice fails, which is
        // why the callers empty their result on false.
        if (!query.exec()) {
            qCWarning(lcDados) << quem << query.lastError().text();
            return false;
        }
        while (query.next())
            linha(query);
    }
    return true;
}

} // namespace

// "distinct" works only within a slice; the set removes what repeats across slices. Names without
// a row are simply absent from it.
bool QueryUtility::LerSatVendaArquivos(const QStringList &nomes, QSet<QString> *registrados)
{
    registrados->clear();
    const bool lido = lerPorArquivos(
        "LerSatVendaArquivos",
        QStringLiteral("select distinct nomearquivo from sat_venda where nomearquivo in (%1)"),
        nomes, [registrados](const QSqlQuery &q) { registrados->insert(q.value(0).toString()); });
    if (!lido)
        registrados->clear();
    return lido;
}

// The inner join leaves out documents whose order does not exist. The result is keyed by file
// name, so if a name came back on two rows the later one would replace the earlier.
bool QueryUtility::LerSatVendaPedidoCancelado(const QStringList &nomes,
                                              QHash<QString, QPair<int, QString>> *pedidos)
{
    pedidos->clear();
    const bool lido = lerPorArquivos(
        "LerSatVendaPedidoCancelado",
        QStringLiteral("select sat_venda.nomearquivo, sat_venda.pedido, pedido.status, pedido.user_entrada from sat_venda"
                       " join pedido on pedido.id_pedido=sat_venda.pedido"
                       " where sat_venda.nomearquivo in (%1) and sat_venda.status=1"
                       " and pedido.status in (32, 32384)"),
        nomes, [pedidos](const QSqlQuery &q) {
            // Status 32384 sets the first label whatever user_entrada says. With status 32 the
            // label depends on user_entrada: one of the two values tested gives its label,
            // anything else leaves the text empty.
            const QString entrada = q.value(3).toString();
            QString quem;
            if (q.value(2).toInt() == 32384 || entrada == QLatin1String("IFOOD"))
                quem = QStringLiteral("iFood");
            else if (entrada == QLatin1String("PRATOLIVRE"))
                quem = QStringLiteral("Pratolivre");
            pedidos->insert(q.value(0).toString(), qMakePair(q.value(1).toInt(), quem));
        });
    if (!lido)
        pedidos->clear();
    return lido;
}

// Sorts names into three outcomes. If A is locked by another session, B is committed and C has no
// row, then emUso holds A, registrados holds B, and C is in neither. An empty list is answered
// before the transaction check, so it succeeds even inside one.
bool QueryUtility::LerSatVendaEmUso(const QStringList &nomes, QSet<QString> *emUso,
                                    QSet<QString> *registrados)
{
    emUso->clear();
    registrados->clear();
    if (nomes.isEmpty())
        return true;
    // Inside a transaction the shared locks would stay until its end.
    if (Conexao::transacaoAberta()) {
        qCWarning(lcDados) << "LerSatVendaEmUso: conexão em transação, nada conferido";
        return false;
    }
    // Outside a transaction each read is one of its own, its locks gone with
    // it. The key's index keeps it on that key's rows: a sale of another key
    // still being saved is no conflict.
    QSqlQuery query;
    // Prepared once and run again for each name. The lock is shared, so it conflicts with a
    // session that is writing the row but not with another one probing it.
    query.prepare(QStringLiteral("select id_satvenda from sat_venda where nomearquivo=:nome"
                                 " lock in share mode nowait"));
    for (const QString &nome : nomes) {
        query.bindValue(QStringLiteral(":nome"), nome);
        if (query.exec()) {
            if (query.next())
                registrados->insert(nome);
            // Releases the result before the statement is bound and run for the next name.
            query.finish();
            continue;
        }
        // NOWAIT: a row locked by another session fails at once as a lock wait timeout.
        if (query.lastError().nativeErrorCode() == QLatin1String("1205")) {
            // A locked row is an answer and not a failure, so the loop goes on with the remaining
            // names.
            emUso->insert(nome);
            continue;
        }
        qCWarning(lcDados) << "LerSatVendaEmUso" << query.lastError().text();
        // Any other error makes the whole call unreliable; names sorted so far are dropped so that
        // the caller cannot take a partial answer for a full one.
        emUso->clear();
        registrados->clear();
        return false;
    }
    return true;
}

// False stands for a failed read as well as for an order without documents. With a null model it
// works as a plain existence test. The last parameter is unnamed and has no effect.
bool QueryUtility::LerSatVenda(Login *, int idPedido, QSqlQueryModel *model, int)
{
    // Printing and cancelling take the last row as the latest document.
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "SELECT * from sat_venda where pedido=:pedido order by id_satvenda"));
    query.bindValue(QStringLiteral(":pedido"), idPedido);
    if (!query.exec() || !temLinhas(query))
        return false;
    if (model)
        model->setQuery(query);
    return true;
}

// `ok` is written without a check and must not be null. An empty text with `ok` true means no
// coupon stands; with `ok` false nothing is known, so callers must test it first. If several rows
// have status 1, the newest by id_satvenda is taken.
QString QueryUtility::LerCupomEmPe(int idPedido, bool *ok)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("select nomearquivo from sat_venda where pedido=:pedido"
                                 " and status=1 order by id_satvenda desc limit 1"));
    query.bindValue(QStringLiteral(":pedido"), idPedido);
    *ok = query.exec();
    if (!*ok) {
        qCWarning(lcDados) << "LerCupomEmPe" << idPedido << query.lastError().text();
        return QString();
    }
    return query.next() ? query.value(0).toString() : QString();
}

double QueryUtility::lerFaturaSat(qint64 ini, qint64 fim)
{
    // Only each order's latest document counts, and only when it is a sale: an
    // odd number of documents (sale, cancellation, sale, ...) whose last one has
    // not been superseded. The order counts in the period of that document.
    QSqlQuery query;
    // Documents 10, 11 and 12 of an order give a count of 3 and a maximum of 12, so the total
    // enters once, through row 12, if that row has status 1 and its time lies in the period. With
    // only 10 and 11 the count is 2 and the order is left out. The test on the maximum leaves at
    // most one row per order, so the join cannot add a total twice. Both bounds are inclusive.
    query.prepare(QStringLiteral(
        "select sum(pedido.total) as total from sat_venda"
        " inner join pedido on sat_venda.pedido=pedido.id_pedido"
        " where sat_venda.timestamp >= :ini and sat_venda.timestamp <= :fim"
        " and sat_venda.status=1"
        " and sat_venda.id_satvenda=(select max(ultimo.id_satvenda) from sat_venda ultimo"
        " where ultimo.pedido=sat_venda.pedido)"
        " and (select count(*) from sat_venda doc where doc.pedido=sat_venda.pedido) % 2=1"));
    query.bindValue(QStringLiteral(":ini"), ini);
    query.bindValue(QStringLiteral(":fim"), fim);
    const bool ok = query.exec();
    qCDebug(lcDados) << "lerFaturaSat" << query.lastError().text() << ini << fim;
    if (!ok || !query.next())
        return 0;
    return query.value(0).toDouble();
}
