#ifndef NOTASXML_H
#define NOTASXML_H

#include <QByteArray>

// Supplier documents for the import, made up for the tests.
namespace NotasXml {
// NF-e number 4567 from Distribuidora Exemplo (CNPJ 12345678000199), default
// namespace, to the store (dest CNPJ 11222333000181), three items with different ICMS, PIS
// and COFINS groups:
//   CAM12.P.AZUL "Camiseta azul P"  qCom 2.5000 vUnCom 12.3400 NCM 61091000 CFOP 5102
//                ICMSSN102 orig 0 CSOSN 102, PISAliq CST 01 1.6500/0.51, COFINSAliq CST 01 7.6000/2.34
//   CAM12.M.AZUL "Camiseta azul M"  qCom 3.0000 vUnCom 12.3400 NCM 61091000 CFOP 5102
//                ICMSSN500 orig 2 CSOSN 500, PISNT CST 07, COFINSNT CST 07
//   LAP.01       "Lápis grafite"    qCom 10.0000 vUnCom 0.9900 NCM 96091000 CFOP 5405
//                ICMS00 orig 1 (no CSOSN), PISOutr CST 99 0.6500/0.06, COFINSOutr CST 99 3.0000/0.30
QByteArray nfe();
// The same items with another number and issuer (no emit group when the CNPJ is empty).
QByteArray nfe(const QByteArray &numero, const QByteArray &cnpj, const QByteArray &nome);
// CF-e SAT (no nNF): one item CAF.500 "Café torrado 500g" qCom 1.0000 vUnCom 15.9000.
QByteArray cfe();
// A well-formed NF-e without any det.
QByteArray semItens();
// Not well-formed.
QByteArray malformado();
}

#endif
