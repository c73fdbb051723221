#ifndef IFOOD_IMPORTACAOIFOOD_H
#define IFOOD_IMPORTACAOIFOOD_H

// Import of one order of iFood's merchant API: the `pedido` row, its lines
// and its payment row in one transaction on the default connection; nothing
// of the order stays when any of it fails. Unattended: no message box.

#include "ifood/gravacaoifood.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QString>

class Login;

// The stored id is the document's "id"; a document without one (iFood's error
// object, a body that is no order) is refused. Refusals count in
// gIfoodTentativas; the third in a row writes the error file.
GravacaoIfood::Resultado importarPedidoIfood(const QJsonDocument &pedido);
// True when the order was written and committed. The order id argument is not used.
bool iFood_InserirPedido4(Login *login, const QString &idPedido, const QJsonDocument &pedido);

// Writes the document to "<tag 42 folder>/ifoodErro_yyMMddhhmm.txt" (the
// program's folder when the tag is empty); returns 0.
int iFood_gravarErro(const QJsonDocument &pedido);

// The order's lines, inside the caller's transaction; false when an item
// matches nothing (no line written) or a line insert fails. With `erroSql`
// given, a failed insert's error text goes there and the caller writes the
// audit line (after its rollback); without, it is written here.
bool iFood_InserirItens4(int idPedido, const QJsonArray &itens, qint64 inicio,
                         QString *erroSql = nullptr);

#endif
