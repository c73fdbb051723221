#ifndef EXECUTARSQLS_H
#define EXECUTARSQLS_H

class QString;
class QStringList;

// Runs the statements in order on the default connection; at the first
// failure stops with false and, when `erro` is given, the driver's message
// followed by the statement in brackets.
bool executarSqls(const QStringList &sqls, QString *erro = nullptr);

#endif
