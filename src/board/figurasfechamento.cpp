/*
 * Works out how far the declared takings are from the recorded sales, and writes the session's
 * figures as a text message. Cash, card and PIX are each compared alone: a positive result means
 * more was declared than expected, a negative one a shortage. Opening cash, payments and
 * withdrawals enter only the cash side.
 */
#include "board/figurasfechamento.h"

#include "core/dinheiro.h"

#include <QDateTime>

// Online sales are not part of this sum.
double FigurasFechamento::totalVendas() const
{
    return arredondarCentavos(vendaDinheiro + vendaCartao + vendaPix);
}

double FigurasFechamento::resultadoCartao() const
{
    return arredondarCentavos(recebCartao - vendaCartao);
}

double FigurasFechamento::resultadoDinheiro() const
{
    // With 100 at the opening, 500 in cash sales, 50 paid out and 200 withdrawn, the drawer should
    // hold 350; a count of 345 gives -5.
    return arredondarCentavos(recebDinheiro - (vendaDinheiro + abertura - pagamentos - retiradas));
}

double FigurasFechamento::resultadoPix() const
{
    return arredondarCentavos(recebPix - vendaPix);
}

double FigurasFechamento::resultadoFinal() const
{
    // Adds results already rounded to cents and rounds again, since adding doubles can leave a
    // tiny remainder.
    return arredondarCentavos(resultadoCartao() + resultadoDinheiro() + resultadoPix());
}

// The cash expected in the drawer, 350 in the example above; the counted cash plays no part.
double FigurasFechamento::totalDinheiro() const
{
    return arredondarCentavos(abertura + vendaDinheiro - retiradas - pagamentos);
}

QString textoResultadoVendas(const FigurasFechamento &f, const QString &caixa, qint64 horario,
                             const QString &aprovador)
{
    // The seconds are turned into this computer's local time.
    const QString data =
        QDateTime::fromSecsSinceEpoch(horario).toString(QStringLiteral("dd/MM/yy HH:mm"));
    QString texto;
    texto += QStringLiteral("Resultado de vendas: %1\n").arg(caixa);
    texto += QStringLiteral("Data: %1\n").arg(data);
    texto += QStringLiteral("Venda em Cartão: R$%1\n").arg(dinheiro(f.vendaCartao));
    texto += QStringLiteral("Recebimento em Cartão: R$%1\n\n").arg(dinheiro(f.recebCartao));
    texto += QStringLiteral("Troco: R$%1\n").arg(dinheiro(f.abertura));
    texto += QStringLiteral("Venda em Dinheiro: R$%1\n").arg(dinheiro(f.vendaDinheiro));
    texto += QStringLiteral("Retirada em dinheiro: R$%1\n").arg(dinheiro(f.retiradas));
    texto += QStringLiteral("Pagamentos efetuados: R$%1\n").arg(dinheiro(f.pagamentos));
    texto += QStringLiteral("Total em Dinheiro: R$%1\n\n").arg(dinheiro(f.totalDinheiro()));
    // Expected cash plus the card amount declared, not the card amount sold.
    texto += QStringLiteral("Total no caixa: R$%1\n\n")
                 .arg(dinheiro(f.totalDinheiro() + f.recebCartao));
    texto += QStringLiteral("Venda Online: R$%1\n\n").arg(dinheiro(f.vendaOnline));
    texto += QStringLiteral("Vendas (Cartão Dinheiro Online)\n");
    texto += QStringLiteral("Total: R$%1\n\n")
                 .arg(dinheiro(f.vendaDinheiro + f.vendaCartao + f.vendaOnline));
    texto += QStringLiteral("Descontos: R$%1\n").arg(dinheiro(f.descontos));
    texto += QStringLiteral("Vouchers: R$%1\n\n").arg(dinheiro(f.vouchers));
    texto += QStringLiteral("Resultado do dia:\n");
    texto += QStringLiteral("Resultado em Dinheiro: R$%1\n").arg(dinheiro(f.resultadoDinheiro()));
    texto += QStringLiteral("Resultado em Cartão: R$%1\n").arg(dinheiro(f.resultadoCartao()));
    // Includes the PIX difference, so it can differ from the sum of the two lines above it.
    texto += QStringLiteral("Resultado final: R$%1\n").arg(dinheiro(f.resultadoFinal()));
    texto += QStringLiteral("\nAprovado por %1").arg(aprovador);
    return texto;
}
