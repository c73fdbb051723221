#ifndef REGISTROSENTREGA_H
#define REGISTROSENTREGA_H

// Database side of handing delivery orders to a courier. All run on the
// default connection inside the caller's transaction and stop at the first
// failed statement (the caller rolls back). Lists are parallel, one entry per
// order (GravarStatusPedido) or per payment (GravaTransf); lists shorter than
// the counting one are refused before anything is written.

#include <QHash>
#include <QList>
#include <QString>
#include <QVariantList>

// An order as the dispatch's list showed it.
struct PedidoListado
{
    int idPedido = 0;
    int status = 0;
    int pagamento = 0;
    QString userCaixa;
    int idCaixa = 0;
    QString userEntrega;
    qint64 horarioEntrega = 0;
    int idEndereco = 0;
    double total = 0, entrega = 0, desconto = 0, voucher = 0, servico = 0, couvert = 0;
    QString linhas;   // QueryUtility::assinaturaLinhasPedido() of its lines
};

// What became of a listed order since the list was read.
enum class EstadoListado {
    Igual,        // as listed, or only moved on by the kitchen (ENTRADA, COZINHA, PRONTO)
    Cancelado,
    Pago,         // its payment was recorded or changed
    Despachado,   // sent to a courier or to the counter
    Finalizado,
    Alterado,     // anything else the list shows, or its lines
    Excluido
};

// The cashier's words for a state other than Igual.
QString motivoEstadoListado(EstadoListado estado);

// Locks the orders' rows (in id order) and their lines inside the caller's
// transaction and compares each with the list. False when the read failed.
bool compararComAgora(const QList<PedidoListado> &pedidos, QHash<int, EstadoListado> *estados);

// Updates status, courier, dispatch time, fee, courier id, cashier and address
// of each order. False for an empty list.
bool GravarStatusPedido(const QVariantList &id, const QVariantList &status,
                        const QVariantList &user, const QVariantList &hora,
                        const QVariantList &valor, const QVariantList &identrega,
                        const QVariantList &idcaixa, const QVariantList &usercaixa,
                        const QVariantList &endereco);

// Records the money handed over with each payment in `transferencia`. True at
// once when there is no payment.
bool GravaTransf(const QVariantList &idformapagto, const QVariantList &identrega,
                 const QVariantList &idcaixa, const QVariantList &idpedido,
                 const QVariantList &valor, const QVariantList &total,
                 const QVariantList &horario);

#endif
