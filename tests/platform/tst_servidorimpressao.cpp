// The print-server stand-in counts only the station's notice: ctest runs
// several programs at once, and a client of another one can reach a port this
// server took over.

#include "core/globais.h"
#include "printing/saidaimpressao.h"
#include "support/servidorimpressao.h"
#include "support/testdatabase.h"

#include <QTcpSocket>
#include <QTest>

#include <memory>

class TstServidorImpressao : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void conexaoDeOutroProgramaNaoAvisa();
    void avisoAindaNaoLidoConta();

private:
    std::unique_ptr<TestDatabase> m_db;
};

void TstServidorImpressao::initTestCase()
{
    m_db.reset(new TestDatabase);
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
    QVERIFY(m_db->exec("insert into impressoras (id_impressora, nome_sistema, printer_name, hostname)"
                       " values (7, 'balcao', 'Balcao', 'caixa1')"));
    gHostName = QStringLiteral("caixa1");
}

void TstServidorImpressao::cleanup()
{
    delete gSocket;
    gSocket = nullptr;
    gSocketOk = false;
    QVERIFY(m_db->exec("delete from servidores"));
}

// A stranger connects first and sends something else: no notice yet, and the
// station's notice that follows on its own connection is the one answered.
void TstServidorImpressao::conexaoDeOutroProgramaNaoAvisa()
{
    ServidorImpressaoTeste servidor(QStringLiteral("caixa1"));
    QVERIFY(servidor.ok());
    const int porta = m_db->valor("select porta from servidores where hostname='caixa1'").toInt();
    QVERIFY(porta > 0);

    QTcpSocket estranho;
    estranho.connectToHost(QHostAddress::LocalHost, quint16(porta));
    QVERIFY(estranho.waitForConnected(5000));
    estranho.write("GET / HTTP/1.1\r\n\r\n");
    QTRY_COMPARE(servidor.recebido(), QByteArray("GET / HTTP/1.1\r\n\r\n"));
    QVERIFY(!servidor.avisado());

    avisarServidorImpressao(QStringLiteral("balcao"));
    QVERIFY(gSocketOk);
    QTRY_VERIFY(servidor.avisado());
    QVERIFY2(servidor.atender(), servidor.recebido().constData());
    QTRY_VERIFY(!gSocketOk);   // the station read the answer
    QCOMPARE(servidor.recebido(), QByteArray("GET / HTTP/1.1\r\n\r\n\ncaixa1:print"));
    QCOMPARE(estranho.bytesAvailable(), 0);
}

// A check that nothing came, made with no wait, sees a notice already sent
// that the event loop has not taken in yet.
void TstServidorImpressao::avisoAindaNaoLidoConta()
{
    ServidorImpressaoTeste servidor(ServidorImpressaoTeste::SemRegistro(), QStringLiteral("caixa1"));
    QVERIFY(servidor.ok());
    QTcpSocket estacao;
    estacao.connectToHost(QHostAddress::LocalHost, servidor.porta());
    QVERIFY(estacao.waitForConnected(5000));
    estacao.write("caixa1:print");
    QVERIFY(estacao.waitForBytesWritten(5000));
    QVERIFY2(servidor.avisado(), servidor.recebido().constData());
    QCOMPARE(servidor.avisos(), QByteArrayList{"caixa1:print"});
}

QTEST_MAIN(TstServidorImpressao)
#include "tst_servidorimpressao.moc"
