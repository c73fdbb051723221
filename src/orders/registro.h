#ifndef ORDERS_REGISTRO_H
#define ORDERS_REGISTRO_H

#include <QLoggingCategory>

// Diagnostics of the order routines and dialogs: ids, counts and amounts only.
Q_DECLARE_LOGGING_CATEGORY(lcPedidos)

#endif
