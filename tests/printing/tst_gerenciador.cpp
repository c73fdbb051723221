#include "core/globais.h"
#include "printing/comandosimpressora.h"
#include "printing/filaimpressao.h"
#include "printing/gerenciadorimpressao.h"
#include "printing/saidaimpressao.h"
#include "support/escutatcp.h"
#include "support/impressorateste.h"
#include "support/portas.h"
#include "support/servidorimpressao.h"
#include "support/testdatabase.h"

#include <QDir>
#include <QSqlQuery>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>


namespace {

// The same name serves as this station, as the default host of a printer and as the second half of
// a job's address, so that jobs and printers match.
const QString kHost = QStringLiteral("caixa1");

// What a network printer got: `esperado` when a connection brought exactly
// that (one of another test program brings something else), else all that
// came, one connection per line.
QByteArray receber(EscutaTcp &impressora, const QByteArray &esperado)
{
    return impressora.aguardar(esperado) ? esperado : impressora.dados().join('\n');
}

// How many connections to the printer brought the output of one of these jobs.
int conexoesCom(EscutaTcp &impressora, const QByteArrayList &trabalhos)
{
    int n = 0;
    // A connection counts once at most, whichever of the jobs its data starts with; connections
    // that brought other data do not count.
    for (const QByteArray &dados : impressora.dados())
        n += std::any_of(trabalhos.begin(), trabalhos.end(),
                         [&](const QByteArray &t) { return dados.startsWith(t); });
    return n;
}

QByteArray textoLivreEsperado(const QString &texto)
{
    // No ticket message on this station: nothing between the centring and the feeds.
    return texto.toUtf8() + QByteArray::fromHex("1b6131 1b6130") + "\r\n\r\n" + QByteArray::fromHex("1b69");
}

// What a type 7 job sends to a model 6 printer.
const QByteArray kGavetaEpson = QByteArray::fromHex("1b70308c8c1b70318c8c");

} // namespace

class TstGerenciador : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void tipoPorta_data();
    void tipoPorta();
    void entregaPorPorta_data();
    void entregaPorPorta();
    void portaAusenteImprimeQuandoExiste();
    void falhaMantemTrabalho_data();
    void falhaMantemTrabalho();
    void arquivoSoDepoisDeDoisPassesLimpos();
    void redeUmPorPasseCadaUmNoSeuEndereco();
    void semSaidaNaoEntrega_data();
    void semSaidaNaoEntrega();
    void passeSoParaCaixaComImpressora_data();
    void passeSoParaCaixaComImpressora();
    void avisoServidor_data();
    void avisoServidor();

private:
    void inserirImpressora(const QString &nome, const QString &path, int modelo,
                           const QString &host = kHost);
    void enfileirar(const QString &nome, int tipo, const QString &texto = QString());
    // Jobs still waiting; a delivered or discarded job has lost its row.
    int fila() { return m_db->contar(QStringLiteral("fila_impressao")); }

    QScopedPointer<TestDatabase> m_db;
};

void TstGerenciador::initTestCase()
{
    m_db.reset(new TestDatabase);
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
}

void TstGerenciador::init()
{
    // The servers go too, since avisoServidor depends on whether one is registered.
    QVERIFY(m_db->exec(QStringList{QStringLiteral("delete from fila_impressao"),
                                   QStringLiteral("delete from impressoras"),
                                   QStringLiteral("delete from servidores")}));
    // These settings let a pass run: a type 4 user on a station that has a printer. The failure
    // flag and the name of the printer that is off start clean, as a failed pass leaves them set.
    gHostName = kHost;
    gTipoUsuario = 4;
    gTemImpressora = true;
    gTipoLoja = 0;
    gModoSpooler = 0;
    gErroImpressora = 0;
    gImpressoraDesligada.clear();
    // Several tests set this variable for the whole process. Left over, it would give a file port
    // a folder in a test that expects none.
    qunsetenv("PDV_PASTA_CAPTURA");
}

void TstGerenciador::inserirImpressora(const QString &nome, const QString &path, int modelo,
                                       const QString &host)
{
    QSqlQuery query;
    // The name is used twice, so the system name and the printer name are always equal here.
    query.prepare(QStringLiteral(
        "insert into impressoras (nome_sistema, printer_name, hostname, path, fabricante) "
        "values (:nome, :nome, :host, :path, :modelo)"));
    query.bindValue(QStringLiteral(":nome"), nome);
    query.bindValue(QStringLiteral(":host"), host);
    query.bindValue(QStringLiteral(":path"), path);
    query.bindValue(QStringLiteral(":modelo"), modelo);
    // A failed check returns only from this helper: the test is marked as failed, but its caller
    // goes on.
    QVERIFY(query.exec());
}

void TstGerenciador::enfileirar(const QString &nome, int tipo, const QString &texto)
{
    const int antes = fila();
    inserirFilaImpressao(nullptr, 0, nome + QLatin1Char(':') + kHost, tipo, 0, 0, texto);
    // Confirms that the row was added; otherwise an empty queue after the pass could not be told
    // from a job that was never queued.
    QCOMPARE(fila(), antes + 1);
}

void TstGerenciador::tipoPorta_data()
{
    QTest::addColumn<QString>("porta");
    QTest::addColumn<int>("tipo");

    // The result is 0 for a serial port, 1 for a port written as a file, 2 for a network address
    // and -1 for a name that fits none.
    QTest::newRow("rede") << "192.168.0.50/9100" << 2;
    // An address without a port still counts as network; falhaMantemTrabalho shows that the
    // delivery then fails.
    QTest::newRow("ip sem porta") << "192.168.0.50" << 2;
    QTest::newRow("COM1") << "COM1" << 0;
    QTest::newRow("com2") << "com2" << 0;
    // The name needs its number: COM1 is serial and COM alone is nothing. Letter case does not
    // matter, as com2 and usb001 show.
    QTest::newRow("COM sozinho") << "COM" << -1;
    QTest::newRow("LPT1") << "LPT1" << 1;
    QTest::newRow("usb001") << "usb001" << 1;
    QTest::newRow("PRN") << "PRN" << -1;
    QTest::newRow("/dev/usb/lp0") << "/dev/usb/lp0" << 1;
    QTest::newRow("/dev/ttyUSB0") << "/dev/ttyUSB0" << 0;
    // Only the full /dev path of an lp device counts as a file port; without the leading slash the
    // same kind of name falls to serial.
    QTest::newRow("dev/lp0") << "dev/lp0" << 0;
}

void TstGerenciador::tipoPorta()
{
    QFETCH(QString, porta);
    QFETCH(int, tipo);
    QCOMPARE(tipoPortaImpressora(porta), tipo);
}

void TstGerenciador::entregaPorPorta_data()
{
    QTest::addColumn<QString>("via");
    QTest::addColumn<int>("modelo");
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QByteArray>("esperado");

    const QString texto = QStringLiteral("Retirada: R$ 10,00\nConferência da gaveta");
    // Three ways with two jobs each give six rows, and the drawer row after the loop makes seven.
    // The expected bytes do not depend on the way.
    for (const char *via : {"serial", "rede", "arquivo"}) {
        QTest::addRow("%s texto livre", via)
            << via << 6 << 11 << texto << textoLivreEsperado(texto);
        QTest::addRow("%s gaveta", via) << via << 6 << 7 << QString() << kGavetaEpson;
    }
    // The same type 7 job sends other bytes to a model 4 printer, so the command follows the
    // model.
    QTest::newRow("serial gaveta Tanca") << "serial" << 4 << 7 << QString()
                                         << QByteArray::fromHex("100401");
}

void TstGerenciador::entregaPorPorta()
{
    QFETCH(QString, via);
    QFETCH(int, modelo);
    QFETCH(int, tipo);
    QFETCH(QString, texto);
    QFETCH(QByteArray, esperado);

    ImpressoraPty pty;
    EscutaTcp servidor;
    QTemporaryDir pasta;
    QString caminho;
    if (via == QLatin1String("serial")) {
        QVERIFY(!pty.escravo().isEmpty());
        caminho = pty.escravo();
    } else if (via == QLatin1String("rede")) {
        QVERIFY(servidor.ok());
        caminho = QStringLiteral("127.0.0.1/%1").arg(servidor.porta());
    } else {
        QVERIFY(pasta.isValid());
        // A file port is written to a file named after the port inside this folder, so lpt1 is
        // read back from there below.
        qputenv("PDV_PASTA_CAPTURA", QFile::encodeName(pasta.path()));
        caminho = QStringLiteral("lpt1");
    }
    inserirImpressora(QStringLiteral("balcao"), caminho, modelo);
    enfileirar(QStringLiteral("balcao"), tipo, texto);

    GerenciadorImpressao gerenciador;
    gerenciador.mgrPrinters();

    QByteArray recebido;
    if (via == QLatin1String("serial")) {
        recebido = pty.ler(esperado.size());
    } else if (via == QLatin1String("rede")) {
        recebido = receber(servidor, esperado);
    } else {
        QFile arquivo(pasta.filePath(QStringLiteral("lpt1")));
        QVERIFY(arquivo.open(QIODevice::ReadOnly));
        recebido = arquivo.readAll();
    }
    // Compared as spaced hex so that a failure shows control bytes legibly.
    QCOMPARE(recebido.toHex(' '), esperado.toHex(' '));
    QCOMPARE(fila(), 0);
    // Only the lowest bit is checked, the one a failed delivery sets.
    QCOMPARE(gErroImpressora & 1, 0);
    QVERIFY(gImpressoraDesligada.isEmpty());
}

void TstGerenciador::portaAusenteImprimeQuandoExiste()
{
    ImpressoraPty pty;
    QTemporaryDir pasta;
    QVERIFY(!pty.escravo().isEmpty() && pasta.isValid());
    const QString porta = pasta.filePath(QStringLiteral("impressora-serial"));
    // The file does not exist yet, but the type comes from the name alone.
    QCOMPARE(tipoPortaImpressora(porta), 0);
    inserirImpressora(QStringLiteral("balcao"), porta, 6);
    enfileirar(QStringLiteral("balcao"), 7);

    GerenciadorImpressao gerenciador;
    gerenciador.mgrPrinters();
    QCOMPARE(fila(), 1);
    QCOMPARE(gErroImpressora & 1, 1);
    QCOMPARE(gImpressoraDesligada, QStringLiteral("balcao"));
    // A failure sets the counter to 2, and the job stays in the queue.
    QCOMPARE(gerenciador.contadorFalha(), 2);

    // The link makes the same port name open the pseudo-terminal. The manager is the same one, and
    // still the serial job is printed in the very next pass; a file port waits for the counter to
    // run down.
    QVERIFY(QFile::link(pty.escravo(), porta));
    gerenciador.mgrPrinters();
    QCOMPARE(pty.ler(kGavetaEpson.size()).toHex(' '), kGavetaEpson.toHex(' '));
    QCOMPARE(fila(), 0);
    QCOMPARE(gErroImpressora & 1, 0);
    QVERIFY(gImpressoraDesligada.isEmpty());
}

void TstGerenciador::falhaMantemTrabalho_data()
{
    // {dir} is a scratch folder, {fechada} a local port nobody listens on.
    QTest::addColumn<QString>("porta");
    QTest::addColumn<QString>("captura");   // empty: PDV_PASTA_CAPTURA not set

    QTest::newRow("serial inexistente") << "/dev/nao-existe-impressora" << "";
    // The marker is replaced in the test, as the port number is known only at run time.
    QTest::newRow("rede recusada") << "127.0.0.1/{fechada}" << "";
    QTest::newRow("ip sem porta") << "127.0.0.1" << "";
    QTest::newRow("arquivo sem pasta de captura") << "lpt1" << "";
    QTest::newRow("pasta de captura inexistente") << "lpt1" << "{dir}/nao";
    // Joined to the capture folder this would lead to {dir}/fora/usb, so the test looks into fora
    // for a new file.
    QTest::newRow("subida de pasta") << "../fora/usb" << "{dir}/captura";
    // The link lies inside the capture folder but points to fora/recibo, which has to stay empty.
    QTest::newRow("link para fora da captura") << "lpt9" << "{dir}/captura";
    // An empty port means a printer of the operating system, looked up by a name that is not
    // installed.
    QTest::newRow("impressora do sistema nao instalada") << "" << "";
}

void TstGerenciador::falhaMantemTrabalho()
{
    QFETCH(QString, porta);
    QFETCH(QString, captura);

    QTemporaryDir pasta;
    QVERIFY(pasta.isValid());
    QDir dir(pasta.path());
    QVERIFY(dir.mkpath(QStringLiteral("captura")) && dir.mkpath(QStringLiteral("fora")));
    QFile fora(dir.filePath(QStringLiteral("fora/recibo")));
    QVERIFY(fora.open(QIODevice::WriteOnly));
    // Closed straight away, so recibo exists with size 0 as the mark to compare with after the
    // pass.
    fora.close();
    QVERIFY(QFile::link(fora.fileName(), dir.filePath(QStringLiteral("captura/lpt9"))));
    if (!captura.isEmpty())
        qputenv("PDV_PASTA_CAPTURA",
                QFile::encodeName(captura.replace(QLatin1String("{dir}"), pasta.path())));
    PortaFechada fechada;
    QVERIFY(fechada.ok());
    porta.replace(QLatin1String("{fechada}"), QString::number(fechada.porta()));

    inserirImpressora(QStringLiteral("impressora-inexistente"), porta, 6);
    enfileirar(QStringLiteral("impressora-inexistente"), 11, QStringLiteral("texto"));

    GerenciadorImpressao gerenciador;
    gerenciador.mgrPrinters();
    // The same outcome for each cause: the job is kept, the flag is raised, the printer is named
    // and the counter stands at 2.
    QCOMPARE(fila(), 1);
    QCOMPARE(gErroImpressora & 1, 1);
    QCOMPARE(gImpressoraDesligada, QStringLiteral("impressora-inexistente"));
    QCOMPARE(gerenciador.contadorFalha(), 2);
    // Nothing written or created outside the capture folder.
    QCOMPARE(QFileInfo(fora.fileName()).size(), 0);
    // recibo as the only file shows that nothing was created beside it; its size, checked above,
    // shows that nothing went through the link.
    QCOMPARE(QDir(dir.filePath(QStringLiteral("fora"))).entryList(QDir::Files),
             QStringList{QStringLiteral("recibo")});
}

void TstGerenciador::arquivoSoDepoisDeDoisPassesLimpos()
{
    QTemporaryDir pasta;
    QVERIFY(pasta.isValid());
    const QString captura = pasta.filePath(QStringLiteral("captura"));
    // The variable names a folder that is created only after the first pass, which makes that pass
    // fail and the later ones succeed.
    qputenv("PDV_PASTA_CAPTURA", QFile::encodeName(captura));
    inserirImpressora(QStringLiteral("balcao"), QStringLiteral("usb001"), 6);
    enfileirar(QStringLiteral("balcao"), 7);

    GerenciadorImpressao gerenciador;
    gerenciador.mgrPrinters();   // no capture folder yet: failure
    QCOMPARE(gErroImpressora & 1, 1);
    QVERIFY(QDir().mkpath(captura));

    // Two probing passes open and close the device without writing.
    for (int contador : {1, 0}) {
        gerenciador.mgrPrinters();
        QCOMPARE(fila(), 1);
        QCOMPARE(gErroImpressora & 1, 0);
        QCOMPARE(gerenciador.contadorFalha(), contador);
        QCOMPARE(QFileInfo(captura + QStringLiteral("/usb001")).size(), 0);
    }
    // With the counter at 0 this third pass after the failure writes the job, and the file holds
    // it exactly once.
    gerenciador.mgrPrinters();
    QCOMPARE(fila(), 0);
    QFile arquivo(captura + QStringLiteral("/usb001"));
    QVERIFY(arquivo.open(QIODevice::ReadOnly));
    QCOMPARE(arquivo.readAll().toHex(' '), kGavetaEpson.toHex(' '));
}

void TstGerenciador::redeUmPorPasseCadaUmNoSeuEndereco()
{
    EscutaTcp a;
    EscutaTcp b;
    QVERIFY(a.ok() && b.ok());
    // Both listeners share one address and differ in port. The models differ as well, so the bytes
    // tell whose job arrived where.
    inserirImpressora(QStringLiteral("a"), QStringLiteral("127.0.0.1/%1").arg(a.porta()), 6);
    inserirImpressora(QStringLiteral("b"), QStringLiteral("127.0.0.1/%1").arg(b.porta()), 4);
    enfileirar(QStringLiteral("a"), 7);
    enfileirar(QStringLiteral("b"), 7);

    GerenciadorImpressao gerenciador;
    gerenciador.mgrPrinters();
    QCOMPARE(receber(a, kGavetaEpson).toHex(' '), kGavetaEpson.toHex(' '));
    // One pass delivers to one network printer only, so b's job waits for the next call.
    QCOMPARE(fila(), 1);
    QCOMPARE(gErroImpressora & 1, 0);

    gerenciador.mgrPrinters();
    // The bytes of a type 7 job on a model 4 printer, the same as in the model 4 row of
    // entregaPorPorta_data.
    const QByteArray estadoEpson = QByteArray::fromHex("100401");
    QCOMPARE(receber(b, estadoEpson).toHex(' '), estadoEpson.toHex(' '));
    QCOMPARE(fila(), 0);
    // Nothing more reached a: neither b's job nor a's again.
    QCOMPARE(conexoesCom(a, {kGavetaEpson, estadoEpson}), 1);
}

void TstGerenciador::semSaidaNaoEntrega_data()
{
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QString>("mascara");   // what follows the port in path
    QTest::addColumn<int>("tipoLoja");
    QTest::addColumn<bool>("consumido");

    QTest::newRow("tipo 5") << 5 << "" << 0 << true;
    QTest::newRow("tipo 13") << 13 << "" << 0 << true;
    // 0x8000 marks a job by sector and the lower bits name the sectors; here none is named and the
    // printer has no mask either.
    QTest::newRow("por setor sem setor na impressora") << 0x8000 << "" << 0 << true;
    // 0x8004 and the mask 6 (4 + 2) share bit 4, so the sectors match and it is the shop type 1
    // that drops the job.
    QTest::newRow("por setor no varejo") << 0x8004 << ":6" << 1 << true;
    QTest::newRow("mascara vazia") << 0 << ":" << 0 << true;
    // The mask 6 is 4 + 2 and lacks bit 1, so this printer takes no ticket.
    QTest::newRow("mascara sem cupom") << 3 << ":6" << 0 << true;
    // Tickets of an order without lines for the printer's sectors.
    QTest::newRow("cupom sem itens") << 0 << "" << 0 << true;
    QTest::newRow("comanda por setor sem itens") << 0x8004 << ":6" << 0 << true;
}

void TstGerenciador::semSaidaNaoEntrega()
{
    QFETCH(int, tipo);
    QFETCH(QString, mascara);
    QFETCH(int, tipoLoja);
    QFETCH(bool, consumido);

    // A port that cannot open: any hand-off would fail and raise the flag.
    inserirImpressora(QStringLiteral("balcao"),
                      QStringLiteral("/dev/nao-existe-impressora") + mascara, 6);
    enfileirar(QStringLiteral("balcao"), tipo);
    gTipoLoja = tipoLoja;

    GerenciadorImpressao gerenciador;
    gerenciador.mgrPrinters();
    QCOMPARE(fila(), consumido ? 0 : 1);
    // The whole value is compared, not just the lowest bit, so no kind of error may be raised.
    QCOMPARE(gErroImpressora, 0);
    QVERIFY(gImpressoraDesligada.isEmpty());
}

void TstGerenciador::passeSoParaCaixaComImpressora_data()
{
    QTest::addColumn<int>("tipoUsuario");
    QTest::addColumn<bool>("temImpressora");
    QTest::addColumn<QString>("host");   // of the printer
    QTest::addColumn<int>("fila");

    // Only a user of exactly type 4 gets a pass: 6 includes that bit (4 + 2) and is still left
    // out. The last column is the number of jobs that remain.
    QTest::newRow("caixa e gerente") << 6 << true << kHost << 1;
    QTest::newRow("gerente") << 2 << true << kHost << 1;
    QTest::newRow("caixa sem impressora") << 4 << false << "outra-estacao" << 1;
    // Registered after the station started: printed without a restart.
    QTest::newRow("caixa, impressora cadastrada depois") << 4 << false << kHost << 0;
}

void TstGerenciador::passeSoParaCaixaComImpressora()
{
    QFETCH(int, tipoUsuario);
    QFETCH(bool, temImpressora);
    QFETCH(QString, host);
    QFETCH(int, fila);

    inserirImpressora(QStringLiteral("balcao"), QStringLiteral("COM3"), 6, host);
    enfileirar(QStringLiteral("balcao"), 5);   // a pass would consume it
    gTipoUsuario = tipoUsuario;
    gTemImpressora = temImpressora;

    GerenciadorImpressao gerenciador;
    gerenciador.mgrPrinters();
    // this-> is needed because the fetched column hides the method of the same name.
    QCOMPARE(this->fila(), fila);
    // A type 4 user's pass looks for the printer again: with the printer on kHost the global turns
    // from false to true, with one on another station it stays false. For other users it keeps its
    // value.
    QCOMPARE(gTemImpressora, temImpressora || (tipoUsuario == 4 && host == kHost));
}

void TstGerenciador::avisoServidor_data()
{
    QTest::addColumn<int>("modo");
    QTest::addColumn<bool>("temServidor");
    QTest::addColumn<bool>("avisa");

    // Only mode 3 sends a notice, and only if a server is registered for the host of the printer.
    QTest::newRow("servidor") << 3 << true << true;
    QTest::newRow("servidor desconhecido") << 3 << false << false;
    QTest::newRow("tempo") << 0 << true << false;
    QTest::newRow("evento") << 1 << true << false;
    QTest::newRow("broker") << 2 << true << false;
}

void TstGerenciador::avisoServidor()
{
    QFETCH(int, modo);
    QFETCH(bool, temServidor);
    QFETCH(bool, avisa);

    // The listener starts without a row in servidores, so that the unknown-server row can leave it
    // out.
    ServidorImpressaoTeste servidor(ServidorImpressaoTeste::SemRegistro(), kHost);
    QVERIFY(servidor.ok());
    inserirImpressora(QStringLiteral("cozinha"), QStringLiteral("COM3"), 6,
                      QStringLiteral("cozinha2"));
    if (temServidor)
        QVERIFY(servidor.registrar(QStringLiteral("cozinha2")));
    gModoSpooler = modo;
    // init does not reset this flag, so a value left by an earlier row would decide the check
    // below.
    gSocketOk = false;

    const EnderecoImpressora endereco = QStringLiteral("cozinha:caixa1");
    inserirFilaImpressao(nullptr, 12, endereco, 0, 0, 0, QString());
    QCOMPARE(fila(), 1);
    avisarServidorImpressao(endereco);

    if (!avisa) {
        // In mode 3 without a server the flag goes up and stays up, since no answer can clear it.
        // In modes 0, 1 and 2 it is never raised.
        QCOMPARE(gSocketOk, modo == 3);   // no server known: the sales screen warns
        // gSocket may still be null when no notice was ever sent, so it is tested before use.
        QVERIFY(!gSocket || gSocket->state() == QAbstractSocket::UnconnectedState);
        return;
    }
    // The flag is up from the sending of the notice until the answer arrives.
    QVERIFY(gSocketOk);
    // The station's answer closes the notice.
    QVERIFY2(servidor.atender(), servidor.recebido().constData());
    // The answer is handled in the event loop, so these checks keep it running until the state
    // changes or the time is up.
    QTRY_VERIFY(!gSocketOk);
    QTRY_COMPARE(gSocket->state(), QAbstractSocket::UnconnectedState);
}

QTEST_MAIN(TstGerenciador)
#include "tst_gerenciador.moc"
