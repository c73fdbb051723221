#ifndef STOCK_REGISTRO_H
#define STOCK_REGISTRO_H

#include <QLoggingCategory>

// Diagnostics of the stock screens (goods receipt, stock levels, consumables,
// recipes, suppliers, expenses and bills).
Q_DECLARE_LOGGING_CATEGORY(lcEstoque)

#endif
