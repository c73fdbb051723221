/*
 * Fills the state, city and street lists of the dialog and tells whether an address is served. Two
 * settings pick the source: the entregaPorBairro bit decides between fees per neighbourhood
 * (entrega) and per street (entrega_ruas), and usarCepNovo between the log_ tables and the cepbr_
 * tables. The street queries all return eight columns in the same order, which lets the table and
 * the row selection work without knowing the source.
 */
#include "delivery/novocondominio.h"

#include "core/globais.h"
#include "core/sistema.h"
#include "data/configtags.h"
#include "data/filtrosql.h"
#include "data/queryutility_enderecos.h"
#include "data/queryutility_ruas.h"
#include "delivery/registro.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>

// `bdCep` matters only for fees per neighbourhood; the street variant reads the log_ tables in any
// case.
void NovoCondominio::LerRuasEntrega(const QString &rua, const QString &bairro)
{
    if (gLojaConfig & LojaConfig::entregaPorBairro)
        leruas_bairro(rua, bairro, modelRuas, bdCep);
    else
        leruas_rua(rua, bairro, modelRuas);
}

// The second text is not used: `filtro` alone is matched against neighbourhood, full street name
// and CEP.
bool NovoCondominio::leruas_rua(const QString &filtro, const QString &, QSqlQueryModel *model)
{
    const FiltroSql w1 = montarFiltro(filtro, QStringLiteral("log_bairro.bai_no"), QStringLiteral("bairro"));
    const FiltroSql w2 = montarFiltro(filtro, QStringLiteral("log_logradouro.log_nome"), QStringLiteral("rua"));
    QSqlQuery query;
    // Starts from entrega_ruas, so a street without a fee row, or with an inactive one, does not
    // appear. The brackets keep the three alternatives behind the test for active rows.
    query.prepare(QStringLiteral(
        "select log_logradouro.log_tipo_logradouro, log_logradouro.log_no, log_logradouro.log_nome,"
        " log_bairro.bai_no, entrega_ruas.valor, log_bairro.bai_nu_sequencial,"
        " log_logradouro.log_nu_sequencial, log_logradouro.cep from entrega_ruas inner join log_logradouro"
        " on entrega_ruas.log_nu_sequencial=log_logradouro.log_nu_sequencial INNER JOIN log_bairro ON"
        " log_logradouro.bai_nu_sequencial_ini=log_bairro.bai_nu_sequencial where entrega_ruas.ativo=1"
        " and ( ( %1 or %2 or (log_logradouro.cep like :cep)  )) order by log_bairro.bai_no asc,"
        " log_logradouro.log_nome asc limit 500")
                      .arg(w1.sql, w2.sql));
    w1.aplicar(query);
    w2.aplicar(query);
    // An empty text gives "%%", which fits every CEP that is not NULL; the list then holds the
    // first 500 served streets.
    query.bindValue(QStringLiteral(":cep"), QString(QLatin1Char('%') + filtro + QLatin1Char('%')));
    // On failure the model keeps the rows it had.
    if (!query.exec()) {
        qCDebug(lcEntrega) << "leruas_rua" << query.lastError().text();
        return false;
    }
    model->setQuery(query);
    return true;
}

// The second text is unused here too. The two branches read different tables but return the same
// column layout.
void NovoCondominio::leruas_bairro(const QString &filtro, const QString &, QSqlQueryModel *model,
                                   const QString &bdCep)
{
    QSqlQuery query;
    if (!usarCepNovo(bdCep)) {
        const FiltroSql w1 = montarFiltro(filtro, QStringLiteral("log_bairro.bai_no"), QStringLiteral("bairro"));
        const FiltroSql w2 = montarFiltro(filtro, QStringLiteral("log_logradouro.log_nome"), QStringLiteral("rua"));
        query.prepare(QStringLiteral(
            "select log_logradouro.log_tipo_logradouro, log_logradouro.log_no, log_logradouro.log_nome,"
            " log_bairro.bai_no, entrega.valor, log_bairro.bai_nu_sequencial,"
            " log_logradouro.log_nu_sequencial, log_logradouro.cep from log_logradouro INNER JOIN"
            " log_bairro ON log_logradouro.bai_nu_sequencial_ini=log_bairro.bai_nu_sequencial inner join"
            " entrega on entrega.bai_nu_sequencial=log_logradouro.bai_nu_sequencial_ini WHERE ativo=1 and"
            " log_logradouro.loc_nu_sequencial=:loc_nu and   (%1) or ( %2 or (log_logradouro.cep like"
            " :cep)  ) order by log_logradouro.log_nome asc, log_bairro.bai_no asc")
                          .arg(w1.sql, w2.sql));
        w1.aplicar(query);
        w2.aplicar(query);
        query.bindValue(QStringLiteral(":cep"), QString(QLatin1Char('%') + filtro + QLatin1Char('%')));
    } else {
        // This variant matches names only, so it has no :cep to bind.
        const FiltroSql w1 = montarFiltro(filtro, QStringLiteral("cepbr_bairro.bairro"), QStringLiteral("bairro"));
        const FiltroSql w2 = montarFiltro(filtro, QStringLiteral("cepbr_endereco.logradouro"), QStringLiteral("rua"));
        // The street name and the CEP are each selected twice to keep the eight columns in place.
        // Column 6, the street key elsewhere, holds the CEP here, and SelLinhaEndereco converts it
        // to a number: "01310100" becomes 1310100 in logNu.
        query.prepare(QStringLiteral(
            "select cepbr_endereco.tipo_logradouro, cepbr_endereco.logradouro, cepbr_endereco.logradouro,"
            " cepbr_bairro.bairro, entrega.valor, cepbr_bairro.id_bairro,cepbr_endereco.cep ,"
            " cepbr_endereco.cep from cepbr_endereco INNER JOIN cepbr_bairro ON"
            " cepbr_endereco.id_bairro=cepbr_bairro.id_bairro inner join entrega on"
            " entrega.bai_nu_sequencial=cepbr_bairro.id_bairro WHERE ativo=1 and"
            " cepbr_endereco.id_cidade=:loc_nu and   (%1) or ( %2  ) order by cepbr_endereco.logradouro"
            " asc, cepbr_bairro.bairro asc")
                          .arg(w1.sql, w2.sql));
        w1.aplicar(query);
        w2.aplicar(query);
    }
    // Both statements contain :loc_nu, so it is bound once after the branches. The value is 0 if
    // IniciarTela did not find the store's city.
    query.bindValue(QStringLiteral(":loc_nu"), idCidade);
    query.exec();
    // Set even after a failed query, unlike in leruas_rua: the list then turns empty instead of
    // keeping the earlier streets.
    model->setQuery(query);
    qCDebug(lcEntrega) << "leruas_bairro" << query.lastError().text();
}

// The answer is negative: an active fee row gives one line and false, no such row gives true. A
// failed query leaves the count at 0, so the address is refused as not served.
bool NovoCondominio::procura_naoentrega(int modo, int bai_nu)
{
    QSqlQuery query;
    if (modo != 0)
        query.prepare(QStringLiteral("select * from entrega where entrega.bai_nu_sequencial=:bainu and ativo=1 limit 1"));
    else
        query.prepare(QStringLiteral(
            "select * from entrega_ruas where entrega_ruas.log_nu_sequencial=:bainu and ativo=1 limit 1"));
    // Both statements use the same placeholder, so `bai_nu` carries a neighbourhood number or a
    // street key, depending on `modo`.
    query.bindValue(QStringLiteral(":bainu"), bai_nu);
    int linhas = 0;
    if (query.exec()) {
        while (query.next())
            ++linhas;
    }
    qCDebug(lcEntrega) << "aqui " << (linhas > 0) << linhas;
    return linhas <= 0;
}

// IniciarTela takes column 0 as the text shown and column 1 as the value compared with the store's
// state, so both readers must deliver that order.
bool NovoCondominio::lerEstados(const QString &bdCep, QSqlQueryModel *model)
{
    return usarCepNovo(bdCep) ? QueryUtility::LerEstadosV2(model) : QueryUtility::LerEstados(model);
}

// The fee mode makes a difference only with the new CEP tables; with the log_ tables one reader
// covers both modes. IniciarTela needs the name in column 0 and the number in column 1 from each
// of them.
void NovoCondominio::lecidades2(const QString &bdCep, QSqlQueryModel *model)
{
    if (!usarCepNovo(bdCep))
        QueryUtility::LerCidadesEntrega(model);
    else if (gLojaConfig & LojaConfig::entregaPorBairro)
        QueryUtility::LerCidadesEntregaV2(model);
    else
        QueryUtility::LerCidadesEntregaRuas(model);
}

bool NovoCondominio::lecidades(const QString &ufe, QSqlQueryModel *model)
{
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "select log_localidade.loc_nosub, log_localidade.loc_nu_sequencial                               "
        " from log_localidade                                WHERE log_localidade.ufe_sg=:ufe "));
    query.bindValue(QStringLiteral(":ufe"), ufe);
    // The model is set only after a successful query, so on false it still holds the cities read
    // before.
    if (!query.exec())
        return false;
    model->setQuery(query);
    return true;
}
