#ifndef REGISTRO_ONLINE_H
#define REGISTRO_ONLINE_H

#include <QLoggingCategory>

// Diagnostics of this folder; switch them with QT_LOGGING_RULES="pdv.online.debug=false".
Q_DECLARE_LOGGING_CATEGORY(lcOnline)

#endif
