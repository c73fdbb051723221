/*
 * Defines the logging category that the stock code writes its diagnostics to.
 */
#include "stock/registro.h"

Q_LOGGING_CATEGORY(lcEstoque, "pdv.estoque")
