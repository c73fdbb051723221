/*
 * Defines the logging category that this folder's debug lines go through.
 */
#include "online/registro.h"

Q_LOGGING_CATEGORY(lcOnline, "pdv.online")
