#ifndef NOMEARQUIVOCUPOM_H
#define NOMEARQUIVOCUPOM_H

#include <QString>

// A coupon key as the name of its file in the coupon folder (and in
// sat_venda.nomearquivo): letters, digits, "_" and "-" are kept, any other
// character becomes "_", so no key can lead out of the folder. A real key
// ("CFe" and 44 digits) is unchanged.
QString nomeArquivoCupom(const QString &chave);

#endif
