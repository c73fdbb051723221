/*
 * Prepares the closing dialog before it is shown. IniciarTela serves one bill, taken from a model
 * row or from a sale not yet saved, while IniciarPagtoParcelas and IniciarPagtoContas add up
 * several selected rows. Each fills the amounts, sets which controls the kind allows and lets
 * AtualizaValores work out the totals. All three stop early when listasLidas is false, and
 * IniciarTela also refuses the bill when a figure it depends on could not be read.
 */
#include "payments/fechamentoconta.h"
#include "ui_fechamentoconta.h"

#include "core/dinheiro.h"
#include "core/globais.h"
#include "core/relogio.h"
#include "data/configtags.h"
#include "data/queryutility_config.h"
#include "data/queryutility_mesas.h"
#include "data/queryutility_pagamentos.h"
#include "data/queryutility_promocoes.h"
#include "data/queryutility_vouchers.h"
#include "payments/registro.h"
#include "sales/promocaoconta.h"

#include <QMessageBox>
#include <QSqlQueryModel>
#include <memory>

namespace {
// A cell outside the model comes back as an invalid QVariant, which the callers' conversions turn
// into 0 or empty text.
QVariant celula(QSqlQueryModel *model, int linha, int coluna)
{
    return model->index(linha, coluna).data();
}

// Whole days from a due date to now; negative before it.
int diasDesde(qint64 vencimento)
{
    // daysTo counts midnights, not spans of 24 hours: something due at 23:55 yesterday is one day
    // late at 00:05, and something due later today gives 0.
    return static_cast<int>(QDateTime::fromSecsSinceEpoch(vencimento).daysTo(Relogio::agora()));
}

void desabilitar(std::initializer_list<QWidget *> widgets)
{
    for (QWidget *w : widgets)
        w->setEnabled(false);
}

void esconder(std::initializer_list<QWidget *> widgets)
{
    for (QWidget *w : widgets)
        w->hide();
}

void mostrar(std::initializer_list<QWidget *> widgets)
{
    for (QWidget *w : widgets)
        w->show();
}

void habilitar(std::initializer_list<QWidget *> widgets)
{
    for (QWidget *w : widgets)
        w->setEnabled(true);
}
} // namespace

// The table, consignment and single instalment kinds read their row from model; the sale kinds
// take total and idClienteVenda instead, and their order number is 0. The steps after the switch
// are common to all: waivers, refusal if a reading failed, totals and notices.
void FechamentoConta::IniciarTela(int linha, QSqlQueryModel *model, int tipo, double total,
                                  int idClienteVenda, const QString &cpfVenda, bool imprimir)
{
    tipoFechamento = tipo;
    numParcelas = 1;
    ui->lineEdit_cpf->setText(cpfVenda.trimmed());
    imprimirCupom = imprimir;
    ui->checkBox_imprimircupom->setChecked(imprimir);
    // Refused at opening (lists not read): nothing more to read or to offer.
    if (!listasLidas)
        return;
    qCDebug(lcPagamentos) << "fechamento conta" << gCouvertLigado;
    // Hidden for every kind first; the table case shows them again, being the one that takes
    // partial payments here.
    esconder({ui->pushButton_pagtoParcial, ui->label_antecipado, ui->label_valAntecip,
              ui->pushButton_imprParcial});

    // What the bill is charged from; each failed read is named to the cashier
    // and the dialog does not run.
    QStringList naoLidas;
    // Has to run before the customers are read: it empties clientesCashback and fills the settings
    // texts that those queries take as arguments. Three failed settings still give a single line
    // in the list.
    auto lerCashback = [this, &naoLidas]() {
        clientesCashback.clear();
        bool ativo = false, dias = false, perc = false;
        QueryUtility::LerConfig(TagConfig::cashbackAtivo, &cashbackAtivoTexto, &ativo);
        QueryUtility::LerConfig(TagConfig::cashbackDias, &cashbackDiasTexto, &dias);
        QueryUtility::LerConfig(TagConfig::cashbackPercentual, &cashbackPercTexto, &perc);
        if (!ativo || !dias || !perc)
            naoLidas << QStringLiteral("as configurações de cashback");
    };
    // Takes the outcome of the customer query too, so a failure in either place is named once. The
    // figure is returned even then; the filled naoLidas keeps it from being used.
    auto lerValorCashback = [this, &naoLidas](bool clientesLidos) {
        bool ok = false;
        const double lido = QueryUtility::LerValorCashback(cashbackDiasTexto, clientesCashback,
                                                           cashbackAtivoTexto, &ok);
        if (!clientesLidos || !ok)
            naoLidas << QStringLiteral("o cashback do cliente");
        return lido;
    };
    // Fixes the dialog to a single payment with entry. setChecked does not emit clicked, so the
    // radio button's handler does not run and comEntrada is not updated by this.
    auto travarParcelas = [this]() {
        desabilitar({ui->spinBox_parcelas, ui->pushButton_entrada, ui->radioButton_comEntrada,
                     ui->radioButton_semEntrada, ui->label_calcParcelas});
        ui->radioButton_comEntrada->setChecked(true);
    };
    auto rotulosVenda = [this]() {
        esconder({ui->label_pessoas, ui->label_valorpessoa, ui->label_taxaservico,
                  ui->label_servico, ui->label_atraso, ui->label_numatraso});
        mostrar({ui->label_entrada, ui->label_parcelas,
                 ui->label_numparcelas, ui->label_strvalorparcela,
                 ui->label_valorparcela});
    };

    switch (tipo) {
    case TipoFechamento::Mesa: {
        namespace C = ColunaFechamento::Mesas;
        ui->checkBox_couvert->setEnabled(gCouvertLigado);
        idMesa = celula(model, linha, C::IdMesa).toInt();
        idPedido = celula(model, linha, C::IdPedido).toInt();
        pessoas = celula(model, linha, C::Pessoas).toInt();
        numMesa = celula(model, linha, C::NumMesa).toInt();
        valor = celula(model, linha, C::Total).toDouble();
        // Kept ahead of LerClienteCash, which needs the setting it reads; the other way round
        // would also wipe the customer list just loaded.
        lerCashback();
        bool clientesLidos = false;
        clientesCashback =
            QueryUtility::LerClienteCash(idPedido, cashbackAtivoTexto, &clientesLidos);
        valorCashback = lerValorCashback(clientesLidos);
        // The store's rate is a percentage, as its settings screen says.
        servico = taxaServico > 0 ? valorPercentual(valor, taxaServico) : 0;
        // Charged per person: 4 people at 12.50 make 50.00. With the couvert switched off it is 0
        // whatever the number of people.
        couvert = gCouvertLigado ? pessoas * gValorCouvert : 0;
        ui->label_couvert->setText(dinheiro(couvert));
        mostrar({ui->pushButton_pagtoParcial,
                 ui->pushButton_imprParcial, ui->label_antecipado, ui->label_valAntecip});
        bool pagoLido = false;
        antecipado = QueryUtility::LerTotalPagoPedido(idPedido, &pagoLido);
        // An unread amount must not pass for nothing paid, or the customer would be charged again
        // for what was already received.
        if (!pagoLido)
            naoLidas << QStringLiteral("o valor já pago da conta");
        if (!lerItensConta())
            naoLidas << QStringLiteral("os itens da conta");
        ui->label_valAntecip->setText(dinheiro(antecipado));
        travarParcelas();
        desabilitar({ui->pushButton_dataParcela, ui->label_calcParcelas});
        numParcelas = 1;
        // Set by hand, because travarParcelas checks the button without running its handler.
        comEntrada = true;
        // The bill's own voucher beside its promotion, worked out from the
        // lines as every change works it out.
        const double voucherConta = celula(model, linha, C::Voucher).toDouble();
        bool promocaoLida = false;
        bool gravadaLida = false;
        // The recorded promotion is held between 0 and the stored voucher, so the bill's own part,
        // voucherConta less gravada, cannot become negative.
        const double gravada =
            qBound(0.0, QueryUtility::LerPromocaoConta(idPedido, &gravadaLida), voucherConta);
        promocaoConta = promocaoDasLinhas(idPedido, &promocaoLida);
        if (!promocaoLida || !gravadaLida)
            naoLidas << QStringLiteral("a promoção da conta");
        // Swaps the recorded promotion for the one the lines give now: a stored voucher of 30.00
        // with 10.00 recorded and 15.00 worked out gives 30 - 10 + 15 = 35.00.
        voucher = voucherConta - gravada + promocaoConta;
        percentual = 0;
        // The voucher is taken out of the stored discount, because it is held apart in voucher,
        // and the cashback is put in: 50.00 stored with a voucher of 30.00 and a credit of 5.00
        // gives 25.00.
        desconto = celula(model, linha, C::Desconto).toDouble() - voucherConta + valorCashback;
        // Keeps the figure from the opening, since desconto itself is replaced by the discount and
        // coupon buttons.
        descontoAbertura = desconto;
        // The document stored with the order replaces the one set from cpfVenda at the top.
        ui->lineEdit_cpf->setText(celula(model, linha, C::Cpf).toString().trimmed());
        ui->label_nummesa->setText(QString::number(numMesa));
        ui->label_strdesc->setText(QStringLiteral("Desconto (R$)"));
        ui->pushButton_desconto->setText(QStringLiteral("Desconto (%)"));
        ui->label_entrada->setText(QStringLiteral("Pagamento"));
        ui->pushButton_imprimirrecibo->setEnabled(true);
        break;
    }
    case TipoFechamento::Consignado: {
        namespace C = ColunaFechamento::Consignados;
        idMesa = 0;
        idPedido = celula(model, linha, C::IdPedido).toInt();
        idCliente = celula(model, linha, C::IdCliente).toInt();
        pessoas = 1;
        // There is no table here; the field carries the order number instead.
        numMesa = idPedido;
        valor = celula(model, linha, C::Total).toDouble();
        desconto = celula(model, linha, C::Desconto).toDouble();
        dataPedido = QDateTime::fromSecsSinceEpoch(celula(model, linha, C::Horario).toLongLong());
        totalPagar = valor;
        // 0 means no kind chosen yet; fecharConsignado stores it as 128 if it is still 0 then.
        modoPagto = 0;
        valorParcela = valorBase;
        ui->label_titulo->setText(QStringLiteral("Fechamento Venda:"));
        ui->label_nummesa->setText(QString::number(idPedido));
        ui->pushButton_desconto->setText(QStringLiteral("Desconto (%)"));
        ui->label_strdesc->setText(QStringLiteral("Desconto (R$)"));
        esconder({ui->label_pessoas, ui->label_valorpessoa, ui->label_taxaservico,
                  ui->label_servico, ui->pushButton_aberto});
        mostrar({ui->label_entrada, ui->label_strvalorparcela,
                 ui->label_valorparcela, ui->label_parcelas});
        // Food service hides the entry choice: the bill is paid with its entry.
        if (gTipoLoja == 0) {
            // Checking the button in code does not emit clicked, so its handler is called directly
            // to apply the entry.
            ui->radioButton_comEntrada->setChecked(true);
            on_radioButton_comEntrada_clicked();
        }
        break;
    }
    case TipoFechamento::Parcela: {
        namespace C = ColunaFechamento::Parcelas;
        idMesa = 0;
        // Holds the instalment's number here, not a count of people, which is why its label is
        // changed to "Parcela" below.
        pessoas = celula(model, linha, C::NumParcela).toInt();
        idPedido = celula(model, linha, C::IdPedido).toInt();
        idParcela = celula(model, linha, C::IdParcela).toInt();
        travarParcelas();
        desabilitar({ui->pushButton_dataParcela, ui->pushButton_voucher});
        vencimento = celula(model, linha, C::Vencimento).toInt();
        // The sign decides whether a fine may be entered. Something due in five days gives -5: the
        // button goes off and the delay is shown as 0, so the closing does not ask for a fine.
        diasAtraso = diasDesde(vencimento);
        if (diasAtraso > 0) {
            ui->pushButton_desconto->setEnabled(true);
        } else {
            ui->pushButton_desconto->setEnabled(false);
            diasAtraso = 0;
        }
        numMesa = 1;
        valor = celula(model, linha, C::Valor).toDouble();
        // Starts without a fine; for a late instalment the closing refuses to go on until one is
        // entered.
        percentual = 0;
        ui->label_titulo->setText(QStringLiteral("Pagamento Parcela - Pedido:"));
        ui->label_nummesa->setText(QString::number(idPedido));
        ui->label_pessoas->setText(QStringLiteral("Parcela"));
        ui->lineEdit_cpf->setEnabled(false);
        esconder({ui->label_parcelas, ui->label_numparcelas, ui->pushButton_aberto});
        // The discount button and its label are reused for the fine, so for instalments percentual
        // is what is added and not what is taken off.
        ui->pushButton_desconto->setText(QStringLiteral("Multa %"));
        ui->label_numatraso->setText(QString::number(diasAtraso));
        ui->label_strdesc->setText(QStringLiteral("Multa/Atraso (%)"));
        break;
    }
    case TipoFechamento::Venda: {
        idMesa = 0;
        // The sale has no order yet, so code that runs before it is saved must not look one up by
        // this number.
        idPedido = 0;
        valor = total;
        pessoas = 1;
        numMesa = 0;
        idCliente = idClienteVenda;
        percentual = 0;
        lerCashback();
        // Starts true because a known customer needs no query; the other branch overwrites it with
        // the query's outcome.
        bool clientesLidos = true;
        clientesCashback =
            idCliente != 0 ? QList<int>{idCliente}
                           : QueryUtility::LerClienteCash(0, cashbackAtivoTexto, &clientesLidos);
        // With cashback off for this sale nothing is read, so a reading that would fail cannot
        // refuse the sale either.
        valorCashback = cashbackLigado.toInt() == 1 ? lerValorCashback(clientesLidos) : 0;
        // Added to what desconto already holds, as is the coupon below, so running this case twice
        // on one dialog would count both twice.
        desconto += valorCashback;
        if (idCliente != 0) {
            std::unique_ptr<QSqlQueryModel> cupons(new QSqlQueryModel);
            bool cupomLido = false;
            QueryUtility::LerCupomPrimeiraCompra(idCliente, cupons.get(), &cupomLido);
            if (!cupomLido)
                naoLidas << QStringLiteral("o cupom de primeira compra do cliente");
            // Each row overwrites the one before, so the last coupon counts; with no rows
            // percentual stays 0.
            for (int i = 0; i < cupons->rowCount(); ++i)
                percentual = cupons->index(i, 5).data().toDouble();
            // The first-purchase coupon is a percentage of the sale.
            desconto += valorPercentual(valor, percentual);
            valorBase = valor;
            // A sale of 200.00 with a credit of 5.00 and a 10% coupon has a discount of 25.00 and
            // leaves 175.00; a discount above the sale stops at 0.
            valorEntrada = qMax(0.0, valor - desconto);
        } else {
            // A credit larger than the sale leaves nothing to pay.
            valorBase = valorEntrada = qMax(0.0, valor - desconto);
        }
        ui->label_titulo->setText(QStringLiteral("Fechamento Pedido"));
        ui->label_nummesa->clear();
        travarParcelas();
        ui->pushButton_dataParcela->setEnabled(false);
        comEntrada = true;
        numParcelas = 1;
        valorParcela = valorEntrada;
        ui->pushButton_desconto->setText(QStringLiteral("Desconto (%)"));
        ui->label_strdesc->setText(QStringLiteral("Desconto (R$)"));
        bool voucherOk = false;
        idVoucher = QueryUtility::lerVoucherbyId(idCliente, &voucher, &voucherOk);
        // The amount as read is kept apart so that soltarVoucherCliente can tell, in cents,
        // whether voucher still holds the customer's own figure or another has replaced it.
        voucherLido = voucher;
        if (!voucherOk) {
            naoLidas << QStringLiteral("o voucher do cliente");
        } else if (idVoucher != 0) {
            // A typed amount would replace the customer's voucher, so the button goes off; the
            // handler is then called to work the figures out again with the voucher in them.
            ui->pushButton_voucher->setEnabled(false);
            on_radioButton_comEntrada_clicked();
        }
        rotulosVenda();
        ui->pushButton_imprimirrecibo->setEnabled(false);
        break;
    }
    // A sale going out on consignment: no discount, voucher or instalments may be set, and the
    // whole total is both base and entry.
    case TipoFechamento::VendaConsignado:
        idMesa = 0;
        idPedido = 0;
        valor = total;
        pessoas = 1;
        numMesa = 0;
        idCliente = idClienteVenda;
        valorBase = total;
        percentual = 0;
        valorEntrada = total;
        travarParcelas();
        desabilitar({ui->pushButton_dataParcela, ui->pushButton_desconto, ui->pushButton_voucher});
        ui->label_titulo->setText(QStringLiteral("Fechamento Pedido:"));
        ui->label_nummesa->clear();
        rotulosVenda();
        numParcelas = 1;
        // The usual kinds are removed and consignment is the one choice left. Without gConsignacao
        // the list stays empty, its data reads as 0, and a closing with entry is refused.
        ui->comboBox_modopagamento->clear();
        if (gConsignacao) {
            ui->comboBox_modopagamento->addItem(QStringLiteral("Consignação"), 8);
            ui->comboBox_modopagamento->setCurrentIndex(0);
            // Selecting an index in code does not emit activated, so the handler is called to take
            // the kind as if the cashier had chosen it.
            on_comboBox_modopagamento_activated(0);
        }
        break;
    // A sale on credit: the choice between entry and no entry stays open, along with the first due
    // date, while the number of instalments is locked here.
    case TipoFechamento::VendaCrediario:
        idMesa = 0;
        idPedido = 0;
        idCliente = idClienteVenda;
        desabilitar({ui->pushButton_desconto, ui->spinBox_parcelas, ui->pushButton_entrada});
        habilitar({ui->radioButton_comEntrada,
                   ui->radioButton_semEntrada, ui->pushButton_dataParcela});
        // Without an entry nothing is paid now, so no kind needs choosing; the list is enabled
        // again below when comEntrada is set.
        ui->comboBox_modopagamento->setEnabled(false);
        dataPedido = Relogio::agora();
        // Moves the date one month on from the value it already holds, so the first instalment
        // offered is not due at once.
        dataParcela = dataParcela.addMonths(1);
        ui->pushButton_dataParcela->setText(dataParcela.toString(QStringLiteral("dd/MM/yyyy")));
        pessoas = 1;
        valor = total;
        numMesa = 0;
        percentual = 0;
        modoPagto = 128;
        totalPagar = total;
        if (comEntrada)
            ui->comboBox_modopagamento->setEnabled(true);
        ui->label_vlentrada->setText(dinheiro(valorEntrada));
        ui->label_lblentrada->show();
        ui->label_vlentrada->show();
        ui->label_titulo->setText(QStringLiteral("Fechamento Pedido:"));
        ui->label_nummesa->clear();
        ui->label_strdesc->setText(QStringLiteral("Desconto (%)"));
        rotulosVenda();
        break;
    default:
        break;
    }

    // Only a table has waivers (no table row has id 0).
    if (idMesa != 0) {
        // Both flags start false, so a waiver that could not be read is reported and not taken as
        // "no waiver", which would charge the customer for something already waived.
        bool taxaLida = false;
        bool couvertLido = false;
        taxaDispensadaLida = QueryUtility::LerTaxaServicoMesa(idMesa, &taxaLida);
        couvertDispensadoLido = QueryUtility::LerCouvertMesa(idMesa, &couvertLido);
        if (!taxaLida)
            naoLidas << QStringLiteral("a dispensa da taxa de serviço");
        if (!couvertLido)
            naoLidas << QStringLiteral("a dispensa do couvert");
    }
    // Checked after all the readings, so the cashier gets every failed one in a single refusal,
    // and before any total is worked out from incomplete figures.
    if (!naoLidas.isEmpty()) {
        recusarLeitura(naoLidas);
        return;
    }
    if (taxaDispensadaLida) {
        ui->checkBox_taxaServico->setChecked(true);
        // Locked because the waiver is already stored with the table; this dialog shows it but
        // does not offer to take it back.
        ui->checkBox_taxaServico->setEnabled(false);
        semTaxaServico = 1;
        // The service amount stays in servico and the waived part is kept beside it; fecharMesa
        // stores the difference, which is 0 here.
        servicoDispensado = servico;
    }
    AtualizaValores();
    if (couvertDispensadoLido) {
        ui->checkBox_couvert->setChecked(true);
        ui->checkBox_couvert->setEnabled(false);
        semCouvert = 1;
        // Unlike the service, the couvert is set to zero itself, with no separate waived amount.
        couvert = 0;
    }
    // Repeated because couvert may have changed since the call above, and the totals shown would
    // still include it.
    AtualizaValores();
    if (tipo == TipoFechamento::Venda && idVoucher != 0)
        QMessageBox::information(this, QStringLiteral("Voucher"),
                                 QStringLiteral("Vc tem um voucher de R$%1").arg(dinheiro(voucher)));
    if (valorCashback > 0)
        QMessageBox::information(this, QStringLiteral("CashBack"),
                                 QStringLiteral("CashBack no valor de R$%1").arg(dinheiro(valorCashback)));
}

// Opens the dialog for several instalments paid together. It keeps the selection for
// fecharParcelas, adds up the values and finds the longest delay, and refuses a mix of late and
// punctual instalments.
void FechamentoConta::IniciarPagtoParcelas(const QModelIndexList &indices, QSqlQueryModel *model,
                                           int tipo)
{
    namespace C = ColunaFechamento::Parcelas;
    if (!listasLidas)
        return;
    idMesa = 0;
    // The number of instalments selected, not people.
    pessoas = indices.size();
    tipoFechamento = tipo;
    linhas = indices;
    // Kept as a pointer and read again by row at the closing, so the model must stay alive, with
    // its rows in the same order, until then.
    modelLista = model;
    diasAtraso = 0;
    numParcelas = 1;
    SomaDinheiro soma;
    int atrasadas = 0;
    for (const QModelIndex &indice : indices) {
        const int r = indice.row();
        soma += celula(model, r, C::Valor).toDouble();
        // The three fields end with the last selected row's values; the closing reads each row's
        // own order and instalment again.
        idPedido = celula(model, r, C::IdPedido).toInt();
        idParcela = celula(model, r, C::IdParcela).toInt();
        vencimento = celula(model, r, C::Vencimento).toInt();
        const int d = diasDesde(vencimento);
        if (d > 0) {
            ++atrasadas;
            // The longest delay stands for the whole selection: 3, 10 and 5 days give 10.
            diasAtraso = qMax(diasAtraso, d);
        }
    }
    valor = soma.total();
    // The fine is one percentage over the whole sum, so it is fair just when all are late or none
    // is. Two late out of three disable both the fine and the closing; an empty selection counts
    // as none late.
    if (atrasadas == 0 || atrasadas == indices.size()) {
        ui->pushButton_desconto->setEnabled(atrasadas > 0);
        if (gTipoUsuario == 4)
            ui->pushButton_fecharconta->setEnabled(true);
    } else {
        ui->pushButton_desconto->setEnabled(false);
        ui->pushButton_fecharconta->setEnabled(false);
        QMessageBox::critical(this, QStringLiteral("Pagto em Crediário"),
                              QStringLiteral("ERRO!!! %1 de %2 parcela(s) selecionada(s) em atraso!")
                                  .arg(atrasadas)
                                  .arg(indices.size()));
    }
    numParcelas = 1;
    numMesa = 1;
    percentual = 0;
    ui->label_titulo->setText(QStringLiteral("Pagamento Parcela - Pedido:"));
    ui->label_nummesa->setText(QStringLiteral("Várias parcelas"));
    ui->label_pessoas->setText(QStringLiteral("Parcela"));
    ui->lineEdit_cpf->setEnabled(false);
    esconder({ui->label_parcelas, ui->label_numparcelas});
    ui->pushButton_desconto->setText(QStringLiteral("Multa %"));
    ui->label_numatraso->setText(QString::number(diasAtraso));
    ui->label_strdesc->setText(QStringLiteral("Multa/Atraso (%)"));
    // The service charge's label is reused for the fine in money, as instalments have no service
    // charge.
    ui->label_taxaservico->setText(QStringLiteral("Multa (R$)"));
    // Nothing would record an open account of instalments.
    esconder({ui->label_strvalorparcela, ui->label_valorparcela, ui->pushButton_aberto});
    desabilitar({ui->spinBox_parcelas, ui->pushButton_entrada, ui->radioButton_comEntrada,
                 ui->radioButton_semEntrada, ui->label_calcParcelas, ui->pushButton_voucher,
                 ui->pushButton_dataParcela});
    ui->radioButton_comEntrada->setChecked(true);
    // Set beside the button because setChecked alone does not run the handler that would do it.
    comEntrada = true;
    AtualizaValores();
}

// Opens the dialog for several open accounts. valor becomes the sum of what the orders still ask,
// and the selection is kept so that fecharContas can settle them one by one.
void FechamentoConta::IniciarPagtoContas(const QModelIndexList &indices, QSqlQueryModel *model)
{
    namespace C = ColunaFechamento::Contas;
    if (!listasLidas)
        return;
    idMesa = 0;
    pessoas = 1;
    tipoFechamento = TipoFechamento::Contas;
    linhas = indices;
    diasAtraso = 0;
    // The closing reads the orders' amounts from this model again, so it must not be reloaded or
    // destroyed while the dialog is open.
    modelLista = model;
    // No single order stands for the selection; fecharContas sets idPedido as it goes through
    // them.
    idPedido = idParcela = vencimento = 0;
    valor = 0;
    esconder({ui->pushButton_pagtoParcial, ui->pushButton_imprParcial});
    ui->checkBox_taxaServico->setEnabled(false);
    esconder({ui->label_antecipado, ui->label_valAntecip});
    ui->pushButton_imprimirrecibo->setEnabled(false);
    // Remembers the previous row's order so that one listed on several rows is counted once. This
    // relies on its rows being adjacent, as the same test in fecharContas does.
    int anterior = 0;
    for (const QModelIndex &indice : indices) {
        const int r = indice.row();
        const int pedido = celula(model, r, C::IdPedido).toInt();
        if (pedido != anterior) {
            // Total, service and delivery less what was paid, the voucher and the discount: 100 +
            // 10 + 5 - 30 - 5 - 10 leaves 70.00 for that order.
            valor = valor + celula(model, r, C::Total).toDouble()
                    + celula(model, r, C::Servico).toDouble()
                    + celula(model, r, C::Entrega).toDouble() - celula(model, r, C::Pago).toDouble()
                    - celula(model, r, C::Voucher).toDouble()
                    - celula(model, r, C::Desconto).toDouble();
        }
        anterior = pedido;
    }
    numMesa = 1;
    percentual = 0;
    ui->label_titulo->setText(QStringLiteral("Pagamento Contas em Aberto:"));
    ui->label_nummesa->clear();
    ui->label_pessoas->setText(QStringLiteral("Parcela"));
    ui->lineEdit_cpf->setEnabled(false);
    ui->label_entrada->show();
    ui->label_entrada->setText(QStringLiteral("Pagamento"));
    esconder({ui->label_parcelas, ui->label_numparcelas, ui->label_strvalorparcela,
              ui->label_valorparcela});
    // Accounts are settled in one payment, so everything about instalments and entry is locked;
    // unlike in IniciarPagtoParcelas the voucher button is not, since abaterContas can share a
    // voucher among the orders.
    desabilitar({ui->spinBox_parcelas, ui->pushButton_entrada, ui->radioButton_comEntrada,
                 ui->radioButton_semEntrada, ui->label_calcParcelas, ui->pushButton_dataParcela});
    ui->radioButton_comEntrada->setChecked(true);
    comEntrada = true;
    esconder({ui->pushButton_aberto, ui->label_vlentrada, ui->label_taxaservico,
              ui->label_servico});
    ui->label_entrada->setText(QStringLiteral("Pagamento:"));
    // Comes last, because it works from valor, percentual and comEntrada as set above.
    AtualizaValores();
}
