// The tests' HTTP stand-in takes only its own test program's requests: ctest
// runs several programs at once, and a client of another one can reach a port
// this server took over after that program let it go.

#include "support/servidorhttp.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <memory>

class TstServidorHttp : public QObject
{
    Q_OBJECT
private slots:
    void pedidoDeOutroProgramaNaoConta();
};

// A request sent by another program is closed unread and not counted; the
// test's own request to the same server is.
void TstServidorHttp::pedidoDeOutroProgramaNaoConta()
{
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    QVERIFY2(!python.isEmpty(), "python3 (installed by the scripts) not found");
    ServidorHttp servidor;
    QVERIFY(servidor.ok());
    servidor.responder(200, "{}");

    QProcess outro;
    outro.start(python, {QStringLiteral("-c"), QStringLiteral(
                             "import socket, sys\n"
                             "s = socket.create_connection(('127.0.0.1', %1))\n"
                             "s.sendall(b'GET /outro HTTP/1.1\\r\\nHost: 127.0.0.1\\r\\n\\r\\n')\n"
                             "s.settimeout(30)\n"
                             "try:\n"
                             "    sys.stdout.write(repr(s.recv(100)))\n"
                             "except OSError as e:\n"
                             "    sys.stdout.write('erro')\n")
                             .arg(servidor.porta())});
    QVERIFY(outro.waitForStarted());
    QTRY_COMPARE_WITH_TIMEOUT(outro.state(), QProcess::NotRunning, 30000);
    QCOMPARE(servidor.alheios(), 1);
    QVERIFY(servidor.pedidos().isEmpty());
    // It got no answer: the connection was closed (or reset) at once.
    const QByteArray saida = outro.readAllStandardOutput();
    QVERIFY2(saida == "b''" || saida == "erro", saida.constData());

    QNetworkAccessManager rede;
    std::unique_ptr<QNetworkReply> resposta(
        rede.get(QNetworkRequest(QUrl(servidor.url() + QStringLiteral("/proprio")))));
    QTRY_VERIFY(resposta->isFinished());
    QCOMPARE(resposta->error(), QNetworkReply::NoError);
    QCOMPARE(servidor.pedidos().size(), 1);
    QCOMPARE(servidor.pedidos().first().caminho, QByteArray("/proprio"));
    QCOMPARE(servidor.alheios(), 1);
}

QTEST_MAIN(TstServidorHttp)
#include "tst_servidorhttp.moc"
