// The Daruma framework's items document: the framework's own format, not a
// CF-e request (no root; discount in DescAcrEntr; vMP the order's total).

#include "fiscal/documentocfe.h"

#include "core/dinheiro.h"
#include "core/texto.h"
#include "data/queryutility_sat.h"
#include "fiscal/documentocfe_apoio.h"
#include "fiscal/linhasdaruma.h"
#include "fiscal/registro.h"

#include <QSqlQueryModel>

using namespace DocumentoCfeApoio;

namespace {

// A top-level element in a document of its own: the items document has
// several side by side, which one QDomDocument does not hold.
class Topo
{
public:
    explicit Topo(const QString &tag)
    {
        m_raiz = m_doc.createElement(tag);   // also makes the document
        // The root must be attached to the document, or toString would write nothing for it.
        m_doc.appendChild(m_raiz);
    }
    QDomElement &raiz() { return m_raiz; }
    QDomElement filho(QDomElement pai, const QString &tag)
    {
        return elementoSemTexto(m_doc, pai, tag);
    }
    void texto(QDomElement pai, const QString &tag, const QString &texto)
    {
        elementoComTexto(m_doc, pai, tag, texto);
    }
    QString toString() const { return m_doc.toString(1); }

private:
    QDomDocument m_doc;
    QDomElement m_raiz;
};

// What differs between PIS and COFINS, so that contribuicao can write both. The three integers are
// columns of the classification model.
struct Contribuicao
{
    const char *raiz;        // "PIS", "COFINS"
    const char *aliquota;    // "pPIS", "pCOFINS"
    int cst, percentual, valorUnidade;
};

const Contribuicao kPis{"PIS", "pPIS", KCstPis, KPercPis, KValiqPis};
const Contribuicao kCofins{"COFINS", "pCOFINS", KCstCofins, KPercCofins, KValiqCofins};

// base and quantidade arrive already formatted, because the same two texts serve both
// contributions of a line.
void contribuicao(Topo &t, QDomElement imposto, const Contribuicao &c,
                  const QAbstractItemModel *k, const QString &base, const QString &quantidade)
{
    QDomElement raiz = t.filho(imposto, QLatin1String(c.raiz));
    const int cst = valor(k, 0, c.cst).toInt();
    const QString nome = QLatin1String(c.raiz);
    QString grupo;
    // The two flags are independent: a group can carry the rate pair, the quantity pair, both or
    // neither.
    bool comCst = true, aliquota = false, porQuantidade = false;
    switch (cst) {
    case 1: case 2: case 5: grupo = QStringLiteral("Aliq"); aliquota = true; break;
    case 3: grupo = QStringLiteral("Qtde"); porQuantidade = true; break;
    case 4: case 6: case 7: case 8: case 9: grupo = QStringLiteral("NT"); break;
    case 49: grupo = QStringLiteral("SN"); break;
    // Outr and ST write both pairs here, whereas grupoContribuicao in the sale request picks one
    // of them by the rate.
    case 99: grupo = QStringLiteral("Outr"); aliquota = porQuantidade = true; break;
    case 9999:
        grupo = QStringLiteral("ST");
        aliquota = porQuantidade = true;
        comCst = false;
        break;
    // An unlisted CST ends here with the outer element already in place and empty.
    default: return;
    }
    QDomElement g = t.filho(raiz, nome + grupo);
    if (comCst)
        t.texto(g, QStringLiteral("CST"), zeros(cst, 2));
    if (aliquota) {
        t.texto(g, QStringLiteral("vBC"), base);
        t.texto(g, QLatin1String(c.aliquota), quatroCasas(valor(k, 0, c.percentual)));
    }
    if (porQuantidade) {
        t.texto(g, QStringLiteral("qBCProd"), quantidade);
        t.texto(g, QStringLiteral("vAliqProd"), quatroCasas(valor(k, 0, c.valorUnidade)));
    }
}

// Writes the ICMS element with a group for the CST and another for the CSOSN, each tested apart
// from the other. The rate is formatted once with four decimals, as both ICMS00 and ICMSSN900 use
// it.
void icms(Topo &t, QDomElement imposto, const QAbstractItemModel *k)
{
    QDomElement icms = t.filho(imposto, QStringLiteral("ICMS"));
    const QString origem = valor(k, 0, KOrigem).toString();
    const QString pIcms = quatroCasas(valor(k, 0, KPercIcms));
    const int cst = valor(k, 0, KCstIcms).toInt();
    if (cst == 0 || cst == 20 || cst == 90) {
        QDomElement g = t.filho(icms, QStringLiteral("ICMS00"));
        t.texto(g, QStringLiteral("Orig"), origem);
        t.texto(g, QStringLiteral("CST"), zeros(cst, 2));
        t.texto(g, QStringLiteral("pICMS"), pIcms);
    }
    const int csosn = valor(k, 0, KCsosn).toInt();
    // 900 has its own group name and is the one code of this list that also carries a rate.
    if (csosn == 102 || csosn == 300 || csosn == 400 || csosn == 500 || csosn == 900) {
        QDomElement g = t.filho(icms, csosn == 900 ? QStringLiteral("ICMSSN900")
                                                   : QStringLiteral("ICMSSN102"));
        t.texto(g, QStringLiteral("Orig"), origem);
        t.texto(g, QStringLiteral("CSOSN"), valor(k, 0, KCsosn).toString());
        if (csosn == 900)
            t.texto(g, QStringLiteral("pICMS"), pIcms);
    }
}

} // namespace

// Returns the concatenated text of separate top-level elements: dest, then a prod and an imposto
// for each line, then total and pgto. The order of the appends to texto is the order in the
// document, and prod and imposto of one line must stay adjacent.
QString DocumentoCfe::itensDaruma(int idPedido)
{
    // Must come first, since the line and order models used below are taken from m_modelos.
    lerModelos(idPedido);
    const QSqlQueryModel *linhas = m_modelos.itens;
    const QSqlQueryModel *pedido = m_modelos.pedidoSat;
    QString texto;

    Topo dest(QStringLiteral("dest"));
    // Digits only, as in the sale request.
    const QString digitos = somenteNumeros(m_documento);
    if (!digitos.isEmpty()) {
        if (m_tipoDocumento == 1)
            dest.texto(dest.raiz(), QStringLiteral("CNPJ"), digitos.rightJustified(14, QLatin1Char('0')));
        else
            dest.texto(dest.raiz(), QStringLiteral("CPF"), digitos.rightJustified(11, QLatin1Char('0')));
    }
    // dest is added even when it has no child, so the text begins with this element whether or not
    // the customer gave a document.
    texto += dest.toString();

    // Sum in cents of the already rounded taxes of the lines, so vCFeLei12741 equals the sum of
    // the vItem12741 values written above it.
    qint64 impostos = 0;
    QSqlQueryModel classificacao;
    for (const LinhaDaruma &linha : linhasDaruma(linhas)) {
        // The model is reused for each line; clearing it keeps the previous line's classification
        // from being read again if the query fills nothing.
        classificacao.clear();
        QueryUtility::LerSatItembyPreco(m_login, valor(linhas, linha.linha, CIdPreco).toInt(),
                                        &classificacao);
        const QAbstractItemModel *k = &classificacao;
        const QString quantidade = decimalCfe(linha.quantidade, 4);

        Topo prod(QStringLiteral("prod"));
        prod.texto(prod.raiz(), QStringLiteral("cProd"), valor(linhas, linha.linha, CCodigo).toString());
        prod.texto(prod.raiz(), QStringLiteral("xProd"), valor(linhas, linha.linha, CNome).toString());
        bool cfopOk = false;
        const int cfop = valor(k, 0, KCfop).toString().toInt(&cfopOk, 10);
        // As in grupoProduto, a CFOP that does not read as a whole number is written as 0000.
        prod.texto(prod.raiz(), QStringLiteral("CFOP"), zeros(cfopOk ? cfop : 0, 4));
        prod.texto(prod.raiz(), QStringLiteral("uCom"), QStringLiteral("un"));
        prod.texto(prod.raiz(), QStringLiteral("qCom"), quantidade);
        prod.texto(prod.raiz(), QStringLiteral("vUnCom"), decimalCfe(linha.unitarioCentavos(), 2));
        prod.texto(prod.raiz(), QStringLiteral("indRegra"), QStringLiteral("A"));
        texto += prod.toString();

        // The three approximate rates give one amount in cents for the line, written in its
        // imposto and added to the total.
        const qint64 imposto = linha.impostoCentavos(valor(k, 0, KFederal), valor(k, 0, KEstadual),
                                                     valor(k, 0, KMunicipal));
        impostos += imposto;
        Topo imp(QStringLiteral("imposto"));
        imp.texto(imp.raiz(), QStringLiteral("vItem12741"), decimalCfe(imposto, 2));
        icms(imp, imp.raiz(), k);
        // The base is the price cell of the order line, converted to cents and back so that it is
        // written with two decimals; it is not multiplied by the quantity.
        const QString base = decimalCfe(centavos(valor(linhas, linha.linha, CPreco)), 2);
        contribuicao(imp, imp.raiz(), kPis, k, base, quantidade);
        qCDebug(lcSat) << "cst cofins " << valor(k, 0, KCstCofins).toInt();
        contribuicao(imp, imp.raiz(), kCofins, k, base, quantidade);
        texto += imp.toString();
    }

    Topo total(QStringLiteral("total"));
    // Row 0 of pedido is read by plain column number: 0 gives vMP, 1 the discount, 3 cMP and 4
    // cAdmC. A change in the order of the query's columns has to be repeated here.
    const qint64 desconto = centavos(valor(pedido, 0, 1));
    // With a zero or negative value the element is left out instead of being written as zero.
    if (desconto > 0)
        total.texto(total.raiz(), QStringLiteral("DescAcrEntr"), decimalCfe(desconto, 2));
    total.texto(total.raiz(), QStringLiteral("vCFeLei12741"), decimalCfe(impostos, 2));
    texto += total.toString();

    Topo pgto(QStringLiteral("pgto"));
    QDomElement mp = pgto.filho(pgto.raiz(), QStringLiteral("MP"));
    // The code is padded to two digits, so 1 is written as 01.
    pgto.texto(mp, QStringLiteral("cMP"), zeros(valor(pedido, 0, 3).toInt(), 2));
    pgto.texto(mp, QStringLiteral("vMP"), decimalCfe(centavos(valor(pedido, 0, 0)), 2));
    // 0, which an empty cell also gives, means no cAdmC; other codes are padded to three digits,
    // so 7 becomes 007.
    const int operadora = valor(pedido, 0, 4).toInt();
    if (operadora != 0)
        pgto.texto(mp, QStringLiteral("cAdmC"), zeros(operadora, 3));
    texto += pgto.toString();
    return texto;
}
