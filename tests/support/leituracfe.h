#ifndef LEITURACFE_H
#define LEITURACFE_H

#include <QDomElement>
#include <QString>
#include <QStringList>

// Reading CF-e requests in the tests.
namespace LeituraCfe {

// The element at a path of child names under `raiz` ("det/prod/vUnCom");
// null when one is missing.
QDomElement caminho(const QDomElement &raiz, const QString &trajeto);
// Names of the child elements, in order.
QStringList filhos(const QDomElement &elemento);
// `infCFe` under the root of a request's text; null when it does not parse.
QDomElement infCFe(const QString &texto);

}

#endif
