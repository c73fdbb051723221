#ifndef REGISTRO_APP_H
#define REGISTRO_APP_H

#include <QLoggingCategory>

// Diagnostics of this folder; switch them with QT_LOGGING_RULES="pdv.app.debug=false".
Q_DECLARE_LOGGING_CATEGORY(lcApp)

#endif
