/*
 * Runs the SQL for till withdrawals (retirada), staff advances (vale) and courier or waiter
 * payments (pagtoentregador). Readers bind their filters and let executarNoModelo put the rows in
 * the caller's model, while the sums fetch a single value through primeiroValor. Queries are built
 * without naming a connection, so they run on Qt's default one and join a transaction the caller
 * has opened there. That matters for inserirPagtoUnico, whose lock, check and insert only hold
 * together inside one transaction.
 */
#include "data/queryutility_pessoal.h"
#include "leituramodelo.h"
#include "queryutility_apoio.h"

#include "core/dinheiro.h"
#include "core/relogio.h"

using namespace ApoioConsulta;

// The amount is stored as passed, with no rounding here. `modo` is written as the bits that the
// readers later test with a mask, so a row saved with 0 would match no mask.
bool QueryUtility::inserirRetirada(int idUsuario, const QString &descricao, double valor, int modo)
{
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "insert into retirada (id_user, valor, retirada.data, modo, descricao) "
        "values (:id_user, :valor, :data, :modo, :descricao)"));
    query.bindValue(QStringLiteral(":id_user"), idUsuario);
    query.bindValue(QStringLiteral(":valor"), valor);
    query.bindValue(QStringLiteral(":data"), Relogio::agoraSegundos());
    query.bindValue(QStringLiteral(":modo"), modo);
    // Qt binds a null QString as SQL NULL, so the description goes through textoNaoNulo first.
    query.bindValue(QStringLiteral(":descricao"), textoNaoNulo(descricao));
    if (!query.exec()) {
        registrarFalha(query, "inserirRetirada");
        return false;
    }
    return true;
}

// True means the statement ran, not that a row went away: an unknown id deletes nothing and still
// answers true.
bool QueryUtility::DeleteRetirada(int idRetirada)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("delete from retirada where id_retirada=:id"));
    query.bindValue(QStringLiteral(":id"), idRetirada);
    return query.exec();
}

// Lists one user's withdrawals from `desde` on, oldest first, with no upper limit. The mask keeps
// a row when it shares at least one bit with it: mask 3 takes rows of modo 1, 2 and 3, mask 1
// takes 1 and 3 but not 2, and mask 0 takes none. The inner join leaves out withdrawals whose user
// row no longer exists.
bool QueryUtility::LerRetirada(int idUsuario, int desde, QSqlQueryModel *model, int modo)
{
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "select id_retirada, retirada.data, nome, descricao, valor from retirada "
        "inner join usuario on retirada.id_user=usuario.id_usuario "
        "where retirada.data >= :data and id_user=:id_user and retirada.modo & :modo "
        "order by data asc "));
    query.bindValue(QStringLiteral(":data"), desde);
    query.bindValue(QStringLiteral(":id_user"), idUsuario);
    query.bindValue(QStringLiteral(":modo"), modo);
    return executarNoModelo(query, model, false, "LerRetirada");
}

double QueryUtility::LerSomaRetiradasUsuario(int idUsuario, int desde, int modo, qint64 ate,
                                             bool *ok)
{
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "select sum(valor) from retirada where id_user=:id and data>=:data and data<=:ate"
        " and modo & :modo"));
    query.bindValue(QStringLiteral(":id"), idUsuario);
    query.bindValue(QStringLiteral(":data"), desde);
    query.bindValue(QStringLiteral(":ate"), ate);
    query.bindValue(QStringLiteral(":modo"), modo);
    return primeiroValor(query, nullptr, ok).toDouble();
}

// Adds up the withdrawals of all users, with no end time; only the start and the kind mask narrow
// it.
double QueryUtility::LerSomaRetiradas(int desde, int modo)
{
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "select sum(valor) from retirada where data>=:data and modo & :modo"));
    query.bindValue(QStringLiteral(":data"), desde);
    query.bindValue(QStringLiteral(":modo"), modo);
    return primeiroValor(query, nullptr).toDouble();
}

// Covers every user and kind between the two times, both included. No order is requested, so the
// position of a row in the model means nothing.
bool QueryUtility::RelatorioRetirada(Login *, int de, int ate, QSqlQueryModel *model)
{
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "SELECT retirada.data, descricao, valor, nome FROM retirada "
        "INNER JOIN usuario on retirada.id_user=usuario.id_usuario "
        "WHERE retirada.data>=:horaini and retirada.data<=:horafim"));
    query.bindValue(QStringLiteral(":horaini"), de);
    query.bindValue(QStringLiteral(":horafim"), ate);
    return executarNoModelo(query, model, false, "RelatorioRetirada");
}

// The key is the advance's own id, not the user's. With `select *` the model's columns follow the
// table's order, so a change to the vale table moves them.
bool QueryUtility::LerValeUsuario(int idVale, QSqlQueryModel *model)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("select * from vale where id_vale=:idvale"));
    query.bindValue(QStringLiteral(":idvale"), idVale);
    return executarNoModelo(query, model, false, "LerValeUsuario");
}

// The end is excluded so that back-to-back months never share an advance: starting at 1 March
// 00:00, one stamped exactly 1 April 00:00 belongs to the next call. The left join keeps advances
// of a member without a salary row, and would repeat each advance if the member had several.
bool QueryUtility::LerAdiantamentoUsuarios(int idUsuario, int inicioMes, QSqlQueryModel *model)
{
    // One calendar month in local time; addMonths clamps the day (31 Jan -> 28/29 Feb).
    const qint64 fim =
        QDateTime::fromSecsSinceEpoch(inicioMes).addMonths(1).toSecsSinceEpoch();
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "select id_vale, id_usuario, id_caixa, data, valor, salario, id_salario from vale "
        "left join salario on vale.id_usuario=salario.id_user "
        "where data >= :data and data < :final and id_usuario=:id_user order by data asc"));
    query.bindValue(QStringLiteral(":data"), inicioMes);
    query.bindValue(QStringLiteral(":final"), fim);
    query.bindValue(QStringLiteral(":id_user"), idUsuario);
    return executarNoModelo(query, model, false, "erro LerAdiantamentoUsuarios");
}

// id_entregador holds a usuario id, which is how the join finds the payee's name; user_caixa is
// the name saved with the payment itself.
bool QueryUtility::LerPagtoEntregador(int idPagamento, QSqlQueryModel *model)
{
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "select id_entregador, username, nome, id_caixa, user_caixa, horario, valor "
        "from pagtoentregador inner join usuario "
        "on usuario.id_usuario=pagtoentregador.id_entregador where id_pagtoentregador=:id"));
    query.bindValue(QStringLiteral(":id"), idPagamento);
    return executarNoModelo(query, model, false, "");
}

// A result of 0 has two meanings, told apart by `anterior`: filled in, the person was already
// paid; still blank, a query failed. It is written at once, so it must not be null.
int QueryUtility::inserirPagtoUnico(int idPessoa, int idCaixa, const QString &userCaixa,
                                    double valor, qint64 desde, QuemPagou *anterior,
                                    bool doCaixa)
{
    *anterior = QuemPagou();
    // The lock is on the person because a first payment has no row of its own to lock yet. It
    // lasts until the transaction ends; without one it would be released right after this
    // statement, and two stations could both find no payment and both insert.
    QSqlQuery trava;
    trava.prepare(QStringLiteral("select id_usuario from usuario where id_usuario=:id for update"));
    trava.bindValue(QStringLiteral(":id"), idPessoa);
    if (!trava.exec()) {
        registrarFalha(trava, "inserirPagtoUnico");
        return 0;
    }
    // A plain read after the lock: its snapshot is taken now, once the other
    // station's transaction on the same person has ended.
    QSqlQuery feito;
    feito.prepare(QStringLiteral(
        "select user_caixa, horario from pagtoentregador "
        "where id_entregador=:id and horario>=:desde and (:todos or id_caixa=:caixa)"
        " order by horario limit 1"));
    feito.bindValue(QStringLiteral(":id"), idPessoa);
    feito.bindValue(QStringLiteral(":desde"), desde);
    feito.bindValue(QStringLiteral(":todos"), doCaixa ? 0 : 1);
    feito.bindValue(QStringLiteral(":caixa"), idCaixa);
    if (!feito.exec()) {
        registrarFalha(feito, "inserirPagtoUnico");
        return 0;
    }
    if (feito.next()) {
        anterior->usuario = feito.value(0).toString();
        anterior->horario = feito.value(1).toLongLong();
        return 0;
    }
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "insert into pagtoentregador (id_entregador, id_caixa, horario, valor, user_caixa) "
        "values (:identregador, :idcaixa, :horario, :valor, :usercaixa)"));
    query.bindValue(QStringLiteral(":identregador"), idPessoa);
    query.bindValue(QStringLiteral(":idcaixa"), idCaixa);
    query.bindValue(QStringLiteral(":horario"), Relogio::agoraSegundos());
    query.bindValue(QStringLiteral(":valor"), dinheiro(valor));
    query.bindValue(QStringLiteral(":usercaixa"), userCaixa);
    if (!query.exec()) {
        registrarFalha(query, "inserirPagtoUnico");
        return 0;
    }
    // The id must come from the query object that ran the insert.
    return query.lastInsertId().toInt();
}

// Filters by the cashier who paid, not by the person who received. Vales are not included;
// LerSomaPagamentosCaixa adds those.
double QueryUtility::LerSomaPagtoEntregador(int idCaixa, int desde, qint64 ate, bool *ok)
{
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "select sum(valor) from pagtoentregador where id_caixa=:id and horario>=:data"
        " and horario<=:ate"));
    query.bindValue(QStringLiteral(":id"), idCaixa);
    query.bindValue(QStringLiteral(":data"), desde);
    query.bindValue(QStringLiteral(":ate"), ate);
    return primeiroValor(query, nullptr, ok).toDouble();
}

double QueryUtility::LerSomaPagamentosCaixa(int idCaixa, qint64 desde, qint64 ate, bool *ok)
{
    // Each amount rounded to cents first: vale.valor and pagtoentregador.valor are floats.
    QSqlQuery query;
    // Each half needs its own coalesce because NULL plus a number is NULL: with no courier
    // payments and vales of 50, the total would otherwise read as 0 instead of 50.
    query.prepare(QStringLiteral(
        "select (select coalesce(sum(round(valor,2)),0) from pagtoentregador"
        " where id_caixa=:id and horario>=:data and horario<=:ate)"
        " + (select coalesce(sum(round(valor,2)),0) from vale"
        " where id_caixa=:id2 and data>=:data2 and data<=:ate2)"));
    query.bindValue(QStringLiteral(":id"), idCaixa);
    query.bindValue(QStringLiteral(":data"), desde);
    query.bindValue(QStringLiteral(":ate"), ate);
    query.bindValue(QStringLiteral(":id2"), idCaixa);
    query.bindValue(QStringLiteral(":data2"), desde);
    query.bindValue(QStringLiteral(":ate2"), ate);
    // Adding rounded values as binary floats can still leave a tail, as 0.1 + 0.2 gives
    // 0.30000000000000004, so the total is rounded once more.
    return arredondarCentavos(primeiroValor(query, nullptr, ok).toDouble());
}
