/*
 * Defines the logging category the board's sources share; its name is what Qt's logging rules
 * match.
 */
#include "board/registro.h"

Q_LOGGING_CATEGORY(lcPainel, "pdv.painel")
