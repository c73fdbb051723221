// "F3 Pagamento Parcial": money taken on a table's open bill. It is written
// with the bill held and checked (conferirLeituras), with the waivers it was
// computed with, and ends as a sale's save does (ConclusaoVenda): a commit
// whose answer was lost is an unknown outcome, checked at each tick until
// the server tells, and the same payment is refused meanwhile.

#include "payments/fechamentoconta.h"
#include "ui_fechamentoconta.h"

#include "core/dinheiro.h"
#include "core/globais.h"
#include "core/relogio.h"
#include "data/conexao.h"
#include "data/queryutility_mesas.h"
#include "data/queryutility_pagamentos.h"
#include "data/queryutility_pedidos.h"
#include "fiscal/conclusaovenda.h"
#include "fiscal/verificacaopendente.h"
#include "payments/registro.h"
#include "widgets/keypad.h"

#include <QMessageBox>
#include <QSqlDatabase>

namespace {
const QString kTitulo = QStringLiteral("Pagamento Parcial");
}

void FechamentoConta::on_pushButton_pagtoParcial_clicked()
{
    if (parcialIncerto() || contaIncerta())
        return;
    if (gTipoLoja == 1) {
        QMessageBox::critical(this, QStringLiteral("Erro"),
                              QStringLiteral("Válido somente para Alimentação"));
        return;
    }
    if (ui->comboBox_modopagamento->currentData().toInt() == 0 && comEntrada) {
        QMessageBox::critical(this, kTitulo, QStringLiteral("Favor Selecionar modo de pagamento!"));
        return;
    }
    if (tipoFechamento != TipoFechamento::Mesa) {
        QMessageBox::critical(this, kTitulo, QStringLiteral("Válido somente para mesas!"));
        return;
    }
    const double parcial = lerValor(0);
    if (parcial == 0)   // keypad closed without a value: no payment of 0
        return;
    // Below what is still due (the bill with its fee and cover, less what
    // comes off and earlier payments): the payments never pass the bill.
    if (centavos(parcial) >= centavos(totalPagar)) {
        QMessageBox::critical(this, kTitulo, QStringLiteral("Valor superior ou igual ao restante!"));
        return;
    }
    // Lists of its own: the dialog's payment lists stay those of the closing,
    // which a refused or unknown partial payment leaves the cashier to press.
    const QVariantList valores{parcial}, trocos{0.0}, modos{modoPagto},
        bandeiras{modoPagto == 2 ? bandeira : 0},
        caixas{gIdUsuario}, datas{Relogio::agoraSegundos()};

    QSqlDatabase db = QSqlDatabase::database();
    const bool iniciada = db.transaction();
    if (iniciada
        && !conferirLeituras(kTitulo, QStringLiteral("O pagamento parcial não foi gravado.")))
        return;
    // The waivers, the discount and the voucher it was computed with stay
    // with the bill: it is never worth less than was paid on it.
    const bool ok = iniciada
                    && QueryUtility::GravaFormaPagto(login, idPedido, 1, valores, trocos, modos,
                                                     bandeiras, caixas, datas)
                    && QueryUtility::GravarDispensasMesa(idMesa, semTaxaServico, semCouvert)
                    && QueryUtility::GravarAbatimentosConta(idPedido, descontoNaConta(), getVoucher());
    auto falhou = [this]() {
        QMessageBox::critical(this, kTitulo, Conexao::mensagemFalhaGravacao());
    };
    if (!ok) {
        db.rollback();
        falhou();
        return;
    }
    auto conclusao = std::make_shared<ConclusaoVenda>();
    switch (conclusao->concluir(idPedido, ConclusaoVenda::Emissao())) {
    case ConclusaoVenda::Gravada:
        parcialGravado();
        return;
    case ConclusaoVenda::Recusada:
        qCWarning(lcPagamentos) << "pagamento parcial desfeito, pedido" << idPedido;
        falhou();
        return;
    case ConclusaoVenda::Incerta:
        break;
    }
    qCWarning(lcPagamentos) << "pagamento parcial com resultado incerto, pedido" << idPedido
                            << "tentativa" << conclusao->chave();
    valorParcialPendente = parcial;
    if (!parcialPendente) {
        parcialPendente = new VerificacaoPendente(this);
        connect(parcialPendente, &VerificacaoPendente::resolvida, this,
                [this](ConclusaoVenda::Verificacao v) { parcialResolvido(v); });
    }
    parcialPendente->iniciar(conclusao);
    QMessageBox::information(this, kTitulo,
                             QStringLiteral("A conexão com o banco de dados caiu enquanto o "
                                            "pagamento parcial de R$%1 era gravado: verificando "
                                            "se ele foi gravado, aguarde a resposta.")
                                 .arg(dinheiro(parcial)));
}

void FechamentoConta::parcialGravado()
{
    // Not closed: the table stays open and its next opening counts the payment.
    agendarFechamento();
}

bool FechamentoConta::parcialIncerto()
{
    if (!parcialPendente || !parcialPendente->pendente())
        return false;
    QMessageBox::information(this, kTitulo,
                             QStringLiteral("Ainda não se sabe se o pagamento parcial de R$%1 "
                                            "foi gravado: aguarde a resposta do banco de dados.")
                                 .arg(dinheiro(valorParcialPendente)));
    return true;
}

void FechamentoConta::parcialResolvido(int verificacao)
{
    if (verificacao == ConclusaoVenda::Salva) {
        qCInfo(lcPagamentos) << "pagamento parcial gravado, pedido" << idPedido;
        QMessageBox::information(this, kTitulo,
                                 QStringLiteral("O pagamento parcial de R$%1 foi gravado.")
                                     .arg(dinheiro(valorParcialPendente)));
        parcialGravado();
        return;
    }
    qCWarning(lcPagamentos) << "pagamento parcial não gravado, pedido" << idPedido;
    QMessageBox::critical(this, kTitulo,
                          QStringLiteral("O pagamento parcial de R$%1 não foi gravado: "
                                         "registre-o de novo.")
                              .arg(dinheiro(valorParcialPendente)));
}
