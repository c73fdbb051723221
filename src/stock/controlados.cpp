/*
 * Fills a table with the stock status, read once in the constructor, and refits the row heights
 * when a column is resized, since the width changes how text wraps.
 */
#include "stock/controlados.h"
#include "ui_controlados.h"

#include "data/queryutility.h"

#include <QHeaderView>
#include <QSqlQueryModel>

Controlados::Controlados(QWidget *parent) : QDialog(parent), ui(new Ui::Controlados)
{
    ui->setupUi(this);
    model = new QSqlQueryModel(this);
    QueryUtility::LerStatusEstoque(model);
    ui->tableView_controlados->setModel(model);
    connect(ui->tableView_controlados->horizontalHeader(), &QHeaderView::sectionResized,
            ui->tableView_controlados, &QTableView::resizeRowsToContents);
}

Controlados::~Controlados()
{
    delete ui;
}
