/*
 * Defines the logging category that this folder's diagnostics are written to.
 */
#include "printing/registro.h"

Q_LOGGING_CATEGORY(lcImpressao, "pdv.impressao")
