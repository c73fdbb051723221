#ifndef VENDAS_REGISTRO_H
#define VENDAS_REGISTRO_H

#include <QLoggingCategory>

// Diagnostics of the sales screen: ids and counts only, never customer data.
Q_DECLARE_LOGGING_CATEGORY(lcVendas)

#endif
