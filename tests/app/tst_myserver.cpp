/*
 * Runs a real MyServer on a loopback port and talks to it as terminals do, over TCP sockets in the
 * same process. A request's effects are checked in two places: the bytes sent back, and the
 * globals it changes, namely gImprimir and the delivery list. Those globals outlive a test, so
 * init() and cleanup() reset them around each one, and a test waits for the reply before it looks
 * at them. The remaining cases cover the limits on peers, request size, open connections and idle
 * time, and the parsing of the permission list.
 */
#include "app/mensagemterminal.h"
#include "app/myserver.h"
#include "core/globais.h"
#include "support/portas.h"

#include <QSignalSpy>
#include <QTcpSocket>
#include <QtTest>

#include <memory>

namespace {

// Upper limit in milliseconds for each wait on a socket; a wait ends as soon as its condition
// holds, so raising it slows only failing runs.
const int kEspera = 10000;

// Takes the ids out in queue order until none is left. Reading is destructive: a second call in a
// row gives an empty list, so a test that needs the ids twice must keep the result.
QStringList drenarLista()
{
    QStringList ids;
    QString id;
    while (retirarListaEntrega(&id))
        ids << id;
    return ids;
}

// A terminal: connects to the server and sends one request.
class Terminal
{
public:
    explicit Terminal(quint16 porta)
    {
        socket.connectToHost(QHostAddress::LocalHost, porta);
    }
    // True as soon as the TCP handshake is done, which the system completes for a listening port.
    // It does not show that the server accepted the peer: a refused terminal also gets true here
    // and sees the close later.
    bool conectado() { return socket.waitForConnected(kEspera); }
    void enviar(const QByteArray &dados)
    {
        socket.write(dados);
        socket.flush();
    }
    // Reads until `esperado` bytes came, or the peer closed.
    QByteArray resposta(int esperado)
    {
        QByteArray recebido;
        (void)QTest::qWaitFor([&] {
            // qWaitFor runs the event loop between checks, and the reply may come in several
            // parts, so they are added up. After a timeout the caller gets what came so far, and
            // its comparison shows the difference.
            recebido += socket.readAll();
            return recebido.size() >= esperado
                   || socket.state() == QAbstractSocket::UnconnectedState;
        }, kEspera);
        return recebido + socket.readAll();
    }
    bool fechadoPeloServidor()
    {
        return QTest::qWaitFor([&] {
            // Drops whatever arrives, so a caller that wants the answer must call resposta()
            // first.
            socket.readAll();
            return socket.state() == QAbstractSocket::UnconnectedState;
        }, kEspera);
    }

    QTcpSocket socket;
};

} // namespace

class TstMyServer : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void requisicao_data();
    void requisicao();
    void variasRequisicoesNaMesmaConexao();
    void terminaisSimultaneos();
    void peerForaDaListaRecusado();
    void requisicaoLongaDemais();
    void requisicaoEmPedacos();
    void conexoesDemaisFechadas();
    void conexoesOciosasFechadas();
    void listaPermissao_data();
    void listaPermissao();
    void semPortaNaoEscuta();

private:
    std::unique_ptr<MyServer> m_servidor;
    std::unique_ptr<PortaReservada> m_reserva;
    quint16 m_porta = 0;
};

void TstMyServer::init()
{
    drenarLista();
    // Starts false so that a true seen later can only come from a print request.
    gImprimir = false;
    m_reserva.reset(new PortaReservada);
    QVERIFY(m_reserva->ok());
    m_porta = m_reserva->porta();
    // Must be set before iniciar(), which fails while the port is 0.
    gPortaServidor = m_porta;
    m_servidor.reset(new MyServer);
    m_servidor->setPermitidos(PermissaoTerminais(QStringLiteral("127.0.0.0/8, ::1")));
    QVERIFY(m_servidor->iniciar());
    QVERIFY(gServidorOuvindo);
}

void TstMyServer::cleanup()
{
    // The server goes first, while its port is still reserved.
    m_servidor.reset();
    m_reserva.reset();
    gPortaServidor = 0;
    gImprimir = true;
    drenarLista();
}

void TstMyServer::requisicao_data()
{
    QTest::addColumn<QByteArray>("enviado");
    QTest::addColumn<QByteArray>("resposta");
    QTest::addColumn<bool>("imprimir");
    QTest::addColumn<QStringList>("ids");

    QTest::newRow("print") << QByteArray("caixa1:print") << QByteArray("caixa1:print:ok") << true
                           << QStringList();
    QTest::newRow("print com campos a mais")
        << QByteArray("caixa1:print:x") << QByteArray("caixa1:print:x:ok") << true << QStringList();
    // From the third field on, each field is an id, and an accepted request comes back whole with
    // ":ok" added.
    QTest::newRow("entrega com dois ids")
        << QByteArray("t:entrega:15:16") << QByteArray("t:entrega:15:16:ok") << false
        << QStringList{"15", "16"};
    QTest::newRow("entrega sem id") << QByteArray("t:entrega") << QByteArray("t:entrega:ok")
                                    << false << QStringList();
    QTest::newRow("entrega com id nao numerico")
        << QByteArray("t:entrega:abc:7") << QByteArray("t:entrega:abc:7:ok") << false
        << QStringList{"7"};
    // Only 9 is queued: an id must be a positive number in full, so "8x" is dropped rather than
    // read as 8, yet the request is still answered with ":ok".
    QTest::newRow("entrega com ids vazio, zero e negativo")
        << QByteArray("t:entrega::0:-3:8x:9") << QByteArray("t:entrega::0:-3:8x:9:ok") << false
        << QStringList{"9"};
    // The command is looked for in the second field, so "print" alone is plain text and is echoed
    // without ":ok".
    QTest::newRow("campo unico e eco") << QByteArray("print") << QByteArray("print") << false
                                       << QStringList();
    QTest::newRow("palavra em outra caixa e eco")
        << QByteArray("caixa1:PRINT") << QByteArray("caixa1:PRINT") << false << QStringList();
    QTest::newRow("palavra desconhecida e eco")
        << QByteArray("caixa1:status:3") << QByteArray("caixa1:status:3") << false << QStringList();
    // The explicit length keeps the bytes after the NUL: 12 for "t:entrega:21", 1 for the NUL and
    // 3 for ":22" make 16. Without it the array would end at the NUL and the cut would go
    // untested.
    QTest::newRow("cortada no NUL")
        << QByteArray("t:entrega:21\0:22", 16) << QByteArray("t:entrega:21:ok") << false
        << QStringList{"21"};
    QTest::newRow("print cortado no NUL")
        << QByteArray("caixa2:print\0lixo", 17) << QByteArray("caixa2:print:ok") << true
        << QStringList();
    QTest::newRow("acentos em UTF-8")
        << QByteArray("cozinha-s\xc3\xa3o:eco") << QByteArray("cozinha-s\xc3\xa3o:eco") << false
        << QStringList();

    QByteArray muitos("t:entrega");
    // The <= is deliberate: it adds kMaximoIds + 1 ids, one more than is accepted.
    for (int i = 0; i <= MensagemTerminal::kMaximoIds; ++i)
        muitos += ":" + QByteArray::number(i + 1);
    QTest::newRow("ids demais: nada entra e volta o eco") << muitos << muitos << false
                                                         << QStringList();
}

void TstMyServer::requisicao()
{
    QFETCH(QByteArray, enviado);
    QFETCH(QByteArray, resposta);
    QFETCH(bool, imprimir);
    QFETCH(QStringList, ids);

    Terminal t(m_porta);
    QVERIFY(t.conectado());
    t.enviar(enviado);
    // Waiting for the reply first ensures the request was handled before the globals are read.
    QCOMPARE(t.resposta(resposta.size()), resposta);
    QCOMPARE(gImprimir.load(), imprimir);
    QCOMPARE(drenarLista(), ids);
}

void TstMyServer::variasRequisicoesNaMesmaConexao()
{
    Terminal t(m_porta);
    QVERIFY(t.conectado());
    t.enviar("a:entrega:1");
    // Waiting here keeps the two requests apart; TCP has no message borders, and sent back to back
    // they could be read as one text.
    QCOMPARE(t.resposta(14), QByteArray("a:entrega:1:ok"));
    t.enviar("a:entrega:2");
    QCOMPARE(t.resposta(14), QByteArray("a:entrega:2:ok"));
    QCOMPARE(drenarLista(), (QStringList{"1", "2"}));
}

void TstMyServer::terminaisSimultaneos()
{
    Terminal a(m_porta);
    Terminal b(m_porta);
    QVERIFY(a.conectado());
    QVERIFY(b.conectado());
    a.enviar("a:entrega:101:102:103");
    b.enviar("b:entrega:201:202");
    QCOMPARE(a.resposta(24), QByteArray("a:entrega:101:102:103:ok"));
    QCOMPARE(b.resposta(20), QByteArray("b:entrega:201:202:ok"));

    QStringList ids = drenarLista();
    QCOMPARE(ids.size(), 5);
    // Each terminal's ids keep their order, whichever came first.
    const int a1 = ids.indexOf("101");
    const int b1 = ids.indexOf("201");
    QVERIFY(a1 >= 0 && b1 >= 0);
    // Also requires the ids of one request to be adjacent: 101, 201, 102 would fail.
    QCOMPARE(ids.mid(a1, 3), (QStringList{"101", "102", "103"}));
    QCOMPARE(ids.mid(b1, 2), (QStringList{"201", "202"}));
}

void TstMyServer::peerForaDaListaRecusado()
{
    m_servidor.reset();
    m_servidor.reset(new MyServer);
    m_servidor->setPermitidos(PermissaoTerminais(QStringLiteral("10.0.0.0/8")));
    QVERIFY(m_servidor->iniciar());

    Terminal t(m_porta);
    QVERIFY(t.conectado());
    t.enviar("x:print");
    t.enviar("x:entrega:9");
    QVERIFY(t.fechadoPeloServidor());
    QVERIFY(t.socket.readAll().isEmpty());
    QVERIFY(!gImprimir);
    QVERIFY(drenarLista().isEmpty());
}

void TstMyServer::requisicaoLongaDemais()
{
    Terminal t(m_porta);
    QVERIFY(t.conectado());
    QByteArray longa("x:entrega:5:");
    // The 12 bytes already there put the text 12 over the cap. Id 5 would be valid alone, so an
    // empty list shows that nothing is taken from an oversized request.
    longa += QByteArray(MensagemTerminal::kTamanhoMaximo, '1');
    t.enviar(longa);
    QVERIFY(t.fechadoPeloServidor());
    QVERIFY(drenarLista().isEmpty());
}

// The cap counts every byte of the connection: a long text sent in pieces,
// each answered, still closes it.
void TstMyServer::requisicaoEmPedacos()
{
    Terminal t(m_porta);
    QVERIFY(t.conectado());
    const QByteArray pedaco(100, 'x');
    int enviados = 0;
    for (; enviados < 20 && t.socket.state() == QAbstractSocket::ConnectedState; ++enviados) {
        // The sum below includes the piece just sent: at the third one enviados is still 2 and the
        // total is 300. No echo is awaited for the piece that passes the cap.
        t.enviar(pedaco);
        // Each piece under the cap is echoed: wait for it before the next one.
        if ((enviados + 1) * pedaco.size() <= MensagemTerminal::kTamanhoMaximo)
            QCOMPARE(t.resposta(pedaco.size()), pedaco);
    }
    QVERIFY(t.fechadoPeloServidor());
    QVERIFY(enviados * pedaco.size() <= 2000);
}

// Returns with the connections still in progress, so they reach the server together. The sockets
// belong to `dono` and die with it.
QList<QTcpSocket *> conectarVarios(quint16 porta, int quantos, QObject *dono)
{
    QList<QTcpSocket *> sockets;
    for (int i = 0; i < quantos; ++i) {
        auto *s = new QTcpSocket(dono);
        s->connectToHost(QHostAddress::LocalHost, porta);
        sockets << s;
    }
    return sockets;
}

// Socket states change only as events are processed, so call this from a QTRY macro. A socket
// still connecting is not counted; one whose attempt failed is.
int fechados(const QList<QTcpSocket *> &sockets)
{
    int n = 0;
    for (QTcpSocket *s : sockets) {
        s->readAll();
        if (s->state() == QAbstractSocket::UnconnectedState)
            ++n;
    }
    return n;
}

void TstMyServer::conexoesDemaisFechadas()
{
    QObject dono;
    const QList<QTcpSocket *> sockets = conectarVarios(m_porta, 100, &dono);
    QTRY_COMPARE_WITH_TIMEOUT(fechados(sockets), 100 - MyServer::kMaximoConexoes, kEspera);
    QCOMPARE(m_servidor->conexoesAtivas(), MyServer::kMaximoConexoes);

    // One that stays answers as before; once others leave, new ones get in.
    QTcpSocket *ficou = nullptr;
    for (QTcpSocket *s : sockets) {
        if (s->state() == QAbstractSocket::ConnectedState) {
            ficou = s;
            break;
        }
    }
    QVERIFY(ficou);
    ficou->write("c:print");
    QByteArray resposta;
    // The expression runs again on every try, so += gathers a reply that comes in parts.
    QTRY_COMPARE_WITH_TIMEOUT(resposta += ficou->readAll(), QByteArray("c:print:ok"), kEspera);
    for (QTcpSocket *s : sockets)
        s->abort();
    // Places are freed only when the server notices the aborts, so the new terminal waits for the
    // count to reach 0.
    QTRY_COMPARE_WITH_TIMEOUT(m_servidor->conexoesAtivas(), 0, kEspera);
    Terminal t(m_porta);
    QVERIFY(t.conectado());
    t.enviar("d:print");
    QCOMPARE(t.resposta(10), QByteArray("d:print:ok"));
}

void TstMyServer::conexoesOciosasFechadas()
{
    m_servidor->setLimiteOcioso(300);
    QObject dono;
    const QList<QTcpSocket *> sockets = conectarVarios(m_porta, 100, &dono);
    // Reaches 100 by two routes: those above the connection cap are closed for that, the others
    // for sending nothing.
    QTRY_COMPARE_WITH_TIMEOUT(fechados(sockets), 100, kEspera);
    QTRY_COMPARE_WITH_TIMEOUT(m_servidor->conexoesAtivas(), 0, kEspera);
}

void TstMyServer::listaPermissao_data()
{
    QTest::addColumn<QString>("lista");
    QTest::addColumn<QString>("endereco");
    QTest::addColumn<bool>("permitido");

    const QString padrao = QString::fromLatin1(PermissaoTerminais::kPadrao);
    QTest::newRow("padrao loopback") << padrao << "127.0.0.1" << true;
    QTest::newRow("padrao loopback v6") << padrao << "::1" << true;
    QTest::newRow("padrao 10/8") << padrao << "10.20.30.40" << true;
    // A /12 fixes the upper four bits of the second number, so 172.16 to 172.31 are inside and
    // 172.32 is the first one out.
    QTest::newRow("padrao 172.16/12") << padrao << "172.31.255.1" << true;
    QTest::newRow("padrao fora de 172.16/12") << padrao << "172.32.0.1" << false;
    QTest::newRow("padrao 192.168/16") << padrao << "192.168.0.7" << true;
    // An IPv4 address written in IPv6 form is judged by the IPv4 ranges, both when allowed and
    // when refused.
    QTest::newRow("padrao v4 mapeado") << padrao << "::ffff:192.168.1.2" << true;
    QTest::newRow("padrao internet") << padrao << "8.8.8.8" << false;
    QTest::newRow("padrao internet mapeado") << padrao << "::ffff:8.8.8.8" << false;
    QTest::newRow("endereco unico") << "192.168.0.7" << "192.168.0.7" << true;
    QTest::newRow("endereco unico, vizinho") << "192.168.0.7" << "192.168.0.8" << false;
    QTest::newRow("item invalido ignorado") << "lixo, 10.0.0.0/8" << "10.1.1.1" << true;
    // A list with no valid item refuses even loopback; it falls back neither to the default nor to
    // allowing everyone.
    QTest::newRow("lista so invalida recusa tudo") << "lixo" << "127.0.0.1" << false;
}

void TstMyServer::listaPermissao()
{
    QFETCH(QString, lista);
    QFETCH(QString, endereco);
    QFETCH(bool, permitido);
    QCOMPARE(PermissaoTerminais(lista).permitido(QHostAddress(endereco)), permitido);
}

void TstMyServer::semPortaNaoEscuta()
{
    // The server from init() must go first, or gServidorOuvindo could still be true on its
    // account. Port 0 needs its own check because Qt's listen() takes it as "any free port".
    m_servidor.reset();
    gPortaServidor = 0;
    MyServer servidor;
    QVERIFY(!servidor.iniciar());
    QVERIFY(!servidor.isListening());
    QVERIFY(!gServidorOuvindo);
}

QTEST_MAIN(TstMyServer)
#include "tst_myserver.moc"
