/*
 * Keeps a set of coupon keys in memory, shared by the whole process, with one mutex held around
 * each access.
 */
#include "fiscal/cuponsemverificacao.h"

#include <QMutex>
#include <QMutexLocker>
#include <QSet>

namespace {

QMutex &trava()
{
    static QMutex m;
    return m;
}

QSet<QString> &chaves()
{
    static QSet<QString> c;
    return c;
}

} // namespace

void CuponsEmVerificacao::adicionar(const QString &chave)
{
    // An empty key is never stored, so contem answers false for it.
    if (chave.isEmpty())
        return;
    QMutexLocker travado(&trava());
    chaves().insert(chave);
}

void CuponsEmVerificacao::remover(const QString &chave)
{
    QMutexLocker travado(&trava());
    chaves().remove(chave);
}

bool CuponsEmVerificacao::contem(const QString &chave)
{
    QMutexLocker travado(&trava());
    return chaves().contains(chave);
}
