#ifndef ENTRADA_XML_NOTA_H
#define ENTRADA_XML_NOTA_H

#include <QList>
#include <QString>

class QDomDocument;

// One item of a supplier's document, as its tags read.
struct ItemNotaXml
{
    QString cProd;
    QString xProd;
    QString qCom;
    QString vUnCom;
    QString ncm;
    QString cfop;
    QString csosn;      // ICMS group
    QString orig;
    QString pisCst;     // PIS group
    QString pisPerc;
    QString pisValor;
    QString cofinsCst;  // COFINS group
    QString cofinsPerc;
    QString cofinsValor;
};

// What the goods receipt takes from a supplier's NF-e or CF-e.
struct NotaXml
{
    QString numero;        // nNF; empty in a CF-e
    QString emitente;      // digits of the issuer's CNPJ (a CPF for a person); empty when absent
    QString nomeEmitente;  // the issuer's name
    QList<ItemNotaXml> itens;
};

// An earlier import of the same document.
struct ImportacaoAnterior
{
    bool encontrada = false;
    qint64 data = 0;            // epoch seconds of its first entry
    bool comEmitente = false;   // false: entries kept before the issuer was
};

// Reading a supplier's document and writing its items as pending entries
// (table `entrada`) on the default connection.
namespace NotaXmlEntrada {

NotaXml ler(const QDomDocument &doc);

// The first import of the same number from the same issuer. Entries without an
// issuer (imported before it was kept) match by number alone, and so does a
// document without one; a document without a number (a CF-e) never repeats.
ImportacaoAnterior procurarAnterior(const NotaXml &nota);

struct Gravacao
{
    bool ok = true;
    int item = 0;     // number of the item refused, from 1; 0 when the transaction failed
    QString erro;     // the driver's message
};

// Every item as a pending entry, in one transaction: all of the document or
// none of it.
Gravacao gravar(const NotaXml &nota, qint64 data);

} // namespace NotaXmlEntrada

#endif
