#ifndef CUPONSEMVERIFICACAO_H
#define CUPONSEMVERIFICACAO_H

#include <QString>

// The coupons this station issued for sales whose save has an unknown
// outcome (the commit's answer was lost) and is not yet checked: while one is
// here its sale may still stand, and no one may cancel it. Keyed by the
// coupon's key as its file is named. Process-wide, safe from any thread.
class CuponsEmVerificacao
{
public:
    // An empty key is no coupon and is ignored.
    static void adicionar(const QString &chave);
    static void remover(const QString &chave);
    static bool contem(const QString &chave);
};

#endif
