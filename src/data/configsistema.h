#ifndef CONFIGSISTEMA_H
#define CONFIGSISTEMA_H

// Settings by tag (table config) and the store's opening time, read on every use.

#include <QString>

QString lerHoraAbertura();
int lerConfigInt(int tag);
double lerConfigFloat(int tag);      // "1.5" or "1,5"; 0 when not a number
QString lerConfigTexto(int tag);
void lerConfigComanda(int *primeiro, int *quantidade);

#endif
