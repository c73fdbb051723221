#ifndef FILTROPALAVRAS_H
#define FILTROPALAVRAS_H

// Word filter of the customer, street and condominium searches: a condition for
// the statement text plus the values for its placeholders, so that the user's
// text only travels as bound values.

#include <QString>
#include <QVariantMap>

class QSqlQuery;

struct FiltroPalavras
{
    QString sql;          // "coluna like :p_0 escape '|' and coluna like :p_1 escape '|' ..."
    QVariantMap valores;  // placeholder (with its colon) -> "%word%"

    void aplicar(QSqlQuery &query) const;   // after prepare()
};

// Every blank-separated word of `texto` must occur in `coluna`. Single quotes
// count as blanks, "%" and "_" stay wildcards, a backslash is an ordinary
// character; an empty text matches every row whose column is not null.
// `coluna` must be a column expression of the program; `prefixo` names the
// placeholders and must differ between two filters of one statement.
FiltroPalavras filtroPalavras(const QString &texto, const QString &coluna,
                              const QString &prefixo = QStringLiteral("filtro"));

#endif
