#ifndef IFOOD_GRAVACAOIFOOD_H
#define IFOOD_GRAVACAOIFOOD_H

// The writing steps both iFood order imports share, run inside the import's
// transaction on the default connection, and the count of failed imports.

#include "ifood/pedidoifood.h"

#include <QJsonDocument>
#include <QList>
#include <QString>

#include <functional>

namespace GravacaoIfood {

const int kStatusIntegracao = 128;
const int kStatusAgendado = 4096;

// The `pedido` row of an imported order; amounts are rounded to cents when written.
struct Pedido {
    QString userEntrega;
    double desconto = 0;
    double entrega = 0;
    double total = 0;
    qint64 horario = 0;
    int pagamento = 0;
    double troco = 0;
    int status = kStatusIntegracao;
    qint64 limite = 0;
    double servico = 0;
    QString obsFinal;
    QString cpf;
    QString correlationId;
    double voucher = 0;
    QString target;
    double ifoodValor = 0;
    double merchantValor = 0;
    QString dadosUser;   // null: not written
};

// The new order's id; 0 with the error text in *erro.
int inserirPedido(const Pedido &p, QString *erro);
// One insert per line, in order; false at the first refused one, its error in *erro.
bool inserirLinhas(int idPedido, const QList<PedidoIfood::Linha> &linhas, QString *erro);
// The order's one payment row; a card of a brand the store does not have
// goes under "Outras" (QueryUtility::BandeiraImportada).
bool gravarPagamento(int idPedido, double valor, double troco, int modo, int idBandeira);
// One more refused import in a row; the third writes the error file with the
// document and starts the count again.
void falhou(const QJsonDocument &doc);

// How an import ended.
enum class Resultado {
    Gravado,    // committed
    // Not saved for a reason that passes by itself (the server did not answer
    // or refused for a while, a lock was not released in time, iFood failed
    // or did not answer) or not known yet
    // (the commit's answer lost: its attempt is kept and read first at the
    // next tick): the order is looked at again at the next tick. Not counted.
    Adiado,
    // Refused for a reason that stays (the order's document cannot be read,
    // an item the menu does not know, a value the database refuses): the
    // order is cancelled on iFood. Counted by falhou().
    Recusado
};

// One import's transaction on the default connection: the order row, then
// `resto` with the new id (lines and payment; a refused line's error text goes
// to *erroLinha), then the attempt's row and the commit (ConclusaoVenda). Any
// failure rolls everything back and writes `rotuloAuditoria` and the line's
// error after the rollback. A commit whose answer was lost keeps the attempt
// under the order's correlation id (pendente). A success starts the count of
// refusals again.
Resultado gravar(const Pedido &p, const QJsonDocument &doc, const QString &rotuloAuditoria,
                 const std::function<bool(int idPedido, QString *erroLinha)> &resto);

// Where an incoming order stands before it is imported.
enum class Situacao {
    Nova,         // to be imported
    Gravada,      // this station's save of unknown outcome was found kept: as just saved
    JaGuardada,   // an order with this id taken in the last 24 hours
    Retida        // not known yet (its attempt still held, a read that failed): next tick
};
// This station's attempt of unknown outcome for the order is read first (only
// while the server answers; not kept: dropped, and the order imported again),
// then the orders of the last 24 hours.
Situacao situacao(const QString &correlationId);
// Whether an order with this id was taken in the last 24 hours: 1 yes, 0 no,
// -1 the read failed.
int guardado(const QString &correlationId);
// Whether this station holds an attempt of unknown outcome for the order.
bool pendente(const QString &correlationId);
// The orders whose cancellation this station asked of iFood after a refused
// import: asked once, even when their event comes again.
bool canceladoAqui(const QString &correlationId);
void marcarCancelado(const QString &correlationId);
// Back to a fresh start: no attempt held, no cancellation asked.
void esquecerPendencias();

} // namespace GravacaoIfood

#endif
