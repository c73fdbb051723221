#ifndef QUERYUTILITY_H
#define QUERYUTILITY_H

// The query layer: static functions only, no state. Every function runs on the
// default connection, prepares a literal statement with named placeholders,
// binds values and reports failure through its result (and, for some, a debug
// line with a tag and the driver's message). It never shows a message box and
// never opens, commits or rolls back a transaction.

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariant>
#include <QVariantList>
#include <QVector>

class Login;
class QComboBox;
class QJsonDocument;
class QSqlDatabase;
class QSqlQuery;
class QSqlQueryModel;
class QStandardItemModel;
class QTableView;

class QueryUtility
{
public:
    QueryUtility() = delete;

    // Deletes the rows of `tabela` whose `coluna` equals `id`. Table and column
    // must be plain identifiers written in the program; anything else is refused.
    static bool DeleteIdTable(int id, const QString &tabela, const QString &coluna);
    // Deletes the rows of `tabela` whose `coluna` is any of `ids` (one batch).
    static bool DeleteListIdTable(Login *, const QVariantList &ids, const QString &coluna,
                                  const QString &tabela);

    // Domain functions, one fragment per domain (defined in queryutility_<domain>.cpp).
#include "queryutility_config.inc"
#include "queryutility_auditoria.inc"
#include "queryutility_atualizacao.inc"
#include "queryutility_pedidos.inc"
#include "queryutility_cart.inc"
#include "queryutility_mesas.inc"
#include "queryutility_leiturapedidos.inc"
#include "queryutility_cardapio.inc"
#include "queryutility_catalogo.inc"
#include "queryutility_promocoes.inc"
#include "queryutility_usuarios.inc"
#include "queryutility_sat.inc"
#include "queryutility_clientes.inc"
#include "queryutility_enderecos.inc"
#include "queryutility_pagamentos.inc"
#include "queryutility_ruas.inc"
#include "queryutility_estoque.inc"
#include "queryutility_entradas.inc"
#include "queryutility_integracao.inc"
#include "queryutility_consumo.inc"
#include "queryutility_caixa.inc"
#include "queryutility_pessoal.inc"
#include "queryutility_vouchers.inc"
#include "queryutility_impressao.inc"
};

#endif
