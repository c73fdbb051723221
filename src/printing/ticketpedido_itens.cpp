/*
 * Turns the order's rows into the item lines of a ticket and adds up their worth. lerLinhasTicket
 * copies the model into LinhaTicket values; imprimirItensTicket walks c.linhas in order, treats
 * consecutive lines with one chave as a group and folds later groups that repeat an earlier one
 * into it. Worths are computed in cents before the first line prints, and their sum goes to
 * c.somaItens. c.linhas must therefore be filled before imprimirItensTicket runs. itensIguais and
 * the cached comparison used while printing share one function, so they agree.
 */
#include "ticketpedido.h"

#include "core/dinheiro.h"
#include "core/globais.h"
#include "core/texto.h"
#include "core/valorlinhas.h"
#include "data/configtags.h"

#include <QSet>
#include <QSqlRecord>

#include <algorithm>

namespace {

// Lines of each group, by key, in model order.
using Grupos = QHash<qint64, QVector<int>>;

// Row indices are appended in ascending order, so the matching in iguais tries the earliest free
// row first.
Grupos agrupar(const QVector<LinhaTicket> &linhas)
{
    Grupos grupos;
    for (int i = 0; i < linhas.size(); ++i)
        grupos[linhas.at(i).chave].append(i);
    return grupos;
}

// Groups of different size leave pares at 0, which a non-empty `a` never equals. Only rows of `b`
// below the row of `a` count, so the argument order matters: with `a` at row 0 and `b` at row 1,
// (a, b) can be true while (b, a) is false.
bool iguais(qint64 a, qint64 b, const QVector<LinhaTicket> &linhas, const Grupos &grupos)
{
    const QVector<int> linhasA = grupos.value(a);
    const QVector<int> linhasB = grupos.value(b);
    int pares = 0;
    if (linhasA.size() == linhasB.size()) {
        for (int r : linhasA) {
            const LinhaTicket &x = linhas.at(r);
            for (int s : linhasB) {
                if (s <= r)
                    continue;
                const LinhaTicket &y = linhas.at(s);
                if (x.idPreco == y.idPreco && x.obs == y.obs && x.precoTexto == y.precoTexto)
                    ++pares;
            }
        }
    }
    if (pares != linhasA.size())
        return false;
    // Every line of one matched by its own line of the other: three thirds of
    // one flavour are not a pizza that has one of them.
    QVector<int> livres = linhasB;
    // The pair count alone is not enough: `a` with X and Y against `b` with X twice makes two
    // pairs for two lines. Here X takes one row of `b`, Y finds none, and the groups differ. Each
    // matched row leaves `livres` so that it cannot serve twice.
    for (int r : linhasA) {
        const LinhaTicket &x = linhas.at(r);
        const auto par = std::find_if(livres.begin(), livres.end(), [&](int s) {
            const LinhaTicket &y = linhas.at(s);
            return s > r && x.idPreco == y.idPreco && x.obs == y.obs && x.precoTexto == y.precoTexto;
        });
        if (par == livres.end())
            return false;
        livres.erase(par);
    }
    return true;
}

// itensIguais over one ticket, each pair of groups compared once.
class ComparadorGrupos
{
public:
    // Keeps a reference to the lines and indices into them: the vector must outlive this object
    // and must not change while it is used.
    explicit ComparadorGrupos(const QVector<LinhaTicket> &linhas)
        : m_linhas(linhas), m_grupos(agrupar(linhas)) {}
    bool iguais(qint64 a, qint64 b)
    {
        // The key keeps the order of the two groups, because swapping them can change the answer.
        const QPair<qint64, qint64> par(a, b);
        auto it = m_cache.constFind(par);
        if (it != m_cache.constEnd())
            return it.value();
        // The :: reaches the free function, which the member of the same name hides.
        const bool resultado = ::iguais(a, b, m_linhas, m_grupos);
        m_cache.insert(par, resultado);
        return resultado;
    }

private:
    const QVector<LinhaTicket> &m_linhas;
    Grupos m_grupos;
    QHash<QPair<qint64, qint64>, bool> m_cache;
};

} // namespace

QVector<LinhaTicket> lerLinhasTicket(const QSqlQueryModel &itens)
{
    QVector<LinhaTicket> linhas;
    linhas.reserve(itens.rowCount());
    for (int i = 0; i < itens.rowCount(); ++i) {
        const QSqlRecord r = itens.record(i);
        LinhaTicket l;
        l.codigo = r.value(ColunaItemTicket::Codigo).toString();
        l.tipoMenu = r.value(ColunaItemTicket::TipoMenu).toInt();
        l.chave = r.value(ColunaItemTicket::Hora).toLongLong();
        l.quantidade = r.value(ColunaItemTicket::Qtde).toDouble();
        // Truncated, so a weighed 0.35 gives 0 here; prices and worths use `quantidade` instead.
        l.qtde = static_cast<int>(l.quantidade);
        l.nome = r.value(ColunaItemTicket::Nome).toString();
        l.tamanho = r.value(ColunaItemTicket::Tamanho).toString();
        l.obs = r.value(ColunaItemTicket::Obs).toString();
        // Read as a decimal first, so that a value stored as the text "2.0" gives 2 and not 0.
        l.fracao = static_cast<int>(r.value(ColunaItemTicket::Fracao).toDouble());
        l.idPreco = r.value(ColunaItemTicket::IdPreco).toInt();
        l.precoTexto = r.value(ColunaItemTicket::Preco).toString();
        l.preco = r.value(ColunaItemTicket::Preco).toDouble();
        l.categoria = r.value(ColunaItemTicket::Categoria).toString();
        linhas.append(l);
    }
    return linhas;
}

int contarItem(qint64 chave, const QVector<LinhaTicket> &linhas)
{
    int n = 0;
    for (const LinhaTicket &l : linhas)
        n += l.chave == chave ? 1 : 0;
    return n;
}

bool itensIguais(qint64 a, qint64 b, const QVector<LinhaTicket> &linhas)
{
    // Regroups all the lines on each call; a loop over many pairs is better served by
    // ComparadorGrupos.
    return iguais(a, b, linhas, agrupar(linhas));
}

void imprimirItensTicket(ContextoTicket &c)
{
    const QVector<LinhaTicket> &linhas = c.linhas;
    const bool alimentacao = c.lojaAlimentacao();
    const bool justificar = c.justificarAdicionais.toInt() != 0;
    const bool comCodigo = c.imprimirIdCozinha.toInt() == 1;
    const bool comCategoria = c.imprimirCategoria.toInt() == 1;
    // On for any non-empty text, "0" included, unlike the settings above, which are read as
    // numbers.
    const bool qtdeNaLinha = !c.qtdeNaLinha.isEmpty();
    const bool saborMedia = (gLojaConfig & LojaConfig::saborMedia) != 0;
    const bool obsTamanho = !c.porSetor && (gLojaConfig & LojaConfig::obsTamanhoTicket) != 0;
    const bool tamanhoCozinha = (gLojaConfig & LojaConfig::tamanhoCozinha) != 0;

    ComparadorGrupos comparador(linhas);
    // What each line is worth by the bill's rule: the printed lines add up
    // to the bill, a line's repetitions folded into it with their worth.
    QVector<LinhaPreco> precos;
    // One entry per line in the same order, because `valores` is later indexed with the row
    // numbers of `linhas`.
    for (const LinhaTicket &l : linhas) {
        LinhaPreco p;
        p.tipoMenu = l.tipoMenu;
        p.hora = l.chave;
        p.qtde = l.quantidade;
        p.fracao = l.fracao;
        p.preco = l.preco;
        precos << p;
    }
    QVector<qint64> valores = centavosLinhas(precos, saborMedia);
    // Any other line at its own price, wherever it stands (as a sale's cart sums it).
    for (int i = 0; i < linhas.size(); ++i) {
        if (linhas.at(i).tipoMenu != 1)
            valores[i] = centavos(valorLinha(linhas.at(i).preco, linhas.at(i).quantidade, 1));
    }
    // Worth of line r plus that of its copies in later groups that repeat its group. With two
    // equal groups of one line, each worth 1500 cents, row 0 gives 3000. The conditions must stay
    // those of the quantity loop below, or quantity and worth would cover different lines.
    const auto comRepeticoes = [&](int r) {
        const LinhaTicket &l = linhas.at(r);
        qint64 valor = valores.at(r);
        for (int e = r + 1; e < linhas.size(); ++e) {
            const LinhaTicket &outra = linhas.at(e);
            if (outra.chave != l.chave && comparador.iguais(l.chave, outra.chave)
                && outra.codigo == l.codigo)
                valor += valores.at(e);
        }
        return valor;
    };
    // Keys of groups already printed as part of an earlier one; their lines are skipped.
    QSet<qint64> mesclados;
    qint64 chaveGrupo = 0;
    int contador = 0;
    double unitario = 0;
    // From here on this name hides the function used above to price the lines. Both values live
    // outside the loop because a fractioned item sets them only at its first line.
    double valorLinha = 0;

    for (int i = 0; i < linhas.size(); ++i) {
        const LinhaTicket &l = linhas.at(i);
        bool inicioGrupo = false;
        if (i == 0 || l.chave != chaveGrupo) {
            chaveGrupo = l.chave;
            contador = 0;
            inicioGrupo = true;
        }
        int qtde = l.qtde;
        double quantidade = l.quantidade;   // as charged: a weighed line's is decimal
        // Tested before any output and before the folding loop: with three equal groups the first
        // takes in both others, and the second must not count the third again.
        if (mesclados.contains(chaveGrupo))
            continue;
        if (inicioGrupo) {
            if (c.porSetor && i > 0)
                c.linha(QStringLiteral("++++++++++++"));
            else
                c.avancar(1);
        }

        // Later groups that repeat this one print here, their quantities summed.
        for (int e = i + 1; e < linhas.size(); ++e) {
            const LinhaTicket &outra = linhas.at(e);
            if (outra.chave != chaveGrupo && comparador.iguais(chaveGrupo, outra.chave)
                && outra.codigo == l.codigo) {
                qtde += outra.qtde;
                quantidade += outra.quantidade;
                mesclados.insert(outra.chave);
            }
        }

        const QString categoria = comCategoria ? l.categoria : QString();
        const QString qtdeTexto = QStringLiteral("Qtde:%1 %2").arg(QString::number(qtde), categoria);

        ++contador;
        // The quantity gets its own line above the group's first item. The main ticket of a food
        // store skips it, as its quantity stands beside the price.
        if (contador == 1 && (c.porSetor || !alimentacao) && !qtdeNaLinha) {
            c.linha(tamanhoCozinha ? QStringLiteral("%1 %2").arg(qtdeTexto,
                                                                 QStringLiteral("Tam:") + l.tamanho)
                                   : qtdeTexto);
        }

        const QString obsTexto = l.obs.isEmpty() ? QString() : QStringLiteral("(%1)").arg(l.obs);

        QString nome;
        if (l.fracao > 1 && l.tipoMenu == 1) {
            // Fractions of one item are priced once, at the group's first line, over the run of
            // type 1 lines; adding at each flavour would count the item again. For halves at 40
            // and 50, soma is 90 and preco 50: the unit is 90 / 2 = 45 with saborMedia, otherwise
            // 50.
            if (inicioGrupo) {
                double preco = 0;
                double soma = 0;
                qint64 valor = 0;
                for (int r = i; r < linhas.size() && linhas.at(r).chave == chaveGrupo
                                && linhas.at(r).tipoMenu == 1;
                     ++r) {
                    soma += linhas.at(r).preco;
                    if (linhas.at(r).preco > preco)
                        preco = linhas.at(r).preco;
                    valor += comRepeticoes(r);
                }
                valorLinha = deCentavos(valor);
                unitario = saborMedia ? soma / l.fracao : preco;
                // An average may fall on half a cent: the unit it is charged at.
                if (saborMedia && quantidade > 0)
                    unitario = valorLinha / quantidade;
                c.somaItens = arredondarCentavos(c.somaItens + valorLinha);
            }
            nome = obsTamanho ? QStringLiteral("1/%1 %2(%3)").arg(QString::number(l.fracao), l.nome,
                                                                  l.tamanho)
                              : QStringLiteral("1/%1 %2").arg(QString::number(l.fracao), l.nome);
            nome = removerAcentos(nome);
        } else {
            unitario = l.preco;
            valorLinha = deCentavos(comRepeticoes(i));
            // Rounded after each addition so that binary fractions do not pile up in the sum.
            c.somaItens = arredondarCentavos(c.somaItens + valorLinha);
            nome = removerAcentos(l.nome);
            if (obsTamanho)
                nome = QStringLiteral("%1(%2)").arg(nome, l.tamanho);
        }

        // Empty on sector tickets and for lines worth nothing, so a free extra shows no price.
        const QString valorTexto = !c.porSetor && valorLinha > 0
            ? QStringLiteral("%1x%2 %3").arg(QString::number(quantidade), dinheiro(unitario),
                                             dinheiro(valorLinha))
            : QString();

        QString texto;
        // Each form is filled by a single arg() call with several strings, which replaces all
        // markers in one pass: a name or observation containing %1 prints as typed. That overload
        // takes only strings, hence QString::number.
        if (inicioGrupo) {
            if (!c.porSetor)
                texto = QStringLiteral("%1 %2").arg(nome, valorTexto);
            else if (!qtdeNaLinha)
                texto = QStringLiteral("%1 %2").arg(nome, obsTexto);
            else if (!tamanhoCozinha)
                texto = QStringLiteral("%1 %2 %3 %4").arg(QString::number(qtde), nome, categoria,
                                                          obsTexto);
            else
                texto = QStringLiteral("%1 %2 %3 %4 %5").arg(QString::number(qtde), nome, categoria,
                                                             l.tamanho, obsTexto);
        } else if (l.tipoMenu == 1) {
            texto = c.porSetor ? QStringLiteral("%1 %2").arg(nome, obsTexto) : nome;
        } else {
            texto = c.porSetor
                ? QStringLiteral("%1 %2").arg(QString::number(qtde).rightJustified(2, QLatin1Char(' ')),
                                              nome)
                : QStringLiteral("*)%1 (%2) %3").arg(nome, categoria, valorTexto);
        }
        // Added before the padding below, so the code counts towards the width of the line.
        if (c.porSetor && comCodigo)
            texto = QStringLiteral("%1 (%2)").arg(texto, l.codigo);

        if (l.tipoMenu == 1) {
            c.italico(true);
            c.linha(texto);
            c.italico(false);
        } else {
            c.negrito(true);
            // Padding goes on the left, so the text ends at column 47: 20 characters get 27
            // spaces. Longer text is left whole.
            if (c.porSetor && justificar)
                texto = texto.rightJustified(47, QLatin1Char(' '));
            c.linha(texto);
            c.negrito(false);
        }

        // In a food store this line appears only with obsTamanho, which is off on sector tickets;
        // there the observation already follows the name.
        if (!obsTexto.isEmpty()) {
            if (!alimentacao) {
                c.negrito(true);
                c.linha(QStringLiteral("Obs.:%1").arg(obsTexto));
                c.negrito(false);
            } else if (obsTamanho) {
                c.linha(QStringLiteral("Obs.:%1").arg(obsTexto));
            }
        }
    }
}
