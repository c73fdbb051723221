/*
 * Defines the logging category that the sales sources write to.
 */
#include "sales/registro.h"

Q_LOGGING_CATEGORY(lcVendas, "pdv.vendas")
