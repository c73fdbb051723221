/*
 * Defines the logging category behind this folder's debug and warning messages.
 */
#include "customers/registro.h"

Q_LOGGING_CATEGORY(lcClientes, "pdv.clientes")
