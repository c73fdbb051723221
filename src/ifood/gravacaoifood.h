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
// The order's one payment row.
bool gravarPagamento(int idPedido, double valor, double troco, int modo, int idBandeira);
// One more failed import in a row; the third writes the error file with the
// document and starts the count again.
void falhou(const QJsonDocument &doc);

// One import's transaction on the default connection: the order row, then
// `resto` with the new id (lines and payment; a refused line's error text goes
// to *erroLinha), then the commit. Any failure rolls everything back, writes
// `rotuloAuditoria` and the line's error after the rollback, and counts the
// failure; a success starts the count again. True when committed.
bool gravar(const Pedido &p, const QJsonDocument &doc, const QString &rotuloAuditoria,
            const std::function<bool(int idPedido, QString *erroLinha)> &resto);

} // namespace GravacaoIfood

#endif
