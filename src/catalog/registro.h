#ifndef CATALOG_REGISTRO_H
#define CATALOG_REGISTRO_H

#include <QLoggingCategory>

// Diagnostics of the catalogue screens (items, prices, sections, promotions, coupons).
Q_DECLARE_LOGGING_CATEGORY(lcCardapio)

#endif
