#ifndef CONFIGCOMANDA_H
#define CONFIGCOMANDA_H

#include <QString>

// Comanda numbering of config tag 26, "first:count", into gComandaBase and
// gComandaQtde. An empty text leaves both as they are; a part that is no number
// reads as 0; a text without ":" gives the first number and no comandas.
void aplicarConfigComanda(const QString &texto);

#endif
