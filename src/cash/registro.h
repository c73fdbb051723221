#ifndef CAIXA_REGISTRO_H
#define CAIXA_REGISTRO_H

#include <QLoggingCategory>

// Diagnostics of the cash-register screens (ids and counts only).
Q_DECLARE_LOGGING_CATEGORY(lcCaixa)

#endif
