/*
 * Binds a TCP socket to a system-chosen port without ever listening.
 */
#include "portas.h"

#include <QHostAddress>

PortaLocal::PortaLocal(QAbstractSocket::BindMode modo)
{
    m_socket.bind(QHostAddress::Any, 0, modo);
}

QString PortaLocal::url() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(porta());
}
