#include "payments/fechamentoconta.h"
#include "ui_fechamentoconta.h"

#include "core/dinheiro.h"
#include "core/globais.h"
#include "data/queryutility_promocoes.h"
#include "payments/registro.h"
#include "widgets/keypad.h"

#include <QMessageBox>
#include <QPushButton>
#include <QSqlQueryModel>
#include <cmath>

namespace {
// Column of the `cupom` rows.
enum ColunaCupom { CupomModoPag = 2, CupomModo = 4, CupomValor = 5 };
}

// Cashiers need a manager's password for discounts and vouchers when tag 22
// asks for it; the fine of an instalment needs none.
bool FechamentoConta::senhaGerente(const QString &titulo)
{
    if ((gTipoUsuario & 3) != 0 || tipoFechamento == TipoFechamento::Parcela
        || tipoFechamento == TipoFechamento::Parcelas || exigeSenhaDesconto == 0)
        return true;
    return pedirSenhaGerente(titulo);
}

// The customer's voucher is spent only while its whole amount comes off the
// bill: an amount that replaced it (a coupon, a cleared code, a typed one)
// leaves it to the customer.
void FechamentoConta::soltarVoucherCliente()
{
    if (idVoucher == 0 || centavos(voucher) == centavos(voucherLido))
        return;
    qCInfo(lcPagamentos) << "voucher" << idVoucher << "fora da conta: não será usado";
    idVoucher = 0;
    voucherLido = 0;
}

AbatimentosConta FechamentoConta::abatimentos() const
{
    switch (tipoFechamento) {
    case TipoFechamento::Venda:
        return abaterConta(valor, desconto, valorCashback, voucher, OrdemVoucher::AntesDoCredito);
    case TipoFechamento::Mesa: {
        // The voucher after the discount and the credit, stopped at the
        // bill's items (its rest is not kept: voucherAceito); on a bill paid
        // in part, at what it still asks: the bill never worth less than was
        // paid on it.
        const qint64 base = qMax<qint64>(
            0, qMin(centavos(valor), centavos(valor) + centavos(servico - servicoDispensado)
                                         + centavos(couvert) - centavos(antecipado)));
        AbatimentosConta a =
            abaterConta(deCentavos(base), desconto, valorCashback, 0, OrdemVoucher::SoInteiro);
        const qint64 resta =
            qMax<qint64>(0, base - centavos(a.desconto) - centavos(a.cashback));
        a.voucher = deCentavos(qMin(qMax<qint64>(0, centavos(voucher)), resta));
        return a;
    }
    default: {
        AbatimentosConta a;
        a.desconto = desconto;
        a.voucher = voucher;
        return a;
    }
    }
}

double FechamentoConta::getDesconto() const
{
    return descontoNaConta();
}

double FechamentoConta::getVoucher() const
{
    return abatimentos().voucher;
}

double FechamentoConta::getCashback() const
{
    return abatimentos().cashback;
}

bool FechamentoConta::voucherAceito()
{
    const bool emJogo = tipoFechamento == TipoFechamento::Mesa
                        || (tipoFechamento == TipoFechamento::Venda && idVoucher != 0);
    if (!emJogo)
        return true;
    const double usado = abatimentos().voucher;
    if (centavos(usado) >= centavos(voucher))
        return true;
    QMessageBox caixa(QMessageBox::Question, QStringLiteral("Voucher"),
                      QStringLiteral("O voucher de R$%1 passa do valor da conta: R$%2 serão usados "
                                     "e o resto, R$%3, não fica para o cliente.\nUsar o voucher "
                                     "assim ou retirá-lo desta conta?")
                          .arg(dinheiro(voucher), dinheiro(usado), dinheiro(voucher - usado)),
                      QMessageBox::NoButton, this);
    QPushButton *usar = caixa.addButton(QStringLiteral("Usar o voucher"), QMessageBox::AcceptRole);
    caixa.addButton(QStringLiteral("Retirar o voucher"), QMessageBox::RejectRole);
    caixa.setDefaultButton(usar);
    caixa.exec();
    if (caixa.clickedButton() == usar)
        return true;
    // Off the bill: the customer keeps it, and the bill to pay is shown again
    // with its payment chosen anew.
    qCInfo(lcPagamentos) << "voucher" << idVoucher << "retirado da conta";
    voucher = promocaoConta;
    soltarVoucherCliente();
    ui->comboBox_modopagamento->setCurrentIndex(0);
    on_radioButton_comEntrada_clicked();
    QMessageBox::information(this, QStringLiteral("Voucher"),
                             QStringLiteral("Voucher retirado: a conta é de R$%1. Escolha a forma "
                                            "de pagamento e feche a conta de novo.")
                                 .arg(dinheiro(totalPagar)));
    return false;
}

void FechamentoConta::on_pushButton_desconto_clicked()
{
    if (!senhaGerente(QStringLiteral("Conceder Desconto")))
        return;
    percentual = 0;
    {
        Keypad teclado;
        teclado.setValor(&percentual);
        teclado.setModal(true);
        teclado.exec();
    }
    // A negative figure would raise the bill.
    percentual = std::fabs(percentual);
    const double m = percentual;
    if (tipoDesconto != 0)
        desconto = m + valorCashback;
    else
        // Of the items: what was paid in part is no base of its own.
        desconto = valorPercentual(valor, m) + valorCashback;
    ui->label_taxadesconto->setText(QString::number(m, 'g', 6) + QStringLiteral("%"));
    ui->label_desconto->setText(dinheiro(desconto));
    if (ui->radioButton_comEntrada->isChecked())
        on_radioButton_comEntrada_clicked();
    else if (ui->radioButton_semEntrada->isChecked())
        on_radioButton_semEntrada_clicked();
    else
        QMessageBox::information(this, QStringLiteral("Desconto"),
                                 QStringLiteral("Selecione MODO DE ENTRADA para desconto!"));
}

void FechamentoConta::on_pushButton_voucher_clicked()
{
    if (!senhaGerente(QStringLiteral("Conceder Desconto")))
        return;
    // The keypad takes the voucher besides a table's promotion, which stays.
    double proprio = voucher - promocaoConta;
    {
        Keypad teclado;
        teclado.setValor(&proprio);
        teclado.setModal(true);
        teclado.exec();
    }
    voucher = std::fabs(proprio) + promocaoConta;
    soltarVoucherCliente();
    if (ui->radioButton_comEntrada->isChecked())
        on_radioButton_comEntrada_clicked();
    else if (ui->radioButton_semEntrada->isChecked())
        on_radioButton_semEntrada_clicked();
    else
        QMessageBox::information(this, QStringLiteral("Voucher"),
                                 QStringLiteral("Selecione MODO DE ENTRADA para soma de Voucher!"));
}

void FechamentoConta::on_pushButton_cupom_clicked()
{
    if (ui->comboBox_modopagamento->currentIndex() == 0) {
        QMessageBox::critical(this, QStringLiteral("Erro"),
                              QStringLiteral("Escolha forma de pagamento"));
        return;
    }
    voucher = promocaoConta;
    soltarVoucherCliente();
    QSqlQueryModel cupons;
    double figura = 0;
    if (QueryUtility::LerCupons(ui->lineEdit_cupom->text().toUpper(), &cupons)
        && cupons.rowCount() > 0) {
        const int ultima = cupons.rowCount() - 1;
        const int modoPag = cupons.index(ultima, CupomModoPag).data().toInt();
        const int modo = cupons.index(ultima, CupomModo).data().toInt();
        figura = cupons.index(ultima, CupomValor).data().toDouble();
        if (ui->comboBox_modopagamento->currentData().toInt() != modoPag) {
            QMessageBox::critical(this, QStringLiteral("Erro"),
                                  QStringLiteral("Forma de pagamento para cupom inválida!"));
            return;
        }
        if (modo == 2) {
            voucher = figura + promocaoConta;
        } else if (modo == 1) {
            // The coupon replaces the discount; the customers' credit stays in
            // it, as the discount button keeps it.
            percentual = figura;
            desconto = valorPercentual(valor, figura) + valorCashback;
        }
        if (ui->radioButton_comEntrada->isChecked())
            on_radioButton_comEntrada_clicked();
        else if (ui->radioButton_semEntrada->isChecked())
            on_radioButton_semEntrada_clicked();
    }
    qCDebug(lcPagamentos) << "taxadesconto" << figura;
    AtualizaValores();
}
