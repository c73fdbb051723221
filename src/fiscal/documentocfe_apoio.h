#ifndef DOCUMENTOCFE_APOIO_H
#define DOCUMENTOCFE_APOIO_H

// Small pieces shared by the CF-e builders.

#include <QDomDocument>
#include <QDomElement>
#include <QVariant>

class QAbstractItemModel;

namespace DocumentoCfeApoio {

// Cell of a model; invalid outside it (a model without rows reads empty).
QVariant valor(const QAbstractItemModel *modelo, int linha, int coluna);
// A number scaled to an integer (2: cents, 4: ten-thousandths), rounded half
// away from zero; 0 when it does not read as a number.
qint64 escala(const QVariant &numero, int fator);
inline qint64 centavos(const QVariant &numero) { return escala(numero, 100); }
// a / b rounded half away from zero (b > 0).
qint64 dividir(qint64 a, qint64 b);

// An element appended to `pai` without a text node (written "<X/>" when it
// gets no child).
QDomElement elementoSemTexto(QDomDocument &doc, QDomNode pai, const QString &tag);
// An element appended to `pai`, then given a text node with `texto`.
QDomElement elementoComTexto(QDomDocument &doc, QDomNode pai, const QString &tag,
                             const QString &texto);

}

#endif
