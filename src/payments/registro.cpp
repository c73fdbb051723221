/*
 * Defines the logging category shared by the payment code's diagnostics.
 */
#include "payments/registro.h"

Q_LOGGING_CATEGORY(lcPagamentos, "pdv.pagamentos")
