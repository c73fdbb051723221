/*
 * Lists the total per card brand between two days picked on calendars. The shared state is a pair
 * of bounds in epoch seconds: the constructor sets both from today, each calendar's slot moves its
 * own, and both slots end in AtualizaTela. That method runs the query and shows its model through
 * a sorting proxy, so the table can be sorted by a click on a header without another query.
 */
#include "payments/gestaobandeiras.h"
#include "ui_gestaobandeiras.h"

#include "core/relogio.h"
#include "data/queryutility_pagamentos.h"
#include "widgets/delegates.h"
#include "widgets/janela.h"

#include <QSortFilterProxyModel>
#include <QSqlQueryModel>

namespace {
// QDateTime takes the day and hour as local time, so the bounds follow the station's time zone.
qint64 limiteDoDia(const QDate &dia, const QTime &hora)
{
    return QDateTime(dia, hora).toSecsSinceEpoch();
}
}

GestaoBandeiras::GestaoBandeiras(QWidget *parent)
    : QDialog(parent), ui(new Ui::GestaoBandeiras), modelTotais(new QSqlQueryModel),
      proxy(new QSortFilterProxyModel)
{
    ui->setupUi(this);
    limparFlagsJanela(this);
    // Until a calendar is clicked, both bounds are the selected day: the first
    // click then compares and queries a real period.
    const QDate hoje = Relogio::agora().date();
    ui->calendarWidget_inicio->setSelectedDate(hoje);
    ui->calendarWidget_final->setSelectedDate(hoje);
    inicio = limiteDoDia(hoje, QTime(0, 0, 0));
    final = limiteDoDia(hoje, QTime(23, 59, 59));
}

// The proxy and the model have no parent, so they are deleted by hand, the proxy before its
// source.
GestaoBandeiras::~GestaoBandeiras()
{
    delete ui;
    delete proxy;
    delete modelTotais;
}

void GestaoBandeiras::on_calendarWidget_inicio_clicked(const QDate &)
{
    const QDate dia = ui->calendarWidget_inicio->selectedDate();
    anoInicio = dia.year();
    mesInicio = dia.month();
    diaInicio = dia.day();
    inicio = limiteDoDia(dia, QTime(0, 0, 0));
    AtualizaTela();
}

void GestaoBandeiras::on_calendarWidget_final_clicked(const QDate &)
{
    const QDate dia = ui->calendarWidget_final->selectedDate();
    anoFinal = dia.year();
    mesFinal = dia.month();
    diaFinal = dia.day();
    final = limiteDoDia(dia, QTime(23, 59, 59));
    AtualizaTela();
}

void GestaoBandeiras::AtualizaTela()
{
    // A reversed period empties the list without a query. The same day on both calendars passes,
    // as it runs from 00:00:00 to 23:59:59.
    if (final < inicio) {
        modelTotais->clear();
        return;
    }
    QueryUtility::LerTotalBandeiras(int(inicio), int(final), modelTotais);
    modelTotais->setHeaderData(0, Qt::Horizontal, QStringLiteral("Bandeira"));
    modelTotais->setHeaderData(1, Qt::Horizontal, QStringLiteral("Total (R$)"));
    proxy->setDynamicSortFilter(true);
    proxy->setSourceModel(modelTotais);
    ui->tableView->setModel(proxy);
    ui->tableView->setSortingEnabled(true);
    ui->tableView->setItemDelegateForColumn(1, new NumberFormatDelegate(this));
    ui->tableView->resizeColumnsToContents();
}
