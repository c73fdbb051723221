#ifndef REGISTRO_FISCAL_H
#define REGISTRO_FISCAL_H

#include <QLoggingCategory>

// Diagnostics of this folder; switch them with QT_LOGGING_RULES="pdv.sat.debug=false".
Q_DECLARE_LOGGING_CATEGORY(lcSat)

#endif
