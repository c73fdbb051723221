/*
 * Checks the system helpers: business day and clock, settings read from the database, device and
 * address tests, and the emptying of folders. Tests that depend on the time fix Relogio first, and
 * cleanup() frees it again. The settings readers take no database argument, so each test that uses
 * them keeps its own TestDatabase in scope and creates the tables it needs. The folder tests work
 * on scratch folders or merely ask whether a folder may be emptied.
 */
#include "core/relogio.h"
#include "core/sistema.h"
#include "data/configsistema.h"
#include "support/testdatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A local time in March 2024. The month follows a leap February, which the row for the turn of the
// month relies on.
QDateTime momento(int dia, const QString &hora)
{
    return QDateTime(QDate(2024, 3, dia), QTime::fromString(hora, QStringLiteral("hh:mm:ss")));
}

// Creates a one-byte file. It returns false when the folder does not exist, because open() creates
// no folders.
bool criarArquivo(const QString &caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::WriteOnly) && f.write("x") == 1;
}

} // namespace

class TstSistema : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();
    void diaComercial_data();
    void diaComercial();
    void horaAbertura();
    void passou();
    void diaDaSemana_data();
    void diaDaSemana();
    void configuracoes();
    void comandas_data();
    void comandas();
    void bancoCep_data();
    void bancoCep();
    void serial_data();
    void serial();
    void arquivo();
    void ipLocal();
    void enderecoLocal_data();
    void enderecoLocal();
    void limpaPasta();
    void limpaPastaNaoSegueLinks();
    void pastasRecusadas_data();
    void pastasRecusadas();
    void pastaPessoalFicaIntacta();
};

// Qt Test runs this after each test function and each data row, also after a failed one, so a
// fixed clock does not reach the next test.
void TstSistema::cleanup()
{
    Relogio::liberar();
}

void TstSistema::diaComercial_data()
{
    QTest::addColumn<QDateTime>("agora");
    QTest::addColumn<QString>("abertura");
    QTest::addColumn<QDateTime>("inicio");
    // The business day runs from one opening to the next: at 02:30 on the 11th the shop that opens
    // at 18:00 is still in the day begun on the 10th at 18:00.
    QTest::newRow("madrugada conta no dia anterior")
        << momento(11, "02:30:00") << "18:00" << momento(10, "18:00:00");
    // The opening second already belongs to the new day; the next row, one second earlier, still
    // belongs to the old one.
    QTest::newRow("na hora de abrir") << momento(11, "18:00:00") << "18:00" << momento(11, "18:00:00");
    QTest::newRow("um segundo antes de abrir")
        << momento(11, "17:59:59") << "18:00" << momento(10, "18:00:00");
    QTest::newRow("depois de abrir") << momento(11, "23:59:59") << "18:00" << momento(11, "18:00:00");
    // With opening at 00:00 no time of day comes before it, so the start is today's midnight from
    // the first second to the last.
    QTest::newRow("meia-noite: sempre hoje")
        << momento(11, "00:00:00") << "00:00" << momento(11, "00:00:00");
    QTest::newRow("meia-noite: fim do dia")
        << momento(11, "23:59:59") << "00:00" << momento(11, "00:00:00");
    // 03:00 is before 08:30, so the start goes back one day, over the month's edge, to 29
    // February.
    QTest::newRow("virada de mes") << momento(1, "03:00:00") << "08:30"
                                   << QDateTime(QDate(2024, 2, 29), QTime(8, 30));
    // Without a usable opening time, be it empty or impossible like 25:99, the day starts at
    // midnight.
    QTest::newRow("sem horario: dia civil") << momento(11, "02:30:00") << "" << momento(11, "00:00:00");
    QTest::newRow("horario invalido: dia civil")
        << momento(11, "02:30:00") << "25:99" << momento(11, "00:00:00");
}

void TstSistema::diaComercial()
{
    QFETCH(QDateTime, agora);
    QFETCH(QString, abertura);
    QFETCH(QDateTime, inicio);
    // inicioDia receives just the opening time and takes the present moment from Relogio, so the
    // clock must be fixed before the call. The result is in seconds since the epoch.
    Relogio::fixar(agora);
    QCOMPARE(inicioDia(abertura), inicio.toSecsSinceEpoch());
}

void TstSistema::horaAbertura()
{
    TestDatabase db(TestDatabase::Vazio);
    QVERIFY2(db.ok(), qPrintable(db.erro()));
    QCOMPARE(lerHoraAbertura(), QString());   // no table: empty, no crash
    QVERIFY(db.exec(QStringLiteral(
        "create table loja (id_loja int auto_increment primary key, hora_abertura varchar(5))")));
    // A table without rows gives the same empty text as a missing table.
    QCOMPARE(lerHoraAbertura(), QString());
    QVERIFY(db.exec(QStringLiteral("insert into loja (hora_abertura) values ('18:00')")));
    QCOMPARE(lerHoraAbertura(), QStringLiteral("18:00"));
}

void TstSistema::passou()
{
    const QDateTime agora = momento(11, "12:00:00");
    Relogio::fixar(agora);
    // For jaPassou the present moment itself counts as passed; only a later one does not.
    QVERIFY(jaPassou(agora));
    QVERIFY(jaPassou(agora.addSecs(-1)));
    QVERIFY(!jaPassou(agora.addSecs(1)));

    const QString formato = QStringLiteral("dd/MM/yyyy hh:mm");
    QVERIFY(dataPassou(QStringLiteral("11/03/2024 11:59"), formato));
    // dataPassou differs at the edge: 12:00 has not passed when the clock stands at 12:00:00,
    // while 11:59 has.
    QVERIFY(!dataPassou(QStringLiteral("11/03/2024 12:00"), formato));
    QVERIFY(!dataPassou(QStringLiteral("12/03/2024 08:00"), formato));
    // Text that does not fit the format counts as not passed.
    QVERIFY(!dataPassou(QStringLiteral("lixo"), formato));
}

void TstSistema::diaDaSemana_data()
{
    QTest::addColumn<int>("dia");
    QTest::addColumn<QString>("nome");
    // Days go from 1 for Monday to 7 for Sunday, the numbering of QDate::dayOfWeek; a number
    // outside that range gives an empty name.
    QTest::newRow("0") << 0 << "";
    QTest::newRow("segunda") << 1 << "Segunda-Feira";
    QTest::newRow("terca") << 2 << "Terça-Feira";
    QTest::newRow("sabado") << 6 << "Sábado";
    QTest::newRow("domingo") << 7 << "Domingo";
    QTest::newRow("8") << 8 << "";
    QTest::newRow("negativo") << -1 << "";
}

void TstSistema::diaDaSemana()
{
    QFETCH(int, dia);
    QFETCH(QString, nome);
    QCOMPARE(nomeDiaSemana(dia), nome);
}

// The tag column has no unique constraint, so a test can store the same tag twice.
static bool criarConfig(TestDatabase &db)
{
    return db.exec(QStringLiteral("create table config (id_config int auto_increment primary key, "
                                  "tag int, valor varchar(255))"));
}

void TstSistema::configuracoes()
{
    TestDatabase db(TestDatabase::Vazio);
    QVERIFY2(db.ok(), qPrintable(db.erro()));
    QVERIFY(criarConfig(db));
    QVERIFY(db.exec(QStringList{
        QStringLiteral("insert into config (tag, valor) values (1, '45')"),
        QStringLiteral("insert into config (tag, valor) values (2, 'abc')"),
        QStringLiteral("insert into config (tag, valor) values (3, '2.75')"),
        QStringLiteral("insert into config (tag, valor) values (4, '')"),
        QStringLiteral("insert into config (tag, valor) values (5, 'primeiro')"),
        QStringLiteral("insert into config (tag, valor) values (5, 'segundo')"),
        QStringLiteral("insert into config (tag, valor) values (6, '1,5')")}));
    QCOMPARE(lerConfigInt(1), 45);
    // Text that is no number, an empty value and a missing tag all read as 0, so a caller can't
    // tell them from a stored zero.
    QCOMPARE(lerConfigInt(2), 0);
    QCOMPARE(lerConfigInt(4), 0);
    QCOMPARE(lerConfigInt(99), 0);
    QCOMPARE(lerConfigFloat(3), 2.75);
    QCOMPARE(lerConfigFloat(99), 0.0);
    // A decimal comma is accepted as well as a point: '1,5' reads as 1.5.
    QCOMPARE(lerConfigFloat(6), 1.5);
    QCOMPARE(lerConfigFloat(2), 0.0);
    QCOMPARE(lerConfigTexto(2), QStringLiteral("abc"));
    QCOMPARE(lerConfigTexto(99), QString());
    // Tag 5 is stored twice, and the row inserted first is the one that counts.
    QCOMPARE(lerConfigTexto(5), QStringLiteral("primeiro"));
}

void TstSistema::comandas_data()
{
    QTest::addColumn<QString>("valor");   // null: no row at all
    QTest::addColumn<int>("primeiro");
    QTest::addColumn<int>("quantidade");
    // A missing row and an empty value both give the defaults, base 9999 and quantity 0.
    QTest::newRow("sem linha") << QString() << 9999 << 0;
    QTest::newRow("vazio") << "" << 9999 << 0;
    QTest::newRow("dois campos") << "100:50" << 100 << 50;
    QTest::newRow("sem dois pontos") << "100" << 100 << 0;
    // The default is not used for a field that is present but unreadable: "x:50" gives base 0, not
    // 9999.
    QTest::newRow("campo nao numerico") << "x:50" << 0 << 50;
}

void TstSistema::comandas()
{
    QFETCH(QString, valor);
    QFETCH(int, primeiro);
    QFETCH(int, quantidade);
    TestDatabase db(TestDatabase::Vazio);
    QVERIFY2(db.ok(), qPrintable(db.erro()));
    QVERIFY(criarConfig(db));
    // isNull() and not isEmpty(): the row with "" must still insert an empty value, while
    // QString() inserts nothing.
    if (!valor.isNull())
        QVERIFY(db.exec(QStringLiteral("insert into config (tag, valor) values (26, '%1')").arg(valor)));
    // No row expects -1, so the test passes only if lerConfigComanda writes both results, defaults
    // included.
    int base = -1;
    int qtde = -1;
    lerConfigComanda(&base, &qtde);
    QCOMPARE(base, primeiro);
    QCOMPARE(qtde, quantidade);
}

void TstSistema::bancoCep_data()
{
    QTest::addColumn<QString>("valor");
    QTest::addColumn<bool>("novo");
    QTest::newRow("cepnovo") << "CEPNOVO" << true;
    // Case matters here: "ceporg" is not taken for "CEPORG" and so selects the new one. An empty
    // value does not.
    QTest::newRow("ceporg minusculo") << "ceporg" << true;
    QTest::newRow("ceporg") << "CEPORG" << false;
    QTest::newRow("vazio") << "" << false;
}

void TstSistema::bancoCep()
{
    QFETCH(QString, valor);
    QFETCH(bool, novo);
    QCOMPARE(usarCepNovo(valor), novo);
}

void TstSistema::serial_data()
{
    QTest::addColumn<QString>("caminho");
    QTest::addColumn<bool>("serial");
    QTest::newRow("COM1") << "COM1" << true;
    QTest::newRow("com3") << "com3" << true;
    // Something has to follow the letters COM, in either case, for a path to be a serial port; the
    // name alone or at the end of a path is not enough.
    QTest::newRow("COM sozinho") << "COM" << false;
    QTest::newRow("COM no fim") << "/dev/COM" << false;
    QTest::newRow("ttyUSB0") << "/dev/ttyUSB0" << false;
    QTest::newRow("vazio") << "" << false;
}

void TstSistema::serial()
{
    QFETCH(QString, caminho);
    QFETCH(bool, serial);
    QCOMPARE(portaSerial(caminho), serial);
}

void TstSistema::arquivo()
{
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QString caminho = tmp.filePath(QStringLiteral("libsat.so"));
    QVERIFY(criarArquivo(caminho));
    QVERIFY(arquivoExiste(caminho));
    // A folder exists too, but does not count as a file.
    QVERIFY(!arquivoExiste(tmp.path()));
    QVERIFY(!arquivoExiste(tmp.filePath(QStringLiteral("nada.so"))));
}

void TstSistema::enderecoLocal_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<bool>("local");
    QTest::newRow("localhost") << "localhost" << true;
    QTest::newRow("LOCALHOST") << "LOCALHOST" << true;
    QTest::newRow("127.0.0.1") << "127.0.0.1" << true;
    QTest::newRow("127.0.1.1") << "127.0.1.1" << true;
    QTest::newRow("::1") << "::1" << true;
    QTest::newRow("com brancos") << " 127.0.0.1 " << true;
    // Asked when the table is built, so the row follows the address of the machine that runs the
    // test.
    QTest::newRow("próprio endereço") << lerIpLocal() << true;
    // From a range reserved for documentation, so a real machine should not have it.
    QTest::newRow("outro endereço") << "192.0.2.44" << false;
    QTest::newRow("nome de outra máquina") << "servidor-da-loja" << false;
    QTest::newRow("vazio") << "" << false;
}

void TstSistema::enderecoLocal()
{
    QFETCH(QString, host);
    QFETCH(bool, local);
    QCOMPARE(enderecoDestaMaquina(host), local);
}

void TstSistema::ipLocal()
{
    const QHostAddress endereco(lerIpLocal());
    // QHostAddress reports IPv4 only if the text parses as such an address; empty text or a host
    // name would fail here.
    QCOMPARE(endereco.protocol(), QAbstractSocket::IPv4Protocol);
}

void TstSistema::limpaPasta()
{
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    QDir dir(tmp.path());
    QVERIFY(criarArquivo(dir.filePath(QStringLiteral("a.xml"))));
    QVERIFY(criarArquivo(dir.filePath(QStringLiteral("b.xml"))));
    QVERIFY(dir.mkpath(QStringLiteral("2023/01")));
    QVERIFY(criarArquivo(dir.filePath(QStringLiteral("2023/c.xml"))));
    // This hidden file lies inside a visible subfolder and goes away with it, unlike the hidden
    // entries at the top, which must stay.
    QVERIFY(criarArquivo(dir.filePath(QStringLiteral("2023/01/.oculto"))));
    QVERIFY(criarArquivo(dir.filePath(QStringLiteral(".oculto"))));
    QVERIFY(dir.mkdir(QStringLiteral(".pasta")));

    QVERIFY(limparPasta(tmp.path()));

    QVERIFY(dir.exists());
    // Without QDir::Hidden the list shows visible entries only, and none may be left; the next
    // check adds the flag to see that the two hidden ones remain.
    QCOMPARE(dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList());
    QCOMPARE(dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             (QStringList{QStringLiteral(".oculto"), QStringLiteral(".pasta")}));
}

void TstSistema::limpaPastaNaoSegueLinks()
{
    QTemporaryDir tmp;
    QTemporaryDir fora;
    QVERIFY(tmp.isValid() && fora.isValid());
    QDir dir(tmp.path());
    const QString alvo = fora.filePath(QStringLiteral("guardado.txt"));
    QVERIFY(criarArquivo(alvo));
    QVERIFY(QFile::link(fora.path(), dir.filePath(QStringLiteral("linkpasta"))));
    QVERIFY(QFile::link(alvo, dir.filePath(QStringLiteral("linkarquivo"))));
    QVERIFY(dir.mkdir(QStringLiteral("sub")));
    // A link below the top level checks that the removal of subfolders doesn't follow links
    // either.
    QVERIFY(QFile::link(fora.path(), dir.filePath(QStringLiteral("sub/linkinterno"))));

    QVERIFY(limparPasta(tmp.path()));

    // QDir::System also lists broken links, so a link left behind would show even if its target
    // were gone.
    QCOMPARE(dir.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot), QStringList());
    // The links themselves are removed, but the file they lead to must survive.
    QVERIFY(QFile::exists(alvo));
}

void TstSistema::pastasRecusadas_data()
{
    QTest::addColumn<QString>("pasta");
    const QString programa = QCoreApplication::applicationDirPath();
    QTest::newRow("vazia") << "";
    QTest::newRow("brancos") << "  ";
    QTest::newRow("raiz") << "/";
    // Qt takes the home folder from HOME on Unix, so this moves what limparPasta sees as home.
    QTest::newRow("raiz com ponto") << "/./";
    QTest::newRow("pessoal") << QDir::homePath();
    // Emptying a parent would take the home folder with it. The ".." and the "/./" above must be
    // resolved before the comparison, since the raw text differs from the protected path.
    QTest::newRow("acima da pessoal") << QDir::homePath() + "/..";
    QTest::newRow("programa") << programa;
    QTest::newRow("acima do programa") << programa + "/..";
    QTest::newRow("inexistente") << "/nao/existe/pasta";
}

void TstSistema::pastasRecusadas()
{
    QFETCH(QString, pasta);
    // Only the question is asked; no row tries to empty the folder.
    QVERIFY(!podeLimparPasta(pasta));
}

void TstSistema::pastaPessoalFicaIntacta()
{
    // The home folder is pointed at a scratch folder, so a failed refusal costs nothing.
    QTemporaryDir casa;
    QVERIFY(casa.isValid());
    const QByteArray homeAntigo = qgetenv("HOME");
    qputenv("HOME", casa.path().toLocal8Bit());
    const QString guardado = QDir(casa.path()).filePath(QStringLiteral("guardado.txt"));
    QVERIFY(criarArquivo(guardado));

    QTemporaryDir links;
    QVERIFY(links.isValid());
    const QString link = links.filePath(QStringLiteral("casa"));
    QVERIFY(QFile::link(casa.path(), link));

    // The results are kept and checked after HOME is restored: a failed QVERIFY returns at once
    // and would skip the restoring.
    const bool limpouCasa = limparPasta(casa.path());
    // The link has another path but leads to the home folder, so the refusal must look at its
    // target.
    const bool limpouLink = limparPasta(link);
    const bool ficou = QFile::exists(guardado);
    qputenv("HOME", homeAntigo);
    QVERIFY(ficou);
    QVERIFY(!limpouCasa);
    QVERIFY(!limpouLink);
}

// The rows that use applicationDirPath() need a QCoreApplication, which this macro creates; no
// window system is needed.
QTEST_GUILESS_MAIN(TstSistema)
#include "tst_sistema.moc"
