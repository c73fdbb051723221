#include "cash/figurascaixa.h"

#include <QtMath>

namespace {
double centavos(double valor)
{
    return double(qRound64(valor * 100)) / 100;
}
}

double FigurasCaixa::subtotal() const
{
    return centavos(double(abertura) + vendaDinheiro + vendaCartao + vendaPix);
}

double FigurasCaixa::total() const
{
    return centavos(subtotal() - pagamentos - retiradas);
}

double FigurasCaixa::saldoParcial() const
{
    return centavos(total() + trocoEntregadores + ticketEntregadores);
}

double FigurasCaixa::dinheiroEsperado() const
{
    return centavos(double(abertura) + vendaDinheiro - pagamentos - retiradas);
}

double FigurasCaixa::saldoDinheiro() const
{
    return centavos(contadoDinheiro - dinheiroEsperado());
}

double FigurasCaixa::saldoCartao() const
{
    return centavos(double(contadoCartao) - vendaCartao);
}

double FigurasCaixa::saldoPix() const
{
    return centavos(double(contadoPix) - vendaPix);
}

double FigurasCaixa::resultado() const
{
    return centavos(saldoDinheiro() + saldoCartao() + saldoPix());
}

QString valorCaixa(double valor)
{
    const double arredondado = centavos(valor);
    // No "-0.00".
    return QString::number(arredondado == 0 ? 0.0 : arredondado, 'f', 2);
}

QString textoDiario(const FigurasCaixa &f, const QString &nomeCaixa, const QDateTime &assinatura,
                    float recebidoCartao)
{
    const double dinheiro = f.dinheiroEsperado();
    QString t;
    t += QStringLiteral("Resultado de vendas: %1\n").arg(nomeCaixa);
    t += QStringLiteral("Data: %1\n\n").arg(assinatura.toString(QStringLiteral("dd/MM/yy HH:mm")));
    t += QStringLiteral("Venda em Cartão: R$%1\n").arg(valorCaixa(f.vendaCartao));
    t += QStringLiteral("Recebimento em Cartão: R$%1\n\n").arg(valorCaixa(recebidoCartao));
    t += QStringLiteral("Recebimento em PIX: R$%1\n\n").arg(valorCaixa(f.vendaPix));
    t += QStringLiteral("Troco: R$%1\n").arg(valorCaixa(f.abertura));
    t += QStringLiteral("Venda em Dinheiro: R$%1\n").arg(valorCaixa(f.vendaDinheiro));
    t += QStringLiteral("Retirada em dinheiro: R$%1\n").arg(valorCaixa(f.retiradas));
    t += QStringLiteral("Pagamentos efetuados: R$%1\n").arg(valorCaixa(f.pagamentos));
    t += QStringLiteral("Total em Dinheiro: R$%1\n\n").arg(valorCaixa(dinheiro));
    t += QStringLiteral("Total no caixa: R$%1\n\n")
             .arg(valorCaixa(dinheiro + f.vendaCartao + f.vendaPix));
    t += QStringLiteral("Vendas (Cartão Dinheiro Pix)\n");
    t += QStringLiteral("Total: R$%1\n\n")
             .arg(valorCaixa(double(f.vendaCartao) + f.vendaDinheiro + f.vendaPix));
    t += QStringLiteral("Descontos: R$%1\n").arg(valorCaixa(f.descontos));
    t += QStringLiteral("Vouchers: R$%1\n\n").arg(valorCaixa(f.vouchers));
    return t;
}
