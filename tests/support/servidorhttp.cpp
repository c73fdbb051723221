/*
 * Accepts loopback connections, gathers each request until it is complete, records it, and only
 * then chooses and sends a reply. Connections whose client socket belongs to another process are
 * dropped before reading. The choice goes through the scripted sources in a fixed order: missing
 * credentials, queue, routes, function per request, single reply. A reply goes out at once, after
 * a delay, or is held until a test releases it. Everything runs on the event loop of the object's
 * thread, so a test must let that loop run for requests to arrive.
 */
#include "servidorhttp.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QSet>
#include <QTcpSocket>
#include <QTimer>

#ifdef Q_OS_LINUX
#include <unistd.h>
#endif

namespace {

#ifdef Q_OS_LINUX
// Inode of the client's end of a loopback connection (local port `cliente`,
// remote port `servidor`) as the kernel lists it; 0 when not listed.
quint64 inodeDoCliente(quint16 cliente, quint16 servidor)
{
    for (const char *tabela : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        QFile arquivo(QString::fromLatin1(tabela));
        if (!arquivo.open(QIODevice::ReadOnly))
            continue;
        const QList<QByteArray> linhas = arquivo.readAll().split('\n');
        // Row 0 is the column heading. Field 1 is the local address, field 2 the remote one and
        // field 9 the inode.
        for (int i = 1; i < linhas.size(); ++i) {
            const QList<QByteArray> campos = linhas.at(i).simplified().split(' ');
            if (campos.size() < 10)
                continue;
            // Ports are the hexadecimal digits after the last colon: "0100007F:1F90" gives 8080.
            // The server's own end is listed with the two ports swapped, so it does not match.
            const quint16 local = campos.at(1).mid(campos.at(1).lastIndexOf(':') + 1).toUShort(nullptr, 16);
            const quint16 remoto = campos.at(2).mid(campos.at(2).lastIndexOf(':') + 1).toUShort(nullptr, 16);
            if (local == cliente && remoto == servidor)
                return campos.at(9).toULongLong();
        }
    }
    return 0;
}

// Collects the inodes of the sockets this process has open, read from the link targets of its file
// descriptors.
QSet<quint64> socketsDesteProcesso()
{
    QSet<quint64> inodes;
    const QString pasta = QStringLiteral("/proc/self/fd");
    for (const QString &fd : QDir(pasta).entryList(QDir::System | QDir::NoDotAndDotDot)) {
        char alvo[64];
        const ssize_t n = ::readlink(QFile::encodeName(pasta + QLatin1Char('/') + fd).constData(), alvo,
                                     sizeof(alvo) - 1);
        if (n <= 0)
            continue;
        // readlink adds no terminator, so the length it returned is used. "socket:[12345]" has 14
        // characters; 5 of them from position 8 are the inode.
        const QByteArray texto(alvo, int(n));
        if (texto.startsWith("socket:[") && texto.endsWith(']'))
            inodes << texto.mid(8, texto.size() - 9).toULongLong();
    }
    return inodes;
}
#endif

// A test's own client, not another test program's: ctest runs several at
// once, and a client of another one (a poll that outlived its test, a request
// sent to a port nothing listened on) can reach a port this server took over.
// Unknown (the client's end already gone, or no /proc) counts as our own.
bool clienteDesteProcesso(const QTcpSocket *socket)
{
#ifdef Q_OS_LINUX
    const quint64 inode = inodeDoCliente(socket->peerPort(), socket->localPort());
    return inode == 0 || socketsDesteProcesso().contains(inode);
#else
    Q_UNUSED(socket);
    return true;
#endif
}

} // namespace

ServidorHttp::ServidorHttp(QObject *parent) : QObject(parent)
{
    connect(&m_servidor, &QTcpServer::newConnection, this, &ServidorHttp::novaConexao);
    // Port 0 lets the system pick a free port; ok() tells whether listening worked.
    m_servidor.listen(QHostAddress::LocalHost, 0);
}

QString ServidorHttp::url() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(porta());
}

// Drops the routes and the function per request, which would otherwise win over the single reply.
// Replies still in the queue are kept and go out first.
void ServidorHttp::responder(int status, const QByteArray &corpo, const QByteArray &tipo)
{
    m_status = status;
    m_corpo = corpo;
    m_tipo = tipo;
    m_responder = true;
    m_porPedido = nullptr;
    m_rotas.clear();
}

void ServidorHttp::rota(const QByteArray &metodo, const QByteArray &caminho,
                        const QList<Resposta> &respostas)
{
    // Scripting the same method and path again replaces its earlier queue. The key for "GET" and
    // "/a?x=1" is "GET /a", built the same way when a request is looked up.
    m_rotas.insert(metodo + ' ' + semConsulta(caminho), respostas);
    m_responder = true;
}

void ServidorHttp::rota(const QByteArray &metodo, const QByteArray &caminho, int status,
                        const QByteArray &corpo)
{
    Resposta r;
    r.status = status;
    r.corpo = corpo;
    rota(metodo, caminho, QList<Resposta>{r});
}

QByteArray ServidorHttp::semConsulta(const QByteArray &caminho)
{
    const int q = caminho.indexOf('?');
    return q < 0 ? caminho : caminho.left(q);
}

QList<ServidorHttp::Pedido> ServidorHttp::pedidosEm(const QByteArray &metodo,
                                                    const QByteArray &caminho) const
{
    QList<Pedido> lista;
    for (const Pedido &p : m_pedidos)
        if (p.metodo == metodo && semConsulta(p.caminho) == semConsulta(caminho))
            lista << p;
    return lista;
}

ServidorHttp::Resposta ServidorHttp::respostaPara(const Pedido &p)
{
    Resposta r{m_status, m_corpo, 0, m_tipo};
    // Tested before the queue and the routes, so a challenged request uses up none of their
    // replies.
    if (m_exigirBasic && p.credenciais.isEmpty()) {
        r.status = 401;
        r.corpo.clear();
        r.tipo = QByteArrayLiteral("text/plain");
        r.desafioBasic = true;
        return r;
    }
    if (!m_fila.isEmpty())
        return m_fila.takeFirst();
    if (!m_rotas.isEmpty()) {
        auto it = m_rotas.find(p.metodo + ' ' + semConsulta(p.caminho));
        // Once any route exists, an unknown one ends here with 404, and neither the function per
        // request nor the single reply is reached.
        if (it == m_rotas.end() || it->isEmpty()) {
            r.status = 404;
            r.corpo = QByteArrayLiteral("{}");
            return r;
        }
        // Takes replies off the front until one is left, which then stays: A, B answers A, B, B
        // and so on.
        return it->size() > 1 ? it->takeFirst() : it->first();
    }
    if (m_porPedido)
        return m_porPedido(p);
    return r;
}

// Walks from one boundary marker to the next. With boundary X, the body "--X", CRLF, "A: 1", blank
// line, "hi", CRLF, "--X--" gives one part with header a = 1 and body "hi". A type without a
// boundary gives an empty list, and a part with no marker after it is left out.
QList<ServidorHttp::Parte> ServidorHttp::partes(const Pedido &pedido)
{
    QList<Parte> lista;
    const QByteArray tipo = pedido.cabecalhos.value("content-type");
    const int b = tipo.indexOf("boundary=");
    if (b < 0)
        return lista;
    QByteArray limite = tipo.mid(b + 9);
    // Parameters after the boundary are cut off first, so that the closing quote is at the end
    // when the quotes are removed.
    const int fimLimite = limite.indexOf(';');
    if (fimLimite >= 0)
        limite.truncate(fimLimite);
    if (limite.startsWith('"') && limite.endsWith('"'))
        limite = limite.mid(1, limite.size() - 2);
    const QByteArray marca = "--" + limite;
    const QByteArray &corpo = pedido.corpo;
    int pos = corpo.indexOf(marca);
    while (pos >= 0) {
        int inicio = pos + marca.size();
        // Two dashes right after the marker mean the closing boundary.
        if (corpo.mid(inicio, 2) == "--")
            break;
        inicio += 2;   // CRLF after the boundary
        const int fim = corpo.indexOf("\r\n" + marca, inicio);
        if (fim < 0)
            break;
        const QByteArray bloco = corpo.mid(inicio, fim - inicio);
        const int sep = bloco.indexOf("\r\n\r\n");
        Parte parte;
        const QByteArray cabecalhos = sep < 0 ? bloco : bloco.left(sep);
        parte.corpo = sep < 0 ? QByteArray() : bloco.mid(sep + 4);
        for (const QByteArray &linha : cabecalhos.split('\n')) {
            const int dois = linha.indexOf(':');
            if (dois > 0)
                parte.cabecalhos.insert(linha.left(dois).trimmed().toLower(),
                                        linha.mid(dois + 1).trimmed());
        }
        const QByteArray disp = parte.cabecalhos.value("content-disposition");
        const int n = disp.indexOf("name=\"");
        if (n >= 0)
            parte.nome = disp.mid(n + 6, disp.indexOf('"', n + 6) - (n + 6));
        lista << parte;
        // Skips the CRLF before the marker, so pos stands on the marker itself, as at the start of
        // the loop.
        pos = fim + 2;
    }
    return lista;
}

// Used only while the queue is empty and no route is scripted, since both come first in
// respostaPara.
void ServidorHttp::responderCom(std::function<Resposta(const Pedido &)> resposta)
{
    m_porPedido = std::move(resposta);
    m_responder = true;
}

void ServidorHttp::responderEmOrdem(const QList<Resposta> &respostas)
{
    m_fila = respostas;
    m_responder = true;
}

void ServidorHttp::novaConexao()
{
    while (QTcpSocket *socket = m_servidor.nextPendingConnection()) {
        socket->setParent(this);
        if (!clienteDesteProcesso(socket)) {
            ++m_alheios;
            socket->abort();
            socket->deleteLater();
            continue;
        }
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { ler(socket); });
        // The buffer is keyed by the socket's address, so it is removed with the socket; a later
        // socket at the same address must not inherit old bytes.
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_buffers.remove(socket);
            socket->deleteLater();
        });
    }
}

// Runs on each readyRead, and a request may come in several pieces: until headers and body are
// complete it returns and keeps the bytes. Headers ending at 80 with a Content-Length of 10 need
// 94 bytes, the blank line's 4 included.
void ServidorHttp::ler(QTcpSocket *socket)
{
    QByteArray &buffer = m_buffers[socket];
    buffer += socket->readAll();
    const int fim = buffer.indexOf("\r\n\r\n");
    if (fim < 0)
        return;
    Pedido p;
    const QList<QByteArray> linhas = buffer.left(fim).split('\n');
    const QList<QByteArray> primeira = linhas.value(0).trimmed().split(' ');
    p.metodo = primeira.value(0);
    p.caminho = primeira.value(1);
    for (int i = 1; i < linhas.size(); ++i) {
        const int dois = linhas[i].indexOf(':');
        if (dois > 0)
            p.cabecalhos.insert(linhas[i].left(dois).trimmed().toLower(),
                                linhas[i].mid(dois + 1).trimmed());
    }
    const int tamanho = p.cabecalhos.value("content-length").toInt();
    if (buffer.size() < fim + 4 + tamanho)
        return;
    p.corpo = buffer.mid(fim + 4, tamanho);
    const QByteArray autorizacao = p.cabecalhos.value("authorization");
    if (autorizacao.startsWith("Basic "))
        p.credenciais = QByteArray::fromBase64(autorizacao.mid(6).trimmed());
    // Cleared once the request has been copied out, or later bytes would make it be parsed and
    // recorded again.
    buffer.clear();
    m_pedidos << p;
    // Emitted before the reply is chosen, so a directly connected slot can still change the answer
    // to this very request.
    emit recebido(m_pedidos.size());
    if (!m_responder)
        return;
    const Resposta r = respostaPara(p);
    if (!r.responder)
        return;
    QByteArray resposta = "HTTP/1.1 " + QByteArray::number(r.status) + " Status\r\n";
    resposta += "Content-Type: " + r.tipo + "\r\n";
    if (r.desafioBasic)
        resposta += "WWW-Authenticate: Basic realm=\"pdv\"\r\n";
    for (const auto &c : r.cabecalhos)
        resposta += c.first + ": " + c.second + "\r\n";
    resposta += "Content-Length: " + QByteArray::number(r.corpo.size()) + "\r\n";
    resposta += "Connection: close\r\n\r\n" + r.corpo;
    // A delayed or held reply can outlive its client. The guarded pointer turns null when the
    // socket is deleted, and the bytes are captured by value, so later changes to the script do
    // not alter them.
    QPointer<QTcpSocket> alvo(socket);
    auto enviar = [alvo, resposta] {
        if (!alvo)
            return;
        alvo->write(resposta);
        alvo->disconnectFromHost();
    };
    // A negative delay holds the reply, unless liberarAoReter was called ahead of it; that
    // permission is used up by one reply.
    if (r.atrasoMs < 0 && m_liberarAoReter) {
        m_liberarAoReter = false;
        enviar();
    } else if (r.atrasoMs < 0)
        m_retidas << enviar;
    else if (r.atrasoMs > 0)
        QTimer::singleShot(r.atrasoMs, this, enviar);
    else
        enviar();
}

void ServidorHttp::liberarAoReter()
{
    if (m_retidas.isEmpty())
        m_liberarAoReter = true;
    else
        liberar();
}

void ServidorHttp::liberar()
{
    // The list is copied and emptied before sending, so the loop does not run over a list that
    // changes, and a reply held meanwhile waits for the next release.
    const QList<std::function<void()>> retidas = m_retidas;
    m_retidas.clear();
    for (const auto &enviar : retidas)
        enviar();
}
