/*
 * Looks up states, cities, districts and streets in two sets of address tables: log_* for the
 * plain functions and cepbr_* for those ending in V2. Each public function supplies its SQL, and a
 * shared helper binds the values and fills the model. The helpers bind by fixed placeholder names,
 * so a query must use the names its helper expects, even where the column is called something
 * else.
 */
#include "data/queryutility_ruas.h"

#include "data/filtrosql.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>

#include "leituramodelo.h"

namespace {

// The tag also selects the behaviour. With one, executarNoModelo runs the query and its answer is
// returned; with nullptr, the result of exec is ignored, the model is replaced even after a
// failure and the answer is true.
bool lerPorUf(const QString &sql, const QString &uf, QSqlQueryModel *model, const char *tag)
{
    QSqlQuery query;
    query.prepare(sql);
    query.bindValue(QStringLiteral(":ufe"), uf);
    if (!tag) {
        // The two-column lists are handed over whatever exec answered.
        query.exec();
        model->setQuery(query);
        return true;
    }
    return executarNoModelo(query, model, false, tag ? tag : "");
}

// `cabeca` has to end in "and ", because the filter condition is glued straight onto it. `coluna`
// becomes part of the SQL text, so it must be a fixed column name from the code; the search text
// is bound through the filter instead.
bool lerBairros(const QString &cabeca, const QString &coluna, const QString &procura, int idCidade,
                QSqlQueryModel *model, int limite, const char *tag)
{
    const FiltroSql filtro = montarFiltro(procura, coluna);
    QSqlQuery query;
    // arg() applies only to the order clause, so a percent sign in the filter's SQL cannot be
    // mistaken for its marker. The filter's values are applied after prepare, since bindings need
    // a prepared statement.
    query.prepare(cabeca + filtro.sql + QStringLiteral(" order by %1 asc limit :limite").arg(coluna));
    query.bindValue(QStringLiteral(":loc_nu_sequencial"), idCidade);
    filtro.aplicar(query);
    // A negative limit is raised to 0 and so returns no rows; it does not mean unlimited.
    query.bindValue(QStringLiteral(":limite"), qMax(0, limite));
    return executarNoModelo(query, model, false, tag ? tag : "");
}

// One binding of :filtro serves every place where the query repeats it. The text may appear
// anywhere in a value: "cen" becomes "%cen%" and finds "Vila Central" where the collation ignores
// case.
bool lerRuas(const QString &sql, const QString &procura, int idCidade, QSqlQueryModel *model,
             const char *tag)
{
    QSqlQuery query;
    query.prepare(sql);
    query.bindValue(QStringLiteral(":loc_nu"), idCidade);
    // The explicit QString matters when string concatenation yields a builder object, which does
    // not convert to a QVariant by itself.
    query.bindValue(QStringLiteral(":filtro"), QString(QLatin1Char('%') + procura + QLatin1Char('%')));
    return executarNoModelo(query, model, false, tag ? tag : "");
}

// For fixed queries with nothing to bind. On failure the model keeps its previous rows.
bool listar(const QString &sql, QSqlQueryModel *model)
{
    QSqlQuery query;
    if (!query.exec(sql))
        return false;
    model->setQuery(query);
    return true;
}

// Returns the first column of the first match as a number. 0 stands for both a missing postal code
// and a failed query. The code arrives as a QVariant because one table set is searched by number
// and the other by text.
int chavePorCep(const QString &sql, const QVariant &cep)
{
    QSqlQuery query;
    query.prepare(sql);
    query.bindValue(QStringLiteral(":cep"), cep);
    if (!query.exec() || !query.next())
        return 0;
    return query.value(0).toInt();
}

} // namespace

bool QueryUtility::LerEstados(QSqlQueryModel *model)
{
    return listar(QStringLiteral("select ufe_no, ufe_sg from log_faixa_uf"), model);
}

// Keeps the column order of LerEstados, name then abbreviation, so views that read by position
// work with either.
bool QueryUtility::LerEstadosV2(QSqlQueryModel *model)
{
    return listar(QStringLiteral("select estado, uf from cepbr_estado"), model);
}

// The city's id is in column 2 here, after the state; in LerCidadesUf it is in column 1. Code that
// reads by position cannot swap one for the other.
bool QueryUtility::LerCidades(const QString &uf, QSqlQueryModel *model)
{
    return lerPorUf(QStringLiteral("select log_localidade.loc_nosub, log_localidade.ufe_sg,"
                                   " log_localidade.loc_nu_sequencial from log_localidade"
                                   " WHERE log_localidade.ufe_sg=:ufe "),
                    uf, model, "LerCidades");
}

bool QueryUtility::LerCidadesV2(const QString &uf, QSqlQueryModel *model)
{
    return lerPorUf(QStringLiteral("select cidade, cepbr_cidade.uf, id_cidade from cepbr_cidade"
                                   " WHERE cepbr_cidade.uf=:ufe "),
                    uf, model, "LerCidadesV2");
}

// Returns nothing because, without a tag, lerPorUf answers true in every case; a failure shows
// only as a model without rows.
void QueryUtility::LerCidadesUf(const QString &uf, QSqlQueryModel *model)
{
    lerPorUf(QStringLiteral("select log_localidade.loc_nosub, log_localidade.loc_nu_sequencial"
                            " from log_localidade WHERE log_localidade.ufe_sg=:ufe "),
             uf, model, nullptr);
}

void QueryUtility::LerCidadesUfV2(const QString &uf, QSqlQueryModel *model)
{
    lerPorUf(QStringLiteral("select cidade, id_cidade from cepbr_cidade WHERE uf=:ufe"), uf, model,
             nullptr);
}

bool QueryUtility::LerBairros(const QString &procura, int idCidade, QSqlQueryModel *model, int limite)
{
    return lerBairros(QStringLiteral("select log_bairro.bai_no as Bairro, log_bairro.bai_nu_sequencial"
                                     " from log_bairro WHERE"
                                     " log_bairro.loc_nu_sequencial=:loc_nu_sequencial and "),
                      QStringLiteral("log_bairro.bai_no"), procura, idCidade, model, limite, nullptr);
}

// The placeholder is still called :loc_nu_sequencial, although it is compared with id_cidade,
// because that is the name lerBairros binds.
bool QueryUtility::LerBairrosV2(const QString &procura, int idCidade, QSqlQueryModel *model, int limite)
{
    return lerBairros(QStringLiteral("select bairro as Bairro, id_bairro from cepbr_bairro WHERE"
                                     " id_cidade=:loc_nu_sequencial and "),
                      QStringLiteral("bairro"), procura, idCidade, model, limite, "LerBairrosV2");
}

// The postal code is a number here, so leading zeros are not part of it: 00012345 is passed as
// 12345.
int QueryUtility::LerLogradouroCep(int cep)
{
    return chavePorCep(QStringLiteral("select log_nu_sequencial from log_logradouro where cep=:cep"), cep);
}

// The key returned is the postal code itself, which lerRuasV2 also gives as NumLog. It passes
// through toInt, so "00012345" comes back as 12345, and the stored text must be digits only to
// convert.
int QueryUtility::LerLogradouroCepV2(const QString &cep)
{
    return chavePorCep(QStringLiteral("select cep from cepbr_endereco where cep=:cep"), cep);
}

// The brackets around the three likes keep the city condition in force for each of them; without
// them, a match on district or postal code would bring in streets from other cities. The inner
// joins drop a street whose district or city row is missing.
bool QueryUtility::LerRuas(const QString &procura, int idCidade, QSqlQueryModel *model)
{
    return lerRuas(
        QStringLiteral(
            "select log_tipo_logradouro as Tipo, log_no as Logradouro, bai_no as Bairro,"
            " log_logradouro.cep as Cep,  log_logradouro.log_nu_sequencial as NumLog,"
            " bai_nu_sequencial_ini as NumBai, loc_nosub from log_logradouro"
            " inner join log_bairro on log_logradouro.bai_nu_sequencial_ini=log_bairro.bai_nu_sequencial"
            " inner join log_localidade on log_logradouro.loc_nu_sequencial=log_localidade.loc_nu_sequencial"
            " where log_logradouro.loc_nu_sequencial=:loc_nu and (log_no like :filtro or"
            " bai_no like :filtro or log_logradouro.cep like :filtro ) order by bai_no, log_no"),
        procura, idCidade, model, nullptr);
}

// The first seven columns line up with LerRuas, followed by the state and the city id, but rows
// are sorted by street first rather than by district. The city's name is searched as well, so
// typing part of it lists every street of that city.
bool QueryUtility::lerRuasV2(const QString &procura, int idCidade, QSqlQueryModel *model)
{
    // The street's own name is searched too, as in the DNE register.
    return lerRuas(
        QStringLiteral(
            "select tipo_logradouro as Tipo, logradouro as Logradouro, bairro as Bairro,"
            " cepbr_endereco.cep as Cep,  cepbr_endereco.cep as NumLog,"
            " cepbr_endereco.id_bairro as NumBai, cepbr_cidade.cidade as Cidade,"
            " cepbr_cidade.uf as Estado, cepbr_cidade.id_cidade from cepbr_endereco"
            " inner join cepbr_bairro on cepbr_endereco.id_bairro=cepbr_bairro.id_bairro"
            " inner join cepbr_cidade on cepbr_endereco.id_cidade=cepbr_cidade.id_cidade"
            " where cepbr_cidade.id_cidade=:loc_nu and (logradouro like :filtro or"
            " cidade like :filtro or bairro like :filtro or cepbr_endereco.cep like :filtro )"
            " order by logradouro asc, bairro asc, cidade asc"),
        procura, idCidade, model, "lerRuasV2");
}
