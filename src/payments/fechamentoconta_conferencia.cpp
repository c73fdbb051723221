#include "payments/fechamentoconta.h"
#include "ui_fechamentoconta.h"

#include "core/dinheiro.h"
#include "data/conexao.h"
#include "data/queryutility_mesas.h"
#include "data/queryutility_pagamentos.h"
#include "data/queryutility_vouchers.h"
#include "payments/registro.h"

#include <QMessageBox>
#include <QSqlDatabase>

namespace {
// What the bill held is, when no write may be made on it.
QString textoConta(QueryUtility::ContaMesa conta)
{
    switch (conta) {
    case QueryUtility::ContaMesa::Fechada:
        return QStringLiteral("A conta desta mesa já foi fechada em outra estação.");
    case QueryUtility::ContaMesa::Cancelada:
        return QStringLiteral("A conta desta mesa foi cancelada em outra estação.");
    case QueryUtility::ContaMesa::Apagada:
        return QStringLiteral("A conta desta mesa foi apagada ou passada para outra mesa em "
                              "outra estação.");
    case QueryUtility::ContaMesa::Ocupada:
        if (Conexao::sessaoPresa())
            return QStringLiteral("Esta conta está presa pela gravação interrompida desta "
                                  "estação (a conexão com o banco de dados caiu no meio dela): o "
                                  "servidor a libera assim que responder de novo, ou em até %1.")
                .arg(Conexao::prazoSessaoPresa());
        return QStringLiteral("Outra estação está fechando esta conta (ou gravando nela) e não "
                              "a liberou a tempo.");
    default:
        return QString();
    }
}
} // namespace

bool FechamentoConta::conferirLeituras(const QString &titulo, const QString &naoFeito)
{
    // Only a table's bill is charged from what another station can change meanwhile.
    if (tipoFechamento != TipoFechamento::Mesa)
        return true;
    QStringList naoLidas;
    QStringList mudancas;

    const QueryUtility::ContaMesa conta = QueryUtility::TravarContaMesa(idPedido, idMesa);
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
        QMessageBox::critical(this, titulo,
                              textoConta(conta) + QLatin1Char('\n') + naoFeito
                                  + (ocupada ? QStringLiteral(" Tente de novo em instantes.")
                                             : QString()));
        if (!ocupada) {
            listasLidas = false;
            ui->pushButton_fecharconta->setEnabled(false);
            reject();
        }
        return false;
    }

    bool ok = false;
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

    const double cashback = QueryUtility::LerValorCashback(cashbackDiasTexto, clientesCashback,
                                                           cashbackAtivoTexto, &ok);
    if (!ok)
        naoLidas << QStringLiteral("o cashback do cliente");
    else if (centavos(cashback) != centavos(valorCashback))
        mudancas << QStringLiteral("O cashback do cliente passou de R$%1 para R$%2 (usado ou "
                                   "lançado em outra estação).")
                        .arg(dinheiro(valorCashback), dinheiro(cashback));

    if (naoLidas.isEmpty() && mudancas.isEmpty())
        return true;

    // Nothing written yet: undone before the cashier is told.
    QSqlDatabase::database().rollback();
    qCWarning(lcPagamentos) << "fechamento da mesa recusado, pedido" << idPedido
                            << "não lido:" << naoLidas << "mudou:" << mudancas.size();
    if (!naoLidas.isEmpty()) {
        recusarLeitura(naoLidas, titulo, naoFeito);
    } else {
        listasLidas = false;
        ui->pushButton_fecharconta->setEnabled(false);
        QMessageBox::critical(this, titulo,
                              mudancas.join(QLatin1Char('\n')) + QLatin1Char('\n') + naoFeito
                                  + QStringLiteral(" Abra a conta de novo."));
    }
    reject();
    return false;
}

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
