/*
 * Turns an order's customer, product and tax classification data into the XML groups of a CF-e.
 * Amounts travel as scaled integers: escala reads a cell into one, dividir rounds quotients, and
 * decimalCfe writes the text with a given number of decimals. The product and tax builders read
 * row 0 of the classification model k through valor. somarImpostos adds each item's approximate
 * taxes to a TotaisCupom, and grupoInfAdic writes the note from those sums, so it has to run after
 * the last item has been added.
 */
#include "fiscal/documentocfe_apoio.h"

#include "core/dinheiro.h"
#include "core/texto.h"
#include "core/xmljson.h"
#include "fiscal/documentocfe.h"
#include "fiscal/registro.h"

#include <QAbstractItemModel>

#include <cmath>

namespace DocumentoCfeApoio {

QVariant valor(const QAbstractItemModel *modelo, int linha, int coluna)
{
    // The bounds are tested before an index is requested, so callers can read row 0 of an empty
    // result; the invalid QVariant they get converts to 0 or to an empty string.
    if (!modelo || linha < 0 || linha >= modelo->rowCount() || coluna >= modelo->columnCount())
        return QVariant();
    return modelo->data(modelo->index(linha, coluna));
}

qint64 escala(const QVariant &numero, int fator)
{
    bool ok = false;
    const double d = numero.toDouble(&ok);
    // A text such as "nan" or "inf" can convert with ok set, and llround has no defined result for
    // it, hence the second test.
    if (!ok || !std::isfinite(d))
        return 0;
    // Rounding absorbs the binary error of the product: 0.29 * 100 gives 28.999999999999996, which
    // a plain cast would cut to 28, while llround gives 29.
    return std::llround(d * fator);
}

qint64 dividir(qint64 a, qint64 b)
{
    // Integer division truncates toward zero, so half the divisor is added to the magnitude and
    // the sign is put back afterwards. For -250 / 100 that is (250 + 50) / 100 = 3, returned as
    // -3.
    const qint64 meio = b / 2;
    return a >= 0 ? (a + meio) / b : -((-a + meio) / b);
}

QString zeros(qint64 codigo, int casas)
{
    // The width is a minimum: a code with more digits than casas is kept whole, not cut.
    return QStringLiteral("%1").arg(codigo, casas, 10, QLatin1Char('0'));
}

// pai is taken by value, but a QDomNode is a handle to a shared node, so appending through the
// copy changes the caller's tree.
QDomElement elementoSemTexto(QDomDocument &doc, QDomNode pai, const QString &tag)
{
    QDomElement e = doc.createElement(tag);
    pai.appendChild(e);
    return e;
}

QDomElement elementoComTexto(QDomDocument &doc, QDomNode pai, const QString &tag,
                             const QString &texto)
{
    QDomElement e = elementoSemTexto(doc, pai, tag);
    e.appendChild(doc.createTextNode(texto));
    return e;
}

void grupoDestinatario(QDomDocument &doc, QDomElement &infCFe, const QString &documento,
                       int tipoDocumento)
{
    // dest is created before the digits are checked, so the group is present even for a sale
    // without a customer document.
    QDomElement dest = criarElemento(doc, infCFe, QStringLiteral("dest"), QString());
    // Digits only: the device refuses a document typed with its punctuation.
    const QString digitos = somenteNumeros(documento);
    if (digitos.isEmpty())
        return;
    // Padding restores leading zeros lost when the document was kept as a number: the CPF digits
    // 123456789 become 00123456789. Longer input is not shortened, so the length has to be checked
    // before this point.
    if (tipoDocumento == 1)
        criarElemento(doc, dest, QStringLiteral("CNPJ"), digitos.rightJustified(14, QLatin1Char('0')));
    else
        criarElemento(doc, dest, QStringLiteral("CPF"), digitos.rightJustified(11, QLatin1Char('0')));
}

// quantidade comes in ten-thousandths and unitario in cents, so 1.5 units at 12.90 arrive as 15000
// and 1290. The decimals given to decimalCfe below must match these scales.
void grupoProduto(QDomDocument &doc, QDomElement &det, const QAbstractItemModel *k,
                  const QString &codigo, const QString &nome, qint64 quantidade,
                  qint64 unitario)
{
    QDomElement prod = criarElemento(doc, det, QStringLiteral("prod"), QString());
    criarElemento(doc, prod, QStringLiteral("cProd"), codigo);
    criarElemento(doc, prod, QStringLiteral("xProd"), nome);
    criarElemento(doc, prod, QStringLiteral("NCM"), somenteNumeros(valor(k, 0, KNcm).toString()));
    bool cfopOk = false;
    // A CFOP cell that is empty or not a whole number is written as 0000, so the element always
    // has at least four digits.
    const int cfop = valor(k, 0, KCfop).toString().toInt(&cfopOk, 10);
    criarElemento(doc, prod, QStringLiteral("CFOP"), zeros(cfopOk ? cfop : 0, 4));
    criarElemento(doc, prod, QStringLiteral("uCom"), QStringLiteral("un"));
    criarElemento(doc, prod, QStringLiteral("qCom"), decimalCfe(quantidade, 4));
    criarElemento(doc, prod, QStringLiteral("vUnCom"), decimalCfe(unitario, 2));
    criarElemento(doc, prod, QStringLiteral("indRegra"), QStringLiteral("A"));
}

// The CST and the CSOSN are tested independently, each adding its own group under ICMS; a code
// outside both lists adds none.
void grupoIcms(QDomDocument &doc, QDomElement &imposto, const QAbstractItemModel *k,
               int casasICMS00)
{
    QDomElement icms = criarElemento(doc, imposto, QStringLiteral("ICMS"), QString());
    const QString origem = valor(k, 0, KOrigem).toString();
    const int cst = valor(k, 0, KCstIcms).toInt();
    const int csosn = valor(k, 0, KCsosn).toInt();
    const qint64 percentual = escala(valor(k, 0, KPercIcms), 10000);

    // Taxed codes go to ICMS00 and carry a rate; 40, 41, 50 and 60 share ICMS40, which has no
    // pICMS.
    const bool tributada = cst == 0 || cst == 20 || cst == 90;
    if (tributada || cst == 40 || cst == 41 || cst == 50 || cst == 60) {
        QDomElement g = criarElemento(doc, icms, tributada ? QStringLiteral("ICMS00")
                                                           : QStringLiteral("ICMS40"),
                                      QString());
        criarElemento(doc, g, QStringLiteral("Orig"), origem);
        criarElemento(doc, g, QStringLiteral("CST"), zeros(cst, 2));
        if (tributada) {
            // percentual holds four decimals, so two-decimal output needs a division by 100 first:
            // 18% is 180000, which becomes 1800 and is written with two places. Any casasICMS00
            // other than 4 gives two decimals.
            const qint64 p = casasICMS00 == 4 ? percentual : dividir(percentual, 100);
            criarElemento(doc, g, QStringLiteral("pICMS"), decimalCfe(p, casasICMS00 == 4 ? 4 : 2));
        }
    }
    // These four codes share one group name; the CSOSN element inside is what tells them apart.
    if (csosn == 102 || csosn == 300 || csosn == 400 || csosn == 500) {
        QDomElement g = criarElemento(doc, icms, QStringLiteral("ICMSSN102"), QString());
        criarElemento(doc, g, QStringLiteral("Orig"), origem);
        criarElemento(doc, g, QStringLiteral("CSOSN"), QString::number(csosn));
    } else if (csosn == 900) {
        QDomElement g = elementoSemTexto(doc, icms, QStringLiteral("ICMSSN900"));
        elementoComTexto(doc, g, QStringLiteral("Orig"), origem);
        elementoComTexto(doc, g, QStringLiteral("CSOSN"), QString::number(csosn));
        // The rate here keeps four decimals whatever casasICMS00 says, since that parameter
        // concerns ICMS00 alone.
        elementoComTexto(doc, g, QStringLiteral("pICMS"), decimalCfe(percentual, 4));
    }
}

namespace {

// PIS or COFINS: the names of one of the two groups.
struct Contribuicao
{
    const char *raiz;          // "PIS", "COFINS"
    const char *aliquota;      // "pPIS", "pCOFINS"
    // Column numbers in the classification model, not values: the CST, the rate and the value per
    // unit.
    int cst, percentual, valorUnidade;
};

// Writes one contribution group: the CST selects the group's suffix and the form of its content,
// and c supplies the names and columns that differ between PIS and COFINS.
void grupoContribuicao(QDomDocument &doc, QDomElement &imposto, const Contribuicao &c,
                       const QAbstractItemModel *k, qint64 base, qint64 quantidade)
{
    const QString nome = QLatin1String(c.raiz);
    // The outer element is appended before the CST is examined, so an unlisted code leaves it in
    // the document without a group.
    QDomElement raiz = elementoSemTexto(doc, imposto, nome);
    const int cst = valor(k, 0, c.cst).toInt();
    const qint64 percentual = escala(valor(k, 0, c.percentual), 10000);

    QString grupo;
    bool comCst = true;
    // SoCst is the starting form, which is why the NT and SN cases set only the name. UmPar is
    // resolved into Aliquota or Quantidade before anything is written.
    enum { Aliquota, Quantidade, SoCst, UmPar } forma = SoCst;
    switch (cst) {
    case 1: case 2: case 5: grupo = nome + QLatin1String("Aliq"); forma = Aliquota; break;
    case 3: grupo = nome + QLatin1String("Qtde"); forma = Quantidade; break;
    case 4: case 6: case 7: case 8: case 9: grupo = nome + QLatin1String("NT"); break;
    case 49: grupo = nome + QLatin1String("SN"); break;
    case 99: grupo = nome + QLatin1String("Outr"); forma = UmPar; break;
    // 9999 is used to select the ST group and is not written out: comCst keeps it from appearing
    // as a CST.
    case 9999: grupo = nome + QLatin1String("ST"); forma = UmPar; comCst = false; break;
    default: return;
    }
    // Outr and ST take one pair: base and rate when there is a rate, else
    // quantity and value per unit.
    if (forma == UmPar)
        forma = percentual != 0 ? Aliquota : Quantidade;

    // For example, CST 99 with a rate of 1.65 (16500) writes vBC and the rate; with a rate of 0 it
    // writes qBCProd and vAliqProd.
    QDomElement g = elementoSemTexto(doc, raiz, grupo);
    if (comCst)
        elementoComTexto(doc, g, QStringLiteral("CST"), zeros(cst, 2));
    if (forma == Aliquota) {
        elementoComTexto(doc, g, QStringLiteral("vBC"), decimalCfe(base, 2));
        elementoComTexto(doc, g, QLatin1String(c.aliquota), decimalCfe(percentual, 4));
    } else if (forma == Quantidade) {
        elementoComTexto(doc, g, QStringLiteral("qBCProd"), decimalCfe(quantidade, 4));
        elementoComTexto(doc, g, QStringLiteral("vAliqProd"),
                         decimalCfe(escala(valor(k, 0, c.valorUnidade), 10000), 4));
    }
}

} // namespace

void gruposPisCofins(QDomDocument &doc, QDomElement &imposto, const QAbstractItemModel *k,
                     qint64 base, qint64 quantidade)
{
    static const Contribuicao pis{"PIS", "pPIS", KCstPis, KPercPis, KValiqPis};
    static const Contribuicao cofins{"COFINS", "pCOFINS", KCstCofins, KPercCofins,
                                     KValiqCofins};
    grupoContribuicao(doc, imposto, pis, k, base, quantidade);
    qCDebug(lcSat) << "cst cofins " << valor(k, 0, KCstCofins).toInt();
    grupoContribuicao(doc, imposto, cofins, k, base, quantidade);
}

// The sums are in millionths of a cent, not cents. A rate of 13.45% is 134500, and on an item of
// 1290 cents it adds 173505000, that is 173.505 cents; rounding here would build up an error over
// the items.
void somarImpostos(TotaisCupom &totais, const QAbstractItemModel *k, qint64 valorItem)
{
    // Rate (percent, 4 places) x value, summed exactly.
    totais.federal += escala(valor(k, 0, KFederal), 10000) * valorItem;
    totais.estadual += escala(valor(k, 0, KEstadual), 10000) * valorItem;
    totais.municipal += escala(valor(k, 0, KMunicipal), 10000) * valorItem;
}

QString notaImpostos(const TotaisCupom &t)
{
    // The shares are relative to the sum of the three taxes, not to the sale's value. Each is
    // rounded separately, so three equal parts show 33.33 each and add up to 99.99.
    const qint64 total = t.impostosCentavos();
    // Each part's share; 0.00 without taxes (not 0/0).
    const auto parte = [total](qint64 centavos) {
        return total == 0 ? decimalCfe(0, 2)
                          : numeroTexto(double(centavos) * 100.0 / double(total), 2);
    };
    // The six texts go to a single arg call, which replaces the numbered markers in one pass, so
    // inserted text cannot be taken for a marker.
    return QStringLiteral("Trib. aprox. R$: %1 Federal (%2 %),R$ %3 Estadual (%4 %), R$ %5 "
                          "Municipal (%6 %)")
        .arg(decimalCfe(t.federalCentavos(), 2), parte(t.federalCentavos()),
             decimalCfe(t.estadualCentavos(), 2), parte(t.estadualCentavos()),
             decimalCfe(t.municipalCentavos(), 2), parte(t.municipalCentavos()));
}

void grupoInfAdic(QDomDocument &doc, QDomElement &infCFe, const TotaisCupom &totais)
{
    QDomElement infAdic = criarElemento(doc, infCFe, QStringLiteral("infAdic"), QString());
    criarElemento(doc, infAdic, QStringLiteral("infCpl"), notaImpostos(totais));
}

}
