#ifndef ITENSONLINE_H
#define ITENSONLINE_H

// Catalogue changes sent to the online ordering service: happy hours, the
// happy-hour price and holidays. Each call waits for the reply (time limit of
// the transport) and is true only when the reply's "status" is true. Prices
// travel as texts with two decimals and a decimal point.

#include <QString>

// The counter price (and the promotion price) of a product, by its code.
bool updatePriceByPdv(int idLoja, const QString &codigo, float preco);
bool updatePricePromo(int idLoja, const QString &codigo, float preco, float promocao);
// Start 10, end 10 and weekday bits 256 with the normal price: no happy hour.
bool updateHappyHour(int idLoja, const QString &codigo, qint64 inicio, qint64 fim, float preco,
                     int diaSemana);
bool updatePriceHH(int idLoja, const QString &codigo, float preco);
// `data` as "dd/MM".
bool insertFeriado(int idLoja, const QString &data, const QString &descricao);
bool deleteFeriado(int idLoja, const QString &data);

#endif
