#ifndef CONEXAOPROPRIA_H
#define CONEXAOPROPRIA_H

#include <QSqlDatabase>

// A connection kept out of the named list: the list's lock is held while a
// removed connection's driver is destroyed, so a connection that its driver
// owns (or waits for, on another thread) must not be in it.
class ConexaoPropria : public QSqlDatabase
{
public:
    explicit ConexaoPropria(const QString &tipo) : QSqlDatabase(tipo) {}
};

#endif
