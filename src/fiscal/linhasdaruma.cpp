/*
 * Turns the rows of the items model into one priced line per coupon item. linhasDaruma() gathers
 * each line's flavours and extras into a fraction, and the methods of LinhaDaruma turn that
 * fraction into cents. Nothing is rounded while the fraction is built, so each result is rounded
 * once, from the exact price.
 */
#include "fiscal/linhasdaruma.h"

#include "core/dinheiro.h"
#include "core/globais.h"
#include "data/configtags.h"
#include "fiscal/documentocfe.h"
#include "fiscal/documentocfe_apoio.h"

using namespace DocumentoCfeApoio;

namespace {


// a / b rounded half away from zero, wide enough for rates x amounts.
qint64 dividirLargo(__int128 a, __int128 b)
{
    // Needs b above zero. With b = 2, 5 gives (5 + 1) / 2 = 3 and -5 gives -3.
    const __int128 meio = b / 2;
    return qint64(a >= 0 ? (a + meio) / b : -((-a + meio) / b));
}

} // namespace

qint64 LinhaDaruma::unitarioCentavos() const
{
    return dividir(numerador, denominador);
}

qint64 LinhaDaruma::impostoCentavos(const QVariant &federal, const QVariant &estadual,
                                    const QVariant &municipal) const
{
    // Rates in ten-thousandths of a percent.
    const qint64 taxas = escala(federal, 10000) + escala(estadual, 10000) + escala(municipal, 10000);
    const __int128 valor = __int128(numerador) * quantidade * taxas;
    // Undoes the scales: quantity 10000, rate 10000, percent 100. Two units (20000) at 1000 cents
    // with 10% (100000) give 2e12 / 1e10 = 200 cents.
    return dividirLargo(valor, __int128(denominador) * 10000 * 10000 * 100);
}

QVector<LinhaDaruma> linhasDaruma(const QAbstractItemModel *itens)
{
    QVector<LinhaDaruma> linhas;
    for (const ItemCupom &item : DocumentoCfe::itensCupom(itens)) {
        qint64 soma = 0, maior = 0, extras = 0, fracao = 1;
        bool primeiro = true;
        // Every row of the line's time value, as the CF-e builders read it.
        for (int i = 0; i < itens->rowCount(); ++i) {
            // A line's rows share its time value; the others belong to other lines.
            if (valor(itens, i, CHora).toLongLong() != item.hora)
                continue;
            const qint64 preco = centavos(valor(itens, i, CPreco));
            if (valor(itens, i, CTipoMenu).toInt() != 1) {
                extras += preco;
                continue;
            }
            const int f = valor(itens, i, CFracao).toInt();
            // A missing or zero fraction counts as 1, so the denominator is never zero.
            fracao = f > 0 ? f : 1;
            soma += preco;
            if (primeiro || preco > maior)
                maior = preco;
            // Lets the first flavour set maior even when its price is not above the initial 0.
            primeiro = false;
        }
        LinhaDaruma l;
        l.linha = item.linha;
        l.quantidade = item.quantidade;
        if (gLojaConfig & LojaConfig::saborMedia) {
            // Extras are multiplied by the fraction because the whole sum is divided by it later.
            // Flavours of 3000 and 4000 with fraction 2 and an extra of 500 give 8000 / 2 = 4000;
            // by the dearest flavour it is 4500.
            l.numerador = soma + extras * fracao;
            l.denominador = fracao;
        } else {
            l.numerador = maior + extras;
        }
        linhas.append(l);
    }
    return linhas;
}

QString quatroCasas(const QVariant &numero)
{
    return decimalCfe(escala(numero, 10000), 4);
}
