#include "core/registro.h"

Q_LOGGING_CATEGORY(lcCore, "pdv.core")
