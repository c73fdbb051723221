#include "board/figurasfechamento.h"

#include <QDateTime>

#include <cmath>

namespace {

// Rounded to cents; a negative zero becomes zero.
double centavos(double valor)
{
    return std::round(valor * 100.0) / 100.0 + 0.0;
}

} // namespace

double FigurasFechamento::totalVendas() const
{
    return centavos(vendaDinheiro + vendaCartao + vendaPix);
}

double FigurasFechamento::resultadoCartao() const
{
    return centavos(recebCartao - vendaCartao);
}

double FigurasFechamento::resultadoDinheiro() const
{
    return centavos(recebDinheiro - (vendaDinheiro + abertura - pagamentos - retiradas));
}

double FigurasFechamento::resultadoPix() const
{
    return centavos(recebPix - vendaPix);
}

double FigurasFechamento::resultadoFinal() const
{
    return centavos(resultadoCartao() + resultadoDinheiro() + resultadoPix());
}

double FigurasFechamento::totalDinheiro() const
{
    return centavos(abertura + vendaDinheiro - retiradas - pagamentos);
}

QString valorFechamento(double valor)
{
    return QString::number(centavos(valor), 'f', 2);
}

QString textoResultadoVendas(const FigurasFechamento &f, const QString &caixa, qint64 horario,
                             const QString &aprovador)
{
    const QString data =
        QDateTime::fromSecsSinceEpoch(horario).toString(QStringLiteral("dd/MM/yy HH:mm"));
    QString texto;
    texto += QStringLiteral("Resultado de vendas: %1\n").arg(caixa);
    texto += QStringLiteral("Data: %1\n").arg(data);
    texto += QStringLiteral("Venda em Cartão: R$%1\n").arg(valorFechamento(f.vendaCartao));
    texto += QStringLiteral("Recebimento em Cartão: R$%1\n\n").arg(valorFechamento(f.recebCartao));
    texto += QStringLiteral("Troco: R$%1\n").arg(valorFechamento(f.abertura));
    texto += QStringLiteral("Venda em Dinheiro: R$%1\n").arg(valorFechamento(f.vendaDinheiro));
    texto += QStringLiteral("Retirada em dinheiro: R$%1\n").arg(valorFechamento(f.retiradas));
    texto += QStringLiteral("Pagamentos efetuados: R$%1\n").arg(valorFechamento(f.pagamentos));
    texto += QStringLiteral("Total em Dinheiro: R$%1\n\n").arg(valorFechamento(f.totalDinheiro()));
    texto += QStringLiteral("Total no caixa: R$%1\n\n")
                 .arg(valorFechamento(f.totalDinheiro() + f.recebCartao));
    texto += QStringLiteral("Venda Online: R$%1\n\n").arg(valorFechamento(f.vendaOnline));
    texto += QStringLiteral("Vendas (Cartão Dinheiro Online)\n");
    texto += QStringLiteral("Total: R$%1\n\n")
                 .arg(valorFechamento(f.vendaDinheiro + f.vendaCartao + f.vendaOnline));
    texto += QStringLiteral("Descontos: R$%1\n").arg(valorFechamento(f.descontos));
    texto += QStringLiteral("Vouchers: R$%1\n\n").arg(valorFechamento(f.vouchers));
    texto += QStringLiteral("Resultado do dia:\n");
    texto += QStringLiteral("Resultado em Dinheiro: R$%1\n").arg(valorFechamento(f.resultadoDinheiro()));
    texto += QStringLiteral("Resultado em Cartão: R$%1\n").arg(valorFechamento(f.resultadoCartao()));
    texto += QStringLiteral("Resultado final: R$%1\n").arg(valorFechamento(f.resultadoFinal()));
    texto += QStringLiteral("\nAprovado por %1").arg(aprovador);
    return texto;
}
