#ifndef REGISTRO_IFOOD_H
#define REGISTRO_IFOOD_H

#include <QLoggingCategory>

// Diagnostics of this folder; switch them with QT_LOGGING_RULES="pdv.ifood.debug=false".
Q_DECLARE_LOGGING_CATEGORY(lcIfood)

#endif
