/*
 * Defines the logging category that the cash screens write to.
 */
#include "cash/registro.h"

Q_LOGGING_CATEGORY(lcCaixa, "pdv.caixa")
