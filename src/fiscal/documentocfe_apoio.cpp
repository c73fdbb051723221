#include "fiscal/documentocfe_apoio.h"

#include <QAbstractItemModel>

#include <cmath>

namespace DocumentoCfeApoio {

QVariant valor(const QAbstractItemModel *modelo, int linha, int coluna)
{
    if (!modelo || linha < 0 || linha >= modelo->rowCount() || coluna >= modelo->columnCount())
        return QVariant();
    return modelo->data(modelo->index(linha, coluna));
}

qint64 escala(const QVariant &numero, int fator)
{
    bool ok = false;
    const double d = numero.toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return 0;
    return std::llround(d * fator);
}

qint64 dividir(qint64 a, qint64 b)
{
    const qint64 meio = b / 2;
    return a >= 0 ? (a + meio) / b : -((-a + meio) / b);
}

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

}
