#ifndef ORDERS_REGISTRO_H
#define ORDERS_REGISTRO_H

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcPedidos)

#endif
