/*
 * Turns an old debt into one order row plus monthly instalments, and later deletes instalments
 * that are still unpaid. gravarContaAntiga owns the transaction: it inserts the order first, then
 * uses the new id to build the instalment lists from the date and value helpers. Order total and
 * instalments start from the same cent-rounded value, so they add up exactly. Failures are logged
 * or returned as 0 or false, and the transaction is rolled back.
 */
#include "customers/contaantiga.h"

#include "core/dinheiro.h"
#include "core/globais.h"
#include "core/relogio.h"
#include "customers/registro.h"
#include "data/queryutility_pagamentos.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <cmath>

namespace {

// Qt binds a null QString as SQL NULL; this turns it into an empty string, so the column gets ''
// instead.
QVariant texto(const QString &t)
{
    return t.isNull() ? QVariant(QStringLiteral("")) : QVariant(t);
}

} // namespace

QList<qint64> vencimentosConta(const QDate &primeiro, int parcelas)
{
    QList<qint64> datas;
    // Each date is counted from the first one, not from the previous one, so a short month does
    // not shift the later dates: 31 January 2023 with 3 instalments gives 31 January, 28 February
    // and 31 March. A count below 1 gives an empty list.
    for (int k = 1; k <= parcelas; ++k)
        datas << QDateTime(primeiro.addMonths(k - 1), QTime(0, 0)).toSecsSinceEpoch();
    return datas;
}

double valorParcelaConta(double valor)
{
    return double(centavos(valor)) / 100.0;
}

double totalConta(double valorParcela, int parcelas)
{
    // Rounding comes before multiplying. With 10.004 and 3 instalments this gives 1000 cents times
    // 3, or 30.00, matching three instalments of 10.00; multiplying first would give 30.012.
    return double(centavos(valorParcela) * parcelas) / 100.0;
}

int inserirPedidoConta(double total, int idCliente, int idEndereco)
{
    // Built without a connection argument, the query uses the default connection, the same one on
    // which gravarContaAntiga opened its transaction.
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "insert into pedido (user_caixa, user_entrega, user_cozinha, id_endereco, desconto,"
        " entrega, total, horario, pagamento, troco, status, limite, id_cliente, user_admin,"
        " id_mesa, servico, id_caixa, id_entrega, embalagem, obsfinal, id_admin, user_entrada,"
        " id_entrada, nickname, cpf)values (:user_caixa, :user_entrega, :user_cozinha,"
        " :id_endereco, :desconto, :entrega, :total, :horario, :pagamento, :troco, :status,"
        " :limite, :id_cliente, :user_admin, :id_mesa, 0, :idcaixa, 0, :embalagem, :obsfinal, 0,"
        " :user_entrada, :identrada, :nick, :cpf) "));
    // The clock is read once, so horario and limite hold the same second.
    const qint64 agora = Relogio::agoraSegundos();
    query.bindValue(QStringLiteral(":user_caixa"), QStringLiteral(""));
    query.bindValue(QStringLiteral(":user_entrega"), QStringLiteral(""));
    query.bindValue(QStringLiteral(":user_cozinha"), QStringLiteral(""));
    query.bindValue(QStringLiteral(":id_endereco"), idEndereco);
    query.bindValue(QStringLiteral(":desconto"), 0);
    query.bindValue(QStringLiteral(":entrega"), 0);
    query.bindValue(QStringLiteral(":total"), total);
    query.bindValue(QStringLiteral(":horario"), agora);
    query.bindValue(QStringLiteral(":pagamento"), 1);
    query.bindValue(QStringLiteral(":troco"), 0);
    query.bindValue(QStringLiteral(":status"), 1);
    query.bindValue(QStringLiteral(":limite"), agora);
    query.bindValue(QStringLiteral(":id_cliente"), idCliente);
    query.bindValue(QStringLiteral(":user_admin"), QStringLiteral(""));
    query.bindValue(QStringLiteral(":id_mesa"), 0);
    query.bindValue(QStringLiteral(":idcaixa"), 0);
    query.bindValue(QStringLiteral(":embalagem"), 0);
    query.bindValue(QStringLiteral(":obsfinal"), QStringLiteral("Conta antiga"));
    query.bindValue(QStringLiteral(":user_entrada"), texto(gUsername));
    query.bindValue(QStringLiteral(":identrada"), gIdUsuario);
    query.bindValue(QStringLiteral(":nick"), texto(gApelido));
    query.bindValue(QStringLiteral(":cpf"), QStringLiteral(""));
    if (!query.exec()) {
        qCWarning(lcClientes) << "InserirConta" << query.lastError().text();
        return 0;
    }
    // An id the driver cannot supply converts to 0, which the caller treats as a failed insert.
    return query.lastInsertId().toInt();
}

int gravarContaAntiga(const ContaAntiga &conta)
{
    QSqlDatabase db = QSqlDatabase::database();
    if (!db.transaction()) {
        qCWarning(lcClientes) << "conta antiga: transação" << db.lastError().text();
        return 0;
    }
    const int idPedido = inserirPedidoConta(totalConta(conta.valorParcela, conta.parcelas),
                                            conta.idCliente, conta.idEndereco);
    if (idPedido == 0) {
        db.rollback();
        return 0;
    }
    const QList<qint64> datas = vencimentosConta(conta.primeiroVencimento, conta.parcelas);
    const double valor = valorParcelaConta(conta.valorParcela);
    QList<QVariant> pedidos, clientes, parcelas, vencimentos, pagos, numeros, modos;
    // The seven lists run in parallel: one index across all of them describes one instalment, so
    // each pass must append to every list. Instalment numbers start at 1 but the dates at 0, so
    // instalment 2 takes datas.at(1).
    for (int k = 1; k <= conta.parcelas; ++k) {
        pedidos << idPedido;
        clientes << conta.idCliente;
        parcelas << valor;
        vencimentos << datas.at(k - 1);
        pagos << false;
        numeros << k;
        modos << 0;
    }
    // Failure here also undoes the order row, which would otherwise remain as a sale without
    // instalments.
    if (!QueryUtility::GravaParcelamento(pedidos, clientes, parcelas, vencimentos, pagos, numeros,
                                         modos)) {
        qCWarning(lcClientes) << "conta antiga: parcelas do pedido" << idPedido;
        db.rollback();
        return 0;
    }
    if (!db.commit()) {
        qCWarning(lcClientes) << "conta antiga: commit" << db.lastError().text();
        db.rollback();
        return 0;
    }
    qCDebug(lcClientes) << "conta antiga" << idPedido << "parcelas" << conta.parcelas;
    return idPedido;
}

bool apagarParcelasConta(const QList<int> &idsParcela)
{
    QSqlDatabase db = QSqlDatabase::database();
    if (!db.transaction())
        return false;
    QSqlQuery query(db);
    // An instalment paid meanwhile at another station stays.
    query.prepare(QStringLiteral("delete from parcelamento where id_parcela=:id and pago=0"));
    // One prepared statement is rebound for each id. An id that matches no row, or whose
    // instalment is already paid, deletes nothing and is not an error, so true does not mean that
    // every listed row is gone. An empty list also returns true.
    for (int id : idsParcela) {
        query.bindValue(QStringLiteral(":id"), id);
        if (!query.exec()) {
            qCWarning(lcClientes) << "apagar parcela" << id << query.lastError().text();
            db.rollback();
            return false;
        }
    }
    if (!db.commit()) {
        db.rollback();
        return false;
    }
    return true;
}
