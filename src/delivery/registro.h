#ifndef REGISTRO_ENTREGA_H
#define REGISTRO_ENTREGA_H

#include <QLoggingCategory>

// Diagnostics of this folder; switch them with QT_LOGGING_RULES="pdv.entrega.debug=false".
Q_DECLARE_LOGGING_CATEGORY(lcEntrega)

#endif
