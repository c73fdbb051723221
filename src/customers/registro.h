#ifndef REGISTRO_CLIENTES_H
#define REGISTRO_CLIENTES_H

#include <QLoggingCategory>

// Diagnostics of this folder; switch them with QT_LOGGING_RULES="pdv.clientes.debug=false".
Q_DECLARE_LOGGING_CATEGORY(lcClientes)

#endif
