/*
 * Passes the description, observation and quantity between the opener and the dialog's widgets,
 * which are the only place the values are kept.
 */
#include "orders/inseriritem.h"
#include "ui_inseriritem.h"

#include "widgets/janela.h"

InserirItem::InserirItem(QWidget *parent) : QDialog(parent), ui(new Ui::InserirItem)
{
    ui->setupUi(this);
    limparFlagsJanela(this);
}

InserirItem::~InserirItem()
{
    delete ui;
}

void InserirItem::setDescricao(const QString &descricao)
{
    ui->label_descricao->setText(descricao);
}

void InserirItem::setObs(const QString &obs)
{
    ui->lineEdit_inseriritem->setText(obs);
}

QString InserirItem::getObs() const
{
    return ui->lineEdit_inseriritem->text();
}

// The spin box clamps a value outside its range, so getQtde() may differ from what was set.
void InserirItem::setQtde(int qtde)
{
    ui->spinBox_inseriritem->setValue(qtde);
}

int InserirItem::getQtde() const
{
    return ui->spinBox_inseriritem->value();
}

void InserirItem::on_pushButton_inseriritem_clicked()
{
    close();
}
