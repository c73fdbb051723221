/*
 * Turns the cashier's choice of payment kind, instalments and down payment into the fields the
 * bill is closed with. Choosing a kind runs its own dialog and fills the payment lists, while the
 * instalment controls split the amount left after voucher and discount into valorEntrada and
 * valorParcela. Both paths share valor, voucher, desconto and numParcelas, and most handlers call
 * AtualizaValores once those fields are set. Cash is checked against the bill when it is typed
 * and, for a table, by dinheiroCobreConta.
 */
#include "payments/fechamentoconta.h"
#include "ui_fechamentoconta.h"

#include "core/dinheiro.h"
#include "core/globais.h"
#include "core/relogio.h"
#include "payments/dividirpagamento.h"
#include "payments/escolhebandeira.h"
#include "payments/parcelas.h"
#include "payments/registro.h"
#include "payments/totaisfechamento.h"
#include "widgets/calendario.h"
#include "widgets/keypad.h"

#include <QMessageBox>

void FechamentoConta::on_comboBox_modopagamento_activated(int)
{
    // A coupon does not outlive a change of payment kind: the coupon handler runs on the emptied
    // field before the new kind is read, so that ComboMdPagto works after it.
    if (!ui->lineEdit_cupom->text().isEmpty()) {
        ui->lineEdit_cupom->clear();
        on_pushButton_cupom_clicked();
    }
    ComboMdPagto();
    AtualizaValores();
}

// Runs the dialog that belongs to the chosen kind and records the result. The switch goes by the
// combo item's data, not its position, so reordering the items is harmless but changing their data
// is not.
void FechamentoConta::ComboMdPagto()
{
    const double pagamentoAnterior = valorPagamento;
    // Cleared so that an amount typed for an earlier kind cannot leak into this one; the old
    // amount is kept aside only for a refused cash entry.
    valorPagamento = 0;
    const int dado = ui->comboBox_modopagamento->currentData().toInt();
    switch (dado) {
    case 1: {
        ui->pushButton_desconto->setEnabled(true);
        ui->pushButton_voucher->setEnabled(tipoFechamento != TipoFechamento::Parcela
                                           && idVoucher == 0);
        // Must come before umPagamento, which is given the amount this call leaves in
        // valorPagamento.
        lerPagamentoDinheiro(pagamentoAnterior);
        numFormaPagto = 1;
        descricaoPagto = QStringLiteral("Dinheiro");
        umPagamento(valorParcela, valorPagamento, 1, 0, Relogio::agoraSegundos());
        ui->label_modopagto->setText(QStringLiteral("Dinheiro"));
        modoPagto = 1;
        break;
    }
    case 2: {
        ui->pushButton_desconto->setEnabled(true);
        ui->pushButton_voucher->setEnabled(tipoFechamento != TipoFechamento::Parcela
                                           && idVoucher == 0);
        {
            EscolheBandeira escolha;
            escolha.setModal(true);
            escolha.exec();
            bandeira = escolha.getBandeira();
            descricaoPagto = escolha.getNome();
        }
        numFormaPagto = 1;
        valorPagamento = totalPagar;
        if (bandeira == 0)
            ui->comboBox_modopagamento->setCurrentIndex(0);
        umPagamento(valorParcela, 0, 2, bandeira, Relogio::agoraSegundos());
        ui->label_modopagto->setText(QStringLiteral("Cartão"));
        modoPagto = 2;
        break;
    }
    case 4:
        numFormaPagto = 1;
        descricaoPagto = QStringLiteral("Cheque");
        umPagamento(totalPagar, 0, 4, 0, Relogio::agoraSegundos());
        ui->label_modopagto->setText(QStringLiteral("Cheque"));
        modoPagto = 4;
        break;
    case 8:
        // Store credit needs a customer on the bill; without one the combo goes back to its first
        // item and modoPagto keeps its earlier value.
        if (idCliente != 0) {
            modoPagto = 8;
        } else {
            QMessageBox::critical(this, QStringLiteral("Pagto em Crediário"),
                                  QStringLiteral("Favor Selecionar Cadastro!"));
            ui->comboBox_modopagamento->setCurrentIndex(0);
        }
        break;
    case 16: {
        ui->pushButton_desconto->setEnabled(false);
        ui->pushButton_voucher->setEnabled(tipoFechamento == TipoFechamento::Parcela);
        DividirPagamento divisao;
        // With gTipoLoja 1 only the down payment is divided here; otherwise the whole amount due
        // is.
        divisao.setTotal(gTipoLoja == 1 ? valorEntrada : totalPagar);
        divisao.setModal(true);
        divisao.exec();
        // The lists are emptied before the count is looked at, so a division left without payments
        // does not keep those of the previous choice.
        limparPagamentos();
        if (divisao.getNumPagamentos() == 0) {
            ui->comboBox_modopagamento->setCurrentIndex(0);
            ui->pushButton_desconto->setEnabled(true);
        } else {
            numFormaPagto = divisao.getNumPagamentos();
            descricaoPagto = QStringLiteral("Vários");
            // These six lists are parallel: the same index describes one payment in each of them,
            // and numFormaPagto is their length. Replace them together.
            formapagto_valor = divisao.getValores();
            formapagto_troco = divisao.getTrocos();
            formapagto_modo = divisao.getModos();
            formapagto_bandeira = divisao.getBandeiras();
            formapagto_idcaixa = divisao.getIdCaixa();
            formapagto_data = divisao.getDatas();
        }
        ui->label_modopagto->setText(QStringLiteral("Vários"));
        modoPagto = 16;
        break;
    }
    case 128: {
        if (idCliente == 0) {
            QMessageBox::critical(this, QStringLiteral("Pagto em Crediário"),
                                  QStringLiteral("Favor Selecionar Cadastro!"));
            ui->comboBox_modopagamento->setCurrentIndex(0);
            break;
        }
        Parcelas plano;
        plano.setDados(0, totalPagar, 0);
        plano.setModal(true);
        plano.exec();
        // A plan that was not confirmed disables the close button and starts timerFechar; the
        // fields below are still filled from the dialog, except entradaPlano, which stays 0.
        if (!plano.getConfirmado()) {
            ui->pushButton_fecharconta->setEnabled(false);
            timerFechar.start(500);
        }
        numParcelas = plano.getNumParcelas();
        comEntrada = plano.getComEntrada();
        valorParcela = plano.getValorParcela();
        entradaPlano = plano.getConfirmado() && comEntrada ? plano.getValorEntrada() : 0;
        // This is the value cash also uses, but the combo's data remains 128, so
        // dinheiroCobreConta does not take a credit plan for a cash payment.
        modoPagto = 1;
        ui->label_entrada->setText(comEntrada ? QStringLiteral("Com Entrada")
                                              : QStringLiteral("Sem Entrada"));
        ui->label_modopagto->setText(QStringLiteral("Crediário"));
        ui->label_parcelas->setText(QStringLiteral("Parcelas"));
        ui->label_numparcelas->setText(QString::number(numParcelas));
        ui->label_parcelas->show();
        ui->label_numparcelas->show();
        ui->label_atraso->hide();
        ui->label_numatraso->hide();
        break;
    }
    default:
        break;
    }
}

// The keypad writes through the pointer straight into valorPagamento, which ComboMdPagto has just
// set to 0. Leaving it at 0 is accepted and means the exact amount. A short amount is kept for a
// table and otherwise replaced by anterior.
void FechamentoConta::lerPagamentoDinheiro(double anterior)
{
    Keypad teclado;
    teclado.setValor(&valorPagamento);
    teclado.setModal(true);
    teclado.exec();
    if (!(valorPagamento > 0))
        return;
    EntradaTotais e = entradaTotais();
    // modoPagto still holds the previous kind at this point, so the copy is set to cash; otherwise
    // the change would be worked out for the wrong kind.
    e.modoPagto = 1;   // what this choice is about to set
    // Compared in whole cents, so a tiny floating-point remainder does not make an exact payment
    // look short.
    if (centavos(calcularTotais(e).troco) >= 0)
        return;
    // A table's bill keeps what was tendered: the screen shows what is still
    // owed and the bill is not closed until it is covered.
    if (tipoFechamento == TipoFechamento::Mesa)
        return;
    // Not taken: the payment shows what it showed before.
    avisarPagamentoInferior();
    valorPagamento = anterior;
}

// Returns false, after telling the cashier, only when cash was typed and falls short. Other kinds
// and cash without a typed amount pass. With 50.00 due and 45.50 received, falta is 5000 - 4550 =
// 450 cents, shown as 4.50.
bool FechamentoConta::dinheiroCobreConta()
{
    if (ui->comboBox_modopagamento->currentData().toInt() != 1 || !(valorPagamento > 0))
        return true;
    const qint64 falta = centavos(totalPagar) - centavos(valorPagamento);
    if (falta <= 0)
        return true;
    qCInfo(lcPagamentos) << "conta da mesa" << numMesa << "não fechada: dinheiro abaixo da conta";
    QMessageBox::critical(
        this, QStringLiteral("Pagamento com dinheiro"),
        QStringLiteral("O valor recebido, R$%1, não cobre a conta de R$%2: faltam R$%3.\nA conta "
                       "não foi fechada. Escolha \"Dinheiro\" de novo e digite o valor que cobre "
                       "a conta (sem valor, recebe o valor exato), ou divida o pagamento.")
            .arg(dinheiro(valorPagamento), dinheiro(totalPagar), dinheiro(deCentavos(falta))));
    return false;
}

// The amount to be split into instalments, never below 0. For Parcela and Parcelas desconto is
// added and the voucher is left out; for the rest both are subtracted, so 100 with a voucher of 20
// and a discount of 90 gives 0, not -10.
double FechamentoConta::basePagamento() const
{
    double base = (tipoFechamento == TipoFechamento::Parcela
                  || tipoFechamento == TipoFechamento::Parcelas)
                     ? valor + desconto
                     : valor - voucher - desconto;
    return base < 0 ? 0 : base;
}

// numParcelas must be at least 1: this is a floating-point division, and 0 would yield infinity or
// NaN instead of an error.
double FechamentoConta::calcParcela()
{
    return basePagamento() / numParcelas;
}

void FechamentoConta::mostrarDataParcela()
{
    ui->pushButton_dataParcela->setText(dataParcela.toString(QStringLiteral("dd/MM/yyyy")));
}

void FechamentoConta::on_spinBox_parcelas_valueChanged(int n)
{
    // The discount is dropped before basePagamento is read below, so the new instalments are
    // shares of the undiscounted amount.
    percentual = 0;
    desconto = 0;
    numParcelas = n;
    ui->pushButton_dataParcela->setEnabled(true);
    const bool entrada = ui->radioButton_comEntrada->isChecked();
    if (n > 1) {
        ui->pushButton_desconto->setEnabled(false);
        if (entrada) {
            ui->pushButton_entrada->setEnabled(true);
            // With a down payment the first share is paid now and the next falls a month after the
            // order. addMonths stays within the month: 31 January becomes the last day of
            // February.
            dataParcela = dataPedido.addMonths(1);
            mostrarDataParcela();
        }
    } else if (entrada) {
        ui->pushButton_desconto->setEnabled(tipoFechamento != TipoFechamento::VendaCrediario);
        ui->pushButton_dataParcela->setEnabled(false);
        dataParcela = dataPedido;
        mostrarDataParcela();
        ui->pushButton_entrada->setEnabled(false);
    }
    // The down payment starts as one equal share: 300 in 3 gives an entry of 100 and instalments
    // of 100. Without one, valorEntrada is 0.
    valorParcela = basePagamento() / numParcelas;
    valorEntrada = entrada ? valorParcela : 0;
    AtualizaValores();
}

void FechamentoConta::on_radioButton_comEntrada_clicked()
{
    if (tipoFechamento == TipoFechamento::VendaCrediario) {
        // A credit sale with a down payment needs at least one instalment after it. Raising the
        // minimum moves a spin box at 1 up to 2, and numParcelas is kept in step.
        ui->spinBox_parcelas->setMinimum(2);
        if (numParcelas == 1)
            numParcelas = 2;
    } else if (numParcelas == 1) {
        ui->pushButton_desconto->setEnabled(true);
    }
    if (tipoFechamento == TipoFechamento::Consignado
        || tipoFechamento == TipoFechamento::VendaConsignado
        || tipoFechamento == TipoFechamento::VendaCrediario
        || tipoFechamento == TipoFechamento::Contas) {
        ui->comboBox_modopagamento->setEnabled(true);
        ui->spinBox_parcelas->setEnabled(true);
        ui->pushButton_entrada->setEnabled(true);
    }
    comEntrada = true;
    valorEntrada = valorParcela = basePagamento() / numParcelas;
    ui->pushButton_entrada->setText(QStringLiteral("R$") + dinheiro(valorEntrada));
    AtualizaValores();
    if (ui->spinBox_parcelas->value() == 1) {
        ui->pushButton_dataParcela->setEnabled(false);
        ui->pushButton_entrada->setEnabled(false);
        dataParcela = dataPedido;
    } else {
        ui->pushButton_dataParcela->setEnabled(true);
        dataParcela = dataPedido.addMonths(1);
    }
    mostrarDataParcela();
}

void FechamentoConta::on_radioButton_semEntrada_clicked()
{
    ui->spinBox_parcelas->setMinimum(1);
    percentual = 0;
    desconto = 0;
    double base;
    // Venda leaves the controls as they are, while the other kinds get theirs enabled. The
    // discount is already 0 here, so both branches arrive at the value less what comes off it.
    if (tipoFechamento == TipoFechamento::Venda) {
        valorEntrada = 0;
        base = qMax(0.0, valor - voucher);
    } else {
        ui->comboBox_modopagamento->setEnabled(true);
        ui->spinBox_parcelas->setEnabled(true);
        ui->pushButton_entrada->setEnabled(false);
        valorEntrada = 0;
        base = basePagamento();
    }
    comEntrada = false;
    valorParcela = base / numParcelas;
    ui->pushButton_entrada->setText(QStringLiteral("R$") + dinheiro(0));
    AtualizaValores();
    dataParcela = dataPedido.addMonths(1);
    mostrarDataParcela();
    ui->pushButton_dataParcela->setEnabled(true);
}

void FechamentoConta::on_pushButton_entrada_clicked()
{
    // The keypad edits a copy, so cancelling or typing a refused value leaves valorEntrada
    // untouched.
    double entrada = valorEntrada;
    Keypad teclado;
    teclado.setValor(&entrada);
    teclado.setModal(true);
    if (teclado.exec() != QDialog::Accepted)
        return;
    // The down payment must leave something to finance.
    const double financiado = valor - voucher - desconto;
    if (entrada <= 0 || entrada >= financiado) {
        QMessageBox::critical(this, QStringLiteral("Entrada"),
                              QStringLiteral("Corrija valor de entrada!"));
        return;
    }
    valorEntrada = entrada;
    ui->pushButton_entrada->setText(QStringLiteral("R$") + dinheiro(valorEntrada));
    // The down payment counts as one of the numParcelas, so the rest is spread over one fewer:
    // 1000 with 400 down in 4 gives 600 / 3 = 200. The test for 2 or more also avoids dividing by
    // zero.
    valorParcela = numParcelas >= 2 ? (valor - valorEntrada - voucher - desconto) / (numParcelas - 1)
                                    : valor - voucher - desconto;
    AtualizaValores();
}

void FechamentoConta::on_pushButton_dataParcela_clicked()
{
    const QDate atual = dataParcela.date();
    Calendario calendario;
    calendario.setDate(atual);
    // The due date can move at most 15 days either way from the one now held.
    calendario.setIntervalo(atual.addDays(-15), atual.addDays(15));
    calendario.setModal(true);
    calendario.exec();
    QDate escolhida = calendario.getDate();
    // Without a valid choice the current date stays; in both cases the time becomes midnight.
    if (!escolhida.isValid())
        escolhida = atual;
    dataParcela = QDateTime(escolhida, QTime(0, 0));
    mostrarDataParcela();
}
