#ifndef QUERYUTILITY_GERAL_H
#define QUERYUTILITY_GERAL_H

// The query layer: functions only, no state. Every function runs on the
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

namespace QueryUtility {

// Deletes the rows of `tabela` whose `coluna` equals `id`. Table and column
// must be plain identifiers written in the program; anything else is refused.
bool DeleteIdTable(int id, const QString &tabela, const QString &coluna);
// Deletes the rows of `tabela` whose `coluna` is any of `ids` (one batch).
bool DeleteListIdTable(Login *, const QVariantList &ids, const QString &coluna,
                       const QString &tabela);

} // namespace QueryUtility

#endif
