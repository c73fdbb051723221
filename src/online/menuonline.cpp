/*
 * Prepares the form for an online menu or group and keeps its four kind boxes consistent. The
 * slots answer user clicks: cardapio may go with opcional, adicional or both, while brinde stands
 * alone.
 */
#include "online/menuonline.h"
#include "ui_menuonline.h"

#include "online/mascaraonline.h"

#include <QTime>

MenuOnline::MenuOnline(QWidget *parent) : QDialog(parent), ui(new Ui::MenuOnline)
{
    ui->setupUi(this);
    // Clearing the flags also drops the dialog's window type: with a parent it becomes a child
    // widget inside that parent. Qt hides a widget when its flags change, so this comes before it
    // is shown.
    setWindowFlags(Qt::WindowFlags());
    // setChecked does not emit clicked, so the slots below do not run here.
    ui->checkBox_cardapio->setChecked(true);
    ui->timeEdit_fim->setTime(QTime(23, 59, 59));
}

MenuOnline::~MenuOnline()
{
    delete ui;
}

void MenuOnline::setComplementos(QJsonTableModel *lista)
{
    complementos = lista;
    // The order of this list sets the bits: checkBox_ad00 is bit 0 and checkBox_ad15 is bit 15.
    MascaraOnline::rotularBits(
        {ui->checkBox_ad00, ui->checkBox_ad01, ui->checkBox_ad02, ui->checkBox_ad03, ui->checkBox_ad04,
         ui->checkBox_ad05, ui->checkBox_ad06, ui->checkBox_ad07, ui->checkBox_ad08, ui->checkBox_ad09,
         ui->checkBox_ad10, ui->checkBox_ad11, ui->checkBox_ad12, ui->checkBox_ad13, ui->checkBox_ad14,
         ui->checkBox_ad15},
        complementos);
}

void MenuOnline::on_checkBox_opcional_clicked()
{
    // Without cardapio the kinds exclude one another; with it, opcional and adicional may both
    // stay ticked.
    if (!ui->checkBox_cardapio->isChecked()) {
        ui->checkBox_adicional->setChecked(false);
        ui->checkBox_brinde->setChecked(false);
    }
}

void MenuOnline::on_checkBox_adicional_clicked()
{
    if (!ui->checkBox_cardapio->isChecked()) {
        ui->checkBox_opcional->setChecked(false);
        ui->checkBox_brinde->setChecked(false);
    }
}

void MenuOnline::on_checkBox_brinde_clicked()
{
    ui->checkBox_adicional->setChecked(false);
    ui->checkBox_opcional->setChecked(false);
    ui->checkBox_cardapio->setChecked(false);
}

void MenuOnline::on_checkBox_cardapio_clicked()
{
    ui->checkBox_brinde->setChecked(false);
    // Unticking cardapio ends the combination it allowed, so both are cleared rather than left
    // ticked together.
    if (!ui->checkBox_cardapio->isChecked()) {
        ui->checkBox_opcional->setChecked(false);
        ui->checkBox_adicional->setChecked(false);
    }
}
