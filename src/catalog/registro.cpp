/*
 * Defines the logging category shared by the catalogue screens.
 */
#include "catalog/registro.h"

Q_LOGGING_CATEGORY(lcCardapio, "pdv.cardapio")
