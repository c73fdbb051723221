/*
 * Defines the logging category that the folder's debug messages share.
 */
#include "reports/registro.h"

Q_LOGGING_CATEGORY(lcRelatorios, "pdv.relatorios")
