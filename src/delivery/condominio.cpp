/*
 * Builds the condominium dialog with an empty list model and the save and delete buttons disabled.
 */
#include "delivery/condominio.h"
#include "ui_condominio.h"

#include "data/configtags.h"
#include "data/queryutility_config.h"

#include <QSqlQueryModel>

Condominio::Condominio(QWidget *parent) : QDialog(parent), ui(new Ui::Condominio)
{
    ui->setupUi(this);
    setWindowFlags(Qt::WindowFlags());

    QueryUtility::LerConfig(TagConfig::bancoCep, &bdCep);
    modelCondominio = new QSqlQueryModel(this);

    ui->pushButton_gravar->setEnabled(false);
    ui->pushButton_apagar->setEnabled(false);
}

Condominio::~Condominio()
{
    // Only ui needs deleting; the model is a child of the dialog.
    delete ui;
}
