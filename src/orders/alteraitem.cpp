/*
 * Edits the quantity and note of one row of a query model. setDados fills the fields, and the
 * getters return what they hold. Nothing is written to the model: OK only closes, and Cancel first
 * restores the row's values, so the getters then report no change.
 */
#include "orders/alteraitem.h"
#include "ui_alteraitem.h"

#include "core/globais.h"
#include "widgets/janela.h"

#include <QSqlQueryModel>

namespace {
enum Coluna { cQtde = 3, cNome = 4, cObs = 7 };
const int kMaximo = 99;
}

AlteraItem::AlteraItem(QWidget *parent) : QDialog(parent), ui(new Ui::AlteraItem)
{
    ui->setupUi(this);
    limparFlagsJanela(this);
    ui->spinBox_qtde->setMinimum(0);
    ui->spinBox_qtde->setMaximum(kMaximo);
    // The note cannot be edited then, but getObs still returns the loaded text.
    if (gTipoLoja == 1)
        ui->lineEdit_obs->setEnabled(false);
}

AlteraItem::~AlteraItem()
{
    delete ui;
}

void AlteraItem::setDados(Login *l, int r, QSqlQueryModel *m)
{
    login = l;
    row = r;
    model = m;
    const int qtde = model->data(model->index(row, cQtde)).toInt();
    // A line above the usual maximum keeps its quantity unless it is edited.
    ui->spinBox_qtde->setMaximum(qMax(kMaximo, qtde));
    ui->label_item->setText(model->data(model->index(row, cNome)).toString());
    // Must follow setMaximum, because setValue clamps: 150 would become 99 under the usual limit.
    ui->spinBox_qtde->setValue(qtde);
    ui->lineEdit_obs->setText(model->data(model->index(row, cObs)).toString());
}

int AlteraItem::getQtde() const
{
    return ui->spinBox_qtde->value();
}

QString AlteraItem::getObs() const
{
    return ui->lineEdit_obs->text();
}

void AlteraItem::on_pushButton_cancelar_clicked()
{
    if (model) {
        ui->lineEdit_obs->setText(model->data(model->index(row, cObs)).toString());
        ui->spinBox_qtde->setValue(model->data(model->index(row, cQtde)).toInt());
    }
    close();
}

void AlteraItem::on_pushButton_ok_clicked()
{
    close();
}
