/*
 * Defines the logging category that this folder's log lines use.
 */
#include "ifood/registro.h"

Q_LOGGING_CATEGORY(lcIfood, "pdv.ifood")
