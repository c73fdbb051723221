/*
 * Rereads the bill's line count and signature, and moves the open dialog onto a new total,
 * dropping the discount, coupon and payment entered for the old one.
 */
#include "payments/fechamentoconta.h"
#include "ui_fechamentoconta.h"

#include "core/dinheiro.h"
#include "data/queryutility_mesas.h"

bool FechamentoConta::lerItensConta()
{
    bool ok = false;
    const QueryUtility::ItensConta itens = QueryUtility::LerItensConta(idPedido, &ok);
    linhasLidas = itens.linhas;
    assinaturaLida = itens.assinatura;
    return ok;
}

void FechamentoConta::mostrarContaAtual(double total, int linhas, qint64 assinatura,
                                        double promocao)
{
    valor = total;
    // The promotion is held inside voucher, so the old one comes out before the new goes in: 15
    // with promotion 5, now 8, gives 18.
    voucher = qMax(0.0, voucher - promocaoConta) + promocao;
    promocaoConta = promocao;
    linhasLidas = linhas;
    assinaturaLida = assinatura;
    servico = taxaServico > 0 ? valorPercentual(valor, taxaServico) : 0;
    if (semTaxaServico != 0)
        servicoDispensado = servico;
    // A discount typed here was worked out on the old total.
    percentual = 0;
    desconto = descontoAbertura;
    ui->lineEdit_cupom->clear();
    // So was the payment: its kind is chosen again.
    limparPagamentos();
    numFormaPagto = 0;
    modoPagto = 0;
    valorPagamento = 0;
    descricaoPagto.clear();
    // setCurrentIndex does not emit activated, so the payment fields are reset by hand above.
    ui->comboBox_modopagamento->setCurrentIndex(0);
    ui->label_modopagto->clear();
    AtualizaValores();
}
