#include "delivery/precoentrega.h"
#include "ui_precoentrega.h"

PrecoEntrega::PrecoEntrega(QWidget *parent) : QDialog(parent), ui(new Ui::PrecoEntrega)
{
    ui->setupUi(this);
}

PrecoEntrega::~PrecoEntrega()
{
    delete ui;
}
