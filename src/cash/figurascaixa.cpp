/*
 * Derives the balances of a cash session from its raw figures and writes the daily report text.
 * Each balance is rounded to cents, and later ones build on earlier rounded ones. Nothing is
 * stored, so a result is only as fresh as the figures it was given.
 */
#include "cash/figurascaixa.h"

#include "core/dinheiro.h"

double FigurasCaixa::subtotal() const
{
    return arredondarCentavos(double(abertura) + vendaDinheiro + vendaCartao + vendaPix);
}

// With opening 100, cash 250, card 400, PIX 50, payments 30 and withdrawals 50, the subtotal is
// 800 and this gives 720.
double FigurasCaixa::total() const
{
    return arredondarCentavos(subtotal() - pagamentos - retiradas);
}

double FigurasCaixa::saldoParcial() const
{
    return arredondarCentavos(total() + trocoEntregadores + ticketEntregadores);
}

// Payments and withdrawals are taken wholly from cash: with the same figures, 100 + 250 - 30 - 50
// = 270.
double FigurasCaixa::dinheiroEsperado() const
{
    return arredondarCentavos(double(abertura) + vendaDinheiro - pagamentos - retiradas);
}

// Negative means cash is short: 265 counted against 270 expected gives -5.
double FigurasCaixa::saldoDinheiro() const
{
    return arredondarCentavos(contadoDinheiro - dinheiroEsperado());
}

double FigurasCaixa::saldoCartao() const
{
    return arredondarCentavos(double(contadoCartao) - vendaCartao);
}

double FigurasCaixa::saldoPix() const
{
    return arredondarCentavos(double(contadoPix) - vendaPix);
}

// Differences offset each other: 5 short in cash and 5 over in card give 0.
double FigurasCaixa::resultado() const
{
    return arredondarCentavos(saldoDinheiro() + saldoCartao() + saldoPix());
}

QString textoDiario(const FigurasCaixa &f, const QString &nomeCaixa, const QDateTime &assinatura,
                    double recebidoCartao)
{
    const double especie = f.dinheiroEsperado();
    QString t;
    t += QStringLiteral("Resultado de vendas: %1\n").arg(nomeCaixa);
    t += QStringLiteral("Data: %1\n\n").arg(assinatura.toString(QStringLiteral("dd/MM/yy HH:mm")));
    t += QStringLiteral("Venda em Cartão: R$%1\n").arg(dinheiro(f.vendaCartao));
    t += QStringLiteral("Recebimento em Cartão: R$%1\n\n").arg(dinheiro(recebidoCartao));
    t += QStringLiteral("Recebimento em PIX: R$%1\n\n").arg(dinheiro(f.vendaPix));
    t += QStringLiteral("Troco: R$%1\n").arg(dinheiro(f.abertura));
    t += QStringLiteral("Venda em Dinheiro: R$%1\n").arg(dinheiro(f.vendaDinheiro));
    t += QStringLiteral("Retirada em dinheiro: R$%1\n").arg(dinheiro(f.retiradas));
    t += QStringLiteral("Pagamentos efetuados: R$%1\n").arg(dinheiro(f.pagamentos));
    t += QStringLiteral("Total em Dinheiro: R$%1\n\n").arg(dinheiro(especie));
    t += QStringLiteral("Total no caixa: R$%1\n\n")
             .arg(dinheiro(especie + f.vendaCartao + f.vendaPix));
    // Sales alone, without opening, payments or withdrawals: 700 in that example, against 720 for
    // "Total no caixa".
    t += QStringLiteral("Vendas (Cartão Dinheiro Pix)\n");
    t += QStringLiteral("Total: R$%1\n\n")
             .arg(dinheiro(double(f.vendaCartao) + f.vendaDinheiro + f.vendaPix));
    t += QStringLiteral("Descontos: R$%1\n").arg(dinheiro(f.descontos));
    t += QStringLiteral("Vouchers: R$%1\n\n").arg(dinheiro(f.vouchers));
    return t;
}
