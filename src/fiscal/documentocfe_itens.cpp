// The sale request's items: the walk over the order lines, their values and
// the det groups with their taxes.

#include "fiscal/documentocfe.h"

#include "core/globais.h"
#include "core/texto.h"
#include "core/xmljson.h"
#include "data/configtags.h"
#include "data/queryutility_sat.h"
#include "fiscal/documentocfe_apoio.h"
#include "fiscal/registro.h"

#include <QSqlQueryModel>

using namespace DocumentoCfeApoio;

namespace {

// Value of a line group as an exact fraction: cents = numerador / (10000 x fracao).
struct ValorExato
{
    qint64 numerador = 0;
    // Starts at 1 so that a group without rows still has a valid divisor.
    qint64 fracao = 1;
};

// Gathers the rows with the given hora. Two flavours of 30.00 and 40.00 with fracao 2 and quantity
// 1 give (3000 + 4000) * 10000 over 10000 * 2, or 3500 cents, with saborMedia; without it the
// dearest flavour counts and the result is 4000.
ValorExato valorExato(qint64 hora, const QAbstractItemModel *linhas)
{
    qint64 extras = 0;         // cents x ten-thousandths
    qint64 soma = 0, maior = 0, quantidade = 0;
    qint64 fracao = 1;
    bool primeiro = true;
    for (int i = 0; i < linhas->rowCount(); ++i) {
        if (valor(linhas, i, CHora).toLongLong() != hora)
            continue;
        const qint64 preco = centavos(valor(linhas, i, CPreco));
        const qint64 qtde = escala(valor(linhas, i, CQtde), 10000);
        // Rows of other kinds are extras, charged in full at their own price and quantity and
        // never divided among flavours.
        if (valor(linhas, i, CTipoMenu).toInt() != 1) {
            extras += preco * qtde;
            continue;
        }
        const int f = valor(linhas, i, CFracao).toInt();
        fracao = f > 0 ? f : 1;    // a count of 0 is one flavour
        // The flavours of an item repeat its quantity, so it is taken from the latest row and not
        // summed.
        quantidade = qtde;
        soma += preco;
        // primeiro makes the first price count even if it is negative, as maior starts at 0.
        if (primeiro || preco > maior)
            maior = preco;
        primeiro = false;
    }
    // extras is multiplied by fracao because the whole numerator is later divided by it; this
    // leaves the extras at full value.
    if (gLojaConfig & LojaConfig::saborMedia)
        return {fracao * extras + soma * quantidade, fracao};
    return {extras + maior * quantidade, 1};
}

} // namespace

qint64 DocumentoCfe::valorGrupo(qint64 hora, const QAbstractItemModel *linhas)
{
    const ValorExato v = valorExato(hora, linhas);
    return dividir(v.numerador, 10000 * v.fracao);
}

// Opens one item per run of main rows with the same hora. The rows of a group must stand together:
// if an hora came back after another one, it would open a second item carrying the whole group's
// value again.
QVector<ItemCupom> DocumentoCfe::itensCupom(const QAbstractItemModel *linhas)
{
    QVector<ItemCupom> itens;
    bool aberto = false;
    qint64 ultimaHora = 0;
    for (int i = 0; i < linhas->rowCount(); ++i) {
        if (valor(linhas, i, CTipoMenu).toInt() != 1)
            continue;
        const qint64 hora = valor(linhas, i, CHora).toLongLong();
        // aberto is needed because an hora of 0 on the first row would otherwise equal the initial
        // ultimaHora and be skipped.
        if (aberto && hora == ultimaHora)
            continue;     // a further flavour of the item just opened
        aberto = true;
        ultimaHora = hora;
        ItemCupom item;
        item.linha = i;
        item.hora = hora;
        item.quantidade = escala(valor(linhas, i, CQtde), 10000);
        // The unit value comes from the exact group value, rounded once.
        const ValorExato v = valorExato(hora, linhas);
        item.valorGrupo = dividir(v.numerador, 10000 * v.fracao);
        item.unitario =
            item.quantidade == 0 ? 0 : dividir(v.numerador, v.fracao * item.quantidade);
        // Recomputed from the rounded unit value so that it agrees with the quantity and unit
        // price written in prod. A group of 1000 cents with quantity 3 has a unit value of 333, so
        // valor is 999 while valorGrupo stays 1000.
        item.valor = dividir(item.quantidade * item.unitario, 10000);
        itens.append(item);
    }
    return itens;
}

bool DocumentoCfe::itens(QDomDocument &doc, QDomElement &infCFe, Leiaute leiaute)
{
    const QSqlQueryModel *linhas = m_modelos.itens;
    QSqlQueryModel classificacao;
    for (const ItemCupom &item : itensCupom(linhas)) {
        const int idPreco = valor(linhas, item.linha, CIdPreco).toInt();
        classificacao.clear();
        QueryUtility::LerSatItembyPreco(m_login, idPreco, &classificacao);
        if (classificacao.rowCount() == 0) {
            qCWarning(lcSat) << "NCM não encontrado!!!" << "id_preco" << idPreco;
            // Items handled before this one stay in infCFe and in m_totais, so after false the
            // document is incomplete and must not be used.
            return false;
        }
        const QAbstractItemModel *k = &classificacao;
        m_totais.itens += item.valor;
        ++m_quantidadeItens;

        // The counter has already been increased, so nItem starts at 1 when m_quantidadeItens
        // starts at 0.
        QDomElement det = criarElemento(doc, infCFe, QStringLiteral("det"), QString(),
                                        QStringLiteral("nItem"),
                                        QString::number(m_quantidadeItens));
        const QString codigo = valor(linhas, item.linha, CCodigo).toString();
        const QString nome = valor(linhas, item.linha, CNome).toString();
        // An empty product code is written as "()", so cProd is never blank. V007 keeps the
        // accents of the name; other layouts get it without them.
        grupoProduto(doc, det, k, codigo.isEmpty() ? QStringLiteral("()") : codigo,
                     leiaute == Leiaute::V007 ? nome : removerAcentos(nome), item.quantidade,
                     item.unitario);
        somarImpostos(m_totais, k, item.valor);

        QDomElement imposto = criarElemento(doc, det, QStringLiteral("imposto"), QString());
        grupoIcms(doc, imposto, k, 2);
        gruposPisCofins(doc, imposto, k, centavos(valor(linhas, item.linha, CPreco)),
                        item.quantidade);
    }
    return true;
}
