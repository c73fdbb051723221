#ifndef REGISTRO_CORE_H
#define REGISTRO_CORE_H

#include <QLoggingCategory>

// Diagnostics of this folder; switch them with QT_LOGGING_RULES="pdv.core.debug=false".
Q_DECLARE_LOGGING_CATEGORY(lcCore)

#endif
