/*
 * Defines the logging category behind the data code's diagnostic messages.
 */
#include "data/registro.h"

Q_LOGGING_CATEGORY(lcDados, "pdv.dados")
