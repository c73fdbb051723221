/*
 * Covers the name lookups and global user state of the core, the delivery list shared between
 * threads, and the ModalDriver that answers message boxes during tests. The user tests rely on
 * init, which restores a known user before every test and data row, because the state lives in
 * globals. salvarUsuario swaps in another user and keeps the first one aside until
 * restaurarUsuario brings it back. In the thread test, producers add ids while the test thread
 * takes them out.
 */
#include "core/globais.h"
#include "support/modaldriver.h"

#include <QMessageBox>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QThread>
#include <QTimer>

class TstGlobais : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void nomeFuncao_data();
    void nomeFuncao();
    void nomeModoPagto_data();
    void nomeModoPagto();
    void nomeStatus_data();
    void nomeStatus();
    void valoresIniciais();
    void restaurarSemTroca();
    void salvarDuasVezesGuardaOPrimeiro();
    void listaEntregaEntreThreads();
    void caixaDeMensagemRespondida();
    void janelaInesperadaNaoTrava();
};

void TstGlobais::init()
{
    gIdUsuario = 5;
    gUsername = QStringLiteral("ana");
    gNomeUsuario = QStringLiteral("Ana Lima");
    gTipoUsuario = 4;
    gTelegramUsuario = QStringLiteral("111");
    // Zero here means no user switch is pending; a leftover value would make the next
    // salvarUsuario look like a second switch and be ignored.
    gSalvoId = 0;
}

void TstGlobais::nomeFuncao_data()
{
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QString>("nome");
    QTest::newRow("admin") << 1 << "ADMIN";
    QTest::newRow("caixa") << 4 << "CAIXA";
    QTest::newRow("garcom") << 64 << "GARÇOM";
    // The named codes in this table are single bits. 3 combines 1 and 2 and matches no single
    // name, so it gets "erro" like any unknown code.
    QTest::newRow("combinado") << 3 << "erro";
    QTest::newRow("zero") << 0 << "erro";
    QTest::newRow("fora") << 128 << "erro";
    QTest::newRow("negativo") << -1 << "erro";
}

void TstGlobais::nomeFuncao()
{
    QFETCH(int, tipo);
    QFETCH(QString, nome);
    // The leading :: is required: inside the class the bare name finds the test slot instead of
    // the global function.
    QCOMPARE(::nomeFuncao(tipo), nome);
}

void TstGlobais::nomeModoPagto_data()
{
    QTest::addColumn<int>("modo");
    QTest::addColumn<QString>("nome");
    QTest::newRow("dinheiro") << 1 << "DINHEIRO";
    QTest::newRow("cartao") << 2 << "CARTÃO";
    QTest::newRow("varios") << 16 << "VÁRIOS";
    QTest::newRow("caderno") << 64 << "CADERNO";
    // Combinations and unknown codes fall back to "Vários", which differs in case from the
    // "VÁRIOS" of code 16, so the two can be told apart.
    QTest::newRow("combinado") << 3 << "Vários";
    QTest::newRow("zero") << 0 << "Vários";
    QTest::newRow("fora") << 256 << "Vários";
}

void TstGlobais::nomeModoPagto()
{
    QFETCH(int, modo);
    QFETCH(QString, nome);
    QCOMPARE(::nomeModoPagto(modo), nome);
}

void TstGlobais::nomeStatus_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("nome");
    QTest::newRow("entrada") << 1 << "ENTRADA";
    QTest::newRow("integracao") << 128 << "INTEGRAÇÂO";
    QTest::newRow("devolucao") << 512 << "DEVOLUÇÃO";
    // 32384 is not a single bit but a code matched whole. An unknown status gives an empty text
    // here, with no fallback word.
    QTest::newRow("canc ifood") << 32384 << "CANC IFOOD";
    QTest::newRow("16384 nao existe") << 16384 << "";
    QTest::newRow("2048 nao existe") << 2048 << "";
    QTest::newRow("zero") << 0 << "";
}

void TstGlobais::nomeStatus()
{
    QFETCH(int, status);
    QFETCH(QString, nome);
    QCOMPARE(::nomeStatus(status), nome);
}

// init does not reset these globals, so the checks hold only while no earlier test in the run
// changes them.
void TstGlobais::valoresIniciais()
{
    QCOMPARE(gVersaoCfe, QStringLiteral("0.07"));
    QCOMPARE(gAmbienteSat, QStringLiteral("PRODUCAO"));
    QCOMPARE(gColunasPrtSistema, 255);
    QCOMPARE(gNumVias, 1);
    QVERIFY(gImprimir.load());
    QVERIFY(gPrimeiraTarefa);
    QVERIFY(gPrimeiroSpooler);
    QVERIFY(gIfoodTokenValidade.isValid());
    QVERIFY(!gUltimoPrint.isValid());
    QVERIFY(gBibliotecaSat.fileName().isEmpty());
}

void TstGlobais::restaurarSemTroca()
{
    restaurarUsuario();
    QCOMPARE(gIdUsuario, 5);
    QCOMPARE(gUsername, QStringLiteral("ana"));
    QCOMPARE(gTipoUsuario, 4);
}

void TstGlobais::salvarDuasVezesGuardaOPrimeiro()
{
    // The first switch sets user 5 aside. Were the second one to save as well, user 9 would
    // overwrite that copy and the restore would end on the wrong person.
    salvarUsuario(9, QStringLiteral("gerente"), QStringLiteral("Gê"), 2, QStringLiteral("222"));
    QCOMPARE(gIdUsuario, 9);
    QCOMPARE(gTipoUsuario, 2);
    salvarUsuario(11, QStringLiteral("outro"), QStringLiteral("Outro"), 1, QStringLiteral("333"));
    QCOMPARE(gIdUsuario, 9);   // second switch ignored while one is active
    restaurarUsuario();
    QCOMPARE(gIdUsuario, 5);
    QCOMPARE(gUsername, QStringLiteral("ana"));
    QCOMPARE(gNomeUsuario, QStringLiteral("Ana Lima"));
    QCOMPARE(gTipoUsuario, 4);
    QCOMPARE(gTelegramUsuario, QStringLiteral("111"));
    QCOMPARE(gSalvoId, 0);
    QVERIFY(gSalvoUsername.isEmpty());
    // With nothing saved any more, a further restore must leave the user as it is instead of
    // copying the emptied fields.
    restaurarUsuario();
    QCOMPARE(gIdUsuario, 5);
}

// Adds m_n consecutive numbers, starting at m_base, to the delivery list from its own thread.
class Produtor : public QThread
{
public:
    Produtor(int base, int n) : m_base(base), m_n(n) {}
    void run() override
    {
        for (int i = 0; i < m_n; ++i)
            adicionarListaEntrega({QString::number(m_base + i)});
    }
    int m_base, m_n;
};

void TstGlobais::listaEntregaEntreThreads()
{
    const int threads = 8, porThread = 2000;
    // Bases lie 100000 apart and each thread makes 2000 ids, so no id occurs twice and the set
    // should end with 8 * 2000 = 16000.
    QList<Produtor *> produtores;
    for (int t = 0; t < threads; ++t)
        produtores << new Produtor(t * 100000, porThread);
    for (auto *p : produtores)
        p->start();
    QSet<QString> recebidos;
    QString id;
    bool vivos = true;
    // Draining while the producers still run makes additions and removals overlap, which is what
    // puts the list's locking to the test.
    while (vivos) {
        vivos = false;
        for (auto *p : produtores)
            vivos = vivos || p->isRunning();
        while (retirarListaEntrega(&id))
            recebidos.insert(id);
    }
    for (auto *p : produtores) {
        // Deleting a QThread that is still running aborts the program, so wait comes first.
        p->wait();
        delete p;
    }
    while (retirarListaEntrega(&id))
        recebidos.insert(id);
    QCOMPARE(recebidos.size(), threads * porThread);
    QVERIFY(!retirarListaEntrega(&id));
}

void TstGlobais::caixaDeMensagemRespondida()
{
    ModalDriver driver;
    // The answer must be registered before exec, which blocks until the box is closed.
    driver.responderTexto(QStringLiteral("Sim"));
    QMessageBox box(QMessageBox::Question, QStringLiteral("Atenção"),
                    QStringLiteral("Deseja continuar?"));
    QPushButton *sim = box.addButton(QStringLiteral("Sim"), QMessageBox::YesRole);
    box.addButton(QStringLiteral("Não"), QMessageBox::NoRole);
    box.exec();
    // clickedButton returns a QAbstractButton pointer, and QCOMPARE wants the same type on both
    // sides.
    QCOMPARE(box.clickedButton(), static_cast<QAbstractButton *>(sim));
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{QStringLiteral("Atenção")});
    QCOMPARE(driver.textos(), QStringList{QStringLiteral("Deseja continuar?")});
}

void TstGlobais::janelaInesperadaNaoTrava()
{
    ModalDriver driver;
    // No answer was registered, so merely getting past this blocking call shows that the driver
    // closed the box; it then records it as unexpected.
    QMessageBox::information(nullptr, QStringLiteral("Erro"), QStringLiteral("Falhou"));
    QVERIFY(!driver.ok());
    QCOMPARE(driver.registros().size(), 1);
    QVERIFY(!driver.registros().first().esperado);
}

// Message boxes need a QApplication, which this main creates.
QTEST_MAIN(TstGlobais)
#include "tst_globais.moc"
