/*
 * Defines the logging category shared by the order code, filterable by name.
 */
#include "orders/registro.h"

Q_LOGGING_CATEGORY(lcPedidos, "pdv.pedidos")
