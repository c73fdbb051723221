/*
 * Exercises the dialog that names a station, checking after each button both gApelido, the
 * nickname in use, and the row stored under the host name. One test saves twice, to cover a first
 * insert and a later update; the other goes through the cases in which nothing may be written. In
 * every case the dialog closes.
 */
#include "app/apelido.h"
#include "core/globais.h"
#include "data/queryutility_config.h"
#include "support/testdatabase.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {
const QString kEstacao = QStringLiteral("caixa-apelido");

QLineEdit *campo(Apelido &a)
{
    return a.findChild<QLineEdit *>(QStringLiteral("lineEdit_apelido"));
}

void pressionar(Apelido &a, const char *botao)
{
    QTest::mouseClick(a.findChild<QPushButton *>(QLatin1String(botao)), Qt::LeftButton);
}
} // namespace

class TstApelido : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void primeiroApelidoInsereDepoisAtualiza();
    void nadaGravado_data();
    void nadaGravado();

private:
    // Freed together with the test object, so there is no cleanupTestCase().
    QScopedPointer<TestDatabase> m_db;
};

void TstApelido::initTestCase()
{
    m_db.reset(new TestDatabase);
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
    gHostName = kEstacao;
}

void TstApelido::init()
{
    // The row of another station is a bystander: it shows later that saving touches only the row
    // of this host.
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("delete from nickname"),
        QStringLiteral("insert into nickname (hostname, apelido) values ('outra', 'Outra')")}));
    gApelido.clear();
}

void TstApelido::primeiroApelidoInsereDepoisAtualiza()
{
    {
        // The block destroys the first dialog, so the second one has to fetch the nickname again.
        Apelido a;
        a.show();
        QCOMPARE(a.windowTitle(), QStringLiteral("Apelido da Estação"));
        QCOMPARE(a.findChild<QLabel *>(QStringLiteral("label_hostname"))->text(), kEstacao);
        QCOMPARE(campo(a)->text(), QString());
        QTest::keyClicks(campo(a), QStringLiteral("Caixa 1"));
        pressionar(a, "pushButton_ok");
        QVERIFY(!a.isVisible());
    }
    QCOMPARE(gApelido, QStringLiteral("Caixa 1"));
    QCOMPARE(QueryUtility::LerApelido(kEstacao), QStringLiteral("Caixa 1"));

    {
        Apelido a;
        a.show();
        QCOMPARE(campo(a)->text(), QStringLiteral("Caixa 1"));
        campo(a)->setText(QStringLiteral("Balcão"));
        pressionar(a, "pushButton_ok");
        QVERIFY(!a.isVisible());
    }
    QCOMPARE(gApelido, QStringLiteral("Balcão"));
    // Still one row after two saves: the second save updated it.
    QCOMPARE(m_db->contar(QStringLiteral("nickname"),
                          QStringLiteral("hostname='%1'").arg(kEstacao)), 1);
    QCOMPARE(QueryUtility::LerApelido(kEstacao), QStringLiteral("Balcão"));
    QCOMPARE(QueryUtility::LerApelido(QStringLiteral("outra")), QStringLiteral("Outra"));
}

void TstApelido::nadaGravado_data()
{
    // Null and empty differ here: QString() is null and stands for no row.
    QTest::addColumn<QString>("guardado");   // the station's row; null: none
    QTest::addColumn<QString>("global");     // gApelido when the screen opens
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QByteArray>("botao");
    // An empty field with OK closes the dialog without creating a row.
    QTest::newRow("campo vazio") << QString() << QString() << QString()
                                 << QByteArray("pushButton_ok");
    // The station's nickname in use is the one compared, not the row.
    QTest::newRow("igual ao apelido em uso")
        << QStringLiteral("Antigo") << QStringLiteral("Caixa 1") << QStringLiteral("Caixa 1")
        << QByteArray("pushButton_ok");
    // The text differs from the nickname in use, so only the button keeps it from being saved.
    QTest::newRow("fechar") << QStringLiteral("Caixa 1") << QStringLiteral("Caixa 1")
                            << QStringLiteral("Outro nome") << QByteArray("pushButton_fechar");
}

void TstApelido::nadaGravado()
{
    QFETCH(QString, guardado);
    QFETCH(QString, global);
    QFETCH(QString, texto);
    QFETCH(QByteArray, botao);
    if (!guardado.isNull())
        QVERIFY(QueryUtility::GravarApelido(guardado, kEstacao));
    // Set before the dialog is built, as it is the value that the typed text is compared with.
    gApelido = global;
    Apelido a;
    a.show();
    campo(a)->setText(texto);
    pressionar(a, botao.constData());
    QVERIFY(!a.isVisible());
    QCOMPARE(gApelido, global);
    // The row count and the value are both checked: "Antigo" has to survive although "Caixa 1" was
    // confirmed with OK.
    QCOMPARE(m_db->contar(QStringLiteral("nickname"),
                          QStringLiteral("hostname='%1'").arg(kEstacao)),
             guardado.isNull() ? 0 : 1);
    QCOMPARE(QueryUtility::LerApelido(kEstacao), guardado.isNull() ? QString() : guardado);
}

QTEST_MAIN(TstApelido)
#include "tst_apelido.moc"
