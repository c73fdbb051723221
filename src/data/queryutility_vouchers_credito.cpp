#include "data/queryutility_vouchers.h"
#include "data/registro.h"

#include "core/dinheiro.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

// An order's credits after they were earned: re-shared when its bill is
// printed again or closed, given back or withdrawn when it is undone.

namespace {

struct Linha
{
    qint64 id = 0;
    int cliente = 0;
    int pedido = 0;       // the order that earned it
    int pedidoUso = 0;    // the order it came off (0: none recorded)
    qint64 uso = 0;       // 0: unspent
    qint64 valor = 0;     // cents
};

// The rows whose `coluna` is the order, each then held by primary key until
// the commit: a plain read first, as the spending does, so that only those
// rows are held and never a range another station writes into.
bool lerLinhas(const QString &coluna, int idPedido, QList<Linha> *linhas)
{
    QSqlQuery leitura;
    // The column is one of two names of this file.
    leitura.prepare(QStringLiteral("select idCashback from cashback where %1=:pedido"
                                   " order by idCashback")
                        .arg(coluna));
    leitura.bindValue(QStringLiteral(":pedido"), idPedido);
    if (!leitura.exec()) {
        qCDebug(lcDados) << "cashback do pedido" << idPedido << leitura.lastError().text();
        return false;
    }
    QList<qint64> ids;
    while (leitura.next())
        ids << leitura.value(0).toLongLong();
    QSqlQuery query;
    query.prepare(QStringLiteral("select idCashback, idCliente, idPedido, idPedidoUso,"
                                 " dataUso, valor from cashback"
                                 " where idCashback=:id for update"));
    for (qint64 id : qAsConst(ids)) {
        query.bindValue(QStringLiteral(":id"), id);
        if (!query.exec()) {
            qCDebug(lcDados) << "cashback" << id << query.lastError().text();
            return false;
        }
        if (!query.next())
            continue;   // gone meanwhile
        Linha l;
        l.id = query.value(0).toLongLong();
        l.cliente = query.value(1).toInt();
        l.pedido = query.value(2).toInt();
        l.pedidoUso = query.value(3).toInt();
        l.uso = query.value(4).toLongLong();
        l.valor = centavos(query.value(5).toDouble());
        // Read again under the lock: it may no longer be the order's.
        if ((coluna == QLatin1String("idPedido") ? l.pedido : l.pedidoUso) == idPedido)
            *linhas << l;
    }
    return true;
}

bool executar(QSqlQuery &query, const char *oque)
{
    if (query.exec())
        return true;
    qCWarning(lcDados) << oque << query.lastError().text();
    return false;
}

bool apagarLinha(qint64 id)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("delete from cashback where idCashback=:id"));
    query.bindValue(QStringLiteral(":id"), id);
    return executar(query, "cashback: apagar");
}

bool gravarValor(qint64 id, qint64 valor)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("update cashback set valor=:valor where idCashback=:id"));
    query.bindValue(QStringLiteral(":valor"), deCentavos(valor));
    query.bindValue(QStringLiteral(":id"), id);
    return executar(query, "cashback: valor");
}

// Adds `diferenca` (cents, either sign) to a customer's credit from the order,
// on its unspent rows only; what cannot be taken was spent and stays.
bool ajustarCliente(int idPedido, int cliente, const QList<Linha> &linhas, qint64 diferenca)
{
    QList<Linha> livres;
    for (const Linha &l : linhas)
        if (l.cliente == cliente && l.uso == 0)
            livres << l;
    // The newest unspent row first.
    std::sort(livres.begin(), livres.end(),
              [](const Linha &a, const Linha &b) { return a.id > b.id; });
    if (diferenca > 0) {
        if (!livres.isEmpty())
            return gravarValor(livres.first().id, livres.first().valor + diferenca);
        // All of it spent, or a customer new to the order: credited now.
        return QueryUtility::InsertCashback(idPedido, deCentavos(diferenca), {cliente},
                                            QStringLiteral("1"));
    }
    qint64 tirar = -diferenca;
    for (const Linha &l : qAsConst(livres)) {
        if (tirar == 0)
            break;
        const qint64 tirado = qMin(tirar, l.valor);
        if (!(tirado == l.valor ? apagarLinha(l.id) : gravarValor(l.id, l.valor - tirado)))
            return false;
        tirar -= tirado;
    }
    if (tirar > 0)
        qCInfo(lcDados) << "cashback do pedido" << idPedido << "cliente" << cliente
                        << "já usado, não retirado:" << tirar << "centavos";
    return true;
}

bool pedidoCancelado(int idPedido, bool *cancelado)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("select status from pedido where id_pedido=:id"));
    query.bindValue(QStringLiteral(":id"), idPedido);
    if (!executar(query, "cashback: pedido"))
        return false;
    const int status = query.next() ? query.value(0).toInt() : 0;
    *cancelado = status == 32 || status == 32384;
    return true;
}

} // namespace

bool QueryUtility::UpdateCashback(int idPedido, double valor, const QString &ativo,
                                  const QList<int> &clientes)
{
    if (ativo.trimmed().toInt() == 0)
        return true;
    QList<Linha> linhas;
    if (!lerLinhas(QStringLiteral("idPedido"), idPedido, &linhas))
        return false;
    QList<int> jaCreditados;
    for (const Linha &l : qAsConst(linhas))
        jaCreditados << l.cliente;
    const QList<int> donos = clientesUnicos(jaCreditados + clientes);
    if (donos.isEmpty())
        return true;
    // Each customer's share as InsertCashback writes it.
    const qint64 parte = centavos(valor / double(donos.size()));
    for (int cliente : donos) {
        qint64 ganho = 0;
        for (const Linha &l : qAsConst(linhas))
            if (l.cliente == cliente)
                ganho += l.valor;
        if (parte != ganho && !ajustarCliente(idPedido, cliente, linhas, parte - ganho))
            return false;
    }
    return true;
}

bool QueryUtility::DesfazerCashback(int idPedido, double *jaUsado)
{
    if (jaUsado)
        *jaUsado = 0;
    if (idPedido <= 0)
        return true;
    // What it spent goes back first: a credit it earned and spent itself is
    // then withdrawn with the rest of what it earned.
    QList<Linha> gastos;
    if (!lerLinhas(QStringLiteral("idPedidoUso"), idPedido, &gastos))
        return false;
    QSqlQuery devolver;
    devolver.prepare(QStringLiteral("update cashback set dataUso=0, idPedidoUso=0"
                                    " where idCashback=:id"));
    for (const Linha &l : qAsConst(gastos)) {
        if (l.uso == 0)
            continue;
        bool cancelado = false;
        if (l.pedido != idPedido && !pedidoCancelado(l.pedido, &cancelado))
            return false;
        if (cancelado) {
            if (!apagarLinha(l.id))
                return false;
            continue;
        }
        devolver.bindValue(QStringLiteral(":id"), l.id);
        if (!executar(devolver, "cashback: devolver"))
            return false;
    }

    QList<Linha> ganhos;
    if (!lerLinhas(QStringLiteral("idPedido"), idPedido, &ganhos))
        return false;
    qint64 usado = 0;
    for (const Linha &l : qAsConst(ganhos)) {
        if (l.uso != 0) {
            usado += l.valor;
            continue;
        }
        if (!apagarLinha(l.id))
            return false;
    }
    if (usado > 0)
        qCInfo(lcDados) << "pedido" << idPedido << "desfeito: cashback já usado" << usado
                        << "centavos";
    if (jaUsado)
        *jaUsado = deCentavos(usado);
    return true;
}

QString QueryUtility::TextoCashbackJaUsado(double jaUsado)
{
    return QStringLiteral("O cliente já usou R$ %1 do cashback ganho com este pedido: esse "
                          "valor não foi retirado.")
        .arg(dinheiro(jaUsado));
}
