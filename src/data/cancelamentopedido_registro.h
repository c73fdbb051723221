#ifndef CANCELAMENTOPEDIDO_REGISTRO_H
#define CANCELAMENTOPEDIDO_REGISTRO_H

// What a save that gives money back is to tell (a cancel's refund plan, the
// refunds landed in a session) is written with it (`aviso_devolucao`), keyed
// by the save's attempt, and marked told once taken: a commit whose answer
// was lost is told when it is found kept, once, and a cancel another
// station made is never told here.

#include "data/cancelamentopedido.h"

#include <QJsonObject>
#include <QString>

// The plan as kept with its cancel, every figure and text its notices use.
QJsonObject planoEmJson(const ResultadoCancelamento &r);
ResultadoCancelamento planoDeJson(const QJsonObject &o);

// Inside the cancel's open transaction, every write done: the plan's row,
// then the commit (TentativaGravacao). Cancelado once known written (its
// plan taken to be told now), Falhou when not written, Incerto when the
// answer was lost and the server does not answer yet: the attempt stays
// with this station, checked at the next cancel of the order.
ResultadoCancelamento concluirCancelamento(ResultadoCancelamento r, int idPedido);

// Before a cancel of the order: this station's attempt on it left unknown is
// checked. False while still unknown (the order's cancel must wait).
bool verificarCancelamentoIncerto(int idPedido);

// The order found cancelled: this station's own cancel of it, kept and not
// told yet (its commit's answer lost), is taken and answered as Cancelado
// with the plan it wrote; Incerto while its attempt is still unknown;
// JaCancelado otherwise (another station's cancel, or one told already).
ResultadoCancelamento retomarCancelamento(int idPedido);

// What the cashier is told of a cancel whose commit's answer was lost.
QString textoCancelamentoIncerto();

// A notice's row, inside the save's transaction.
bool gravarAviso(const QString &chave, int idPedido, int idUsuario, const QJsonObject &plano);
// Marks it told; false when it was taken already (or the write failed).
bool tomarAviso(const QString &chave);

#endif
