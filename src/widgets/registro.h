#ifndef REGISTRO_WIDGETS_H
#define REGISTRO_WIDGETS_H

#include <QLoggingCategory>

// Diagnostics of this folder; switch them with QT_LOGGING_RULES="pdv.telas.debug=false".
Q_DECLARE_LOGGING_CATEGORY(lcTelas)

#endif
