#ifndef CUSTOMERS_REGISTRO_H
#define CUSTOMERS_REGISTRO_H

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcClientes)

#endif
