#ifndef PREPARADAS_H
#define PREPARADAS_H

#include <QHash>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

// Statements prepared on one connection, kept by their text for the next
// statement of the same text on that same connection (a prepare on the server
// costs more than the execution of a short statement). A statement is handed
// to one user at a time. The owner empties it whenever the connection closes,
// is replaced or runs a schema change.
class PreparadasConexao
{
public:
    enum Uso { Comum, MudaEsquema, Reutilizavel };

    // What a statement's text means for the kept ones: writes, and reads that
    // name their columns, may be kept (a "*" could come back with other
    // columns after the table changes); a schema change, a change of
    // database or of sql_mode makes every kept statement stale.
    static Uso uso(const QString &sql);

    // The kept statement of this text, taken out (true), or nothing (false).
    bool tomar(const QString &sql, QSqlQuery *query);
    // Keeps a statement given back after use; the oldest go beyond the limit.
    void guardar(const QString &sql, QSqlQuery query);
    void esvaziar();
    int tamanho() const { return m_consultas.size(); }

private:
    QHash<QString, QSqlQuery> m_consultas;
    QStringList m_ordem;   // oldest use first
};

#endif
