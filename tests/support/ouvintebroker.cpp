/*
 * Sets up the client and its chain on construction, but connects only in pronto().
 */
#include "ouvintebroker.h"

#include "testbroker.h"

#include <QSignalSpy>

OuvinteBroker::OuvinteBroker(const TestBroker &broker)
{
    broker.configurar(&cliente);
    cadeia.acompanhar(&cliente);
    QObject::connect(&cadeia, &CadeiaBroker::mensagem, [this](const QString &t) { recebidos << t; });
}

bool OuvinteBroker::pronto(int ms)
{
    // The spy exists before connecting, so an early signal is not missed.
    QSignalSpy consumindo(&cadeia, &CadeiaBroker::consumindo);
    cliente.connectToHost();
    return consumindo.wait(ms);
}
