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
    ui->calendarWidget->setDateRange(inicio, fim);
}

void Calendario::on_calendarWidget_clicked(QDate)
{
    close();
}
