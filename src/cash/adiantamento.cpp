/*
 * Sets up the form's widgets and deletes their holder with the dialog.
 */
#include "cash/adiantamento.h"
#include "ui_adiantamento.h"

Adiantamento::Adiantamento(QWidget *parent) : QDialog(parent), ui(new Ui::Adiantamento)
{
    ui->setupUi(this);
}

Adiantamento::~Adiantamento()
{
    delete ui;
}
