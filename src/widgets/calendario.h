#ifndef CALENDARIO_H
#define CALENDARIO_H

#include <QDate>
#include <QDateTime>
#include <QDialog>

namespace Ui {
class Calendario;
}

// Date picker: a click on a day closes it; the opener reads the selected date.
class Calendario : public QDialog
{
    Q_OBJECT

public:
    explicit Calendario(QWidget *parent = nullptr);
    ~Calendario() override;

    // 0 selects today; other values select the local date of that moment.
    void setData(qint64 epoch);
    // Local start of day of the selected date, in epoch seconds.
    qint64 getData() const;
    QDate getDate() const;
    // Whether a day was clicked (false when the window was closed without).
    bool diaEscolhido() const { return escolhido; }
    QDate selectedDate() const { return getDate(); }
    void setDate(const QDate &data);
    void setIntervalo(const QDate &inicio, const QDate &fim);

private slots:
    void on_calendarWidget_clicked(QDate date);

private:
    Ui::Calendario *ui;
    bool escolhido = false;
};

// Runs a Calendario preset to the date of `atual`; the day it shows counts
// however it was closed.
QDate escolherDia(const QDateTime &atual);

// A period of whole days after picking its first day (from 00:00:00) or its
// last (to 23:59:59); when the other end falls on the wrong side, the period
// becomes the whole picked day.
void novoInicioPeriodo(QDateTime *inicio, QDateTime *fim, const QDate &dia);
void novoFimPeriodo(QDateTime *inicio, QDateTime *fim, const QDate &dia);

#endif
