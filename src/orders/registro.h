#ifndef REGISTRO_ORDERS_H
#define REGISTRO_ORDERS_H

#include <QLoggingCategory>

// Diagnostics of this folder; switch them with QT_LOGGING_RULES="pdv.pedidos.debug=false".
Q_DECLARE_LOGGING_CATEGORY(lcPedidos)

#endif
