/*
 * Reads and updates the delivery data: customer addresses, served streets and neighbourhoods,
 * distance bands, cities and condominiums. Readers hand their result to the caller's
 * QSqlQueryModel, while single-value lookups go through primeiroValor, which folds a failed query
 * and an empty result into one invalid QVariant. Condominium searches exist for two postal
 * registers: usarCepNovo picks one from the configured text, and both street searches then share
 * lerRuasCondominio with different select heads. The functions keep no state of their own and use
 * Qt's default database connection, which must be open before a call.
 */
#include "data/queryutility_enderecos.h"
#include "data/registro.h"

#include "core/sistema.h"
#include "data/filtrosql.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>

namespace {

// The text stops at "where ", so it is not a complete statement until lerRuasCondominio appends a
// condition. Only the first six columns line up with kRuasCondominioCep; after them the positions
// differ. For example, condominio.numero is column 12 here and column 6 there, counting from 0, so
// code reading the model by index must know which register was used.
const char kRuasCondominioDne[] =
    "select id_ruacondo, rua_condominio.id_condominio, nomerua, nome_condo,log_logradouro.log_nome,"
    " log_logradouro.cep, log_localidade.ufe_sg, log_bairro.bai_no, log_localidade.loc_nosub,"
    " log_logradouro.log_nu_sequencial,log_bairro.bai_nu_sequencial,"
    " log_localidade.loc_nu_sequencial, condominio.numero, condominio.valor from rua_condominio"
    " inner join condominio on rua_condominio.id_condominio=condominio.id_condominio"
    " inner join log_logradouro on log_logradouro.log_nu_sequencial=condominio.log_nu_sequencial"
    " inner join log_bairro on log_logradouro.bai_nu_sequencial_ini=log_bairro.bai_nu_sequencial"
    " inner join log_localidade on log_bairro.loc_nu_sequencial=log_localidade.loc_nu_sequencial"
    " where ";

// Here condominio.log_nu_sequencial is matched against a cep, while the DNE select matches the
// same column against a street's sequence number. The inner join drops a condominium whose stored
// key is not found, so the key must be of the kind the chosen register uses.
const char kRuasCondominioCep[] =
    "select id_ruacondo, rua_condominio.id_condominio, nomerua, nome_condo,"
    "cepbr_endereco.logradouro, cepbr_endereco.cep, condominio.numero, condominio.valor"
    " from rua_condominio"
    " inner join condominio on rua_condominio.id_condominio=condominio.id_condominio"
    " inner join cepbr_endereco on cepbr_endereco.cep=condominio.log_nu_sequencial"
    " where ";

// First column of the first row; invalid when no row came back or it failed.
QVariant primeiroValor(const QString &sql, const QString &marcador, const QVariant &valor)
{
    QSqlQuery query;
    query.prepare(sql);
    // The marker is passed with its colon, as in ":id", and must be spelled exactly as it is in
    // the statement.
    query.bindValue(marcador, valor);
    // After exec() the cursor stands before the first row, so next() has to succeed before
    // value(0) can be read.
    if (!query.exec() || !query.next())
        return QVariant();
    return query.value(0);
}

// Keeps "no value" apart from a real fee of 0: an invalid QVariant becomes -1, a stored 0 stays 0.
// Callers must test for a negative result before using it as an amount.
double valorOuMenosUm(const QVariant &valor)
{
    return valor.isValid() ? valor.toDouble() : -1;
}

void lerSemFiltro(const QString &sql, QSqlQueryModel *model)
{
    QSqlQuery query;
    query.prepare(sql);
    // setQuery needs an active query, so execution comes first. When it fails, the model ends up
    // without rows and keeps the error in its lastError(); nothing is returned or logged here.
    query.exec();
    model->setQuery(query);
}

// With a condominium: its streets whose name holds every word. Without: the
// streets whose condominium or own name holds every word.
void lerRuasCondominio(const QString &cabeca, const QString &procura, int idCondominio,
                       QSqlQueryModel *model, const char *tag)
{
    const FiltroSql ruas = montarFiltro(procura, QStringLiteral("nomerua"), QStringLiteral("rua"));
    QString sql = cabeca;
    FiltroSql condominios;
    // The id narrows the search, so it is joined with "and"; without an id the two name filters
    // are alternatives. Searching "rosa" with id 4 gives only the streets of condominium 4 that
    // match, while id 0 also gives every street of a condominium whose own name matches.
    if (idCondominio != 0) {
        sql += QStringLiteral("condominio.id_condominio=:id and ") + ruas.sql;
    } else {
        condominios = montarFiltro(procura, QStringLiteral("nome_condo"), QStringLiteral("condo"));
        sql += condominios.sql + QStringLiteral(" or ") + ruas.sql;
    }
    // Sorting by condominium id keeps the streets of one condominium together, highest id first.
    // The limit counts streets, not condominiums, so a large condominium can fill the 30 rows
    // alone.
    sql += QStringLiteral(" order by rua_condominio.id_condominio desc limit 30");

    QSqlQuery query;
    query.prepare(sql);
    // The :id marker exists only in the variant with a condominium, so it is bound under the same
    // condition that wrote it into the text.
    if (idCondominio != 0)
        query.bindValue(QStringLiteral(":id"), idCondominio);
    ruas.aplicar(query);
    // With a condominium given, this filter is still default constructed and its text is not part
    // of the statement; one call serves both cases.
    condominios.aplicar(query);
    if (!query.exec())
        qCDebug(lcDados) << tag << query.lastError().text();
    model->setQuery(query);
}

} // namespace

// Both branches return the same 19 columns in the same order, so the caller can read the model by
// position whichever area type is in use. They differ in the join: by neighbourhood an address
// without an entrega row disappears, by street it stays with null fee fields. The condominium
// columns are null for an address outside a condominium.
void QueryUtility::LerEndereco(int idCliente, bool porBairro, QSqlQueryModel *model)
{
    QSqlQuery query;
    if (porBairro) {
        query.prepare(QStringLiteral(
            "select id_endereco, id_cliente, rua, endereco.numero, bloco, apto, bairro, cep, cidade,"
            " estado, entrega.valor, entrega.percentual,  entrega.extra,endereco.id_ruacondo,"
            " condominio.nome_condo, condominio.valor, condominio.percentual, condominio.extra,"
            " entrega.valorred from endereco"
            " inner join entrega on endereco.bai_nu_sequencial=entrega.bai_nu_sequencial"
            " left join rua_condominio on endereco.id_ruacondo=rua_condominio.id_ruacondo"
            " left join condominio on rua_condominio.id_condominio=condominio.id_condominio"
            " WHERE id_cliente=:id_cliente"));
    } else {
        query.prepare(QStringLiteral(
            "select id_endereco, id_cliente, rua, endereco.numero, bloco, apto, endereco.bairro, cep,"
            " endereco.cidade, estado, entrega_ruas.valor, entrega_ruas.percentual,"
            " entrega_ruas.extra, endereco.id_ruacondo, condominio.nome_condo, condominio.valor,"
            " condominio.percentual, condominio.extra, entrega_ruas.valorred  from endereco"
            " left join entrega_ruas on endereco.log_nu_sequencial=entrega_ruas.log_nu_sequencial"
            " left join rua_condominio on endereco.id_ruacondo=rua_condominio.id_ruacondo"
            " left join condominio on rua_condominio.id_condominio=condominio.id_condominio"
            " WHERE id_cliente=:id_cliente"));
    }
    query.bindValue(QStringLiteral(":id_cliente"), idCliente);
    if (!query.exec()) {
        qCDebug(lcDados) << "LerEndereco" << query.lastError().text();
        // Leaving here keeps the model as it was, so after a failure it still shows its previous
        // rows, unlike the other readers in this namespace that call setQuery regardless.
        return;
    }
    model->setQuery(query);
}

// An invalid QVariant converts to 0, so an unknown street, an inactive one and a failed query all
// give the same answer.
int QueryUtility::RuaAtiva(int logNu)
{
    return primeiroValor(QStringLiteral("select id_entregaruas from entrega_ruas"
                                        " where log_nu_sequencial=:id and ativo=1"),
                         QStringLiteral(":id"), logNu)
        .toInt();
}

// Works as RuaAtiva does, on the neighbourhood table: 0 also covers a failed query.
int QueryUtility::BairroAtivo(int baiNu)
{
    return primeiroValor(QStringLiteral("select id_entrega from entrega"
                                        " where bai_nu_sequencial=:id and ativo=1"),
                         QStringLiteral(":id"), baiNu)
        .toInt();
}

// The ativo flag is not looked at, so an inactive neighbourhood still yields its fee. Call
// BairroAtivo as well where being served matters.
double QueryUtility::LerValorEntregaBairro(int baiNu)
{
    return valorOuMenosUm(primeiroValor(
        QStringLiteral("SELECT valor FROM entrega WHERE bai_nu_sequencial=:bairro"),
        QStringLiteral(":bairro"), baiNu));
}

// MySQL's format() returns text with grouping, so 1234.5 arrives as 1,234.50. The price column is
// meant for display; use LerPrecoFaixaKm to get a number.
void QueryUtility::LerFaixaKm(QSqlQueryModel *model)
{
    lerSemFiltro(QStringLiteral("select idFaixakm, km, format(preco,2) as Preço from faixakm order by km asc"),
                 model);
}

// Sorting the bands upwards and taking one row picks the smallest band that still reaches the
// distance. With bands at 3 and 5 km, a distance of 3.2 skips the first and costs the price of the
// 5 km band; 5.1 finds no row and gives -1.
double QueryUtility::LerPrecoFaixaKm(double km)
{
    // `km` is stored single precision with two decimals: read back at those two
    // decimals, a band's own edge (2.3) still takes a distance of 2.3.
    return valorOuMenosUm(primeiroValor(
        QStringLiteral("select preco from faixakm where cast(km as decimal(10,2))>=:km"
                       " order by km asc limit 1"),
        QStringLiteral(":km"), km));
}

// The number goes into entrega_ruas.valor, the column LerEndereco returns as the first fee field
// in its street branch. True means the statement ran, even if no row has this logNu.
bool QueryUtility::UpdateEntregaRuasValor(int logNu, double km)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("update entrega_ruas set valor=:km where log_nu_sequencial=:id"));
    query.bindValue(QStringLiteral(":km"), km);
    query.bindValue(QStringLiteral(":id"), logNu);
    if (!query.exec()) {
        qCDebug(lcDados) << query.lastError().text();
        return false;
    }
    return true;
}

bool QueryUtility::UpdateEnderecoKm(int idEndereco, double km)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("update endereco set km=:distancia where id_endereco=:id"));
    query.bindValue(QStringLiteral(":distancia"), km);
    query.bindValue(QStringLiteral(":id"), idEndereco);
    return query.exec();
}

// An entrega row stands for a neighbourhood, so the grouping reduces the many rows of one city to
// a single entry. A city missing from log_localidade is left out by the inner join.
void QueryUtility::LerCidadesEntrega(QSqlQueryModel *model)
{
    lerSemFiltro(QStringLiteral("select log_localidade.loc_nosub, log_localidade.loc_nu_sequencial"
                                " from entrega INNER join log_localidade"
                                " on entrega.loc_nu_sequencial=log_localidade.loc_nu_sequencial"
                                " group by loc_nu_sequencial"),
                 model);
}

// Same result shape as LerCidadesEntrega, name first and id second, but entrega.loc_nu_sequencial
// is looked up as a cepbr_cidade id.
void QueryUtility::LerCidadesEntregaV2(QSqlQueryModel *model)
{
    lerSemFiltro(QStringLiteral("select cepbr_cidade.cidade, cepbr_cidade.id_cidade from entrega"
                                " INNER join cepbr_cidade on cepbr_cidade.id_cidade=entrega.loc_nu_sequencial"
                                " group by id_cidade"),
                 model);
}

// No register is joined: entrega_ruas carries the city name and id itself.
void QueryUtility::LerCidadesEntregaRuas(QSqlQueryModel *model)
{
    lerSemFiltro(QStringLiteral("select cidade, id_cidade from entrega_ruas group by id_cidade"), model);
}

// The second text is used twice: word by word against the neighbourhood name and as one piece
// against the cep, so "0131" finds each cep containing those digits. Left empty, its pattern
// becomes "%%", which accepts any non-null cep and lifts the restriction.
void QueryUtility::LerRuasEntrega(const QString &rua, const QString &bairroOuCep, int idCidade,
                                  QSqlQueryModel *model)
{
    const FiltroSql ruas = montarFiltro(rua, QStringLiteral("log_logradouro.log_nome"),
                                               QStringLiteral("rua"));
    const FiltroSql bairros = montarFiltro(bairroOuCep, QStringLiteral("log_bairro.bai_no"),
                                                  QStringLiteral("bairro"));
    QSqlQuery query;
    // The parentheses around %1 and %2 keep a filter's own operators from mixing with the
    // surrounding "and" and "or". The ativo=1 test also removes streets for which the left join
    // found no entrega row.
    query.prepare(QStringLiteral(
        "select log_logradouro.log_tipo_logradouro, log_logradouro.log_no, log_logradouro.log_nome,"
        " log_bairro.bai_no, entrega.valor, log_bairro.bai_nu_sequencial,"
        " log_logradouro.log_nu_sequencial, log_logradouro.cep from log_logradouro"
        " left JOIN log_bairro ON log_logradouro.bai_nu_sequencial_ini=log_bairro.bai_nu_sequencial"
        " left join entrega on entrega.bai_nu_sequencial=log_logradouro.bai_nu_sequencial_ini"
        " WHERE ativo=1 and log_logradouro.loc_nu_sequencial=:loc_nu and (%1) and ( (%2) or"
        " (log_logradouro.cep like :cep)  ) order by log_bairro.bai_no asc,"
        " log_logradouro.log_nome asc limit 50")
                      .arg(ruas.sql, bairros.sql));
    query.bindValue(QStringLiteral(":loc_nu"), idCidade);
    query.bindValue(QStringLiteral(":cep"), QString(QLatin1Char('%') + bairroOuCep + QLatin1Char('%')));
    ruas.aplicar(query);
    bairros.aplicar(query);
    query.exec();
    model->clear();
    model->setQuery(query);
}

void QueryUtility::LerCondominios(const QString &procura, QSqlQueryModel *model, const QString &bancoCep)
{
    // The two registers need different joins because condominio.log_nu_sequencial is compared with
    // a cep in one and with a street number in the other. Both texts end in "where " and rely on
    // the name filter to complete them.
    QString sql;
    if (usarCepNovo(bancoCep)) {
        sql = QStringLiteral(
            "select nome_condo, id_condominio, condominio.log_nu_sequencial, logradouro,numero, bairro,"
            " logradouro, uf, cepbr_endereco.cep, cepbr_bairro.id_bairro, valor from condominio"
            "  inner join cepbr_endereco on cepbr_endereco.cep=condominio.log_nu_sequencial"
            " inner join cepbr_bairro on cepbr_endereco.id_bairro=cepbr_bairro.id_bairro"
            " inner join cepbr_cidade on cepbr_bairro.id_cidade=cepbr_cidade.id_cidade where ");
    } else {
        sql = QStringLiteral(
            "select nome_condo, id_condominio, condominio.log_nu_sequencial, log_nome,numero, bai_no,"
            " loc_no, log_localidade.ufe_sg, log_logradouro.cep, log_bairro.bai_nu_sequencial, valor"
            " from condominio"
            "  inner join log_logradouro on log_logradouro.log_nu_sequencial=condominio.log_nu_sequencial"
            " inner join log_bairro on log_logradouro.bai_nu_sequencial_ini=log_bairro.bai_nu_sequencial"
            " inner join log_localidade on log_bairro.loc_nu_sequencial=log_localidade.loc_nu_sequencial"
            " where ");
    }
    const FiltroSql filtro = montarFiltro(procura, QStringLiteral("nome_condo"));
    QSqlQuery query;
    query.prepare(sql + filtro.sql);
    filtro.aplicar(query);
    query.exec();
    model->setQuery(query);
}

// bancoCep must be the setting under which the condominiums were saved, since their stored key
// resolves in one register only through the matching join.
void QueryUtility::BuscarRuasCondominio(const QString &procura, int idCondominio, QSqlQueryModel *model,
                                        const QString &bancoCep)
{
    if (usarCepNovo(bancoCep))
        LerRuasCondominiov2(procura, idCondominio, model);
    else
        LerRuasCondominio(procura, idCondominio, model);
}

void QueryUtility::LerRuasCondominio(const QString &procura, int idCondominio, QSqlQueryModel *model)
{
    lerRuasCondominio(QLatin1String(kRuasCondominioDne), procura, idCondominio, model,
                      "LerRuasCondominio erro");
}

void QueryUtility::LerRuasCondominiov2(const QString &procura, int idCondominio, QSqlQueryModel *model)
{
    lerRuasCondominio(QLatin1String(kRuasCondominioCep), procura, idCondominio, model,
                      "LerRuasCondominiov2 erro");
}
