#ifndef CALENDARIO_H
#define CALENDARIO_H

#include <QDate>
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
    QDate selectedDate() const { return getDate(); }
    void setDate(const QDate &data);
    void setIntervalo(const QDate &inicio, const QDate &fim);

private slots:
    void on_calendarWidget_clicked(QDate date);

private:
    Ui::Calendario *ui;
};

#endif
