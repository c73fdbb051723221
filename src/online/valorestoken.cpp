/*
 * Deciphers a stored token and keeps its values only when complete.
 */
#include "online/valorestoken.h"

#include "core/segredo.h"

bool ValoresToken::ler(const QString &guardado)
{
    m_valores = Segredo::revelar(guardado).split(QLatin1Char(':'));
    if (m_valores.size() != kValores)
        m_valores.clear();
    return ok();
}
