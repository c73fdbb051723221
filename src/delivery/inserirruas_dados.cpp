/*
 * Reads and writes the address tables (log_bairro, log_logradouro, log_faixa_bairro) and the two
 * fee tables, entrega_ruas for streets and entrega for neighbourhoods. Every query runs on Qt's
 * default connection. The list readers fill a model that the caller owns; the writers return false
 * when the statement fails. Where a writer takes `modo`, 0 inserts and any other value updates the
 * row with the given number. The inserts do not create that number themselves: LeCodigoBairro and
 * LeCodigoRua work out the next free one, and the caller passes it on.
 */
#include "delivery/inserirruas.h"

#include "core/texto.h"
#include "data/filtrosql.h"
#include "delivery/faixacep.h"
#include "delivery/registro.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>

namespace {

// `sql` must end in a space, because the locking clause is joined straight onto it. max() gives
// one row even for an empty table, holding NULL; that converts to 0, so the first number is 1.
// With 41 as the highest number the result is 42. The lock lasts no longer than the surrounding
// transaction, so the number stays reserved only if the insert runs in the same one.
int proximoNumero(const QString &sql)
{
    QSqlQuery query;
    query.exec(sql + QStringLiteral("for update"));
    query.next();
    return query.value(0).toInt() + 1;
}

} // namespace

void InserirRuas::lertiposlogr(QSqlQueryModel *model)
{
    QSqlQuery query;
    query.exec(QStringLiteral("select * from log_tipo_logr"));
    // The model shares the result set of the query, so the rows stay readable after the local
    // QSqlQuery is gone.
    model->setQuery(query);
}

void InserirRuas::lerbairros(int loc_nu, const QString &filtro, QSqlQueryModel *model)
{
    const FiltroSql nome = montarFiltro(filtro, QStringLiteral("log_bairro.bai_no"));
    QSqlQuery query;
    // The brackets around %1 keep the name condition in one piece behind the `and`, so an `or`
    // inside it could not let in neighbourhoods of another city.
    query.prepare(QStringLiteral("select log_bairro.bai_no, log_bairro.bai_nu_sequencial from log_bairro"
                                 " where log_bairro.loc_nu_sequencial=:loc_nu_sequencial and (%1)"
                                 " order by log_bairro.bai_no asc")
                      .arg(nome.sql));
    query.bindValue(QStringLiteral(":loc_nu_sequencial"), loc_nu);
    // The filter's values can be bound only now, because its placeholders exist once the statement
    // has been prepared.
    nome.aplicar(query);
    query.exec();
    model->setQuery(query);
}

bool InserirRuas::lerruas(const QString &filtro, int loc_nu_seq, QSqlQueryModel *model)
{
    // entrega_ruas has copies named log_no and bai_no: every column is qualified.
    const FiltroSql rua = montarFiltro(filtro, QStringLiteral("log_logradouro.log_no"), QStringLiteral("rua"));
    const FiltroSql bairro = montarFiltro(filtro, QStringLiteral("log_bairro.bai_no"), QStringLiteral("bairro"));
    QSqlQuery query;
    // The outer brackets tie the three alternatives (street name, neighbourhood name, CEP) to the
    // city. The left join keeps streets that have no fee row; their last column is NULL. Both
    // conditions go through a single arg call, which replaces %1 and %2 in one pass, so a percent
    // sign in the first text is not taken for a marker.
    query.prepare(QStringLiteral(
        "select log_logradouro.log_tipo_logradouro, log_logradouro.log_no, log_bairro.bai_no,"
        " log_logradouro.cep,  log_logradouro.log_nu_sequencial, log_logradouro.bai_nu_sequencial_ini,"
        " entrega_ruas.valor from log_logradouro inner join log_bairro on"
        " log_logradouro.bai_nu_sequencial_ini=log_bairro.bai_nu_sequencial left join entrega_ruas on"
        " log_logradouro.log_nu_sequencial=entrega_ruas.log_nu_sequencial where"
        " log_logradouro.loc_nu_sequencial=:loc_nu and ((%1) or (%2) or log_logradouro.cep like :filtro)"
        " order by log_bairro.bai_no, log_logradouro.log_no limit 50")
                      .arg(rua.sql, bairro.sql));
    query.bindValue(QStringLiteral(":loc_nu"), loc_nu_seq);
    // Matches the text anywhere in the CEP: "310" finds "01310100". An empty filter becomes "%%",
    // which fits any CEP that is not NULL, so the list then starts with the first streets of the
    // city.
    query.bindValue(QStringLiteral(":filtro"), QString(QLatin1Char('%') + filtro + QLatin1Char('%')));
    rua.aplicar(query);
    bairro.aplicar(query);
    // On failure the model is not touched and still shows the previous rows.
    if (!query.exec()) {
        qCDebug(lcEntrega) << query.lastError().text();
        return false;
    }
    model->setQuery(query);
    return true;
}

// An update changes the name alone; `loc_nu` and `ufe` count only for an insert. True means that
// the statement ran, not that a row was found: an update with an unknown `bai_nu` also returns
// true.
bool InserirRuas::GravaBairro(int modo, int bai_nu, int loc_nu, const QString &Bairro, const QString &ufe)
{
    QSqlQuery query;
    if (modo == 0)
        query.prepare(QStringLiteral(
            "insert into log_bairro (bai_nu_sequencial, ufe_sg, loc_nu_sequencial, bai_no, bai_no_abrev)"
            " values(:bai_nu, :ufe, :loc, :bai, :bai)"));
    else
        query.prepare(QStringLiteral(
            "update log_bairro set bai_no=:bai, bai_no_abrev=:bai where bai_nu_sequencial=:bai_nu"));
    query.bindValue(QStringLiteral(":bai_nu"), bai_nu);
    // These two placeholders stand only in the insert text.
    if (modo == 0) {
        query.bindValue(QStringLiteral(":ufe"), ufe);
        query.bindValue(QStringLiteral(":loc"), loc_nu);
    }
    query.bindValue(QStringLiteral(":bai"), Bairro);
    if (!query.exec()) {
        qCDebug(lcEntrega) << query.lastError().text();
        return false;
    }
    return true;
}

// `ufe`, `loc_nu` and `bai_nu` count only for an insert; an update keeps the street in its state,
// city and neighbourhood.
bool InserirRuas::GravaRua(int modo, int log_nu, const QString &ufe, int loc_nu, const QString &rua,
                           int bai_nu, const QString &cep, const QString &tipo)
{
    QSqlQuery query;
    if (modo == 0) {
        query.prepare(QStringLiteral(
            "insert into log_logradouro (log_nu_sequencial, ufe_sg, loc_nu_sequencial,log_no,log_nome,"
            " bai_nu_sequencial_ini, cep, log_tipo_logradouro, log_no_sem_acento, log_status_tipo_log,"
            " ind_uop, ind_gru) values(:log_nu, :ufe, :loc, :log_no, :log_nome, :bai_nu, :cep,"
            " :tipo,:log_nosemacento, :status, :ind, :ind )"));
        query.bindValue(QStringLiteral(":ufe"), ufe);
        query.bindValue(QStringLiteral(":loc"), loc_nu);
        query.bindValue(QStringLiteral(":bai_nu"), bai_nu);
        query.bindValue(QStringLiteral(":log_nosemacento"), removerAcentos(rua));
        query.bindValue(QStringLiteral(":status"), QStringLiteral("S"));
        // One bound value fills both ind_uop and ind_gru.
        query.bindValue(QStringLiteral(":ind"), QStringLiteral("N"));
    } else {
        query.prepare(QStringLiteral(
            "update log_logradouro set log_no=:log_no, log_nome=:log_nome, cep=:cep,"
            " log_tipo_logradouro=:tipo where log_nu_sequencial=:log_nu"));
    }
    query.bindValue(QStringLiteral(":log_nu"), log_nu);
    query.bindValue(QStringLiteral(":log_no"), rua);
    // The full name is built from type and name: "Rua" and "Augusta" give "Rua Augusta". The
    // searches in NovoCondominio match this column.
    query.bindValue(QStringLiteral(":log_nome"), tipo + QLatin1Char(' ') + rua);
    query.bindValue(QStringLiteral(":cep"), cep);
    query.bindValue(QStringLiteral(":tipo"), tipo);
    if (!query.exec()) {
        qCDebug(lcEntrega) << "GravaRua" << query.lastError().text();
        return false;
    }
    return true;
}

int InserirRuas::LeCodigoBairro()
{
    return proximoNumero(QStringLiteral("select max(bai_nu_sequencial) from log_bairro "));
}

int InserirRuas::LeCodigoRua()
{
    return proximoNumero(QStringLiteral("select max(log_nu_sequencial) from log_logradouro "));
}

// The aggregates give one row even for a neighbourhood without streets; both values are then NULL
// and come back as 0. The conversion to int drops leading zeros, so a CEP held as "01310100" comes
// back as 1310100.
void InserirRuas::LeCepMinMaxBairro(int bai_nu, int *cepmin, int *cepmax)
{
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "select min(cep), max(cep) from log_logradouro where bai_nu_sequencial_ini=:bai_nu"));
    query.bindValue(QStringLiteral(":bai_nu"), bai_nu);
    query.exec();
    query.next();
    *cepmin = query.value(0).toInt();
    *cepmax = query.value(1).toInt();
}

// The columns are read by position, so the table must keep the order used by the insert in
// GravaFaixaBairro: start of the range in 2 and 3, end in 4 and 5. Without a row the four parts
// read as 0.
void InserirRuas::LeCepFaixaBairro(int bai_nu, int *cepmin, int *cepmax)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("select * from log_faixa_bairro where bai_nu_sequencial=:bai_nu"));
    query.bindValue(QStringLiteral(":bai_nu"), bai_nu);
    query.exec();
    query.next();
    *cepmin = juntarCep(query.value(2).toInt(), query.value(3).toInt());
    *cepmax = juntarCep(query.value(4).toInt(), query.value(5).toInt());
}

// Assumes one range per neighbourhood: the insert gives it order number 1, and the update selects
// by neighbourhood alone, so it rewrites whatever ranges that neighbourhood has.
bool InserirRuas::GravaFaixaBairro(int modo, int bai_nu, int cepmin, int cepmax)
{
    QSqlQuery query;
    if (modo == 0)
        query.prepare(QStringLiteral(
            "insert into log_faixa_bairro (bai_nu_sequencial, fcb_nu_ordem, fcb_rad_ini, fcb_suf_ini,"
            " fcb_rad_fim, fcb_suf_fim) values(:bai_nu, 1, :radini, :sufini, :radfim, :suffim) "));
    else
        query.prepare(QStringLiteral(
            "update log_faixa_bairro set fcb_rad_ini=:radini, fcb_suf_ini=:sufini, fcb_rad_fim=:radfim,"
            " fcb_suf_fim=:suffim where bai_nu_sequencial=:bai_nu"));
    const PartesCep ini = dividirCep(cepmin);
    const PartesCep fim = dividirCep(cepmax);
    query.bindValue(QStringLiteral(":bai_nu"), bai_nu);
    query.bindValue(QStringLiteral(":radini"), ini.radical);
    query.bindValue(QStringLiteral(":sufini"), ini.sufixo);
    query.bindValue(QStringLiteral(":radfim"), fim.radical);
    query.bindValue(QStringLiteral(":suffim"), fim.sufixo);
    if (!query.exec()) {
        qCDebug(lcEntrega) << "GravaFaixaBairro" << query.lastError().text();
        return false;
    }
    return true;
}

// The new row starts active, which is what leruas_rua and procura_naoentrega look for. An existing
// fee cannot be changed here.
bool InserirRuas::GravaEntregaRua(int log_nu, double valor)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("insert into entrega_ruas (log_nu_sequencial, valor, ativo, percentual,"
                                 " extra)values (:log_nu, :valor, 1, 0, 0) "));
    query.bindValue(QStringLiteral(":log_nu"), log_nu);
    query.bindValue(QStringLiteral(":valor"), valor);
    return query.exec();
}

// Any fee row counts, active or not. 0 means no row, but also a failed query.
int InserirRuas::LerBairroEntrega(int bairro)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("select id_entrega from entrega where bai_nu_sequencial=:bairro limit 1"));
    query.bindValue(QStringLiteral(":bairro"), bairro);
    if (!query.exec())
        return 0;
    return query.next() ? 1 : 0;
}

// Once this active row exists, procura_naoentrega with a `modo` other than 0 reports the
// neighbourhood as served.
bool InserirRuas::GravaEntregaBairro(int loc_nu, int bai_nu, double valor)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("insert into entrega (bai_nu_sequencial, loc_nu_sequencial, valor, ativo,"
                                 " percentual, extra)values (:bai_nu,:loc_nu, :valor, 1, 0, 0) "));
    query.bindValue(QStringLiteral(":loc_nu"), loc_nu);
    query.bindValue(QStringLiteral(":bai_nu"), bai_nu);
    query.bindValue(QStringLiteral(":valor"), valor);
    return query.exec();
}
