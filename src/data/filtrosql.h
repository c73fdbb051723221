#ifndef FILTROSQL_H
#define FILTROSQL_H

#include <QString>
#include <QVariantMap>

class QSqlQuery;

// A word filter for list searches: a condition to put into the statement text
// and the values to bind to its placeholders. The user's text only ever
// travels as bound values.
//
//     const FiltroSql filtro = montarFiltro(texto, QStringLiteral("cliente.nome"));
//     QSqlQuery query;
//     query.prepare(QStringLiteral("select ... from cliente where (%1) or"
//                                  " (cliente.fone like :procura) limit 20").arg(filtro.sql));
//     filtro.aplicar(query);
//     query.bindValue(QStringLiteral(":procura"), ...);
//     query.exec();
//
// Two filters in one statement need different prefixes (see montarFiltro).
struct FiltroSql
{
    QString sql;          // "coluna like :filtro_0 escape '|' and coluna like :filtro_1 ..."
    QVariantMap valores;  // placeholder (with its colon) -> "%word%"

    // Binds every value; call it after prepare().
    void aplicar(QSqlQuery &query) const;
};

// Requires every blank-separated word of `texto` to occur in `coluna`.
// Single quotes count as blanks ("d'avila" looks for "d" and "avila"); "%" and
// "_" typed by the user keep their wildcard meaning; a backslash is an ordinary
// character. An empty text gives one condition that matches every row whose
// column is not null.
// `coluna` is put into the statement text as it is: it must be a column
// expression written in the program, never user text. `prefixo` names the
// placeholders (":<prefixo>_0", ":<prefixo>_1", ...); letters, digits and "_".
FiltroSql montarFiltro(const QString &texto, const QString &coluna,
                       const QString &prefixo = QStringLiteral("filtro"));

// Search by phone in the customer lists: a text with digits and no letters
// compares its digits with the digits of `fone` and `celular` (the columns
// `fone_digitos` and `celular_digitos`), so that "11987654321", "98765-4321"
// and "(11) 98765" all find "(11) 98765-4321" and the other way round; any
// other text compares as typed with both phones. `tabela` names the customer
// table in the statement (a name written in the program); the placeholder is
// ":<prefixo>_digitos" or ":<prefixo>_texto". The condition comes in parentheses.
FiltroSql filtroFones(const QString &texto, const QString &prefixo = QStringLiteral("fone"),
                      const QString &tabela = QStringLiteral("cliente"));

#endif
