#ifndef QUERYUTILITY_CART_H
#define QUERYUTILITY_CART_H

#include "data/queryutility_geral.h"

namespace QueryUtility {

    // Group key (`hora`) for a new group of cart lines of the user: now in
    // epoch seconds, or one more than the user's latest `hora` on any station
    // when that is not earlier, so two groups never share a key. 0 on failure.
    qint64 NovaHoraCart(int idUsuario);
    // The basket being built, one per (host name, user). Each call is a group
    // of its own (NovaHoraCart).
    bool InsertCart(int idUsuario, int idCardapio, double qtde, const QString &obs,
                           double preco, const QString &hostname, bool vendaFrac);
    // Lines of the logged user (gIdUsuario) on `hostname`.
    bool LerCart(const QString &hostname, QSqlQueryModel *model);
    // Lines of one group (one `hora`) of a user, on any station.
    void LerCartHora(int idUsuario, int hora, QSqlQueryModel *model);
    bool LerCartUsuario(Login *, int idUsuario, QSqlQueryModel *model);
    // Deletes the user's lines on every station but `hostname`.
    bool ApagarCartOutrasEstacoes(int idUsuario, const QString &hostname);

} // namespace QueryUtility

#endif
