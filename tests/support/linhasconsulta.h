#ifndef LINHASCONSULTA_H
#define LINHASCONSULTA_H

#include <QList>
#include <QString>
#include <QVariantList>

// Every row of a query on the default connection, each as its column values
// in order; empty when the query fails. Lets a test compare whole rows:
//   QCOMPARE(linhas("select status, id_caixa from pedido"), (QList<QVariantList>{{16, 3}}));
QList<QVariantList> linhas(const QString &sql);

#endif
