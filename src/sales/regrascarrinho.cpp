/*
 * Computes cart totals, promotion discounts and the free-delivery window purely from the values
 * passed in, including the time. Neighbouring main rows (tipomenu 1) with the same hora are the
 * flavours of one item and are priced once, on the row iniciaGrupo picks out. For launched lines,
 * descontoPromocoesLancadas filters by promocaoVigente and leaves the price formula to
 * descontoPromocoes.
 */
#include "sales/regrascarrinho.h"

#include "core/dinheiro.h"
#include "data/diasemana.h"

#include <QHash>

#include <algorithm>
#include <cmath>

GrupoSabores grupoSabores(const QVector<LinhaCarrinho> &linhas, int inicio)
{
    GrupoSabores g;
    if (inicio < 0 || inicio >= linhas.size())
        return g;
    const qint64 chave = linhas.at(inicio).hora;
    for (int i = inicio; i < linhas.size(); ++i) {
        const LinhaCarrinho &l = linhas.at(i);
        if (l.tipomenu != 1 || l.hora != chave)
            break;
        // The first row sets the maximum whatever its price; later ones only raise it.
        if (g.quantidade == 0 || l.preco > g.maior)
            g.maior = l.preco;
        g.soma += l.preco;
        ++g.quantidade;
    }
    return g;
}

bool iniciaGrupo(const QVector<LinhaCarrinho> &linhas, int i)
{
    if (linhas.at(i).tipomenu != 1)
        return false;
    // The key of the group in course is that of the last main line before.
    for (int j = i - 1; j >= 0; --j)
        if (linhas.at(j).tipomenu == 1)
            return linhas.at(j).hora != linhas.at(i).hora;
    return true;
}

double totalCarrinho(const QVector<LinhaCarrinho> &linhas, bool media)
{
    // Each item and each other row rounded to the cent as its lines are
    // written: the sale's total is the sum of its lines.
    SomaDinheiro total;
    for (int i = 0; i < linhas.size(); ++i) {
        const LinhaCarrinho &l = linhas.at(i);
        if (l.tipomenu == 1) {
            if (!iniciaGrupo(linhas, i))
                continue;
            const GrupoSabores g = grupoSabores(linhas, i);
            // With flavours at 30 and 40, averaging passes the sum 70 with divisor 2; otherwise
            // the dearest, 40, is charged.
            total += media && g.quantidade > 0 ? valorLinha(g.soma, l.qde, g.quantidade)
                                               : valorLinha(g.maior, l.qde, 1);
        } else {
            total += valorLinha(l.preco, l.qde, 1);
        }
    }
    return total.total();
}

double descontoPromocoes(const QVector<LinhaPromocao> &linhas,
                         const QVector<PromocaoQuantidade> &promocoes, const QTime &hora,
                         bool *aplicou)
{
    double cheio = 0;
    double promovido = 0;
    bool algum = false;
    for (const LinhaPromocao &l : linhas) {
        // Only whole units count: 2.9 is taken as 2 in both sums, so the fraction does not affect
        // the discount.
        const double q = std::trunc(l.quantidade);
        const double valor = q * l.preco;
        double menor = valor;
        for (const PromocaoQuantidade &p : promocoes) {
            if (p.idPreco != l.idPreco || p.nitens <= 0 || q < p.nitens)
                continue;
            if (hora < p.inicio || hora > p.fim)
                continue;
            // The first nitens - 1 units stay at full price and the rest get the promotion's. With
            // nitens 3, prices 10 and 6, and 5 units: 3 * 6 + 2 * 10 = 38 instead of 50, a
            // discount of 12.
            const double v = (q - p.nitens + 1) * p.preco + (p.nitens - 1) * l.preco;
            // Rules do not add up: the cheapest result wins, and one dearer than the full price
            // changes nothing, though it still sets algum.
            menor = std::min(menor, v);
            algum = true;
        }
        cheio += valor;
        promovido += menor;
    }
    if (aplicou)
        *aplicou = algum;
    return cheio - promovido;
}

bool promocaoVigente(const PromocaoQuantidade &p, const QDateTime &momento)
{
    // An invalid de or ate leaves that side of the date range open; an invalid moment never
    // qualifies.
    if (!momento.isValid() || (p.de.isValid() && momento < p.de)
        || (p.ate.isValid() && momento > p.ate))
        return false;
    const QTime hora = momento.time();
    return (p.dias & bitDiaSemana(momento.date())) != 0 && hora >= p.inicio && hora <= p.fim;
}

double descontoPromocoesLancadas(const QVector<LinhaLancada> &linhas,
                                 const QVector<PromocaoQuantidade> &promocoes)
{
    QHash<int, double> porPreco;
    for (const PromocaoQuantidade &p : promocoes) {
        LinhaPromocao naJanela;
        naJanela.idPreco = p.idPreco;
        for (const LinhaLancada &l : linhas) {
            if (l.idPreco != p.idPreco || !promocaoVigente(p, l.lancamento))
                continue;
            // Eligible units are pooled across lines and launches, so 2 from one and 1 from
            // another reach a minimum of 3. The highest price among them stands for all.
            naJanela.quantidade += l.quantidade;
            naJanela.preco = std::max(naJanela.preco, l.preco);
        }
        // The window was applied line by line.
        PromocaoQuantidade diaInteiro = p;
        // Opened to the whole day because descontoPromocoes tests the hour again, and the 00:00
        // passed to it must fall inside.
        diaInteiro.inicio = QTime(0, 0);
        diaInteiro.fim = QTime(23, 59, 59, 999);
        const double d = descontoPromocoes({naJanela}, {diaInteiro}, diaInteiro.inicio, nullptr);
        // Several rules on one price keep only the best: 12 and 9 give 12. Different prices are
        // summed afterwards.
        porPreco[p.idPreco] = std::max(porPreco.value(p.idPreco), d);
    }
    double desconto = 0;
    for (double d : qAsConst(porPreco))
        desconto += d;
    return desconto;
}

bool entregaGratisVigente(const QDateTime &inicio, const QDateTime &fim, int mascara,
                          const QDateTime &agora)
{
    if (!inicio.isValid() || !fim.isValid())
        return false;
    const QDate hoje = agora.date();
    const QTime hora = agora.time();
    // Qt numbers Monday 1 to Sunday 7, so Monday is bit value 1 and Sunday 64.
    const int bit = 1 << (hoje.dayOfWeek() - 1);
    // Dates and hours are tested apart, ends included: from the 1st at 18:00 to the 5th at 22:00,
    // the 3rd at 19:00 qualifies but noon does not.
    return hoje >= inicio.date() && hoje <= fim.date() && hora >= inicio.time()
           && hora <= fim.time() && (mascara & bit) != 0;
}
