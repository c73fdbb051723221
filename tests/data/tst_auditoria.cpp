/*
 * Exercises QueryUtility::GravarAuditoria() against a test database and a temporary log folder,
 * checking when a call leaves a row in auditoria, when it adds a line to a log named after the
 * host, and what both contain. The call takes its settings from process-wide state (gAuditoria,
 * gPastaLog, gHostName and the Relogio clock), so a test sets what it needs, makes the call, then
 * reads table and file back. init() resets the table, the folder and the first two globals before
 * each run. Host name and clock are set once in initTestCase(), so a test that changes them has to
 * put them back.
 */
#include "core/globais.h"
#include "core/relogio.h"
#include "data/queryutility_auditoria.h"
#include "support/testdatabase.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

class TstAuditoria : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void gravar_data();
    void gravar();
    void keepAliveNaoDeixaLinha_data();
    void keepAliveNaoDeixaLinha();
    void linhasSeAcumulam();
    void pastaInexistente();
    void textoLongo();
    void dentroDaTransacao();

private:
    QString lerArquivo(const QString &caminho);
    // One database serves the whole run, while init() replaces m_pasta. Dropping the old
    // QTemporaryDir deletes its files, so no log carries over.
    QScopedPointer<TestDatabase> m_db;
    QScopedPointer<QTemporaryDir> m_pasta;
};

void TstAuditoria::initTestCase()
{
    m_db.reset(new TestDatabase);
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
    gHostName = QStringLiteral("CAIXA1");
    // The 42 seconds must not show up in a record: this instant is expected as 07/03/26 21:05.
    Relogio::fixar(QDateTime(QDate(2026, 3, 7), QTime(21, 5, 42)));
}

void TstAuditoria::init()
{
    QVERIFY(m_db->exec(QStringLiteral("delete from auditoria")));
    m_pasta.reset(new QTemporaryDir);
    QVERIFY(m_pasta->isValid());
    // With the switch off and no folder as the starting point, a test has to turn on what it wants
    // to see written.
    gAuditoria = false;
    gPastaLog.clear();
}

void TstAuditoria::cleanupTestCase()
{
    Relogio::liberar();
    gAuditoria = false;
    gPastaLog.clear();
}

QString TstAuditoria::lerArquivo(const QString &caminho)
{
    // Opened without QIODevice::Text, so line ends arrive as stored and the compares are exact to
    // the byte. A file that cannot be opened gives a null string, which matches none of the
    // expected texts.
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

void TstAuditoria::gravar_data()
{
    QTest::addColumn<bool>("ligada");
    QTest::addColumn<bool>("comPasta");
    QTest::addColumn<int>("linhasTabela");
    QTest::addColumn<bool>("comArquivo");
    // The switch alone decides about the row; the file needs both the switch and a folder.
    QTest::newRow("desligada sem pasta") << false << false << 0 << false;
    QTest::newRow("desligada com pasta") << false << true << 0 << false;
    QTest::newRow("ligada sem pasta") << true << false << 1 << false;
    QTest::newRow("ligada com pasta") << true << true << 1 << true;
}

void TstAuditoria::gravar()
{
    QFETCH(bool, ligada);
    QFETCH(bool, comPasta);
    QFETCH(int, linhasTabela);
    QFETCH(bool, comArquivo);
    gAuditoria = ligada;
    // This test passes the folder with the platform's separators, the others with Qt's forward
    // slashes, so both forms are covered.
    if (comPasta)
        gPastaLog = QDir::toNativeSeparators(m_pasta->path());

    const QString texto = QStringLiteral("Cancelar Pedido-FinalizarPedido: 1234 Conceição");
    QueryUtility::GravarAuditoria(texto, false);

    QCOMPARE(m_db->contar(QStringLiteral("auditoria")), linhasTabela);
    if (linhasTabela) {
        QSqlQuery q(QStringLiteral("select hostname, hora, descricao from auditoria"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("CAIXA1"));
        QCOMPARE(q.value(1).toString(), QStringLiteral("07/03/26 21:05"));
        QCOMPARE(q.value(2).toString(), texto);
    }
    const QString arquivo = m_pasta->filePath(QStringLiteral("CAIXA1.log"));
    QCOMPARE(QFile::exists(arquivo), comArquivo);
    if (comArquivo)
        QCOMPARE(lerArquivo(arquivo), QStringLiteral("07/03/26 21:05 CAIXA1 ") + texto + "\n");
    // Counting the files also catches a log written under another name, which the exists() check
    // would miss.
    QCOMPARE(QDir(m_pasta->path()).entryList(QDir::Files).size(), comArquivo ? 1 : 0);
}

void TstAuditoria::keepAliveNaoDeixaLinha_data()
{
    QTest::addColumn<bool>("ligada");
    QTest::newRow("auditoria desligada") << false;
    QTest::newRow("auditoria ligada") << true;
}

void TstAuditoria::keepAliveNaoDeixaLinha()
{
    QFETCH(bool, ligada);
    gAuditoria = ligada;
    gPastaLog = m_pasta->path();
    // A row of another host is there beforehand, to show that the call removes its own row and
    // leaves the others.
    QVERIFY(m_db->exec(QStringLiteral(
        "insert into auditoria (hostname, hora, descricao) values ('OUTRA', 'x', 'antiga')")));
    // If this reads 7, the keepAlive row takes 8 and is deleted, and the row inserted afterwards
    // gets 9, which is antes + 2. A call that inserted nothing would leave 8 for it.
    const int antes = m_db->valor(QStringLiteral("select max(id_auditoria) from auditoria")).toInt();

    QueryUtility::GravarAuditoria(QStringLiteral("keepAlive"), true);

    QCOMPARE(m_db->contar(QStringLiteral("auditoria")), 1);
    QCOMPARE(m_db->contar(QStringLiteral("auditoria"), QStringLiteral("descricao='antiga'")), 1);
    QVERIFY(!QFile::exists(m_pasta->filePath(QStringLiteral("CAIXA1.log"))));
    // The exchange did take place: a key was used up by the row that went away.
    QVERIFY(m_db->exec(QStringLiteral(
        "insert into auditoria (hostname, hora, descricao) values ('OUTRA', 'x', 'depois')")));
    QCOMPARE(m_db->valor(QStringLiteral("select max(id_auditoria) from auditoria")).toInt(),
             antes + 2);
}

void TstAuditoria::linhasSeAcumulam()
{
    gAuditoria = true;
    gPastaLog = m_pasta->path();
    QueryUtility::GravarAuditoria(QStringLiteral("Start"));
    Relogio::avancar(60);
    gHostName = QStringLiteral("CAIXA2");
    QueryUtility::GravarAuditoria(QStringLiteral("Start"));
    gHostName = QStringLiteral("CAIXA1");
    QueryUtility::GravarAuditoria(QStringLiteral("Fechando Principal"));
    // Host name and clock are restored before the compares, because a failing QCOMPARE leaves the
    // function at once and the next test would inherit them.
    Relogio::fixar(QDateTime(QDate(2026, 3, 7), QTime(21, 5, 42)));

    QCOMPARE(lerArquivo(m_pasta->filePath(QStringLiteral("CAIXA1.log"))),
             QStringLiteral("07/03/26 21:05 CAIXA1 Start\n07/03/26 21:06 CAIXA1 Fechando Principal\n"));
    QCOMPARE(lerArquivo(m_pasta->filePath(QStringLiteral("CAIXA2.log"))),
             QStringLiteral("07/03/26 21:06 CAIXA2 Start\n"));
    QCOMPARE(m_db->contar(QStringLiteral("auditoria")), 3);
}

void TstAuditoria::pastaInexistente()
{
    gAuditoria = true;
    // Neither level of this path exists. The row must still be written, and the folder must not be
    // created on the way.
    gPastaLog = m_pasta->filePath(QStringLiteral("nao/existe"));
    QueryUtility::GravarAuditoria(QStringLiteral("FinalizarVenda"));
    QCOMPARE(m_db->contar(QStringLiteral("auditoria")), 1);
    QVERIFY(!QFile::exists(gPastaLog));
}

void TstAuditoria::textoLongo()
{
    // The row keeps what fits in its column; the file keeps the whole text.
    gAuditoria = true;
    gPastaLog = m_pasta->path();
    // 12 characters of prefix plus 400 make 412; the row is expected to keep the first 255, the
    // prefix and 243 times 'e'.
    const QString texto = QStringLiteral("iFood_error:") + QString(400, QLatin1Char('e'));
    QueryUtility::GravarAuditoria(texto);
    QCOMPARE(m_db->valor(QStringLiteral("select descricao from auditoria")).toString(),
             texto.left(255));
    QCOMPARE(lerArquivo(m_pasta->filePath(QStringLiteral("CAIXA1.log"))),
             QStringLiteral("07/03/26 21:05 CAIXA1 ") + texto + "\n");
}

void TstAuditoria::dentroDaTransacao()
{
    gAuditoria = true;
    // The audit row belongs to the caller's transaction: it can be read before the rollback and is
    // gone after it. A commit inside GravarAuditoria(), or a connection of its own, would make the
    // last count 1.
    QVERIFY(QSqlDatabase::database().transaction());
    QueryUtility::GravarAuditoria(QStringLiteral("GravaFormaPagto "));
    QCOMPARE(m_db->contar(QStringLiteral("auditoria")), 1);
    QVERIFY(QSqlDatabase::database().rollback());
    QCOMPARE(m_db->contar(QStringLiteral("auditoria")), 0);
}

QTEST_GUILESS_MAIN(TstAuditoria)
#include "tst_auditoria.moc"
