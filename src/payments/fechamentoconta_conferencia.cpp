/*
 * Checks, just before a bill is written, that what the dialog charged from still holds.
 * conferirLeituras() runs inside the caller's transaction, locks the table's bill, reads its
 * items, promotion, payments, waivers, people and cashback again and compares each with the value
 * kept since the dialog read it. If all agree, the transaction stays open for the caller's writes;
 * otherwise it is rolled back before the cashier is told. Changed items alone refresh the screen,
 * while other differences or failed reads end the dialog. conferirVoucher() makes the same kind of
 * check for a customer's voucher.
 */
#include "payments/fechamentoconta.h"
#include "ui_fechamentoconta.h"

#include "board/totalmesa.h"
#include "core/dinheiro.h"
#include "core/globais.h"
#include "data/conexao.h"
#include "data/linhaspedido.h"
#include "data/queryutility_mesas.h"
#include "data/queryutility_pagamentos.h"
#include "data/queryutility_vouchers.h"
#include "payments/registro.h"
#include "sales/promocaoconta.h"

#include <QMessageBox>
#include <QSqlDatabase>

namespace {
// The bill's total or lines changed since the dialog read them.
QString textoItens(double antes, double agora)
{
    // Amounts are compared through centavos() rather than as raw doubles. Going from 50 to 62
    // reports added items and from 50 to 38 removed ones; an equal total reaches the last text, as
    // when a line was swapped for another of the same price.
    if (centavos(agora) > centavos(antes))
        return QStringLiteral("Outra estação lançou itens nesta conta: o total passou de R$%1 "
                              "para R$%2.")
            .arg(dinheiro(antes), dinheiro(agora));
    if (centavos(agora) < centavos(antes))
        return QStringLiteral("Itens desta conta foram retirados em outra estação: o total "
                              "passou de R$%1 para R$%2.")
            .arg(dinheiro(antes), dinheiro(agora));
    return QStringLiteral("Os itens desta conta foram mudados em outra estação (o total "
                          "continua R$%1).")
        .arg(dinheiro(agora));
}

QString textoPromocao(double antes, double agora)
{
    return QStringLiteral("A promoção desta conta passou de R$%1 para R$%2.")
        .arg(dinheiro(antes), dinheiro(agora));
}
} // namespace

// Must be called with a transaction open. True means the caller may go on writing in it. titulo
// and naoFeito only shape the messages, so each caller can say what was not done.
bool FechamentoConta::conferirLeituras(const QString &titulo, const QString &naoFeito)
{
    // Only a table's bill is charged from what another station can change meanwhile.
    if (tipoFechamento != TipoFechamento::Mesa)
        return true;
    // Failed reads and differences are collected apart, because a value that could not be read
    // cannot be called changed. Gathering them lets the cashier see everything in one message.
    QStringList naoLidas;
    QStringList mudancas;

    double total = 0;
    // Comes before the other reads so that they are made with the bill already held.
    const QueryUtility::ContaMesa conta =
        QueryUtility::TravarTotalContaMesa(idPedido, idMesa, &total);
    if (conta == QueryUtility::ContaMesa::NaoLida) {
        QSqlDatabase::database().rollback();
        recusarLeitura({QStringLiteral("a conta da mesa")}, titulo, naoFeito);
        reject();
        return false;
    }
    if (conta != QueryUtility::ContaMesa::Aberta) {
        QSqlDatabase::database().rollback();
        qCWarning(lcPagamentos) << titulo << "recusado, pedido" << idPedido << "conta"
                                << int(conta);
        // Held a moment too long: nothing changed that the dialog charges
        // from, so it stays for another try.
        const bool ocupada = conta == QueryUtility::ContaMesa::Ocupada;
        // A busy bill leaves the dialog usable for another try. Any other state turns the button
        // off and rejects.
        QMessageBox::critical(this, titulo,
                              QueryUtility::TextoContaMesa(conta) + QLatin1Char('\n') + naoFeito
                                  + (ocupada ? QStringLiteral(" Tente de novo em instantes.")
                                             : QString()));
        if (!ocupada) {
            listasLidas = false;
            ui->pushButton_fecharconta->setEnabled(false);
            reject();
        }
        return false;
    }

    // What it charges: the lines as the bill now holds them, worth what the
    // order-total rule makes of them (a stored total may have been left
    // behind by a write that did not hold the bill); a bill with no priced
    // line has only its stored total.
    bool ok = false;
    // The line count and signature are kept beside the total, since they reveal a change that
    // leaves the total the same.
    const QueryUtility::ItensConta itens = QueryUtility::LerItensConta(idPedido, &ok);
    bool precosLidos = false;
    int precificadas = 0;
    const double valorLinhas = valorLinhasConta(idPedido, &precosLidos, &precificadas);
    ok = ok && precosLidos;
    // Each line written with what it is worth in what is charged.
    ok = ok && LinhasPedido::regravarValores(idPedido);
    // With a stored total of 80 and three priced lines worth 92, 92 is used; with no priced line,
    // the 80 stands.
    if (precificadas > 0)
        total = valorLinhas;
    // Stays false when a read failed, so the same trouble is not reported both as unread and as
    // changed.
    const bool linhasMudaram = ok
                               && (centavos(total) != centavos(valor)
                                   || itens.linhas != linhasLidas
                                   || itens.assinatura != assinaturaLida);
    if (!ok)
        naoLidas << QStringLiteral("os itens da conta");
    // The promotion as every change works it out; the bill's row takes it
    // (with the bill held) where it still holds another.
    bool promocaoLida = false;
    bool gravadaLida = false;
    const double promocao = promocaoDasLinhas(idPedido, &promocaoLida);
    const double gravada = QueryUtility::LerPromocaoConta(idPedido, &gravadaLida);
    // The row is written only when both reads worked and the amounts differ. A failed write is
    // listed with the failed reads, which refuses the closing.
    if (!promocaoLida || !gravadaLida
        || (centavos(gravada) != centavos(promocao)
            && !QueryUtility::GravarPromocaoConta(idPedido, promocao)))
        naoLidas << QStringLiteral("a promoção da conta");
    // Compared with the promotion the dialog charged, not with the stored one. If the row held 0
    // while the dialog and the new calculation both say 10, the row is corrected and no change is
    // reported.
    const bool promocaoMudou = naoLidas.isEmpty() && centavos(promocao) != centavos(promocaoConta);
    const bool itensMudaram = linhasMudaram || promocaoMudou;

    // Each read sets ok afresh, so one failure does not spoil the next check. If the dialog knew
    // of 30 paid and 50 is now recorded, going on would charge 20 too much.
    const double pago = QueryUtility::LerTotalPagoPedido(idPedido, &ok);
    if (!ok)
        naoLidas << QStringLiteral("o valor já pago da conta");
    else if (centavos(pago) > centavos(antecipado))
        mudancas << QStringLiteral("Outra estação registrou um pagamento nesta conta: o valor já "
                                   "pago passou de R$%1 para R$%2.")
                        .arg(dinheiro(antecipado), dinheiro(pago));
    else if (centavos(pago) < centavos(antecipado))
        mudancas << QStringLiteral("Um pagamento desta conta foi removido em outra estação: o "
                                   "valor já pago passou de R$%1 para R$%2.")
                        .arg(dinheiro(antecipado), dinheiro(pago));

    // Compared with the waiver as it was read, not with semTaxaServico, which is the value the
    // callers write to the table.
    const bool taxa = QueryUtility::LerTaxaServicoMesa(idMesa, &ok);
    if (!ok)
        naoLidas << QStringLiteral("a dispensa da taxa de serviço");
    else if (taxa != taxaDispensadaLida)
        mudancas << (taxa ? QStringLiteral("A taxa de serviço da mesa foi dispensada em outra "
                                           "estação.")
                          : QStringLiteral("A dispensa da taxa de serviço da mesa foi desfeita em "
                                           "outra estação."));

    const bool semCouvertAgora = QueryUtility::LerCouvertMesa(idMesa, &ok);
    if (!ok)
        naoLidas << QStringLiteral("a dispensa do couvert");
    else if (semCouvertAgora != couvertDispensadoLido)
        mudancas << (semCouvertAgora
                         ? QStringLiteral("O couvert da mesa foi dispensado em outra estação.")
                         : QStringLiteral("A dispensa do couvert da mesa foi desfeita em outra "
                                          "estação."));

    // The cover charged is the people's as read at the opening.
    if (gCouvertLigado) {
        // Read only while the cover charge is on, since the number of people matters here through
        // the cover alone.
        const int pessoasAgora = QueryUtility::LerPessoasMesa(idMesa, &ok);
        if (!ok)
            naoLidas << QStringLiteral("o número de pessoas da mesa");
        else if (pessoasAgora != pessoas)
            mudancas << QStringLiteral("O número de pessoas da mesa passou de %1 para %2 em outra "
                                       "estação.")
                            .arg(pessoas)
                            .arg(pessoasAgora);
    }

    // Uses the same day, customer and active settings that gastarCashback() later spends with, so
    // both look at the same credits. A rise refuses the closing as well as a fall.
    const double cashback = QueryUtility::LerValorCashback(cashbackDiasTexto, clientesCashback,
                                                           cashbackAtivoTexto, &ok);
    if (!ok)
        naoLidas << QStringLiteral("o cashback do cliente");
    else if (centavos(cashback) != centavos(valorCashback))
        mudancas << QStringLiteral("O cashback do cliente passou de R$%1 para R$%2 (usado ou "
                                   "lançado em outra estação).")
                        .arg(dinheiro(valorCashback), dinheiro(cashback));

    // Matching values are not the last word: dispensasCobremPago() still decides the result.
    if (naoLidas.isEmpty() && mudancas.isEmpty() && !itensMudaram)
        return dispensasCobremPago(titulo, naoFeito);

    // Nothing written yet: undone before the cashier is told.
    QSqlDatabase::database().rollback();
    qCWarning(lcPagamentos) << "fechamento da mesa recusado, pedido" << idPedido
                            << "não lido:" << naoLidas << "mudou:" << mudancas.size()
                            << "itens:" << itensMudaram;
    // Failed reads take precedence: when there are any, the differences found go to the log but
    // not to the cashier.
    if (!naoLidas.isEmpty()) {
        recusarLeitura(naoLidas, titulo, naoFeito);
    } else if (mudancas.isEmpty()) {
        // Only what is on the bill changed: the dialog stays, charging it as it now is.
        const QString oque = linhasMudaram ? textoItens(valor, total)
                                           : textoPromocao(promocaoConta, promocao);
        // The text above is built first, while valor and promocaoConta still stand for what the
        // cashier had seen. This branch returns without rejecting, so the payment can be chosen
        // again on the refreshed bill.
        mostrarContaAtual(total, itens.linhas, itens.assinatura, promocao);
        QMessageBox::critical(this, titulo,
                              oque + QLatin1Char('\n') + naoFeito
                                  + QStringLiteral(" A tela mostra a conta como está agora: "
                                                   "confira-a e escolha a forma de pagamento "
                                                   "de novo."));
        return false;
    } else {
        // Here the dialog will close, so the item or promotion change joins the other differences,
        // at the top. When both changed, only the item text is shown.
        if (itensMudaram)
            mudancas.prepend(linhasMudaram ? textoItens(valor, total)
                                           : textoPromocao(promocaoConta, promocao));
        // Turned off as well as rejected, because done() can refuse to close while an outcome is
        // pending, and these outdated values must not be charged meanwhile.
        listasLidas = false;
        ui->pushButton_fecharconta->setEnabled(false);
        QMessageBox::critical(this, titulo,
                              mudancas.join(QLatin1Char('\n')) + QLatin1Char('\n') + naoFeito
                                  + QStringLiteral(" Abra a conta de novo."));
    }
    // Reached after failed reads and after differences beyond the items; the item-only case has
    // already returned.
    reject();
    return false;
}

// Looks the voucher up again by idCliente, which must already be set. It does not roll anything
// back, so a caller with a transaction open has to do that itself.
bool FechamentoConta::conferirVoucher()
{
    bool ok = false;
    double atual = 0;
    const int id = QueryUtility::lerVoucherbyId(idCliente, &atual, &ok);
    if (!ok) {
        recusarLeitura({QStringLiteral("o voucher do cliente")});
        reject();
        return false;
    }
    // Both must match: the same voucher with another value is refused, and so is another voucher
    // of equal value.
    if (id == idVoucher && centavos(atual) == centavos(voucherLido))
        return true;
    qCWarning(lcPagamentos) << "voucher" << idVoucher << "mudou ou foi usado";
    listasLidas = false;
    ui->pushButton_fecharconta->setEnabled(false);
    QMessageBox::critical(this, QStringLiteral("Pagamento de Conta"),
                          QStringLiteral("O voucher de R$%1 do cliente foi usado ou mudou em outra "
                                         "estação.\nA conta não foi fechada: nada foi gravado. "
                                         "Feche o pedido de novo.")
                              .arg(dinheiro(voucherLido)));
    reject();
    return false;
}
