#ifndef LINHASCONSULTA_H
#define LINHASCONSULTA_H

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

// Every row of a query on the default connection, each as its column values
// in order; empty when the query fails. Lets a test compare whole rows:
//   QCOMPARE(linhas("select status, id_caixa from pedido"), (QList<QVariantList>{{16, 3}}));
QList<QVariantList> linhas(const QString &sql);

// The first column of every row as text, in order; build the text in SQL
// (concat, concat_ws) to compare decimals as the database writes them.
QStringList textosConsulta(const QString &sql);

#endif
