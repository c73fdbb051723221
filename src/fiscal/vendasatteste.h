#ifndef VENDASATTESTE_H
#define VENDASATTESTE_H

// A sale request of layout 0.07 built from models handed in, and a test sale
// that never reaches a device. Nothing in the program calls them.

#include <QString>

class Login;
class QSqlQueryModel;

// The models: one row of LerPedidoSat, the lines of LerItensCupom, the row of
// LerRestaurante and this station's row of LerSatConfig. Unlike the live
// builder it writes the configured identification in every environment, the
// unit price without rounding the group value, an unclassified item with
// empty values, the order total as vMP and four decimals in pICMS.
QString montarXmlVendaSat(Login *login, int semDeclaracao, int idPedido,
                          const QString &documento, int tipoDocumento,
                          QSqlQueryModel *modeloPedido, QSqlQueryModel *modeloItens,
                          QSqlQueryModel *modeloLoja, QSqlQueryModel *modeloSat);

// Reads the order, builds its request, then hands a fixed sample sale to an
// empty routine instead of the device; always 0.
int testarVendaSat(Login *login, int idPedido, const QString &documento, int tipoDocumento);

#endif
