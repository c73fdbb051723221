/*
 * Turns a supplier's parsed XML into a NotaXml, searches the table `entrada` for an earlier import
 * of it and writes its items there. The functions are meant to run in that order and share only
 * the NotaXml and the default connection. Reading touches no database, and values stay text until
 * gravar converts price and quantity. gravar does not look for repeats itself, so its caller has
 * to ask procurarAnterior first.
 */
#include "stock/entrada_xml_nota.h"

#include "core/dinheiro.h"
#include "core/texto.h"
#include "core/xmljson.h"
#include "data/queryutility_entradas.h"
#include "stock/registro.h"

#include <QDomDocument>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// The search covers every depth below escopo. With no match, at(0) gives a null node and so a null
// element, which ler tests for the issuer.
QDomElement primeiro(const QDomElement &escopo, const char *tag)
{
    return escopo.elementsByTagName(QLatin1String(tag)).at(0).toElement();
}

QString texto(const QDomDocument &doc, const QDomElement &escopo, const char *tag)
{
    return lerTextoTag(doc, escopo, QLatin1String(tag));
}

} // namespace

NotaXml NotaXmlEntrada::ler(const QDomDocument &doc)
{
    const QDomElement raiz = doc.documentElement();
    NotaXml nota;
    nota.numero = texto(doc, raiz, "nNF");
    // CNPJ and xNome also occur in the receiver's group, so they are read inside the issuer's
    // element and not from the root.
    const QDomElement emitente = primeiro(raiz, "emit");
    if (!emitente.isNull()) {
        // Punctuation is dropped because the digits are later compared with cnpj_emitente and
        // counted to tell a CPF from a CNPJ.
        nota.emitente = somenteNumeros(texto(doc, emitente, "CNPJ"));
        if (nota.emitente.isEmpty())
            nota.emitente = somenteNumeros(texto(doc, emitente, "CPF"));
        nota.nomeEmitente = texto(doc, emitente, "xNome").trimmed();
    }
    const QDomNodeList itens = raiz.elementsByTagName(QStringLiteral("det"));
    for (int n = 0; n < itens.size(); ++n) {
        const QDomElement det = itens.at(n).toElement();
        // The tax groups repeat tag names such as CST. Each is read within its own group; searched
        // from det, the first CST would serve for all.
        const QDomElement icms = primeiro(det, "ICMS");
        const QDomElement pis = primeiro(det, "PIS");
        const QDomElement cofins = primeiro(det, "COFINS");
        ItemNotaXml item;
        item.cProd = texto(doc, det, "cProd");
        item.xProd = texto(doc, det, "xProd");
        item.qCom = texto(doc, det, "qCom");
        item.vUnCom = texto(doc, det, "vUnCom");
        item.ncm = texto(doc, det, "NCM");
        item.cfop = texto(doc, det, "CFOP");
        item.csosn = texto(doc, icms, "CSOSN");
        item.orig = texto(doc, icms, "orig");
        item.pisCst = texto(doc, pis, "CST");
        item.pisPerc = texto(doc, pis, "pPIS");
        item.pisValor = texto(doc, pis, "vPIS");
        item.cofinsCst = texto(doc, cofins, "CST");
        item.cofinsPerc = texto(doc, cofins, "pCOFINS");
        item.cofinsValor = texto(doc, cofins, "vCOFINS");
        nota.itens << item;
    }
    return nota;
}

ImportacaoAnterior NotaXmlEntrada::procurarAnterior(const NotaXml &nota)
{
    ImportacaoAnterior anterior;
    // Empty or non-numeric text converts to 0, which ends the search as not found.
    const int numero = nota.numero.trimmed().toInt();
    if (numero == 0)
        return anterior;
    // The issuer's own entries first, then those kept without one.
    QString sql = QStringLiteral(
        "select coalesce(cnpj_emitente, '')<>'' as com_emitente, min(data) from entrada"
        " where notafiscal=:nf");
    // Numbers repeat between suppliers: without this condition note 123 of one would be taken for
    // note 123 of another.
    if (!nota.emitente.isEmpty())
        sql += QStringLiteral(" and (cnpj_emitente=:emitente or coalesce(cnpj_emitente, '')='')");
    // Grouping leaves at most two rows, entries with an issuer and entries without. Descending
    // order puts the first kind ahead and the limit keeps it, so the date is the earliest of that
    // group alone.
    sql += QStringLiteral(" group by com_emitente order by com_emitente desc limit 1");
    QSqlQuery query;
    query.prepare(sql);
    query.bindValue(QStringLiteral(":nf"), numero);
    // The placeholder exists only when the condition was added above, so both tests must stay the
    // same.
    if (!nota.emitente.isEmpty())
        query.bindValue(QStringLiteral(":emitente"), nota.emitente);
    if (!query.exec()) {
        qCWarning(lcEstoque) << "procurarAnterior" << query.lastError().text();
        return anterior;
    }
    if (query.next()) {
        anterior.encontrada = true;
        anterior.comEmitente = query.value(0).toBool();
        anterior.data = query.value(1).toLongLong();
    }
    return anterior;
}

NotaXmlEntrada::Gravacao NotaXmlEntrada::gravar(const NotaXml &nota, qint64 data)
{
    Gravacao resultado;
    QSqlDatabase db = QSqlDatabase::database();
    if (!db.transaction()) {
        resultado.ok = false;
        resultado.erro = db.lastError().text();
        qCWarning(lcEstoque) << "Leitura de XML: transação" << resultado.erro;
        return resultado;
    }
    // A note without items skips the loop, commits an empty transaction and returns ok.
    for (int n = 0; n < nota.itens.size(); ++n) {
        const ItemNotaXml &i = nota.itens.at(n);
        qCDebug(lcEstoque) << "Leitura de XML: item" << n << i.cProd << i.qCom << i.vUnCom;
        const QString erro = QueryUtility::GravarEntrada(
            0, data, nota.numero, i.cProd, i.xProd, lerDecimalArquivo(i.vUnCom), lerDecimalArquivo(i.qCom), i.ncm,
            i.cfop, i.csosn, i.orig, i.pisCst, i.pisPerc, i.pisValor, i.cofinsCst, i.cofinsPerc,
            i.cofinsValor, nota.emitente);
        // An empty text means the item was written. The first refusal undoes the earlier items
        // too, and n + 1 gives the caller the item's number: n = 2 is reported as item 3.
        if (!erro.isEmpty()) {
            db.rollback();
            qCWarning(lcEstoque) << "Leitura de XML: item" << n << erro;
            resultado.ok = false;
            resultado.item = n + 1;
            resultado.erro = erro;
            return resultado;
        }
    }
    if (!db.commit()) {
        resultado.ok = false;
        // The message is read before the rollback, which may replace the connection's last error.
        resultado.erro = db.lastError().text();
        db.rollback();
        qCWarning(lcEstoque) << "Leitura de XML: commit" << resultado.erro;
    }
    return resultado;
}
