#ifndef HAPPYHOUR_ONLINE_H
#define HAPPYHOUR_ONLINE_H

// Happy hours: whether one is in force, and the online price of the
// happy-hour items as it stands now.

#include <QDateTime>

class QSqlQueryModel;

// True when a happy hour runs at `agora`: start and end (epoch seconds) not
// 0; a daily window from start's to end's time of day, both inclusive to the
// second, on the weekdays of `diasSemana` (1 Monday ... 64 Sunday), between
// start's date and end's date inclusive. A window whose end time of day is
// before its start time of day runs past midnight, to the end time the next
// morning; its weekday and dates are those of the day it began.
bool happyHourVigente(qint64 inicio, qint64 fim, int diasSemana, const QDateTime &agora);

// Sends the price in force now of one happy-hour item (row `linha` of the
// happy-hour promotions, which `model` is refilled with) through
// updatePriceByPdv: the promotional price inside its window, the normal price
// outside and on a holiday. Nothing is sent for store 0.
bool updateItemHH(int linha, int idLoja, QSqlQueryModel *model);
// The same for every row in order, stopping at the first refusal; true for
// none.
bool updatePricesHH(int idLoja, QSqlQueryModel *model);

#endif
