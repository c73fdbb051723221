#ifndef DIASEMANA_H
#define DIASEMANA_H

#include <QDate>

// Bit of a day in the weekday masks of menus, prices, promotions and coupons:
// 1 Monday, 2 Tuesday ... 64 Sunday (127 every day).
inline int bitDiaSemana(const QDate &dia)
{
    return 1 << (dia.dayOfWeek() - 1);
}

#endif
