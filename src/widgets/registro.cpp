/*
 * Defines, once for the program, the logging category its header declares.
 */
#include "widgets/registro.h"

Q_LOGGING_CATEGORY(lcTelas, "pdv.telas")
