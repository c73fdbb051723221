#ifndef TABELASPEDIDOS_H
#define TABELASPEDIDOS_H

#include <QStringList>

// Minimal order, cart, table and catalogue tables for a TestDatabase::Vazio,
// used until the store schema is available to the tests.
QStringList tabelasPedidos();

#endif
