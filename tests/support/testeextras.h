#ifndef TESTEEXTRAS_H
#define TESTEEXTRAS_H

#include "support/cardapioextras.h"
#include "support/estacaologada.h"

// Base of the add-ons tests: one logged station on a Tuesday noon
// (10/03/2026 12:00) with the CardapioExtras catalogue. In initTestCase:
// abrirEstacaoExtras(); in init: sessaoExtras().
class TesteExtras : public TesteEstacao
{
    Q_OBJECT

protected:
    // The clock pinned, the station `host` with its Login and, with `equipe`,
    // the made-up staff; false on failure (m_estacao->erro() or `erro` says why).
    bool abrirEstacaoExtras(const QString &host, bool equipe, QString *erro);
    // The catalogue loaded anew and the session put back: user 1 as admin on
    // this station, the store as lojaPadrao() sets it.
    bool sessaoExtras();

    CardapioExtras m_c;
};

#endif
