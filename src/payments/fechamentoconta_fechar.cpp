/*
 * Checks the cashier's input and then writes the closing that tipoFechamento asks for. A table, a
 * consignment, instalments and open accounts are written here inside one transaction: a path
 * begins it with iniciar, makes its writes and hands the result to ConclusaoVenda (tables) or to
 * quitacaoSegue and concluirQuitacao (the rest). The sale kinds write nothing here; they set
 * contaFechada and start a timer. The paths share the parallel formapagto_ lists, where one index
 * is one payment, and money is split between orders in whole cents.
 */
#include "payments/fechamentoconta.h"
#include "ui_fechamentoconta.h"

#include "core/dinheiro.h"
#include "core/globais.h"
#include "core/relogio.h"
#include "core/texto.h"
#include "data/queryutility_mesas.h"
#include "data/queryutility_pagamentos.h"
#include "data/queryutility_pedidos.h"
#include "data/conexao.h"
#include "fiscal/conclusaovenda.h"
#include "fiscal/cupomfiscal.h"
#include "payments/rateiocontas.h"
#include "payments/registro.h"
#include "payments/textosfechamento.h"
#include "printing/filaimpressao.h"
#include "printing/saidaimpressao.h"

#include <QMessageBox>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQueryModel>

namespace {
// Looks up Qt's default connection at each use, so beginning and rolling back act on the same one.
QSqlDatabase sessao()
{
    return QSqlDatabase::database();
}

// Takes back what was written since iniciar returned true.
void desfazer()
{
    sessao().rollback();
}

// A closing whose transaction did not begin writes nothing: each statement
// would be saved on its own.
bool iniciar()
{
    if (sessao().transaction())
        return true;
    // The driver's reason goes to the log here, because the callers receive just a bool and cannot
    // tell why no transaction began.
    qCWarning(lcPagamentos) << "fechamento: transação recusada" << sessao().lastError().text();
    return false;
}
} // namespace

// Notifies the print server for this printer and nothing more: it neither settles a transaction
// nor marks the bill closed, so callers do both themselves.
void FechamentoConta::encerrar()
{
    avisarServidorImpressao(impressora);
}

// Returns at once; the timer fires half a second later, so whatever the caller still does in the
// same event runs first.
void FechamentoConta::agendarFechamento()
{
    timerFechar.start(500);
}

// The voucher is spent by the sale: its save marks it used, with the order,
// so a sale that is not kept leaves it to the customer.
void FechamentoConta::fechaVoucher(int id)
{
    voucherGasto = id;
    qCDebug(lcPagamentos) << "fechaVoucher" << id;
}

// Refuses bad input from the cheapest check to the most specific, before any transaction exists,
// so a refusal has nothing to undo. What passes goes to the method of its kind, which repeats none
// of these checks.
void FechamentoConta::on_pushButton_fecharconta_clicked()
{
    if (!ui->radioButton_comEntrada->isChecked() && !ui->radioButton_semEntrada->isChecked()) {
        QMessageBox::critical(this, QStringLiteral("Modo de Pagamento"),
                              QStringLiteral("Favor Selecionar Entrada!"));
        return;
    }
    // Data 0 in the combo means no kind chosen. It is let through when comEntrada is false, since
    // then no entry is being paid that would need a kind.
    if (ui->comboBox_modopagamento->currentData().toInt() == 0 && comEntrada) {
        QMessageBox::critical(this, QStringLiteral("Modo de Pagamento"),
                              QStringLiteral("Favor Selecionar modo de pagamento!"));
        return;
    }
    const QString documento = ui->lineEdit_cpf->text();
    // An empty document is accepted; a typed one has to pass either of the two validations. cpf is
    // assigned after this test, so a mistyped number never reaches it.
    if (!documento.isEmpty() && !validarCpf(documento) && !validarCnpj(documento)) {
        QMessageBox::critical(this, QStringLiteral("CPF"),
                              QStringLiteral("Erro na digitação de CPF/CNPJ!"));
        return;
    }
    cpf = documento;
    // A late single instalment cannot be closed while the fine is still 0: with diasAtraso 3 and
    // percentual 0 it stops here, with percentual 2 it goes on.
    if (diasAtraso >= 1 && percentual == 0 && tipoFechamento == TipoFechamento::Parcela) {
        QMessageBox::information(this, QStringLiteral("Multa"),
                                 QStringLiteral("Entre com o valor da multa por atraso"));
        return;
    }
    // A consignment account with no kind chosen is stored as carnê (128).
    const int modoConsignado = modoPagto == 0 ? 128 : modoPagto;
    // A carnê of one instalment without an entry is no plan at all, so the number of instalments
    // is asked for first.
    if (tipoFechamento == TipoFechamento::Consignado && modoConsignado == 128 && numParcelas == 1
        && !comEntrada) {
        QMessageBox::information(this, QStringLiteral("Parcelas"),
                                 QStringLiteral("Entre com o número de parcelas"));
        return;
    }

    switch (tipoFechamento) {
    case TipoFechamento::Mesa:
        fecharMesa();
        return;
    case TipoFechamento::Consignado:
        fecharConsignado();
        return;
    case TipoFechamento::Parcela:
        fecharParcela();
        return;
    case TipoFechamento::Parcelas:
        fecharParcelas();
        return;
    case TipoFechamento::Contas:
        fecharContas();
        return;
    case TipoFechamento::Venda:
    case TipoFechamento::VendaConsignado:
    case TipoFechamento::VendaCrediario:
        // The order matters: voucherAceito may take the voucher off the bill and returns false
        // when it does, so conferirVoucher and fechaVoucher run just for a voucher that is still
        // in use.
        if (tipoFechamento == TipoFechamento::Venda && idVoucher != 0) {
            if (!voucherAceito() || !conferirVoucher())
                return;
            fechaVoucher(idVoucher);
        }
        // The flag is set before the timer starts, so it already holds when the timer fires.
        contaFechada = true;
        agendarFechamento();
        encerrar();
        return;
    default:
        encerrar();
        return;
    }
}

// Writes the table's closing as one unit: the order, the table, the cashback and the payments go
// first, then ConclusaoVenda issues the coupon and commits. The questions that may refuse the
// closing come before the transaction.
void FechamentoConta::fecharMesa()
{
    if (mesaPendente())
        return;   // its button is off until the last closing is known
    if (parcialIncerto() || contaIncerta())
        return;
    // Asked before the transaction begins, because voucherAceito may open a box and wait for the
    // cashier.
    if (!dinheiroCobreConta() || !voucherAceito())
        return;
    if (!iniciar()) {
        encerrar();
        return;
    }
    if (!conferirLeituras())
        return;
    // Cleared before the writes, so that the failure branch below reads what this attempt set and
    // not an earlier one.
    cashbackMudou = false;
    // A bill already paid in part is stored as 16 whatever the combo says: antecipado 30.00 with
    // combo data 2 gives 16, antecipado 0 gives 2.
    const int pagamento =
        antecipado > 0 ? 16 : ui->comboBox_modopagamento->currentData().toInt();
    // The && chain stops at the first write that fails, so nothing later is attempted on a closing
    // that will be undone. AbrirMesa is the exception: the comma operator drops its result and
    // yields true.
    const bool ok =
        QueryUtility::UpdatePedido(idPedido, descontoNaConta(), servico - servicoDispensado, valor,
                                   pagamento, 16, gIdUsuario, gUsername, getVoucher(), couvert)
        && QueryUtility::UpdateMesaFechamento(login, idMesa)
        && (QueryUtility::AbrirMesa(numMesa), true)   // fails harmlessly when already open
        && QueryUtility::UpdateMesa(idMesa, 1, semTaxaServico, semCouvert) && atualizaCashBack()
        && QueryUtility::GravaFormaPagto(login, idPedido, numFormaPagto, formapagto_valor,
                                         formapagto_troco, formapagto_modo, formapagto_bandeira,
                                         formapagto_idcaixa, formapagto_data);
    if (!ok) {
        qCWarning(lcPagamentos) << "fechamento da mesa desfeito, pedido" << idPedido;
        // Rolled back before any box opens, so the transaction is not held while the cashier
        // reads.
        desfazer();
        if (cashbackMudou)
            QMessageBox::critical(this, QStringLiteral("Fechamento de Conta"),
                                  textoCashbackMudou(QStringLiteral("A conta da mesa não foi "
                                                                    "fechada")));
        else
            avisarMesaNaoFechada(ConclusaoVenda());
        encerrar();
        return;
    }
    // The coupon last, then the commit (ConclusaoVenda).
    ConclusaoVenda::Emissao emissao;
    // emissao stays unset when gSatAtivo is 0 or the bill is worth nothing; concluir then gets no
    // coupon to issue.
    if (gSatAtivo != 0 && valor > 0) {
        // The document is read once and copied into the lambda, so the emission does not depend on
        // the field's later text; the other values are read through this when it runs.
        const QString documento = ui->lineEdit_cpf->text();
        emissao = [this, documento](CupomEmitido *emitido) {
            return emitirCupomFiscal(idPedido, valor, impressora, imprimirCupom, documento, emitido);
        };
    }
    // Shared, because an uncertain result is handed to aguardarConfirmacao, which may need the
    // object after this method has returned.
    auto conclusao = std::make_shared<ConclusaoVenda>();
    const ConclusaoVenda::Resultado resultado = conclusao->concluir(idPedido, emissao);
    // The coupon's boxes, kept while the transaction was open.
    AvisosCupomAdiados::mostrar(this, conclusao->avisos());
    switch (resultado) {
    case ConclusaoVenda::Gravada:
        mesaFechada();
        return;
    // Neither success nor failure is known, so the bill is not marked closed and no failure is
    // announced; the pending conclusion is handed on instead.
    case ConclusaoVenda::Incerta:
        aguardarConfirmacao(conclusao);
        return;
    case ConclusaoVenda::Recusada:
        qCWarning(lcPagamentos) << "fechamento da mesa desfeito, pedido" << idPedido;
        // The box that is skipped speaks of an error in writing data, which would mislead when it
        // was the coupon that was refused.
        if (!conclusao->cupomRecusado())
            avisarMesaNaoFechada(*conclusao);
        encerrar();
        return;
    }
}

// Runs once the closing is committed. The button goes off so that a second click cannot close the
// same table during the timer's wait.
void FechamentoConta::mesaFechada()
{
    // The same condition that set the emission in fecharMesa, plus the wish to print: without both
    // there is no receipt to announce.
    if (gSatAtivo != 0 && valor > 0 && imprimirCupom)
        avisarServidorImpressao(impressora);   // the coupon's receipt, now committed
    contaFechada = true;
    ui->pushButton_fecharconta->setEnabled(false);
    agendarFechamento();
}

// Tells first that the table was not closed and then, if a coupon was involved, what became of it.
// With a freshly built ConclusaoVenda it serves failures that came before any coupon.
void FechamentoConta::avisarMesaNaoFechada(const ConclusaoVenda &conclusao)
{
    QMessageBox::critical(this, QStringLiteral("Fechamento de Conta"),
                          Conexao::mensagemFalhaGravacao(
                              QStringLiteral("Erro na gravação de dados! A conta da mesa não foi "
                                             "fechada.")));
    const QString aviso = conclusao.avisoCupom();
    // A cancelled coupon is news and is shown as information; a notice without cancellation is
    // shown as an error, and an empty one is not shown.
    if (conclusao.cupomCancelado())
        QMessageBox::information(this, QStringLiteral("Cupom Fiscal"), aviso);
    else if (!aviso.isEmpty())
        QMessageBox::critical(this, QStringLiteral("Erro no Cancelamento do Cupom"), aviso);
}

// Closes the consignment, then stores the payment, the instalment plan and the print job in the
// same transaction. Each result passes through quitacaoSegue, and the method goes no further when
// that returns false.
void FechamentoConta::fecharConsignado()
{
    if (recusarQuitacaoPendente())
        return;
    if (!iniciar()) {
        quitacaoRecusada();
        return;
    }
    // One instalment gives status 16, two or more give 256.
    const int status = numParcelas < 2 ? 16 : 256;
    // The same default the click handler used for its carnê check; if the two differed, the kind
    // checked would not be the kind stored.
    if (modoPagto == 0)
        modoPagto = 128;
    // Closed only while still a consignment: a second station's closing of
    // the same order writes nothing.
    if (!quitacaoSegue(QueryUtility::FecharConsignadoSe(idPedido, desconto, servico, totalPagar,
                                                        modoPagto, status, gIdUsuario, gUsername,
                                                        voucher)))
        return;
    // Parallel lists with one entry per instalment: the same index in each describes one row, so
    // every pass of the loop must append to all seven.
    QVariantList pedidos, clientes, parcelas, datas, pagos, numeros, modos;
    const int dado = ui->comboBox_modopagamento->currentData().toInt();
    const bool pagoAgora = dado == 1 || dado == 2 || dado == 16;
    // The down payment is paid now: its row is dated now and, on a carnê
    // plan, takes the plan's down payment so the rows add up to the bill.
    const double entrada = (!pagoAgora && dado == 128) ? entradaPlano : valorEntrada;
    // Declared outside the loop because each later due date is counted from the previous row's.
    QDateTime data;
    // With three instalments, an entry and dataParcela on 10 March, the rows fall on today, 10
    // March and 10 April; without an entry they fall on 10 March, 10 April and 10 May.
    for (int i = 0; i < numParcelas; ++i) {
        if (i == 0)
            data = comEntrada ? Relogio::agora() : dataParcela;
        else if (i == 1 && comEntrada)
            data = dataParcela;
        else
            data = data.addMonths(1);
        pedidos << idPedido;
        clientes << idCliente;
        parcelas << ((i == 0 && comEntrada) ? entrada : valorParcela);
        datas << data.toSecsSinceEpoch();
        // The entry is the one row stored as already paid; without it every row is still due.
        pagos << ((i == 0 && comEntrada) ? 1 : 0);
        numeros << i + 1;
        modos << (i == 0 ? modoPagto : 0);
    }
    bool ok = true;
    // For kinds 1, 2 and 16 the collected payments are stored as they stand. For others just the
    // entry is money received, so without an entry no payment row is written.
    if (pagoAgora) {
        ok = QueryUtility::GravaFormaPagto(login, idPedido, numFormaPagto, formapagto_valor,
                                           formapagto_troco, formapagto_modo, formapagto_bandeira,
                                           formapagto_idcaixa, formapagto_data);
    } else {
        qCDebug(lcPagamentos) << "consignado pago por" << dado;
        if (comEntrada) {
            // The kind and brand of one row, never one's kind with another's brand.
            umPagamento(entrada, 0, formapagto_modo.value(0, modoPagto).toInt(),
                        formapagto_bandeira.value(0, bandeira).toInt(), Relogio::agoraSegundos());
            // The count is a literal 1 because the lists were just rebuilt for the entry alone,
            // while numFormaPagto still has its earlier value.
            ok = QueryUtility::GravaFormaPagto(login, idPedido, 1, formapagto_valor,
                                               formapagto_troco, formapagto_modo,
                                               formapagto_bandeira, formapagto_idcaixa,
                                               formapagto_data);
        }
    }
    ok = ok
         && QueryUtility::GravaParcelamento(pedidos, clientes, parcelas, datas, pagos, numeros,
                                            modos);
    // The print job counts as part of the closing: if it cannot be queued, the result is Falhou
    // just as for a failed write.
    bool filaFalhou = false;
    if (ok)
        inserirFilaImpressao(login, idPedido, impressora, TipoImpressao::Pedido, 0, 0, QString(),
                             &filaFalhou);
    if (quitacaoSegue(ok && !filaFalhou ? Quitacao::Feita : Quitacao::Falhou))
        concluirQuitacao();
}

// Marks the instalment paid first and stores the money after, so a payment that another station
// made first is found before any money row is written.
void FechamentoConta::fecharParcela()
{
    if (recusarQuitacaoPendente())
        return;
    const qint64 horaPagamento = Relogio::agoraSegundos();
    // Paid only while still unpaid: a second station's payment writes nothing.
    const Quitacao paga =
        iniciar() ? QueryUtility::PagarParcelaSe(idParcela, totalPagar, modoPagto, gIdUsuario)
                  : Quitacao::Falhou;
    if (!quitacaoSegue(paga))
        return;
    // For a kind other than 16 the lists are rebuilt as one payment of totalPagar; with 16 they
    // already hold the payments gathered and must not be replaced.
    if (modoPagto != 16) {
        umPagamento(totalPagar, valorPagamento, modoPagto, bandeira, Relogio::agoraSegundos());
        numFormaPagto = 1;
    }
    bool filaFalhou = false;
    const bool ok = QueryUtility::GravaFormaPagto(login, idPedido, numFormaPagto,
                                                  formapagto_valor, formapagto_troco,
                                                  formapagto_modo, formapagto_bandeira,
                                                  formapagto_idcaixa, formapagto_data);
    if (ok)
        inserirFilaImpressao(login, idPedido, impressora, TipoImpressao::Parcela, idParcela,
                             horaPagamento, QString(), &filaFalhou);
    if (quitacaoSegue(ok && !filaFalhou ? Quitacao::Feita : Quitacao::Falhou))
        concluirQuitacao();
}

// Pays all selected instalments in one transaction, adding up what each order receives, and then
// splits the payments taken over those orders. paga carries the outcome, and the first result
// other than Feita ends the loop.
void FechamentoConta::fecharParcelas()
{
    namespace C = ColunaFechamento::Parcelas;
    if (recusarQuitacaoPendente())
        return;
    const qint64 horaPagamento = Relogio::agoraSegundos();
    Quitacao paga = iniciar() ? Quitacao::Feita : Quitacao::Falhou;
    // The fine is charged on the instalments' sum; each row takes its share
    // so that the rows add up to what was charged.
    SomaDinheiro base;
    // Fine already given to earlier rows, in cents. Three instalments of 10.20 at 2%, rounded to
    // the nearest cent, make running fines of 0.20, 0.41 and 0.61, so the rows take 0.20, 0.21 and
    // 0.20; rounding each alone would give 0.60.
    qint64 multaLancada = 0;
    // Instalments of several orders: each order gets the money of its own.
    QVector<int> pedidos;
    // Runs parallel to pedidos: the same index holds that order's amount in cents.
    QVector<qint64> devidos;
    for (int k = 0; paga == Quitacao::Feita && k < linhas.size(); ++k) {
        const int r = linhas.at(k).row();
        // These three members are overwritten on each pass and end with the last row's values, so
        // after the loop the amount charged must come from totalPagar and not from valor.
        valor = modelLista->index(r, C::Valor).data().toDouble();
        idPedido = modelLista->index(r, C::IdPedido).data().toInt();
        idParcela = modelLista->index(r, C::IdParcela).data().toInt();
        base += valor;
        const qint64 multa = centavos(valorPercentual(base.total(), percentual)) - multaLancada;
        multaLancada += multa;
        const double pago = deCentavos(centavos(valor) + multa);
        // Looked up in the whole list, so instalments of one order need not be next to each other.
        if (!pedidos.contains(idPedido)) {
            pedidos << idPedido;
            devidos << 0;
        }
        devidos[pedidos.indexOf(idPedido)] += centavos(pago);
        paga = QueryUtility::PagarParcelaSe(idParcela, pago, modoPagto, gIdUsuario);
        bool filaFalhou = false;
        if (paga == Quitacao::Feita)
            inserirFilaImpressao(login, idPedido, impressora, TipoImpressao::Parcela, idParcela,
                                 horaPagamento, QString(), &filaFalhou);
        if (filaFalhou)
            paga = Quitacao::Falhou;
    }
    if (paga == Quitacao::Feita) {
        // One payment covers all the instalments here; gravarPagamentosContas divides it among the
        // orders afterwards.
        if (modoPagto != 16) {
            umPagamento(totalPagar, valorPagamento, modoPagto, bandeira, Relogio::agoraSegundos());
            numFormaPagto = 1;
        }
        if (!gravarPagamentosContas(pedidos, devidos))
            paga = Quitacao::Falhou;
    }
    if (quitacaoSegue(paga))
        concluirQuitacao();
}

// Settles several open accounts with one set of payments. The amount is checked before the
// transaction; then the orders are marked paid, the discount is shared out, the payments are split
// and the receipt is queued, each step running just while paga is still Feita.
void FechamentoConta::fecharContas()
{
    namespace C = ColunaFechamento::Contas;
    if (recusarQuitacaoPendente())
        return;
    // The payment taken for another amount (its kind chosen before a
    // discount or a voucher) is chosen again: the orders get what is charged.
    qint64 tomado = 0;
    // Bounded by the list's size as well as by the count, so a count larger than the list cannot
    // read past its end.
    for (int i = 0; i < qMin(numFormaPagto, formapagto_valor.size()); ++i)
        tomado += centavos(formapagto_valor.at(i).toDouble());
    // Compared in whole cents, so a binary tail in the doubles does not refuse an equal amount.
    if (tomado != centavos(totalPagar)) {
        ui->comboBox_modopagamento->setCurrentIndex(0);
        limparPagamentos();
        numFormaPagto = 0;
        QMessageBox::critical(this, QStringLiteral("Pagto de Conta"),
                              QStringLiteral("O pagamento escolhido, R$%1, não é o valor a pagar, "
                                             "R$%2: nada foi gravado. Escolha a forma de "
                                             "pagamento de novo.")
                                  .arg(dinheiro(deCentavos(tomado)), dinheiro(totalPagar)));
        return;
    }
    // A failed update is remembered and the others still run; an order
    // another station paid first ends the closing.
    const bool iniciada = iniciar();
    Quitacao paga = iniciada ? Quitacao::Feita : Quitacao::Falhou;
    // The list may repeat an order on consecutive rows: 7, 7, 9 gives two orders. Rows of one
    // order must therefore be adjacent, or it would be settled twice.
    int anterior = 0;
    QVector<int> pedidos;
    QVector<qint64> devidos;
    for (int k = 0; iniciada && k < linhas.size(); ++k) {
        const int r = linhas.at(k).row();
        const int pedido = modelLista->index(r, C::IdPedido).data().toInt();
        if (pedido != anterior) {
            idPedido = pedido;
            auto campo = [&](int coluna) { return modelLista->index(r, coluna).data().toDouble(); };
            pedidos << pedido;
            // What the order still asks, by the same sum IniciarPagtoContas used for valor; the
            // two must change together.
            devidos << centavos(campo(C::Total) + campo(C::Servico) + campo(C::Entrega)
                                - campo(C::Pago) - campo(C::Voucher) - campo(C::Desconto));
            const Quitacao conta =
                QueryUtility::PagarContaSe(idPedido, gIdUsuario, gUsername, modoPagto);
            // Once it leaves Feita, paga never returns to it in this loop, though a later JaFeita
            // replaces an earlier Falhou.
            if (conta == Quitacao::JaFeita) {
                paga = conta;
                break;
            }
            if (conta == Quitacao::Falhou)
                paga = conta;
        }
        anterior = pedido;
    }
    // What the closing took off (a discount by rate, a voucher) is each
    // order's discount, its share to the cent; each order then gets its own
    // share of what was taken, in the list's order.
    if (paga == Quitacao::Feita && !abaterContas(pedidos, &devidos))
        paga = Quitacao::Falhou;
    // Must follow abaterContas, which lowers devidos in place; before it, the orders would ask for
    // more than was charged.
    if (paga == Quitacao::Feita && !gravarPagamentosContas(pedidos, devidos))
        paga = Quitacao::Falhou;
    if (paga == Quitacao::Feita) {
        // The receipt tells what was charged.
        const QByteArray recibo =
            textoReciboContas(gLojaNome, totalPagar, Relogio::agora().date());
        bool filaFalhou = false;
        inserirFilaImpressao(login, idPedido, impressora, TipoImpressao::TextoLivre, numMesa, 0,
                             QString::fromUtf8(recibo), &filaFalhou);
        if (filaFalhou)
            paga = Quitacao::Falhou;
    }
    if (quitacaoSegue(paga))
        concluirQuitacao();
}

// Shares out the difference between what the orders owe and what is charged: debts of 60.00 and
// 40.00 with totalPagar 90.00 leave 10.00 to divide. Each share is added to its order's discount
// and taken from devidos.
bool FechamentoConta::abaterContas(const QVector<int> &pedidos, QVector<qint64> *devidos)
{
    qint64 devido = 0;
    // An order with a negative balance counts as zero, so it does not reduce what the others owe.
    for (qint64 d : qAsConst(*devidos))
        devido += qMax<qint64>(0, d);
    const QVector<qint64> partes =
        repartirAbatimento(*devidos, percentual, centavos(voucher), devido - centavos(totalPagar));
    for (int k = 0; k < pedidos.size(); ++k) {
        if (partes.at(k) <= 0)
            continue;
        // The debt is lowered after the write succeeds. On false, earlier orders have already been
        // changed, so the caller must treat the whole closing as failed.
        if (!QueryUtility::SomarDescontoPedido(pedidos.at(k), deCentavos(partes.at(k))))
            return false;
        (*devidos)[k] -= partes.at(k);
    }
    return true;
}

// Divides the payments among the orders and stores each order's parts as its own payment rows.
// pedidos and devidos must have the same length and order.
bool FechamentoConta::gravarPagamentosContas(const QVector<int> &pedidos,
                                             const QVector<qint64> &devidos)
{
    const int n = qMin(numFormaPagto, formapagto_valor.size());
    QVector<qint64> valores, trocos;
    for (int i = 0; i < n; ++i) {
        valores << centavos(formapagto_valor.at(i).toDouble());
        // A missing entry reads as an invalid QVariant and so counts as no change given.
        trocos << centavos(formapagto_troco.value(i).toDouble());
    }
    const QVector<QVector<ParteRateio>> partes = ratearPagamentos(devidos, valores, trocos);
    for (int k = 0; k < pedidos.size(); ++k) {
        // Local lists for one order; valor and bandeira hide the members of the same name within
        // this loop.
        QList<QVariant> valor, troco, modo, bandeira, caixa, data;
        for (const ParteRateio &parte : partes.at(k)) {
            valor << deCentavos(parte.valor);
            troco << deCentavos(parte.troco);
            // parte.pagamento is the index of the original payment, so a payment split over two
            // orders keeps its kind, brand, till and date in both.
            modo << formapagto_modo.value(parte.pagamento);
            bandeira << formapagto_bandeira.value(parte.pagamento);
            caixa << formapagto_idcaixa.value(parte.pagamento);
            data << formapagto_data.value(parte.pagamento);
        }
        // An order that received no part gets no payment row; the first write that fails ends the
        // split.
        if (!valor.isEmpty()
            && !QueryUtility::GravaFormaPagto(login, pedidos.at(k), valor.size(), valor, troco, modo,
                                              bandeira, caixa, data))
            return false;
    }
    return true;
}

// The closing holds its transaction around the emission: the print server
// is told after the commit (fecharMesa).
bool FechamentoConta::emitirCupomFiscal(int idPedido, double,
                                        const EnderecoImpressora &endereco, bool imprimir,
                                        const QString &documento, CupomEmitido *emitido)
{
    // The amount parameter is unnamed and ignored: the coupon is asked for by order number, and
    // idPedido here is the parameter, not the member.
    return CupomFiscal::emitirPedido(login, idPedido, endereco, imprimir, documento, false,
                                     emitido);
}
