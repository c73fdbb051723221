/*
 * Changes the price of the item in the add-ons dialog by a whole percent or by a typed price. Both
 * handlers ask descontoPermitido() first, validate the keypad value, and let AtualizaPromocao()
 * carry the result to the labels and to row 0 of the table. A desconto above 0 derives the price
 * from precoBase, while 0 means that precoDesconto itself is the price.
 */
#include "orders/inserirextras.h"
#include "ui_inserirextras.h"

#include "core/dinheiro.h"
#include "core/globais.h"
#include "orders/tabelaitem.h"
#include "widgets/keypad.h"
#include "widgets/password.h"

#include <QMessageBox>
#include <QTableWidget>

#include <cmath>

namespace {

void valorInvalido(QWidget *pai)
{
    QMessageBox::information(pai, QStringLiteral("Promoção"), QStringLiteral("Valor inválido!"));
}

} // namespace

bool InserirExtras::descontoPermitido()
{
    // A user type with either of the two lowest bits set, or a senhaDesconto that reads as 0, goes
    // on without the password prompt.
    if ((gTipoUsuario & 3) != 0 || senhaDesconto.toInt() == 0)
        return true;
    PassWord senha(0, 3, this);
    return confirmarSenha(senha, this, QStringLiteral("Promoção"));
}

void InserirExtras::mostrarPrecoDesconto(double preco)
{
    precoDesconto = arredondarCentavos(preco);
    ui->label_precodesconto->setText(dinheiro(precoDesconto));
}

void InserirExtras::AtualizaPromocao()
{
    ui->lcdNumber_desconto->display(double(desconto));
    // With precoBase 40.00 and desconto 15 the price is 85 * 40 / 100 = 34.00. Working from
    // precoBase keeps repeated changes from compounding.
    const double preco = desconto > 0 ? (100 - desconto) * precoBase / 100 : precoDesconto;
    mostrarPrecoDesconto(preco);
    QTableWidget *tabela = ui->tableWidget_item;
    if (tabela->rowCount() == 0)
        return;
    const double quantidade = double(quantidadeLinha(0));
    if (QTableWidgetItem *unitario = tabela->item(0, ColunaItem::precoUnitario))
        unitario->setText(dinheiro(preco));
    if (QTableWidgetItem *valor = tabela->item(0, ColunaItem::valor))
        valor->setText(dinheiro(preco * quantidade));
}

// The discount is a whole percent (cart.desconto holds whole numbers).
void InserirExtras::on_pushButton_desconto_clicked()
{
    if (!descontoPermitido())
        return;
    double valor = desconto;
    Keypad teclado(this);
    teclado.setModal(true);
    teclado.setValor(&valor);
    teclado.exec();
    // The floor comparison refuses fractions, as 12.5 differs from 12, and also NaN, which differs
    // from itself.
    if (valor < 0 || valor > 100 || std::floor(valor) != valor) {
        valorInvalido(this);
        return;
    }
    desconto = valor;
    AtualizaPromocao();
}

void InserirExtras::on_pushButton_alterarprecodesconto_clicked()
{
    if (!descontoPermitido())
        return;
    double preco = precoDesconto;
    Keypad teclado(this);
    teclado.setModal(true);
    teclado.setValor(&preco);
    teclado.exec();
    if (preco < 0 || !std::isfinite(preco)) {
        valorInvalido(this);
        return;
    }
    // The percent must be 0 before AtualizaPromocao() runs, or it would recompute the price from
    // precoBase and lose the typed one.
    desconto = 0;
    mostrarPrecoDesconto(preco);
    AtualizaPromocao();
}

void InserirExtras::on_pushButton_limpardesconto_clicked()
{
    desconto = 0;
    // With the percent at 0 AtualizaPromocao() uses precoDesconto, so the base price has to be put
    // there first.
    mostrarPrecoDesconto(precoBase);
    ui->lcdNumber_desconto->display(0);
    AtualizaPromocao();
}
