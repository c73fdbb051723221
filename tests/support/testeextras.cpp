/*
 * Opens a station under a pinned clock, then puts the session globals and catalogue back on it;
 * the second step dereferences m_estacao and m_db, so the first must have succeeded.
 */
#include "support/testeextras.h"

#include "core/globais.h"
#include "core/relogio.h"
#include "support/usuariosfixture.h"

#include <QDate>
#include <QTime>

bool TesteExtras::abrirEstacaoExtras(const QString &host, bool equipe, QString *erro)
{
    Relogio::fixar(QDateTime(QDate(2026, 3, 10), QTime(12, 0)));
    if (!abrirEstacao(host)) {
        *erro = m_estacao->erro();
        return false;
    }
    return !equipe || carregarUsuariosFicticios(erro);
}

bool TesteExtras::sessaoExtras()
{
    lojaPadrao();
    gTipoUsuario = 1;
    gIdUsuario = 1;
    gHostName = m_estacao->host();
    return m_c.carregar(*m_db);
}
