/*
 * Recomputes the closing dialog's amounts and redraws them. entradaTotais copies the dialog's
 * members into one input record, calcularTotais works out the totals from it, and AtualizaValores
 * stores the results back in the same members before filling the labels. Those members are
 * therefore both the result of one pass and the input of the next, so a change to any of them
 * shows only after AtualizaValores runs again. For some closing types the pass also hands the
 * amount to umPagamento, and a payment that falls short is reported by avisarPagamentoInferior.
 */
#include "payments/fechamentoconta.h"
#include "ui_fechamentoconta.h"

#include "core/dinheiro.h"
#include "core/globais.h"
#include "core/relogio.h"
#include "payments/totaisfechamento.h"

#include <QMessageBox>

// Builds the input from members alone, apart from the payment combo and the store type, and
// changes nothing: calcularTotais never touches the dialog itself.
EntradaTotais FechamentoConta::entradaTotais() const
{
    EntradaTotais e;
    e.tipo = tipoFechamento;
    e.tipoLoja = gTipoLoja;
    e.modoPagto = modoPagto;
    // Passed beside modoPagto because it is the combo's own entry; with nothing selected, the
    // invalid QVariant turns into 0.
    e.dadoCombo = ui->comboBox_modopagamento->currentData().toInt();
    e.numParcelas = numParcelas;
    e.valor = valor;
    e.antecipado = antecipado;
    // A table's bill is charged the discount and the voucher it writes: no
    // more than it owes.
    const bool mesa = tipoFechamento == TipoFechamento::Mesa;
    e.desconto = mesa ? descontoNaConta() : desconto;
    e.voucher = mesa ? abatimentos().voucher : voucher;
    e.percentual = percentual;
    e.servico = servico;
    e.servicoDispensado = servicoDispensado;
    e.couvert = couvert;
    e.valorPagamento = valorPagamento;
    e.valorEntrada = valorEntrada;
    e.valorParcela = valorParcela;
    e.valorBase = valorBase;
    e.totalPagar = totalPagar;
    return e;
}

// A falta of 0 means that the amount is not to be told: the message then leaves out its second
// line.
void FechamentoConta::avisarPagamentoInferior(double falta)
{
    QString texto = QStringLiteral("O valor digitado é inferior ao valor da conta!");
    if (falta > 0)
        texto += QStringLiteral("\nFaltam R$%1.").arg(dinheiro(falta));
    QMessageBox::information(this, QStringLiteral("Pagamento com dinheiro"), texto);
}

// Needs numParcelas, the amounts and the widgets set beforehand; the results go back into the
// members before any closing type reads them.
void FechamentoConta::AtualizaValores()
{
    // Sales and table bills show the voucher as abatimentos() gives it; the other types show the
    // member as it is.
    ui->label_voucher->setText(
        dinheiro(tipoFechamento == TipoFechamento::Venda || tipoFechamento == TipoFechamento::Mesa
                     ? abatimentos().voucher
                     : voucher));
    ui->pushButton_entrada->setText(QStringLiteral("R$") + dinheiro(valorEntrada));

    if (ui->radioButton_comEntrada->isChecked()) {
        // The down payment counts as one of the instalments, so only the rest is listed: 3
        // instalments of 50.00 give "+ 2 * 50.00", and a single one leaves nothing to list.
        if (numParcelas <= 1)
            ui->label_calcParcelas->clear();
        else
            ui->label_calcParcelas->setText(
                QStringLiteral("+ %1 * %2").arg(numParcelas - 1).arg(dinheiro(valorParcela)));
    } else {
        ui->label_calcParcelas->setText(
            QStringLiteral("%1 * %2").arg(numParcelas).arg(dinheiro(valorParcela)));
    }

    // Stored before the switch below, since the per-person share and the amounts given to
    // umPagamento must come from this pass and not the previous one.
    const ResultadoTotais r = calcularTotais(entradaTotais());
    totalPagar = r.totalPagar;
    valorPagamento = r.valorPagamento;
    valorEntrada = r.valorEntrada;
    valorParcela = r.valorParcela;
    servico = r.servico;
    numParcelas = r.numParcelas;
    double troco = r.troco;

    switch (tipoFechamento) {
    case TipoFechamento::Mesa:
        ui->label_pessoas->setText(
            (pessoas > 1 ? QStringLiteral("%1 pessoas") : QStringLiteral("%1 pessoa")).arg(pessoas));
        // With no persons recorded the whole bill is one payer's.
        ui->label_valorpessoa->setText(dinheiro(pessoas > 0 ? totalPagar / pessoas : totalPagar));
        // Mode 16 is left out; any other mode passes the full total just computed as one payment.
        if (modoPagto != 16)
            umPagamento(totalPagar, 0, modoPagto, bandeira, Relogio::agoraSegundos());
        break;
    case TipoFechamento::Consignado:
        ui->label_entrada->setText(comEntrada ? QStringLiteral("Com Entrada")
                                              : QStringLiteral("Sem Entrada"));
        // Money received now falls in today's cash session.
        if (ui->comboBox_modopagamento->currentData().toInt() != 16)
            umPagamento(valorEntrada, 0, modoPagto, bandeira, Relogio::agoraSegundos());
        break;
    case TipoFechamento::Parcela:
        ui->label_pessoas->setText(QStringLiteral("Parcela"));
        ui->label_valorpessoa->setText(QString::number(pessoas));
        ui->label_taxaservico->setText(QStringLiteral("Multa (R$)"));
        break;
    // The three kinds of sale share one layout; unlike a consignment's closing, they pass no
    // payment to umPagamento here.
    case TipoFechamento::Venda:
    case TipoFechamento::VendaConsignado:
    case TipoFechamento::VendaCrediario:
        ui->label_entrada->setText(comEntrada ? QStringLiteral("Com Entrada")
                                              : QStringLiteral("Sem Entrada"));
        ui->label_valorpessoa->setText(QString::number(pessoas));
        ui->label_taxaservico->setText(QStringLiteral("Multa (R$)"));
        break;
    case TipoFechamento::Parcelas:
        ui->label_pessoas->setText(QStringLiteral("Parcela(s)"));
        ui->label_valorpessoa->setText(QString::number(pessoas));
        ui->label_entrada->setText(QStringLiteral("Com Entrada"));
        break;
    default:
        break;
    }

    // Negative change is the missing amount. At a table, -5.00 passes 5.00 and the message names
    // it; other types pass 0 and get the plain message. With no payment entered there is no
    // message at all.
    if (troco < 0) {
        // Short by less than a cent is a split bill's rest, not a short payment.
        if (valorPagamento > 0 && centavos(troco) < 0)
            avisarPagamentoInferior(tipoFechamento == TipoFechamento::Mesa ? -troco : 0);
        // The shortfall has been dealt with above, so the change label never shows a negative
        // amount.
        troco = 0;
    }

    // Format 'g' drops trailing zeros: 10 shows as "10%" and 12.5 as "12.5%".
    ui->label_taxadesconto->setText(QString::number(percentual, 'g', 6) + QStringLiteral("%"));
    ui->label_desconto->setText(dinheiro(descontoNaConta()));
    ui->label_valor->setText(dinheiro(valor));
    // A waived fee is not charged: its line shows 0.00.
    ui->label_servico->setText(dinheiro(servico - servicoDispensado));
    ui->label_total->setText(dinheiro(totalPagar));
    ui->label_pagamento->setText(dinheiro(valorPagamento));
    ui->label_troco->setText(dinheiro(troco));
    ui->label_valorparcela->setText(dinheiro(valorParcela));
    ui->label_numparcelas->setText(QString::number(numParcelas));

    // This method only switches the button off; going back to one instalment with a down payment
    // does not switch it on again here.
    if (numParcelas > 1 || !comEntrada)
        ui->pushButton_desconto->setEnabled(false);

    ui->label_vlentrada->setText(dinheiro(valorEntrada));
    if (valorEntrada > 0) {
        ui->label_lblentrada->show();
        ui->label_vlentrada->show();
    }
}
