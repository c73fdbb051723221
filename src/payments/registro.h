#ifndef PAGAMENTOS_REGISTRO_H
#define PAGAMENTOS_REGISTRO_H

#include <QLoggingCategory>

// Diagnostics of bill closing and payments.
Q_DECLARE_LOGGING_CATEGORY(lcPagamentos)

#endif
