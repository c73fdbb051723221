#include "data/queryutility_vouchers.h"
#include "data/registro.h"

#include "core/dinheiro.h"

#include <QDebug>
#include <QMap>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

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
// *feito gets what was added or taken (cents, with the sign of `diferenca`).
bool ajustarCliente(int idPedido, int cliente, const QList<Linha> &linhas, qint64 diferenca,
                    qint64 *feito)
{
    *feito = 0;
    QList<Linha> livres;
    for (const Linha &l : linhas)
        if (l.cliente == cliente && l.uso == 0)
            livres << l;
    // The newest unspent row first.
    std::sort(livres.begin(), livres.end(),
              [](const Linha &a, const Linha &b) { return a.id > b.id; });
    if (diferenca > 0) {
        *feito = diferenca;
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
        *feito -= tirado;
    }
    if (tirar > 0)
        qCInfo(lcDados) << "cashback do pedido" << idPedido << "cliente" << cliente
                        << "já usado, não retirado:" << tirar << "centavos";
    return true;
}

enum class Ganhador { Vale, Cancelado, Sumiu, Falhou };

// The order that earned a credit, read under its lock (the row as last
// committed, after any other station's write on it ends): a cancelled order
// or one no longer there earned nothing that can be given back.
Ganhador lerGanhador(int idPedido)
{
    if (idPedido <= 0)
        return Ganhador::Vale;   // older rows with no order
    QSqlQuery query;
    query.prepare(QStringLiteral("select status from pedido where id_pedido=:id for update"));
    query.bindValue(QStringLiteral(":id"), idPedido);
    if (!executar(query, "cashback: pedido que ganhou"))
        return Ganhador::Falhou;
    if (!query.next())
        return Ganhador::Sumiu;
    const int status = query.value(0).toInt();
    return (status & 32) || status == 32384 ? Ganhador::Cancelado : Ganhador::Vale;
}

// What was spent on the order before the spending order was recorded: the
// rows spent with no order named, at the moment the order was saved or its
// table closed. Only told to the cashier; nothing is given back.
bool lerGastoSemRegistro(int idPedido, qint64 *valor)
{
    *valor = 0;
    QSqlQuery momento;
    momento.prepare(QStringLiteral(
        "select pedido.horario, coalesce(mesa.fechamento_mesa, 0) from pedido"
        " left join mesa on mesa.id_mesa=pedido.id_mesa and pedido.id_mesa<>0"
        " where pedido.id_pedido=:id"));
    momento.bindValue(QStringLiteral(":id"), idPedido);
    if (!executar(momento, "cashback: momento do pedido"))
        return false;
    if (!momento.next())
        return true;
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "select coalesce(sum(valor), 0) from cashback where idPedidoUso=0 and dataUso<>0"
        " and idPedido<>:id and ((dataUso between :a1 and :a2) or (dataUso between :b1 and :b2))"));
    const qint64 a = momento.value(0).toLongLong();
    const qint64 b = momento.value(1).toLongLong();
    const qint64 folga = 5;
    query.bindValue(QStringLiteral(":id"), idPedido);
    query.bindValue(QStringLiteral(":a1"), a > 0 ? a - folga : -1);
    query.bindValue(QStringLiteral(":a2"), a > 0 ? a + folga : -1);
    query.bindValue(QStringLiteral(":b1"), b > 0 ? b - folga : -1);
    query.bindValue(QStringLiteral(":b2"), b > 0 ? b + folga : -1);
    if (!executar(query, "cashback: gasto sem registro"))
        return false;
    if (query.next())
        *valor = centavos(query.value(0).toDouble());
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
    // Each customer's share as InsertCashback writes it: in cents, the odd
    // cents to the first, adding up to the order's credit.
    const qint64 total = qMax<qint64>(0, centavos(valor));
    const qint64 n = donos.size();
    QMap<int, qint64> partes;
    QMap<int, qint64> ganhos;
    for (int i = 0; i < donos.size(); ++i) {
        const int cliente = donos.at(i);
        partes[cliente] = total / n + (i < total % n ? 1 : 0);
        qint64 &ganho = ganhos[cliente];
        for (const Linha &l : qAsConst(linhas))
            if (l.cliente == cliente)
                ganho += l.valor;
    }
    // Shares come down first; what a customer already spent of hers stays,
    // and the others' shares then grow only as far as the order's credit.
    qint64 livre = total;
    for (int cliente : donos) {
        const qint64 ganho = ganhos.value(cliente);
        const qint64 parte = partes.value(cliente);
        qint64 feito = 0;
        if (ganho > parte && !ajustarCliente(idPedido, cliente, linhas, parte - ganho, &feito))
            return false;
        livre -= ganho + feito;
    }
    for (int cliente : donos) {
        const qint64 ganho = ganhos.value(cliente);
        const qint64 parte = partes.value(cliente);
        if (ganho >= parte)
            continue;
        const qint64 falta = qMax<qint64>(0, qMin(parte - ganho, livre));
        qint64 feito = 0;
        if (falta > 0 && !ajustarCliente(idPedido, cliente, linhas, falta, &feito))
            return false;
        livre -= falta;
    }
    return true;
}

bool QueryUtility::DesfazerCashback(int idPedido, CashbackDesfeito *desfeito)
{
    CashbackDesfeito r;
    if (desfeito)
        *desfeito = r;
    if (idPedido <= 0)
        return true;
    // The orders that earned what it spent are held first, as a closing holds
    // its bill before its credits, so the two never wait on each other.
    QSqlQuery leitura;
    leitura.prepare(QStringLiteral("select distinct idPedido from cashback where idPedidoUso=:id"
                                   " order by idPedido"));
    leitura.bindValue(QStringLiteral(":id"), idPedido);
    if (!executar(leitura, "cashback: pedidos que ganharam"))
        return false;
    QMap<int, Ganhador> ganhadores;
    QList<int> pedidos;
    while (leitura.next())
        pedidos << leitura.value(0).toInt();
    for (int pedido : qAsConst(pedidos)) {
        if (pedido == idPedido)
            continue;
        const Ganhador g = lerGanhador(pedido);
        if (g == Ganhador::Falhou)
            return false;
        ganhadores.insert(pedido, g);
    }

    // What it spent goes back first: a credit it earned and spent itself is
    // then withdrawn with the rest of what it earned.
    QList<Linha> gastos;
    if (!lerLinhas(QStringLiteral("idPedidoUso"), idPedido, &gastos))
        return false;
    QSqlQuery devolver;
    devolver.prepare(QStringLiteral("update cashback set dataUso=0, idPedidoUso=0"
                                    " where idCashback=:id"));
    qint64 naoDevolvido = 0;
    for (const Linha &l : qAsConst(gastos)) {
        if (l.uso == 0)
            continue;
        Ganhador g = Ganhador::Vale;
        if (l.pedido != idPedido) {
            g = ganhadores.contains(l.pedido) ? ganhadores.value(l.pedido) : lerGanhador(l.pedido);
            if (g == Ganhador::Falhou)
                return false;
        }
        if (g != Ganhador::Vale) {
            if (!apagarLinha(l.id))
                return false;
            naoDevolvido += l.valor;
            continue;
        }
        devolver.bindValue(QStringLiteral(":id"), l.id);
        if (!executar(devolver, "cashback: devolver"))
            return false;
    }
    qint64 semRegistro = 0;
    if (gastos.isEmpty() && !lerGastoSemRegistro(idPedido, &semRegistro))
        return false;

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
    if (usado > 0 || naoDevolvido > 0 || semRegistro > 0)
        qCInfo(lcDados) << "pedido" << idPedido << "desfeito: cashback já usado" << usado
                        << "não devolvido" << naoDevolvido << "sem registro" << semRegistro
                        << "centavos";
    r.jaUsado = deCentavos(usado);
    r.naoDevolvido = deCentavos(naoDevolvido);
    r.semRegistro = deCentavos(semRegistro);
    if (desfeito)
        *desfeito = r;
    return true;
}

QString QueryUtility::TextoCashbackJaUsado(double jaUsado)
{
    return QStringLiteral("O cliente já usou R$ %1 do cashback ganho com este pedido: esse "
                          "valor não foi retirado.")
        .arg(dinheiro(jaUsado));
}

QString QueryUtility::TextoCashbackDesfeito(const CashbackDesfeito &d)
{
    QStringList textos;
    if (centavos(d.jaUsado) > 0)
        textos << TextoCashbackJaUsado(d.jaUsado);
    if (centavos(d.naoDevolvido) > 0)
        textos << QStringLiteral("R$ %1 do cashback usado neste pedido não voltou para o "
                                 "cliente: foi ganho com um pedido cancelado ou apagado.")
                      .arg(dinheiro(d.naoDevolvido));
    if (centavos(d.semRegistro) > 0)
        textos << QStringLiteral("R$ %1 de cashback foi usado neste pedido antes de o sistema "
                                 "registrar em que pedido o cashback é usado: esse valor não "
                                 "voltou para o cliente.")
                      .arg(dinheiro(d.semRegistro));
    return textos.join(QLatin1Char('\n'));
}
