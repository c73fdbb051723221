#ifndef CODIGOREFERENCIA_H
#define CODIGOREFERENCIA_H

#include <QString>

// A supplier's reference code is made of "."-separated parts, numbered from 1;
// one of them may carry the size. The code without part `parte` (0, or a
// number beyond the parts, removes nothing). A "." goes before a part only
// when something was kept before it, so empty leading parts vanish:
// "CAM12.P.AZUL" without 2 is "CAM12.AZUL", ".P.AZUL" without 2 is "AZUL".
QString retirarParteCodigo(int parte, const QString &codigo);

// Number of parts of a code ("ABC" has one, "A..B" three).
int partesCodigo(const QString &codigo);

#endif
