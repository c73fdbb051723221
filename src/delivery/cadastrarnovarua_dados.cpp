/*
 * Runs the SQL behind the street registration, against whichever of two address registers bdCep
 * selects, and asks for road distances. A new city, neighbourhood or street in the DNE tables,
 * like a new city or neighbourhood in the CEP tables, takes its key from proximoNumero, and the
 * insert returns that key, or 0 on failure, for the caller to use in dependent rows. That makes
 * the order city, neighbourhood, street, then fee. The row lock behind a new key lasts only as
 * long as the caller's transaction, so a key must be taken and inserted inside the same one. The
 * distances already asked are shared between leDistancia and gravaEntrega.
 */
#include "delivery/cadastrarnovarua.h"

#include "core/sistema.h"
#include "core/texto.h"
#include "core/xmljson.h"
#include "data/queryutility_ruas.h"
#include "delivery/cadastrarnovarua_apoio.h"
#include "delivery/faixacep.h"
#include "delivery/registro.h"
#include "online/entregaonline.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QVariant>

namespace {

// Largest key + 1. The row read is locked until the caller's transaction
// ends, so two stations cannot both take the same number.
int proximoNumero(const QString &sql)
{
    // max() gives one row even on an empty table, with NULL in it; NULL reads as 0, so the first
    // key is 1. With 41 as the largest key the result is 42.
    QSqlQuery query;
    query.exec(sql + QStringLiteral("for update"));
    query.next();
    return query.value(0).toInt() + 1;
}

// Each text ends in a space because proximoNumero appends "for update" directly to it.
const QString kMaxRua = QStringLiteral("select max(log_nu_sequencial) from log_logradouro ");
const QString kMaxBairro = QStringLiteral("select max(bai_nu_sequencial) from log_bairro ");
const QString kMaxBairro2 = QStringLiteral("select max(id_bairro) from cepbr_bairro ");
const QString kMaxCidade = QStringLiteral("select max(loc_nu_sequencial) from log_localidade ");
const QString kMaxCidade2 = QStringLiteral("select max(id_cidade) from cepbr_cidade ");

// Binds the two ends of a CEP range, each split into radical and suffix. `ini` and `fim` are the
// endings of the placeholder names, so "1ini" fills :rad1ini and :suf1ini. The statement must
// already be prepared, with all four placeholders in it.
void ligarFaixa(QSqlQuery &query, const QString &ini, const QString &fim, int cepmin, int cepmax)
{
    const PartesCep a = dividirCep(cepmin);
    const PartesCep b = dividirCep(cepmax);
    query.bindValue(QStringLiteral(":rad") + ini, a.radical);
    query.bindValue(QStringLiteral(":suf") + ini, a.sufixo);
    query.bindValue(QStringLiteral(":rad") + fim, b.radical);
    query.bindValue(QStringLiteral(":suf") + fim, b.sufixo);
}

} // namespace

// ---------------------------------------------------------------------------
// Readers

bool CadastrarNovaRua::lerEstados(const QString &bdCep, QSqlQueryModel *model)
{
    // The parameter hides the member of the same name, so the register read here is the one the
    // caller passes, not necessarily the one the dialog loaded.
    return usarCepNovo(bdCep) ? QueryUtility::LerEstadosV2(model) : QueryUtility::LerEstados(model);
}

// As in lerEstados, the argument and not the member decides the register. Both branches pass
// `estado` on unchanged, so it has to be in the form the chosen reader expects.
bool CadastrarNovaRua::lerCidades(const QString &bdCep, const QString &estado, QSqlQueryModel *model)
{
    return usarCepNovo(bdCep) ? QueryUtility::LerCidadesV2(estado, model)
                              : QueryUtility::LerCidades(estado, model);
}

bool CadastrarNovaRua::lerCidades2(QSqlQueryModel *model)
{
    // The inner join drops cities without a row in entrega, and the grouping lists a city once
    // however many of its neighbourhoods have a fee. The DNE tables are read whatever bdCep says.
    QSqlQuery query;
    if (!query.exec(QStringLiteral(
            "select log_localidade.loc_nosub, log_localidade.ufe_sg, log_localidade.loc_nu_sequencial"
            " from entrega INNER join log_localidade on"
            " entrega.loc_nu_sequencial=log_localidade.loc_nu_sequencial group by loc_nu_sequencial"))) {
        qCDebug(lcEntrega) << "lerCidades2" << query.lastError().text();
        return false;
    }
    // The model receives a query that has already run; on the failure path above it is left as it
    // was.
    model->setQuery(query);
    return true;
}

bool CadastrarNovaRua::lerBairros(const QString &filtro, int loc_nu_sequencial, QSqlQueryModel *model,
                                  int lim)
{
    // Here bdCep is the member, unlike in lerEstados and lerCidades, so the constructor's
    // configuration read decides the register.
    return usarCepNovo(bdCep) ? QueryUtility::LerBairrosV2(filtro, loc_nu_sequencial, model, lim)
                              : QueryUtility::LerBairros(filtro, loc_nu_sequencial, model, lim);
}

int CadastrarNovaRua::lerCep(const QString &cep)
{
    const QString digitos = semTraco(cep);
    // The CEP register is searched by the digits as text, which keeps leading zeros; the DNE one
    // by number, which loses them: "01310-100" becomes "01310100" and then 1310100.
    if (usarCepNovo(bdCep))
        return QueryUtility::LerLogradouroCepV2(digitos);
    bool ok = false;
    const int numero = digitos.toInt(&ok, 10);
    // Text that is empty or not a whole number gives 0 without a query, the same answer as a CEP
    // that is not registered.
    return ok ? QueryUtility::LerLogradouroCep(numero) : 0;
}

QString CadastrarNovaRua::lerTipoLogr(const QString &tipo)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("select * from log_tipo_logr where tipologradouro=:tipo"));
    query.bindValue(QStringLiteral(":tipo"), tipo);
    // The caller's own spelling is returned, not the one stored in the table. A failed query and
    // an unknown type both give the empty string.
    if (query.exec() && query.next())
        return tipo;
    return QString();
}

// ---------------------------------------------------------------------------
// Next numbers

int CadastrarNovaRua::LeCodigoRua()
{
    return proximoNumero(kMaxRua);
}

int CadastrarNovaRua::LeCodigoBairro()
{
    return proximoNumero(kMaxBairro);
}

int CadastrarNovaRua::LeCodigoBairro2()
{
    return proximoNumero(kMaxBairro2);
}

// ---------------------------------------------------------------------------
// State and city, either register

int CadastrarNovaRua::gravaCidade(const QString &ufe, const QString &nomeEstado, const QString &nomeCidade)
{
    // One query object serves all the steps below, and each executar call replaces its result, so
    // a row has to be read before the next statement runs. Any failing step returns 0 at once and
    // leaves earlier inserts for the caller's transaction to undo.
    const bool novo = usarCepNovo(bdCep);
    QSqlQuery query;
    // The statement prepared, with the state, the names and the number bound.
    auto executar = [&](const QString &sql, int numero = 0) {
        query.prepare(sql);
        query.bindValue(QStringLiteral(":uf"), ufe);
        query.bindValue(QStringLiteral(":estado"), nomeEstado);
        query.bindValue(QStringLiteral(":cidade"), nomeCidade);
        // Only the city insert has a :numero placeholder; the other calls leave the default 0.
        query.bindValue(QStringLiteral(":numero"), numero);
        const bool ok = query.exec();
        if (!ok)
            qCDebug(lcEntrega) << "gravaCidade" << query.lastError().text();
        return ok;
    };

    if (!executar(novo ? QStringLiteral("select uf from cepbr_estado where uf=:uf")
                       : QStringLiteral("select ufe_sg from log_faixa_uf where ufe_sg=:uf")))
        return 0;
    // The insert runs only when the select found no state row, because && stops at the first false
    // operand. The state goes in before the city, which refers to it by abbreviation.
    if (!query.next()
        && !executar(novo ? QStringLiteral("insert into cepbr_estado (estado, uf) values (:estado, :uf)")
                          : QStringLiteral("insert into log_faixa_uf (ufe_sg, ufe_no) values (:uf, :estado)")))
        return 0;

    // The register's collation finds the city whatever its case or accents.
    if (!executar(novo ? QStringLiteral("select id_cidade from cepbr_cidade where uf=:uf and cidade=:cidade"
                                        " order by id_cidade limit 1")
                       : QStringLiteral("select loc_nu_sequencial from log_localidade where ufe_sg=:uf"
                                        " and loc_nosub=:cidade order by loc_nu_sequencial limit 1")))
        return 0;
    // A city already there ends the work here, before proximoNumero would lock anything in the
    // city table.
    if (query.next())
        return query.value(0).toInt();
    const int numero = proximoNumero(novo ? kMaxCidade2 : kMaxCidade);
    // The DNE table has two name columns, loc_nosub and loc_no, and both receive the same name;
    // the search above compares loc_nosub.
    if (!executar(novo ? QStringLiteral("insert into cepbr_cidade (id_cidade, cidade, uf) values (:numero,"
                                        " :cidade, :uf)")
                       : QStringLiteral("insert into log_localidade (loc_nu_sequencial, loc_nosub, loc_no,"
                                        " ufe_sg) values (:numero, :cidade, :cidade, :uf)"),
                  numero))
        return 0;
    return numero;
}

// ---------------------------------------------------------------------------
// DNE register

int CadastrarNovaRua::gravaBairro(int loc_nu, const QString &Bairro, const QString &bairroAbrev,
                                  const QString &ufe)
{
    // The key is read first and set explicitly in the insert, so the number returned is the stored
    // one without asking the database again.
    const int numero = LeCodigoBairro();
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "insert into log_bairro (bai_nu_sequencial, ufe_sg, loc_nu_sequencial, bai_no, bai_no_abrev)"
        " values(:bai_nu, :ufe, :loc, :bai, :bai_abrev)"));
    query.bindValue(QStringLiteral(":bai_nu"), numero);
    query.bindValue(QStringLiteral(":ufe"), ufe);
    query.bindValue(QStringLiteral(":loc"), loc_nu);
    query.bindValue(QStringLiteral(":bai"), Bairro);
    query.bindValue(QStringLiteral(":bai_abrev"), bairroAbrev);
    if (!query.exec()) {
        qCDebug(lcEntrega) << query.lastError().text();
        return 0;
    }
    return numero;
}

int CadastrarNovaRua::GravaRua(const QString &log_no, const QString &log_nome, const QString &log_compl,
                               const QString &log_tipo, const QString &ufe, const QString &cep,
                               int loc_nu, int bai_nu)
{
    // `loc_nu` and `bai_nu` must be keys that already exist or were just returned by gravaCidade
    // and gravaBairro, since the row stores them as given.
    const int numero = LeCodigoRua();
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "insert into log_logradouro (log_nu_sequencial, ufe_sg, loc_nu_sequencial,log_no,log_nome,"
        " bai_nu_sequencial_ini, cep, log_tipo_logradouro, log_no_sem_acento, log_status_tipo_log,"
        " ind_uop, ind_gru, log_complemento) values(:log_nu, :ufe, :loc, :log_no, :log_nome, :bai_nu,"
        " :cep, :tipo,:log_nosemacento, :status, :ind, :ind, :log_compl )"));
    query.bindValue(QStringLiteral(":log_nu"), numero);
    query.bindValue(QStringLiteral(":ufe"), ufe);
    query.bindValue(QStringLiteral(":loc"), loc_nu);
    query.bindValue(QStringLiteral(":log_no"), log_no);
    query.bindValue(QStringLiteral(":log_nome"), log_nome);
    query.bindValue(QStringLiteral(":bai_nu"), bai_nu);
    // The dash is removed here, so the caller may pass the CEP as "01310-100"; gravaRua2 does not
    // do this.
    query.bindValue(QStringLiteral(":cep"), semTraco(cep));
    query.bindValue(QStringLiteral(":tipo"), log_tipo);
    // An accent-free copy of log_no is stored beside the original, so a change to one column has
    // to be made to the other too.
    query.bindValue(QStringLiteral(":log_nosemacento"), removerAcentos(log_no));
    query.bindValue(QStringLiteral(":status"), QStringLiteral("S"));
    // The one :ind placeholder appears twice in the statement and fills both ind_uop and ind_gru.
    query.bindValue(QStringLiteral(":ind"), QStringLiteral("N"));
    query.bindValue(QStringLiteral(":log_compl"), log_compl);
    if (!query.exec()) {
        qCDebug(lcEntrega) << "GravaRua" << query.lastError().text();
        return 0;
    }
    return numero;
}

bool CadastrarNovaRua::GravaFaixaBairro(int modo, int bai_nu, int cepmin, int cepmax)
{
    QSqlQuery query;
    // An update that matches no row still counts as success, so `modo` must agree with whether the
    // range row exists; LeCepFaixaBairro tells.
    if (modo != 0)
        query.prepare(QStringLiteral(
            "update log_faixa_bairro set fcb_rad_ini=:radini, fcb_suf_ini=:sufini, fcb_rad_fim=:radfim,"
            " fcb_suf_fim=:suffim where bai_nu_sequencial=:bai_nu"));
    else
        query.prepare(QStringLiteral(
            "insert into log_faixa_bairro (bai_nu_sequencial, fcb_nu_ordem, fcb_rad_ini, fcb_suf_ini,"
            " fcb_rad_fim, fcb_suf_fim) values(:bai_nu, 1, :radini, :sufini, :radfim, :suffim) "));
    // Both statements use the same placeholder names, so one set of binds serves either. The order
    // number 1 is written only by the insert.
    query.bindValue(QStringLiteral(":bai_nu"), bai_nu);
    ligarFaixa(query, QStringLiteral("ini"), QStringLiteral("fim"), cepmin, cepmax);
    if (!query.exec()) {
        qCDebug(lcEntrega) << "GravaFaixaBairro" << query.lastError().text();
        return false;
    }
    return true;
}

bool CadastrarNovaRua::LeCepFaixaBairro(int bai_nu, int *cepmin, int *cepmax)
{
    *cepmin = 0;
    *cepmax = 0;
    // Both outputs were set to 0 first, so a caller that ignores the return value still reads a
    // defined range. The columns are then taken by position from "select *": 2 and 3 are the lower
    // end, 4 and 5 the upper, which ties this method to the table's column order.
    QSqlQuery query;
    query.prepare(QStringLiteral("select * from log_faixa_bairro where bai_nu_sequencial=:bai_nu"));
    query.bindValue(QStringLiteral(":bai_nu"), bai_nu);
    if (!query.exec() || !query.next())
        return false;
    *cepmin = juntarCep(query.value(2).toInt(), query.value(3).toInt());
    *cepmax = juntarCep(query.value(4).toInt(), query.value(5).toInt());
    return true;
}

bool CadastrarNovaRua::gravaFaixaLoc(bool insert, int loc_nu, int cepMin, int cepMax)
{
    // As with the neighbourhood range, an update without a matching row returns true, so `insert`
    // has to be true for a city that has no range row yet.
    QSqlQuery query;
    if (insert)
        query.prepare(QStringLiteral(
            "insert into log_faixa_localidade (loc_nu_sequencial,loc_rad1_ini,loc_suf1_ini,loc_rad1_fim,"
            "loc_suf1_fim) values (:loc_nu,:rad1ini,:suf1ini,:rad1fim,:suf1fim)"));
    else
        query.prepare(QStringLiteral(
            "update log_faixa_localidade set loc_rad1_ini=:rad1ini,loc_suf1_ini=:suf1ini,"
            " loc_rad1_fim=:rad1fim, loc_suf1_fim=:suf1fim where loc_nu_sequencial=:loc_nu "));
    query.bindValue(QStringLiteral(":loc_nu"), loc_nu);
    // The endings carry the digit of the column names: ":rad" + "1ini" gives :rad1ini, and ":suf"
    // + "1fim" gives :suf1fim.
    ligarFaixa(query, QStringLiteral("1ini"), QStringLiteral("1fim"), cepMin, cepMax);
    if (!query.exec()) {
        qCDebug(lcEntrega) << "gravaFaixaLoc" << query.lastError().text();
        return false;
    }
    return true;
}

void CadastrarNovaRua::lerFaixaCepLoc(int loc_nu, int *cepmin, int *cepmax)
{
    *cepmin = 0;
    *cepmax = 0;
    QSqlQuery query;
    // Streets stored with CEP 0 are left out, or they would pull the minimum down to 0. For CEPs
    // 0, 1310100 and 1311000 the range is 1310100 to 1311000. With no street left the aggregates
    // are NULL, which reads as 0 and 0.
    query.prepare(QStringLiteral("SELECT MIN(cep) as mincep, MAX(cep) as maxcep FROM `log_logradouro`"
                                 " WHERE loc_nu_sequencial=:loc_nu and cep>0"));
    query.bindValue(QStringLiteral(":loc_nu"), loc_nu);
    if (!query.exec() || !query.next())
        return;
    *cepmin = query.value(0).toInt();
    *cepmax = query.value(1).toInt();
}

// ---------------------------------------------------------------------------
// CEP register

int CadastrarNovaRua::gravaBairro2(int loc_nu, const QString &Bairro)
{
    // Same steps as gravaBairro, but the key comes from the cepbr_bairro sequence, so the numbers
    // of the two registers must not be mixed. No state is stored, only the city's key.
    const int numero = LeCodigoBairro2();
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "insert into cepbr_bairro (id_bairro, id_cidade, bairro) values(:bai_nu, :cidade,:bairro)"));
    query.bindValue(QStringLiteral(":bai_nu"), numero);
    query.bindValue(QStringLiteral(":cidade"), loc_nu);
    query.bindValue(QStringLiteral(":bairro"), Bairro);
    return query.exec() ? numero : 0;
}

bool CadastrarNovaRua::gravaRua2(const QString &tipoRua, const QString &rua, const QString &,
                                 const QString &cep, const QString &log_compl, int loc_nu_sequencial,
                                 int bai_nu_seq)
{
    // No number is drawn for the street, because its key in this register is the CEP itself; that
    // is why the method returns a bool and not a key.
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "insert into cepbr_endereco (cep,logradouro,tipo_logradouro,complemento,local,id_cidade,"
        "id_bairro) values(:cep,:rua,:tipo,:compl,:local,:id_cidade,:id_bairro )"));
    query.bindValue(QStringLiteral(":cep"), cep);
    query.bindValue(QStringLiteral(":rua"), rua);
    query.bindValue(QStringLiteral(":tipo"), tipoRua);
    query.bindValue(QStringLiteral(":compl"), log_compl);
    query.bindValue(QStringLiteral(":local"), QStringLiteral(""));
    query.bindValue(QStringLiteral(":id_cidade"), loc_nu_sequencial);
    query.bindValue(QStringLiteral(":id_bairro"), bai_nu_seq);
    const bool ok = query.exec();
    qCDebug(lcEntrega) << query.lastError().text();
    return ok;
}

// ---------------------------------------------------------------------------
// Fee rows

bool CadastrarNovaRua::gravaEntrega(int modo, int log_nu, int bai_nu, int loc_nu, double valor,
                                    const QString &origem, const QString &destino, const QString &api,
                                    bool novoBairro)
{
    QSqlQuery query;
    if (modo != 0) {
        // An existing neighbourhood is reported as success so that the registration goes on;
        // changing its fee is the job of atualizaEntrega. In this mode `log_nu` and the distance
        // arguments are not used.
        if (!novoBairro)
            return true;
        query.prepare(QStringLiteral(
            "insert into entrega (bai_nu_sequencial, loc_nu_sequencial, valor, ativo, percentual,"
            " extra)values (:bai_nu,:loc_nu, :valor, 1, 0, 0) "));
        query.bindValue(QStringLiteral(":bai_nu"), bai_nu);
        query.bindValue(QStringLiteral(":loc_nu"), loc_nu);
        query.bindValue(QStringLiteral(":valor"), valor);
        return query.exec();
    }

    // The key is directional: the distance from A to B is not found under B to A. Both texts must
    // match exactly those given to leDistancia, otherwise the service is asked again from here.
    const auto chave = qMakePair(origem, destino);
    // A remembered -1 counts as an answer too, so a failed lookup is not repeated here and -1 goes
    // into the row.
    const double km = distancias.contains(chave) ? distancias.value(chave)
                                                : leDistancia(api, origem, destino);
    query.prepare(QStringLiteral(
        "insert into entrega_ruas (log_nu_sequencial, valor, ativo, percentual, extra)values"
        " (:log_nu, :valor, 1, 0, 0) "));
    query.bindValue(QStringLiteral(":log_nu"), log_nu);
    // The distance is stored in the column that holds the fee in the entrega table; the `valor`
    // argument is ignored in this mode.
    query.bindValue(QStringLiteral(":valor"), km);
    return query.exec();
}

bool CadastrarNovaRua::gravaEntrega2(int bai_nu, int loc_nu, double valor)
{
    // Inserts without checking for an existing row, so the caller decides whether the
    // neighbourhood is new. Unlike the insert in gravaEntrega, it also sets valorred, to 0.
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "insert into entrega (bai_nu_sequencial, loc_nu_sequencial, valor, percentual, extra, ativo,"
        " valorred) values (:bai_nu,:loc_nu, :valor, 0,0,1,0) "));
    query.bindValue(QStringLiteral(":bai_nu"), bai_nu);
    query.bindValue(QStringLiteral(":loc_nu"), loc_nu);
    query.bindValue(QStringLiteral(":valor"), valor);
    const bool ok = query.exec();
    qCDebug(lcEntrega) << query.lastError().text();
    return ok;
}

// The mode is ignored: the fee is changed in entrega, by neighbourhood key alone. True means the
// statement ran, even if no row matched.
bool CadastrarNovaRua::atualizaEntrega(int, int bai_nu, double valor)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("update entrega set valor=:valor where bai_nu_sequencial=:bai_nu "));
    query.bindValue(QStringLiteral(":valor"), valor);
    query.bindValue(QStringLiteral(":bai_nu"), bai_nu);
    return query.exec();
}

double CadastrarNovaRua::lerDistanciaRua(int log_nu)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("select valor from entrega_ruas where log_nu_sequencial=:log_nu"));
    query.bindValue(QStringLiteral(":log_nu"), log_nu);
    // -1 is also a value gravaEntrega can store when the service gave no distance, so the caller
    // cannot tell that case from a missing row or a failed query.
    if (!query.exec() || !query.next())
        return -1;
    return query.value(0).toDouble();
}

// ---------------------------------------------------------------------------
// Distance

double CadastrarNovaRua::leDistancia(const QString &api, const QString &org, const QString &dest)
{
    // The reply is read as everywhere else in the system (metres of the last
    // counted element); its text ("950 m", "1,204 km") is only for people.
    const double km = lerDistancia(getDistance(api, org, dest));
    qCDebug(lcEntrega) << "distance" << km;
    // Storing replaces an earlier answer for the same pair, so asking again after a failure
    // overwrites the remembered -1 with the new distance, which gravaEntrega then uses.
    distancias.insert(qMakePair(org, dest), km);
    return km;
}
