/*
 * Takes quantity, price and note for one menu entry and hands them to LinhaCarrinho::inserir as a
 * cart row. The opener must call setItem before showing the dialog, and may ask for
 * tentativaIncerta after it closes.
 */
#include "orders/precovariavel.h"
#include "ui_precovariavel.h"

#include "core/dinheiro.h"
#include "core/texto.h"
#include "data/conexao.h"
#include "orders/linhacarrinho.h"
#include "orders/registro.h"
#include "widgets/janela.h"

#include <QMessageBox>

PrecoVariavel::PrecoVariavel(QWidget *parent) : QDialog(parent), ui(new Ui::PrecoVariavel)
{
    ui->setupUi(this);
    limparFlagsJanela(this);
    ui->lineEdit_preco->setFocus();
    // Keeps a row of zero or negative quantity from being entered.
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
    // `valido` tells unreadable text from a real zero, and a price of 0 is accepted.
    const double preco = lerDinheiro(ui->lineEdit_preco->text(), &valido);
    // Refused silently, as the field shows what is wrong: empty, not a number, negative.
    if (!valido || preco < 0)
        return;
    if (LinhaCarrinho::inserir(idCardapio, quantidade, ui->lineEdit_obs->text(), double(preco),
                               &m_tentativa)
        == ConclusaoVenda::Recusada) {
        qCWarning(lcPedidos) << "PrecoVariavel InsertCart" << idCardapio;
        QMessageBox::critical(this, QStringLiteral("Inserir Item"),
                              Conexao::mensagemFalhaGravacao());
    }
    // Reached after a refused save too; only an invalid price keeps the dialog open.
    close();
}
