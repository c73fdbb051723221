#ifndef REGISTRO_DATA_H
#define REGISTRO_DATA_H

#include <QLoggingCategory>

// Diagnostics of this folder; switch them with QT_LOGGING_RULES="pdv.dados.debug=false".
Q_DECLARE_LOGGING_CATEGORY(lcDados)

#endif
