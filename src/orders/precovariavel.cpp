#include "orders/precovariavel.h"
#include "ui_precovariavel.h"

#include "core/globais.h"
#include "core/texto.h"
#include "data/queryutility_cart.h"
#include "orders/registro.h"
#include "widgets/janela.h"

#include <QMessageBox>

PrecoVariavel::PrecoVariavel(QWidget *parent) : QDialog(parent), ui(new Ui::PrecoVariavel)
{
    ui->setupUi(this);
    limparFlagsJanela(this);
    ui->lineEdit_preco->setFocus();
    ui->spinBox_quant->setMinimum(1);
}

PrecoVariavel::~PrecoVariavel()
{
    delete ui;
}

void PrecoVariavel::setItem(int id)
{
    idCardapio = id;
}

void PrecoVariavel::on_pushButton_ok_clicked()
{
    const int quantidade = ui->spinBox_quant->value();
    bool valido = false;
    const QString texto = validarNumero(&valido, ui->lineEdit_preco->text().trimmed());
    bool numero = false;
    const double preco = texto.toDouble(&numero);
    // Refused silently, as the field shows what is wrong: empty, not a number, negative.
    if (!valido || texto.isEmpty() || !numero || preco < 0)
        return;
    if (!QueryUtility::InsertCart(gIdUsuario, idCardapio, quantidade, ui->lineEdit_obs->text(),
                                  double(preco), gHostName, false)) {
        qCWarning(lcPedidos) << "PrecoVariavel InsertCart" << idCardapio;
        QMessageBox::critical(this, QStringLiteral("Inserir Item"),
                              QStringLiteral("Erro na gravação de dados!"));
    }
    close();
}
