#ifndef HAPPYHOURLOTE_H
#define HAPPYHOURLOTE_H

#include <QDateTime>
#include <QList>
#include <QString>

// A row of the happy-hour list as it was when a paste or delete started.
struct LinhaHappyHour
{
    int idPreco = 0;
    QString codigo;        // preco.id
    double preco = 0;      // normal price
    double promocao = 0;   // happy-hour price (preco.promocao)
};

// The local writes of a paste or delete of happy hours, all rows in one
// transaction on the default connection: the first failure rolls everything
// back and returns false with the driver's message in *erro. No network here;
// the caller notifies the online service after the commit.
namespace HappyHourLote {
// Each row's happy hours are replaced by one with this window and weekdays.
bool colar(const QList<LinhaHappyHour> &linhas, const QDateTime &inicio, const QDateTime &fim,
           int diasSemana, QString *erro);
// Each row's happy hours are removed.
bool apagar(const QList<LinhaHappyHour> &linhas, QString *erro);
}

#endif
