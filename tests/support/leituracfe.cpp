/*
 * Finds elements in CF-e XML so that tests can check them by path or by child order.
 */
#include "leituracfe.h"

#include <QDomDocument>

namespace LeituraCfe {

QDomElement caminho(const QDomElement &raiz, const QString &trajeto)
{
    QDomElement e = raiz;
    for (const QString &nome : trajeto.split(QLatin1Char('/'))) {
        e = e.firstChildElement(nome);
        if (e.isNull())
            break;
    }
    return e;
}

QStringList filhos(const QDomElement &elemento)
{
    QStringList nomes;
    for (QDomElement f = elemento.firstChildElement(); !f.isNull(); f = f.nextSiblingElement())
        nomes << f.tagName();
    return nomes;
}

QDomElement infCFe(const QString &texto)
{
    // The returned element keeps its own reference to the node data, so it outlives doc.
    QDomDocument doc;
    if (!doc.setContent(texto))
        return QDomElement();
    return doc.documentElement().firstChildElement(QStringLiteral("infCFe"));
}

}
