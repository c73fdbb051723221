#ifndef REGISTRO_RELATORIOS_H
#define REGISTRO_RELATORIOS_H

#include <QLoggingCategory>

// Diagnostics of this folder; switch them with QT_LOGGING_RULES="pdv.relatorios.debug=false".
Q_DECLARE_LOGGING_CATEGORY(lcRelatorios)

#endif
