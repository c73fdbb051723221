/*
 * Defines the logging category that the messaging code writes to.
 */
#include "messaging/registro.h"

Q_LOGGING_CATEGORY(lcMensagens, "pdv.mensagens")
