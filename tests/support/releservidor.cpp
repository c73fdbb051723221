/*
 * Relays TCP between a client and a database server and produces network faults on command.
 * ReleServidor owns a thread in which ReleTrabalho does the work, and hands it each command
 * through a blocking queued call, so a command has taken effect when it returns; calling one from
 * the relay's own thread would deadlock. Accepted connections become pairs of sockets, their bytes
 * pass through an ordered chain of fault checks, and the close of one side is passed to the other.
 * Texts that arm a fault are looked for in each read on its own.
 */
#include "releservidor.h"

#include "testdatabase.h"

#include <QAtomicInt>
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <sys/socket.h>

// Lives in the relay's thread; the test's thread reaches it only through
// blocking queued calls.
class ReleTrabalho : public QObject
{
    Q_OBJECT

public:
    ReleTrabalho(const QString &host, int porta) : m_host(host), m_porta(porta) {}

    // Raised in the relay's thread and read straight from the test's, without a queued call, hence
    // atomic.
    QAtomicInt contagem;
    QAtomicInt engolidasAbertas;
    QAtomicInt cortes;
    QAtomicInt gatilhos;
    QAtomicInt perdas;
    QAtomicInt atrasos;

public slots:
    quint16 iniciar()
    {
        // Created here and not in the constructor, which still runs in the caller's thread: the
        // server and its sockets must belong to the thread that serves them.
        m_servidor = new QTcpServer(this);
        connect(m_servidor, &QTcpServer::newConnection, this, &ReleTrabalho::aceitar);
        return m_servidor->listen(QHostAddress::LocalHost, 0) ? m_servidor->serverPort() : 0;
    }

    void desligar() { m_ligado = false; }

    void segurarRespostas(int ms)
    {
        m_segurando = true;
        QTimer::singleShot(ms, this, [this] {
            m_segurando = false;
            // The held answers are copied and the map cleared, so that those of a connection under
            // its own hold can be put back while the others are written. Being in m_destinos
            // proves that the socket still exists, which the cast relies on.
            const auto retidas = m_respostasRetidas;
            m_respostasRetidas.clear();
            for (auto it = retidas.cbegin(); it != retidas.cend(); ++it) {
                if (m_seguradas.contains(it.key()))
                    m_respostasRetidas.insert(it.key(), it.value());   // held on its own still
                else if (m_destinos.contains(it.key()))
                    static_cast<QTcpSocket *>(it.key())->write(it.value());
            }
        });
    }

    void cortarAntes(const QByteArray &texto) { m_corte = texto; }

    void segurarAoVer(const QByteArray &texto, int ms, bool todas)
    {
        m_gatilho = texto;
        m_gatilhoMs = ms;
        m_gatilhoTodas = todas;
    }

    void calarAposSaudacao(bool calar) { m_calarAposSaudacao = calar; }

    void fecharNovas(bool fechar) { m_fecharNovas = fechar; }

    void perderAoVer(const QByteArray &texto) { m_perda = texto; }

    void atrasarAoVer(const QByteArray &texto, int ms)
    {
        m_atraso = texto;
        m_atrasoMs = ms;
    }

    void tirarCabo() { m_cabo = false; }

    void reporCabo()
    {
        m_cabo = true;
        // A copy, because fim() removes pairs from m_pares during the second loop.
        const QList<Par> pares = m_pares;
        for (const Par &par : pares) {
            for (QTcpSocket *socket : {par.cliente, par.servidor}) {
                // Held bytes are keyed by the socket they are going to, so this covers both
                // directions.
                if (socket && m_retidos.contains(socket))
                    socket->write(m_retidos.take(socket));
            }
        }
        m_retidos.clear();
        // fim() ignored the closes that came while the cable was out. They are replayed now, after
        // the held bytes were written, so the other side gets the data before the close.
        for (const Par &par : pares) {
            if (par.cliente->state() == QAbstractSocket::UnconnectedState)
                fim(par.cliente);
            else if (par.servidor && par.servidor->state() == QAbstractSocket::UnconnectedState)
                fim(par.servidor);
        }
    }

    void recusarComErro(int codigo, const QString &mensagem)
    {
        // Has to come before the code is set, because religar() sets it back to 0.
        religar();
        m_erroCodigo = codigo;
        m_erroMensagem = mensagem;
    }

    void religar()
    {
        // A rebooted server knows none of the old connections: the client's
        // next packet meets a reset. Taken out first: an abort reports the
        // close to fim() at once.
        const QList<Par> pares = m_pares;
        m_pares.clear();
        for (const Par &par : pares) {
            resetar(par.cliente);
            if (par.servidor) {
                par.servidor->abort();
                par.servidor->deleteLater();
            }
        }
        // Only these states go back to normal. Texts armed earlier, answers being held and
        // calarAposSaudacao() stay in force after religar().
        m_ligado = true;
        m_cabo = true;
        m_retidos.clear();
        m_erroCodigo = 0;
        m_fecharNovas = false;
    }

    void encerrar()
    {
        religar();
        m_servidor->close();
    }

private:
    struct Par {
        QTcpSocket *cliente;
        QTcpSocket *servidor;   // null for a connection taken while swallowing
    };

    static void resetar(QTcpSocket *socket)
    {
        // Lingering on with a time of zero makes the close send a reset instead of the usual
        // orderly end. It must be set before abort(), which closes the descriptor.
        const linger l{1, 0};
        ::setsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &l, sizeof l);
        socket->abort();
        socket->deleteLater();
    }

    void aceitar()
    {
        // One newConnection signal may stand for several waiting connections, so the queue is
        // emptied.
        while (QTcpSocket *cliente = m_servidor->nextPendingConnection()) {
            contagem.ref();
            // Checked before the error code, so with both set the connection is reset without a
            // packet. Either way it was counted, and it never enters m_pares.
            if (m_fecharNovas) {
                resetar(cliente);
                continue;
            }
            if (m_erroCodigo != 0) {
                responderErro(cliente);
                continue;
            }
            // Stays null while the relay is off. Such a connection gets no server side later
            // either; religar() resets it.
            QTcpSocket *servidor = nullptr;
            if (m_ligado) {
                servidor = new QTcpSocket(this);
                servidor->connectToHost(m_host, quint16(m_porta));
                ligar(servidor, cliente, true);
                ligar(cliente, servidor, false);
            } else {
                // The bytes are read and thrown away, so the client sees its sends accepted and
                // just gets no answer.
                connect(cliente, &QTcpSocket::readyRead, cliente, [cliente] { cliente->readAll(); });
                engolidasAbertas.ref();
                connect(cliente, &QTcpSocket::disconnected, this, [this] { engolidasAbertas.deref(); });
            }
            m_pares.append(Par{cliente, servidor});
            connect(cliente, &QTcpSocket::disconnected, this, [this, cliente] { fim(cliente); });
            if (servidor)
                connect(servidor, &QTcpSocket::disconnected, this, [this, servidor] { fim(servidor); });
        }
    }

    // The server's error packet in place of its greeting, then the close.
    void responderErro(QTcpSocket *cliente)
    {
        // The body is 0xff, the code with its low byte first, then the text. Code 1129 is 0x0469
        // and goes out as 0x69 0x04; with the 15 bytes of "Host is blocked" the body has 18 bytes.
        // The header is that length in three bytes, low byte first, and sequence number 0: 18 0 0
        // 0.
        QByteArray corpo;
        corpo.append(char(0xff));
        corpo.append(char(m_erroCodigo & 0xff));
        corpo.append(char((m_erroCodigo >> 8) & 0xff));
        corpo.append(m_erroMensagem.toUtf8());
        QByteArray pacote;
        pacote.append(char(corpo.size() & 0xff));
        pacote.append(char((corpo.size() >> 8) & 0xff));
        pacote.append(char((corpo.size() >> 16) & 0xff));
        pacote.append(char(0));
        pacote.append(corpo);
        cliente->write(pacote);
        // Closes only after the buffered packet has been sent.
        cliente->disconnectFromHost();
        connect(cliente, &QTcpSocket::disconnected, cliente, &QObject::deleteLater);
    }

    // Bytes of `de` go to `para` while the relay is on; otherwise nowhere.
    // `resposta`: the server's side to the station's.
    void ligar(QTcpSocket *de, QTcpSocket *para, bool resposta)
    {
        m_destinos.insert(para);
        // A later socket may be given the address of a destroyed one. Keys left behind would make
        // it inherit the holds and losses of its predecessor.
        connect(para, &QObject::destroyed, this, [this, para] {
            m_destinos.remove(para);
            m_saudados.remove(para);
            m_respostasRetidas.remove(para);
            m_seguradas.remove(para);
            m_perdidas.remove(para);
            m_atrasadas.remove(para);
            m_fimAdiado.remove(para);
        });
        // The order of the checks matters: the first one that applies takes the bytes. With `para`
        // as context the connection ends when the destination is destroyed.
        connect(de, &QTcpSocket::readyRead, para, [this, de, para, resposta] {
            const QByteArray dados = de->readAll();
            if (!m_ligado)
                return;
            // Losses are keyed by the station's side, which is `para` for an answer and `de` for a
            // request.
            if (m_perdidas.contains(resposta ? para : de))
                return;
            // Later bytes queue behind the held ones, so the server reads the flow in its original
            // order.
            if (!resposta && m_atrasadas.contains(de)) {
                m_atrasadas[de].append(dados);
                return;
            }
            if (!resposta && !m_atraso.isEmpty() && dados.contains(m_atraso)) {
                // Emptied before acting, so the fault strikes once, on the first connection that
                // carries the text. The other armed texts work the same way.
                m_atraso.clear();
                atrasar(de, para, dados);
                return;
            }
            if (!resposta && !m_perda.isEmpty() && dados.contains(m_perda)) {
                m_perda.clear();
                m_perdidas.insert(de);
                perdas.ref();
                return;
            }
            // Comes after the loss and delay checks, so those strike even with the cable out.
            if (!m_cabo) {
                m_retidos[para].append(dados);
                return;
            }
            // The first bytes from the server count as the greeting and pass. Connections are
            // marked even with the option off, so switching it on silences those already greeted.
            if (resposta && m_calarAposSaudacao && m_saudados.contains(para))
                return;
            if (resposta)
                m_saudados.insert(para);
            // The last condition keeps the order: while older answers are still waiting, new ones
            // queue behind them instead of overtaking.
            if (resposta
                && (m_segurando || m_seguradas.contains(para) || m_respostasRetidas.contains(para))) {
                m_respostasRetidas[para].append(dados);
                return;
            }
            if (!resposta && !m_corte.isEmpty() && dados.contains(m_corte)) {
                m_corte.clear();
                cortar(de, para);
                return;
            }
            // The text goes to the server first, then the hold begins. The answer cannot slip
            // through in between, since it is read by this same thread after this handler returns.
            para->write(dados);
            if (!resposta && !m_gatilho.isEmpty() && dados.contains(m_gatilho)) {
                m_gatilho.clear();
                gatilhos.ref();
                if (m_gatilhoTodas)
                    segurarRespostas(m_gatilhoMs);
                else
                    segurarConexao(de, m_gatilhoMs);
            }
        });
    }

    // Only the answers to this station's side are held, then delivered.
    void segurarConexao(QTcpSocket *cliente, int ms)
    {
        m_seguradas.insert(cliente);
        // The socket may be deleted before the timer fires; the pointer is null then.
        QPointer<QTcpSocket> alvo(cliente);
        QTimer::singleShot(ms, this, [this, alvo] {
            if (!alvo)
                return;
            m_seguradas.remove(alvo.data());
            // If all answers are being held as well, the bytes go back into the map and the hold
            // that ends last delivers them. With 500 ms for this connection and 2000 ms for all,
            // both started together, they are put back at 500 and written at 2000.
            const QByteArray retidas = m_respostasRetidas.take(alvo.data());
            if (!m_segurando && m_destinos.contains(alvo.data()) && !retidas.isEmpty())
                alvo->write(retidas);
            else if (m_segurando && !retidas.isEmpty())
                m_respostasRetidas[alvo.data()].append(retidas);
        });
    }

    // The station's bytes from `dados` on reach the server `m_atrasoMs`
    // later, its close after them: a flow in retransmission.
    void atrasar(QTcpSocket *cliente, QTcpSocket *servidor, const QByteArray &dados)
    {
        m_atrasadas.insert(cliente, dados);
        QPointer<QTcpSocket> de(cliente);
        QPointer<QTcpSocket> para(servidor);
        QTimer::singleShot(m_atrasoMs, this, [this, de, para] {
            // Taken out of the map first: new bytes pass directly from here on, and fim() below
            // would otherwise postpone the close again.
            const QByteArray retidos = m_atrasadas.take(de.data());
            if (para && para->state() == QAbstractSocket::ConnectedState)
                para->write(retidos);
            atrasos.ref();
            if (de && m_fimAdiado.remove(de.data()))
                fim(de.data());
        });
    }

    void cortar(QTcpSocket *cliente, QTcpSocket *servidor)
    {
        cortes.ref();
        // The pair goes first, because abort() reports the close to fim() at once, which would
        // then find it and close the station's side in the orderly way instead of by reset.
        for (int i = 0; i < m_pares.size(); ++i) {
            if (m_pares.at(i).cliente == cliente) {
                m_pares.removeAt(i);
                break;
            }
        }
        resetar(cliente);
        servidor->abort();
        servidor->deleteLater();
    }

    // One side closed: while on, the other side is closed too (after what it
    // still has to send); while off, nobody hears of it.
    void fim(QTcpSocket *socket)
    {
        // A close ignored with the cable out is picked up again by reporCabo(), one ignored while
        // off by religar(), which drops the pair.
        if (!m_ligado || !m_cabo)
            return;
        for (int i = 0; i < m_pares.size(); ++i) {
            const Par par = m_pares.at(i);
            if (par.cliente != socket && par.servidor != socket)
                continue;
            if (m_perdidas.contains(par.cliente))
                return;   // lost on the way as the rest of that flow
            if (socket == par.cliente && m_atrasadas.contains(par.cliente)) {
                m_fimAdiado.insert(par.cliente);   // heard after the held bytes
                return;
            }
            // Removed before the closes below, so the disconnected signals they cause find no pair
            // and end there.
            m_pares.removeAt(i);
            par.cliente->disconnectFromHost();
            par.cliente->deleteLater();
            if (par.servidor) {
                par.servidor->disconnectFromHost();
                par.servidor->deleteLater();
            }
            return;
        }
    }

    QString m_host;
    int m_porta;
    QTcpServer *m_servidor = nullptr;
    // Relayed and swallowed connections still open, or whose close has not been passed on yet.
    QList<Par> m_pares;
    bool m_ligado = true;
    bool m_cabo = true;     // false: bytes held until it is back
    // Keyed by the destination socket, on either side.
    QHash<QTcpSocket *, QByteArray> m_retidos;
    int m_erroCodigo = 0;   // refusing every new connection with it
    QString m_erroMensagem;
    bool m_segurando = false;
    QHash<QObject *, QByteArray> m_respostasRetidas;   // answers held, by station's side
    // Sockets wired by ligar() and not yet destroyed.
    QSet<QObject *> m_destinos;
    QByteArray m_corte;
    QByteArray m_gatilho;   // segurarAoVer
    int m_gatilhoMs = 0;
    bool m_gatilhoTodas = true;
    QSet<QObject *> m_seguradas;   // station sides whose answers are held alone
    bool m_calarAposSaudacao = false;
    bool m_fecharNovas = false;
    QSet<QObject *> m_saudados;   // station sides that got the server's greeting
    QByteArray m_perda;             // perderAoVer
    QSet<QObject *> m_perdidas;     // station sides whose flow is lost
    QByteArray m_atraso;            // atrasarAoVer
    int m_atrasoMs = 0;
    QHash<QObject *, QByteArray> m_atrasadas;   // station sides held, with their bytes
    QSet<QObject *> m_fimAdiado;                // their close, heard after them
};

ReleServidor::ReleServidor(const QString &host, int porta)
{
    m_trabalho = new ReleTrabalho(host.isEmpty() ? TestDatabase::host() : host,
                                  porta > 0 ? porta : TestDatabase::porta());
    m_trabalho->moveToThread(&m_thread);
    // The worker belongs to the other thread now, so it is deleted there as that thread finishes.
    QObject::connect(&m_thread, &QThread::finished, m_trabalho, &QObject::deleteLater);
    m_thread.start();
    // Waits for the new thread's event loop to run iniciar(), so the port is known when the
    // constructor ends. It stays 0 if listening failed, which is what ok() tests.
    QMetaObject::invokeMethod(m_trabalho, "iniciar", Qt::BlockingQueuedConnection,
                              Q_RETURN_ARG(quint16, m_porta));
}

ReleServidor::~ReleServidor()
{
    // Needs the event loop, so it comes before quit(). The wait() keeps m_thread from being
    // destroyed while it still runs.
    QMetaObject::invokeMethod(m_trabalho, "encerrar", Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
}

ParametrosConexao ReleServidor::parametros(ParametrosConexao p) const
{
    // Only the address changes; the rest of `p`, a copy, is kept as given.
    p.host = QStringLiteral("127.0.0.1");
    p.porta = m_porta;
    return p;
}

void ReleServidor::desligar()
{
    QMetaObject::invokeMethod(m_trabalho, "desligar", Qt::BlockingQueuedConnection);
}

void ReleServidor::religar()
{
    QMetaObject::invokeMethod(m_trabalho, "religar", Qt::BlockingQueuedConnection);
}

void ReleServidor::recusarComErro(int codigo, const QString &mensagem)
{
    // The slot is found at run time by its name and argument types, so a change to its signature
    // has to be repeated here.
    QMetaObject::invokeMethod(m_trabalho, "recusarComErro", Qt::BlockingQueuedConnection,
                              Q_ARG(int, codigo), Q_ARG(QString, mensagem));
}

void ReleServidor::tirarCabo()
{
    QMetaObject::invokeMethod(m_trabalho, "tirarCabo", Qt::BlockingQueuedConnection);
}

void ReleServidor::reporCabo()
{
    QMetaObject::invokeMethod(m_trabalho, "reporCabo", Qt::BlockingQueuedConnection);
}

void ReleServidor::segurarRespostas(int ms)
{
    QMetaObject::invokeMethod(m_trabalho, "segurarRespostas", Qt::BlockingQueuedConnection,
                              Q_ARG(int, ms));
}

void ReleServidor::cortarAntes(const QByteArray &texto)
{
    QMetaObject::invokeMethod(m_trabalho, "cortarAntes", Qt::BlockingQueuedConnection,
                              Q_ARG(QByteArray, texto));
}

void ReleServidor::fecharNovas(bool fechar)
{
    QMetaObject::invokeMethod(m_trabalho, "fecharNovas", Qt::BlockingQueuedConnection,
                              Q_ARG(bool, fechar));
}

void ReleServidor::calarAposSaudacao(bool calar)
{
    QMetaObject::invokeMethod(m_trabalho, "calarAposSaudacao", Qt::BlockingQueuedConnection,
                              Q_ARG(bool, calar));
}

void ReleServidor::segurarAoVer(const QByteArray &texto, int ms, bool todas)
{
    QMetaObject::invokeMethod(m_trabalho, "segurarAoVer", Qt::BlockingQueuedConnection,
                              Q_ARG(QByteArray, texto), Q_ARG(int, ms), Q_ARG(bool, todas));
}

int ReleServidor::gatilhos() const
{
    return m_trabalho->gatilhos.loadAcquire();
}

void ReleServidor::perderAoVer(const QByteArray &texto)
{
    QMetaObject::invokeMethod(m_trabalho, "perderAoVer", Qt::BlockingQueuedConnection,
                              Q_ARG(QByteArray, texto));
}

int ReleServidor::perdas() const
{
    return m_trabalho->perdas.loadAcquire();
}

void ReleServidor::atrasarAoVer(const QByteArray &texto, int ms)
{
    QMetaObject::invokeMethod(m_trabalho, "atrasarAoVer", Qt::BlockingQueuedConnection,
                              Q_ARG(QByteArray, texto), Q_ARG(int, ms));
}

int ReleServidor::atrasos() const
{
    return m_trabalho->atrasos.loadAcquire();
}

int ReleServidor::cortes() const
{
    return m_trabalho->cortes.loadAcquire();
}

int ReleServidor::conexoes() const
{
    return m_trabalho->contagem.loadAcquire();
}

int ReleServidor::engolidasAbertas() const
{
    return m_trabalho->engolidasAbertas.loadAcquire();
}

#include "releservidor.moc"

std::unique_ptr<QThread> ReleServidor::desligarDurante(const ParametrosConexao &direta,
                                                       qlonglong sessao, const QString &padrao)
{
    // The thread keeps using this relay and calls desligar() at its end, so the relay must outlive
    // it.
    std::unique_ptr<QThread> cabo(QThread::create([this, direta, sessao, padrao] {
        // A Qt database connection may only be used in the thread that opened it, hence one of its
        // own, named after the thread.
        const QString nome = QStringLiteral("cabo_%1").arg(quintptr(QThread::currentThreadId()));
        {
            // The inner block ends the life of `db` and its queries before removeDatabase(), which
            // must not find the connection in use.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), nome);
            Conexao::aplicarParametros(db, direta);
            db.open();
            QElapsedTimer limite;
            limite.start();
            while (limite.elapsed() < 10000) {
                QSqlQuery q(db);
                q.prepare(QStringLiteral("select count(*) from information_schema.processlist"
                                         " where id=:id and info like :padrao"));
                q.bindValue(QStringLiteral(":id"), sessao);
                q.bindValue(QStringLiteral(":padrao"), padrao);
                // A query that fails counts as no match, and the loop tries again 20 ms later
                // until the limit.
                if (q.exec() && q.next() && q.value(0).toInt() > 0)
                    break;
                QThread::msleep(20);
            }
            desligar();
        }
        QSqlDatabase::removeDatabase(nome);
    }));
    cabo->start();
    return cabo;
}

ConexaoPeloRele::ConexaoPeloRele(const ReleServidor &rele, const ParametrosConexao &direta)
    : m_direta(direta)
{
    // ok() goes by the text being empty, so a failure that brought no message is given one.
    if (!Conexao::abrirPadrao(rele.parametros(direta), &m_erro) && m_erro.isEmpty())
        m_erro = QStringLiteral("conexão pelo relé não aberta");
}

ConexaoPeloRele::~ConexaoPeloRele()
{
    // Uses the stored copy of the direct parameters, so reopening does not depend on the relay.
    Conexao::abrirPadrao(m_direta);
}

void perderCommit(ReleServidor &rele, PerdaDoCommit perda, int ms, const QByteArray &texto)
{
    // `ms` matters only to the two cases that hold the answer.
    switch (perda) {
    case PerdaDoCommit::Retida:
        rele.segurarAoVer(texto, ms);
        break;
    case PerdaDoCommit::SoNestaConexao:
        rele.segurarAoVer(texto, ms, false);
        break;
    case PerdaDoCommit::Cortada:
        rele.cortarAntes(texto);
        break;
    case PerdaDoCommit::Perdida:
        rele.perderAoVer(texto);
        break;
    }
}

bool commitPerdido(const ReleServidor &rele)
{
    // The counters are never set back, so a loss from an earlier arming of the same relay counts
    // too. Delays by atrasarAoVer() do not.
    return rele.gatilhos() + rele.cortes() + rele.perdas() > 0;
}
