#ifndef TEXTOSPEDIDO_H
#define TEXTOSPEDIDO_H

// Plain-text descriptions of a saved order for people: the full text (sales
// screen, courier message), the summary of the order viewer and the
// destination of a route link. They only read the database.

#include <QString>

class Login;
class QSqlQueryModel;

// Header, delivery block, lines grouped by entry time, delivery fee, discount
// and payments; with `rota`, a last line with the route link from the store.
QString montaTextoPedido(Login *login, int idPedido, const QString &userEntrega,
                         const QString &nickname, const QString &obsfinal, qint64 horario,
                         bool rota);

// Delivery block, money totals and payments (no header, no lines).
QString montaResumoPedido(Login *login, int idPedido, const QString &userEntrega,
                          const QString &nickname, const QString &obsfinal, qint64 horario);

// Destination of a route: the online order's coordinates or address, else the
// coordinates or CEP of the first row of a QueryUtility::LerEntregaPedido model.
QString montaDestinoRota(const QString &dadosUser, const QSqlQueryModel *entrega);

// Origin of a route: the store's coordinates, else its address, from the store
// row (QueryUtility::LerRestaurante) or a model already holding it.
QString origemRotaLoja(Login *login);
QString origemRota(const QSqlQueryModel &loja);

#endif
