/*
 * Defines the pdv.app logging category behind lcApp, used throughout this folder.
 */
#include "app/registro.h"

Q_LOGGING_CATEGORY(lcApp, "pdv.app")
