/*
 * Defines the logging category that the fiscal code writes to.
 */
#include "fiscal/registro.h"

Q_LOGGING_CATEGORY(lcSat, "pdv.sat")
