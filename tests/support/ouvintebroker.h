#ifndef OUVINTEBROKER_H
#define OUVINTEBROKER_H

#include "app/cadeiabroker.h"

#include <amqp/qamqpclient.h>

#include <QStringList>

class TestBroker;

// A station listening on the fan-out exchange "logs" of a test broker's
// virtual host through the program's receiving chain; every text it gets goes
// to `recebidos`, in order.
struct OuvinteBroker
{
    explicit OuvinteBroker(const TestBroker &broker);
    // Connects and waits until the chain consumes; false when it did not in time.
    bool pronto(int ms = 15000);

    QAmqpClient cliente;
    CadeiaBroker cadeia;
    QStringList recebidos;
};

#endif
