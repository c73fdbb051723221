#ifndef PORTAS_H
#define PORTAS_H

#include <QAbstractSocket>
#include <QString>
#include <QTcpSocket>

// A port of this machine held by a socket that is bound to it on every
// address but never listens, for as long as the object lives. ctest runs
// several test programs at once: a port that a test only looked up and let go
// can be taken by another program in the meantime.
class PortaLocal
{
public:
    bool ok() const { return m_socket.state() == QAbstractSocket::BoundState; }
    quint16 porta() const { return m_socket.localPort(); }
    QString url() const;   // "http://127.0.0.1:<port>"

protected:
    explicit PortaLocal(QAbstractSocket::BindMode modo);

private:
    QTcpSocket m_socket;
};

// A service that is down: a connection to the port is refused at once, and no
// other program can listen on it meanwhile.
class PortaFechada : public PortaLocal
{
public:
    PortaFechada() : PortaLocal(QAbstractSocket::DontShareAddress) {}
};

// A free port kept for a server the test starts itself (the program's terminal
// server, a MariaDB): a server that reuses the address, as these do, may still
// listen on it, but the system hands it to no other program asking for a free
// port.
class PortaReservada : public PortaLocal
{
public:
    PortaReservada() : PortaLocal(QAbstractSocket::ShareAddress) {}
};

#endif
