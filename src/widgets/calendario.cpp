/*
 * Wraps a calendar widget in a dialog and converts between its selected day and epoch seconds,
 * with helpers that keep a start and end in order. The time of day is lost on the way: setData
 * with 15:30 makes getData return the start of that local day.
 */
#include "calendario.h"
#include "ui_calendario.h"

#include "janela.h"
#include "core/relogio.h"

#include <QDateTime>

Calendario::Calendario(QWidget *parent) : QDialog(parent, Qt::WindowFlags()), ui(new Ui::Calendario)
{
    ui->setupUi(this);
    limparFlagsJanela(this);
}

Calendario::~Calendario()
{
    delete ui;
}

void Calendario::setData(qint64 epoch)
{
    const QDate data = epoch == 0 ? Relogio::agora().date()
                                  : QDateTime::fromSecsSinceEpoch(epoch).date();
    ui->calendarWidget->setSelectedDate(data);
}

qint64 Calendario::getData() const
{
    return getDate().startOfDay().toSecsSinceEpoch();
}

QDate Calendario::getDate() const
{
    return ui->calendarWidget->selectedDate();
}

void Calendario::setDate(const QDate &data)
{
    ui->calendarWidget->setSelectedDate(data);
}

void Calendario::setIntervalo(const QDate &inicio, const QDate &fim)
{
    // A selected date outside the new range is moved into it.
    ui->calendarWidget->setDateRange(inicio, fim);
}

void Calendario::on_calendarWidget_clicked(QDate)
{
    // Set before closing, so diaEscolhido is already true when exec returns to the opener.
    escolhido = true;
    close();
}

QDate escolherDia(const QDateTime &atual)
{
    Calendario calendario;
    calendario.setData(atual.toSecsSinceEpoch());
    calendario.setModal(true);
    calendario.exec();
    return calendario.selectedDate();
}

void novoInicioPeriodo(QDateTime *inicio, QDateTime *fim, const QDate &dia)
{
    *inicio = QDateTime(dia, QTime(0, 0, 0));
    // Compared after the new start is written: with a period of days 1 to 5, picking day 10 moves
    // the end to day 10 at 23:59:59.
    if (*fim < *inicio)
        *fim = QDateTime(dia, QTime(23, 59, 59));
}

void novoFimPeriodo(QDateTime *inicio, QDateTime *fim, const QDate &dia)
{
    *fim = QDateTime(dia, QTime(23, 59, 59));
    if (*fim < *inicio)
        *inicio = QDateTime(dia, QTime(0, 0, 0));
}
