/*
 * Compares listed orders with what the database holds now, and writes their dispatch data and
 * payment transfers. compararComAgora locks and rereads the orders, and comparar gives each a
 * verdict that motivoEstadoListado can turn into a message. The two writers run one prepared
 * statement per list entry and stop at the first error. Nothing here begins or ends a transaction,
 * so a verdict holds for later writes only while the caller keeps the same transaction open.
 */
#include "sales/registrosentrega.h"

#include "core/dinheiro.h"
#include "data/queryutility_auditoria.h"
#include "data/queryutility_leiturapedidos.h"
#include "data/statuspedido.h"
#include "sales/registro.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include <algorithm>
#include <initializer_list>

namespace {

const int kEntrada = 1;
const int kCozinha = 2;
const int kPronto = 4;
const int kSaiuParaEntrega = 8;
const int kFinalizado = 16;
// Stands in user_entrega where a courier's name would; comparar takes an order carrying it as
// dispatched whatever its status.
const QString kBalcao = QStringLiteral("Balcão");

bool estagioAberto(int status)
{
    return status == kEntrada || status == kCozinha || status == kPronto;
}

// Amounts are compared as whole cents, so the binary tail of a double (0.1 + 0.2 against 0.3) does
// not pass for a change.
bool mesmoValor(double a, double b)
{
    return centavos(a) == centavos(b);
}

// The order of the tests is the priority of the reasons, as the first match wins: an order both
// paid and cancelled since the list was read is reported as cancelled.
EstadoListado comparar(const PedidoListado &lido, const PedidoListado &agora)
{
    if (pedidoCancelado(agora.status))
        return EstadoListado::Cancelado;
    // Any difference counts, in either direction, so a payment withdrawn is reported here as well.
    if (agora.pagamento != lido.pagamento)
        return EstadoListado::Pago;
    // Only the move into this status counts; an order already listed as finished goes on to the
    // field comparisons.
    if (agora.status == kFinalizado && lido.status != kFinalizado)
        return EstadoListado::Finalizado;
    const bool despachado = agora.status == kSaiuParaEntrega || agora.userEntrega == kBalcao;
    // Being dispatched is not enough, something about the dispatch must differ from the list. An
    // order listed as out for delivery and now with another courier gives Despachado; one
    // untouched since falls through.
    if (despachado
        && (agora.status != lido.status || agora.userEntrega != lido.userEntrega
            || agora.horarioEntrega != lido.horarioEntrega))
        return EstadoListado::Despachado;
    // The three open stages count as one, in both directions: going from 1 to 4 is no change,
    // while going from 8 back to 4 is.
    const bool mesmoEstagio = agora.status == lido.status
        || (estagioAberto(agora.status) && estagioAberto(lido.status));
    // The lines' signature is compared besides the amounts, so that swapping items for others of
    // equal value can still show up.
    if (!mesmoEstagio || agora.userCaixa != lido.userCaixa || agora.idCaixa != lido.idCaixa
        || agora.userEntrega != lido.userEntrega || agora.horarioEntrega != lido.horarioEntrega
        || agora.idEndereco != lido.idEndereco || !mesmoValor(agora.total, lido.total)
        || !mesmoValor(agora.entrega, lido.entrega) || !mesmoValor(agora.desconto, lido.desconto)
        || !mesmoValor(agora.voucher, lido.voucher) || !mesmoValor(agora.servico, lido.servico)
        || !mesmoValor(agora.couvert, lido.couvert) || agora.linhas != lido.linhas)
        return EstadoListado::Alterado;
    return EstadoListado::Igual;
}

// Every list as long as the counting one: a longer list would leave entries
// unwritten, a shorter one could not be read.
bool mesmoTamanho(int n, std::initializer_list<const QVariantList *> listas)
{
    for (const QVariantList *l : listas)
        if (l->size() != n)
            return false;
    return true;
}

} // namespace

bool GravarStatusPedido(const QVariantList &id, const QVariantList &status,
                        const QVariantList &user, const QVariantList &hora,
                        const QVariantList &valor, const QVariantList &identrega,
                        const QVariantList &idcaixa, const QVariantList &usercaixa,
                        const QVariantList &endereco)
{
    const QString prefixo = QStringLiteral("GravarStatusPedido - Entrega:");
    const int n = id.size();
    // No orders is a failure here, unlike in GravaTransf, where having no payments is a normal
    // case.
    if (n == 0)
        return false;
    if (!mesmoTamanho(n, {&status, &user, &hora, &valor, &identrega, &idcaixa, &usercaixa,
                          &endereco})) {
        QueryUtility::GravarAuditoria(prefixo + QStringLiteral("listas de tamanhos diferentes"));
        return false;
    }
    QSqlQuery query;
    // Prepared once and rebound for each order; each pass must bind all nine names, or a value
    // from the previous order would be reused.
    query.prepare(QStringLiteral(
        "update pedido set status=:status, user_entrega=:user, horario_entrega=:hora, "
        "entrega=:valor, id_entrega=:identrega, id_caixa=:idcaixa, user_caixa=:usercaixa, "
        "id_endereco=:endereco where id_pedido=:id"));
    for (int i = 0; i < n; ++i) {
        query.bindValue(QStringLiteral(":id"), id.at(i));
        query.bindValue(QStringLiteral(":status"), status.at(i));
        query.bindValue(QStringLiteral(":user"), user.at(i));
        query.bindValue(QStringLiteral(":hora"), hora.at(i));
        query.bindValue(QStringLiteral(":valor"), valor.at(i));
        query.bindValue(QStringLiteral(":identrega"), identrega.at(i));
        query.bindValue(QStringLiteral(":idcaixa"), idcaixa.at(i));
        query.bindValue(QStringLiteral(":usercaixa"), usercaixa.at(i));
        query.bindValue(QStringLiteral(":endereco"), endereco.at(i));
        // Orders before the failing one have already been updated: if the third fails, the first
        // two stay changed until the caller rolls back.
        if (!query.exec()) {
            QueryUtility::GravarAuditoria(prefixo + query.lastError().text());
            return false;
        }
    }
    return true;
}

bool GravaTransf(const QVariantList &idformapagto, const QVariantList &identrega,
                 const QVariantList &idcaixa, const QVariantList &idpedido,
                 const QVariantList &valor, const QVariantList &total,
                 const QVariantList &horario)
{
    const QString prefixo = QStringLiteral("GravaTransf(venda):");
    // Tested before the count below, so an order with no payment to hand over does not stop the
    // caller.
    if (idformapagto.isEmpty())
        return true;
    // The cash register list sets the count. If it is empty while payments exist, the call fails
    // without an audit entry; other size mismatches are audited.
    const int n = idcaixa.size();
    if (n == 0)
        return false;
    if (!mesmoTamanho(n, {&idformapagto, &identrega, &idpedido, &valor, &total, &horario})) {
        QueryUtility::GravarAuditoria(prefixo + QStringLiteral("listas de tamanhos diferentes"));
        return false;
    }
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "insert into transferencia (id_caixa, id_entrega,id_formapagto, id_pedido, valor, "
        "total, horario ) values (:idcaixa, :identrega,:idformapagto, :idpedido, :valor, "
        ":total, :horario) "));
    for (int i = 0; i < n; ++i) {
        query.bindValue(QStringLiteral(":idcaixa"), idcaixa.at(i));
        query.bindValue(QStringLiteral(":identrega"), identrega.at(i));
        query.bindValue(QStringLiteral(":idformapagto"), idformapagto.at(i));
        query.bindValue(QStringLiteral(":idpedido"), idpedido.at(i));
        query.bindValue(QStringLiteral(":valor"), valor.at(i));
        query.bindValue(QStringLiteral(":total"), total.at(i));
        query.bindValue(QStringLiteral(":horario"), horario.at(i));
        if (!query.exec()) {
            QueryUtility::GravarAuditoria(prefixo + query.lastError().text());
            return false;
        }
    }
    return true;
}

// With no default case, a compiler that checks switches over enums can point out a state added
// without its message. Igual yields an empty string.
QString motivoEstadoListado(EstadoListado estado)
{
    switch (estado) {
    case EstadoListado::Cancelado:
        return QStringLiteral("Pedido cancelado em outra estação!");
    case EstadoListado::Pago:
        return QStringLiteral("Pagamento do pedido registrado em outra estação!");
    case EstadoListado::Despachado:
        return QStringLiteral("Pedido já despachado em outra estação!");
    case EstadoListado::Finalizado:
        return QStringLiteral("Pedido finalizado em outra estação!");
    case EstadoListado::Alterado:
        return QStringLiteral("Pedido alterado em outra estação!");
    case EstadoListado::Excluido:
        return QStringLiteral("Pedido excluído em outra estação!");
    case EstadoListado::Igual:
        break;
    }
    return QString();
}

bool compararComAgora(const QList<PedidoListado> &pedidos, QHash<int, EstadoListado> *estados)
{
    // Cleared before anything can fail, so verdicts from an earlier call are never mistaken for
    // this one's. An empty list must also return early, because "in ()" is not valid SQL.
    estados->clear();
    if (pedidos.isEmpty())
        return true;
    QList<int> ids;
    for (const PedidoListado &p : pedidos)
        ids << p.idPedido;
    std::sort(ids.begin(), ids.end());
    QStringList lista;
    for (int id : qAsConst(ids))
        lista << QString::number(id);
    // Placed in the text because one bound parameter stands for one value, not a list. The entries
    // come from ints, so only digits, minus signs and commas can appear.
    const QString emLista = lista.join(QLatin1Char(','));

    // Rows first, in id order, so two stations dispatching together queue up
    // rather than deadlock; then the lines, read as committed now.
    QSqlQuery linha;
    // The columns are read by position below, so a change to this select must be matched there.
    if (!linha.exec(QStringLiteral(
            "select id_pedido, status, pagamento, user_caixa, id_caixa, user_entrega,"
            " horario_entrega, id_endereco, total, entrega, desconto, voucher, servico, couvert"
            " from pedido where id_pedido in (%1) order by id_pedido for update")
                        .arg(emLista))) {
        qCWarning(lcVendas) << "despacho: pedidos como estão agora" << linha.lastError().text();
        return false;
    }
    QHash<int, PedidoListado> agora;
    while (linha.next()) {
        PedidoListado p;
        p.idPedido = linha.value(0).toInt();
        p.status = linha.value(1).toInt();
        p.pagamento = linha.value(2).toInt();
        p.userCaixa = linha.value(3).toString();
        p.idCaixa = linha.value(4).toInt();
        p.userEntrega = linha.value(5).toString();
        p.horarioEntrega = linha.value(6).toLongLong();
        p.idEndereco = linha.value(7).toInt();
        p.total = linha.value(8).toDouble();
        p.entrega = linha.value(9).toDouble();
        p.desconto = linha.value(10).toDouble();
        p.voucher = linha.value(11).toDouble();
        p.servico = linha.value(12).toDouble();
        p.couvert = linha.value(13).toDouble();
        // An order without lines gets no row from the grouped query below and keeps this
        // signature.
        p.linhas = QStringLiteral("0:0");
        agora.insert(p.idPedido, p);
    }
    QSqlQuery itens;
    // The locking read matters: under InnoDB's repeatable read, a plain select could answer from
    // the transaction's older snapshot and miss lines just changed by another station.
    if (!itens.exec(QStringLiteral("select id_pedido, %1 from pedido_detalhe where id_pedido in (%2)"
                                   " group by id_pedido lock in share mode")
                        .arg(QueryUtility::assinaturaLinhasPedido(), emLista))) {
        qCWarning(lcVendas) << "despacho: itens como estão agora" << itens.lastError().text();
        return false;
    }
    while (itens.next()) {
        auto it = agora.find(itens.value(0).toInt());
        if (it != agora.end())
            it->linhas = itens.value(1).toString();
    }
    for (const PedidoListado &p : pedidos) {
        const auto it = agora.constFind(p.idPedido);
        // An id the locked read did not return no longer exists, hence Excluido. An id listed
        // twice keeps the verdict of its last entry.
        estados->insert(p.idPedido,
                        it == agora.constEnd() ? EstadoListado::Excluido : comparar(p, *it));
    }
    return true;
}
