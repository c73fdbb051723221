#ifndef DOCUMENTOCFE_APOIO_H
#define DOCUMENTOCFE_APOIO_H

// Pieces shared by the CF-e builders (the live one and the model-fed one).

#include <QDomDocument>
#include <QDomElement>
#include <QVariant>

class QAbstractItemModel;
struct TotaisCupom;

namespace DocumentoCfeApoio {

// Columns of LerItensCupom.
enum ColunaLinha { CCodigo = 0, CTipoMenu = 1, CHora = 2, CQtde = 3, CNome = 4, CFracao = 8,
                   CIdPreco = 9, CPreco = 10 };
// Columns of LerSatItembyPreco.
enum ColunaClassificacao { KOrigem = 2, KCstIcms = 3, KPercIcms = 4, KCsosn = 5, KCstPis = 6,
                           KPercPis = 7, KValiqPis = 8, KCstCofins = 9, KPercCofins = 10,
                           KValiqCofins = 11, KNcm = 13, KCfop = 14, KFederal = 15,
                           KEstadual = 16, KMunicipal = 17 };

// Cell of a model; invalid outside it (a model without rows reads empty).
QVariant valor(const QAbstractItemModel *modelo, int linha, int coluna);
// A number scaled to an integer (100: cents, 10000: ten-thousandths), rounded
// half away from zero; 0 when it does not read as a number.
qint64 escala(const QVariant &numero, int fator);
inline qint64 centavos(const QVariant &numero) { return escala(numero, 100); }
// a / b rounded half away from zero (b > 0).
qint64 dividir(qint64 a, qint64 b);
// A code left-padded with zeros ("3" to 2 places is "03").
QString zeros(qint64 codigo, int casas);

// An element appended to `pai` without a text node (written "<X/>" when it
// gets no child).
QDomElement elementoSemTexto(QDomDocument &doc, QDomNode pai, const QString &tag);
// An element appended to `pai`, then given a text node with `texto`.
QDomElement elementoComTexto(QDomDocument &doc, QDomNode pai, const QString &tag,
                             const QString &texto);

// `dest` with the customer document's digits, padded to 14 (kind 1, CNPJ)
// or 11 (CPF); without a child when there are none.
void grupoDestinatario(QDomDocument &doc, QDomElement &infCFe, const QString &documento,
                       int tipoDocumento);
// `prod` of one item; `codigo` as it is written in cProd.
void grupoProduto(QDomDocument &doc, QDomElement &det, const QAbstractItemModel *k,
                  const QString &codigo, const QString &nome, qint64 quantidade,
                  qint64 unitario);
// `ICMS` with the groups of the classification `k`; pICMS of ICMS00 with
// `casasICMS00` decimals.
void grupoIcms(QDomDocument &doc, QDomElement &imposto, const QAbstractItemModel *k,
               int casasICMS00);
// `PIS` and `COFINS` with their groups: `base` the line's price in cents,
// `quantidade` in ten-thousandths.
void gruposPisCofins(QDomDocument &doc, QDomElement &imposto, const QAbstractItemModel *k,
                     qint64 base, qint64 quantidade);
// Adds the approximate taxes of an item worth `valor` cents.
void somarImpostos(TotaisCupom &totais, const QAbstractItemModel *k, qint64 valor);
// "Trib. aprox. R$: ..." with each part's amount and share.
QString notaImpostos(const TotaisCupom &totais);
// `infAdic` with the note.
void grupoInfAdic(QDomDocument &doc, QDomElement &infCFe, const TotaisCupom &totais);

}

#endif
