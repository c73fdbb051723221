#ifndef ESQUEMA_H
#define ESQUEMA_H

#include <QString>

// Creation of a store database on the default connection.
namespace Esquema {
// Creates every base table (the tables no numbered upgrade creates) in an empty
// database, with the reference rows they need.
bool criarTabelasBase(QString *erro = nullptr);
// Runs an SQL script (statements ended by ";", "-- " comments) on the default
// connection, stopping at the first failure with the driver's message.
bool executarScript(const QString &script, QString *erro = nullptr);
// A short fingerprint of the schema this program builds (base tables and upgrades).
QString versao();
// Runs the upgrade routine without a window: messages go to the debug output.
bool atualizarSemJanela(QString *erro = nullptr);
}

#endif
