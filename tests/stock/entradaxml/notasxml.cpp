/*
 * Builds supplier invoices as byte arrays in memory, as input for an XML import under test. The
 * functions keep no state and read no files, so the same arguments give the same document. Between
 * them they cover a reader's normal, empty and error paths.
 */
#include "notasxml.h"

namespace NotasXml {

QByteArray nfe()
{
    return nfe("4567", "12345678000199", "Distribuidora Exemplo");
}

// Only nNF and the emit group follow the arguments. The Id attribute is a literal, so documents
// made with other numbers or issuers still share it. Values go in unescaped: an & or < in nome
// would make the XML malformed.
QByteArray nfe(const QByteArray &numero, const QByteArray &cnpj, const QByteArray &nome)
{
    // An empty or null CNPJ drops the whole emit line, and nome with it, instead of leaving an
    // empty element.
    const QByteArray emitente = cnpj.isEmpty()
        ? QByteArray()
        : "   <emit><CNPJ>" + cnpj + "</CNPJ><xNome>" + nome + "</xNome></emit>\n";
    // The amounts agree with each other, so a changed quantity or price must be carried through:
    // 2.5 x 12.34 = 30.85, 3 x 12.34 = 37.02 and 10 x 0.99 = 9.90 add up to the total of 77.77.
    return QByteArrayLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\">\n"
        " <NFe>\n"
        "  <infNFe Id=\"NFe35240612345678000199550010000045671000045678\" versao=\"4.00\">\n"
        "   <ide><cUF>35</cUF><natOp>VENDA</natOp><mod>55</mod><serie>1</serie>"
        "<nNF>") + numero + QByteArrayLiteral("</nNF></ide>\n") + emitente + QByteArrayLiteral(
        "   <dest><CNPJ>11222333000181</CNPJ><xNome>Loja Teste</xNome></dest>\n"
        "   <det nItem=\"1\">\n"
        "    <prod><cProd>CAM12.P.AZUL</cProd><cEAN>SEM GTIN</cEAN><xProd>Camiseta azul P</xProd>"
        "<NCM>61091000</NCM><CFOP>5102</CFOP><uCom>UN</uCom><qCom>2.5000</qCom>"
        "<vUnCom>12.3400</vUnCom><vProd>30.85</vProd></prod>\n"
        "    <imposto><ICMS><ICMSSN102><orig>0</orig><CSOSN>102</CSOSN></ICMSSN102></ICMS>"
        "<PIS><PISAliq><CST>01</CST><vBC>30.85</vBC><pPIS>1.6500</pPIS><vPIS>0.51</vPIS></PISAliq></PIS>"
        "<COFINS><COFINSAliq><CST>01</CST><vBC>30.85</vBC><pCOFINS>7.6000</pCOFINS>"
        "<vCOFINS>2.34</vCOFINS></COFINSAliq></COFINS></imposto>\n"
        "   </det>\n"
        "   <det nItem=\"2\">\n"
        "    <prod><cProd>CAM12.M.AZUL</cProd><cEAN>SEM GTIN</cEAN><xProd>Camiseta azul M</xProd>"
        "<NCM>61091000</NCM><CFOP>5102</CFOP><uCom>UN</uCom><qCom>3.0000</qCom>"
        "<vUnCom>12.3400</vUnCom><vProd>37.02</vProd></prod>\n"
        "    <imposto><ICMS><ICMSSN500><orig>2</orig><CSOSN>500</CSOSN></ICMSSN500></ICMS>"
        "<PIS><PISNT><CST>07</CST></PISNT></PIS><COFINS><COFINSNT><CST>07</CST></COFINSNT></COFINS>"
        "</imposto>\n"
        "   </det>\n"
        "   <det nItem=\"3\">\n"
        "    <prod><cProd>LAP.01</cProd><cEAN>7891234567895</cEAN><xProd>Lápis grafite</xProd>"
        "<NCM>96091000</NCM><CFOP>5405</CFOP><uCom>UN</uCom><qCom>10.0000</qCom>"
        "<vUnCom>0.9900</vUnCom><vProd>9.90</vProd></prod>\n"
        "    <imposto><ICMS><ICMS00><orig>1</orig><CST>00</CST><vBC>9.90</vBC></ICMS00></ICMS>"
        "<PIS><PISOutr><CST>99</CST><pPIS>0.6500</pPIS><vPIS>0.06</vPIS></PISOutr></PIS>"
        "<COFINS><COFINSOutr><CST>99</CST><pCOFINS>3.0000</pCOFINS><vCOFINS>0.30</vCOFINS>"
        "</COFINSOutr></COFINS></imposto>\n"
        "   </det>\n"
        "   <total><ICMSTot><vProd>77.77</vProd></ICMSTot></total>\n"
        "  </infNFe>\n"
        " </NFe>\n"
        "</nfeProc>\n");
}

QByteArray cfe()
{
    // Differs from the NF-e in ways a shared reader must handle: no namespace, infCFe directly
    // under the root, Orig with a capital O and the total in vCFe.
    return QByteArrayLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<CFe><infCFe Id=\"CFe35240612345678000199590000123450001234567890\" versao=\"0.08\">"
        "<ide><cUF>35</cUF><nCFe>001234</nCFe><dEmi>20240615</dEmi></ide>"
        "<emit><CNPJ>12345678000199</CNPJ><xNome>Mercado Exemplo</xNome></emit>"
        "<det nItem=\"1\"><prod><cProd>CAF.500</cProd><xProd>Café torrado 500g</xProd>"
        "<NCM>09012100</NCM><CFOP>5102</CFOP><uCom>UN</uCom><qCom>1.0000</qCom>"
        "<vUnCom>15.900</vUnCom><vProd>15.90</vProd><vItem>15.90</vItem></prod>"
        "<imposto><ICMS><ICMSSN102><Orig>0</Orig><CSOSN>102</CSOSN></ICMSSN102></ICMS>"
        "<PIS><PISSN><CST>49</CST></PISSN></PIS><COFINS><COFINSSN><CST>49</CST></COFINSSN></COFINS>"
        "</imposto></det>"
        "<total><vCFe>15.90</vCFe></total></infCFe></CFe>\n");
}

QByteArray semItens()
{
    return QByteArrayLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\"><NFe><infNFe>"
        "<ide><nNF>999</nNF></ide><total><ICMSTot><vProd>0.00</vProd></ICMSTot></total>"
        "</infNFe></NFe></nfeProc>\n");
}

QByteArray malformado()
{
    // The error is </det> arriving while prod is still open. cProd is complete by then, so a
    // streaming reader has already seen X.
    return QByteArrayLiteral("<?xml version=\"1.0\"?>\n<nfeProc><NFe><det><prod><cProd>X</cProd>"
                             "</det></NFe>\n");
}

} // namespace NotasXml
