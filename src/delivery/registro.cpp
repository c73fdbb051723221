/*
 * Defines the logging category the delivery sources write to.
 */
#include "delivery/registro.h"

Q_LOGGING_CATEGORY(lcEntrega, "pdv.entrega")
