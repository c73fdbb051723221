// Cutting a long text into Telegram messages: by rows, and never past the
// length Telegram accepts.

#include "messaging/envioempartes.h"

#include <QStringList>
#include <QTest>

class TstEnvioEmPartes : public QObject
{
    Q_OBJECT
private slots:
    void partes_data();
    void partes();
    void semChat();
    void falhas();
};

void TstEnvioEmPartes::partes_data()
{
    QTest::addColumn<int>("linhas");       // rows added with `linha`
    QTest::addColumn<int>("tamanho");      // characters of each row, its line end included
    QTest::addColumn<bool>("comoLinha");   // `linha` (cut by rows too) or `acrescentar`
    QTest::addColumn<QList<int>>("rowsPorParte");
    QTest::newRow("31 linhas curtas: uma parte") << 31 << 10 << true << QList<int>{31};
    QTest::newRow("32 linhas curtas: 31 e 1") << 32 << 10 << true << QList<int>{31, 1};
    QTest::newRow("30 linhas longas: pelo tamanho") << 30 << 300 << true << QList<int>{13, 13, 4};
    QTest::newRow("5000 caracteres sem cortes por linhas") << 50 << 100 << false << QList<int>{40, 10};
    QTest::newRow("um texto de 9000 sem quebra") << 1 << 9000 << false << QList<int>{0, 0, 0};
}

// Every piece stays under 4,096 characters, a row is never split while it
// fits in a piece, and the pieces give the text back whole.
void TstEnvioEmPartes::partes()
{
    QFETCH(int, linhas);
    QFETCH(int, tamanho);
    QFETCH(bool, comoLinha);
    QFETCH(QList<int>, rowsPorParte);
    QStringList partes;
    Telegram::EnvioEmPartes envio([&partes](const QString &p) {
        partes << p;
        return true;
    });
    QString inteiro;
    for (int i = 0; i < linhas; ++i) {
        QString linha = QString(tamanho - 1, QLatin1Char(char('a' + i % 26)));
        linha += tamanho > 4000 ? QLatin1Char('z') : QLatin1Char('\n');
        inteiro += linha;
        if (comoLinha)
            envio.linha(i, linha);
        else
            envio.acrescentar(linha);
    }
    envio.enviar();
    QCOMPARE(partes.size(), rowsPorParte.size());
    QCOMPARE(partes.join(QString()), inteiro);
    for (int p = 0; p < partes.size(); ++p) {
        QVERIFY2(partes.at(p).size() < 4096, qPrintable(QString::number(partes.at(p).size())));
        QCOMPARE(partes.at(p).count(QLatin1Char('\n')), rowsPorParte.at(p));
    }
    QCOMPARE(envio.enviadas(), partes.size());
    QCOMPARE(envio.falhas(), 0);
}

// No chat: nothing goes, whatever the length.
void TstEnvioEmPartes::semChat()
{
    Telegram::EnvioEmPartes envio(nullptr, QString());
    envio.acrescentar(QString(9000, QLatin1Char('x')));
    envio.enviar();
    QCOMPARE(envio.enviadas(), 0);
    QCOMPARE(envio.texto().size(), 9000);
}

// A refused piece is counted and the next still goes.
void TstEnvioEmPartes::falhas()
{
    int chamadas = 0;
    Telegram::EnvioEmPartes envio([&chamadas](const QString &) { return ++chamadas != 1; });
    envio.acrescentar(QString(3000, QLatin1Char('x')) + QLatin1Char('\n'));
    envio.acrescentar(QString(3000, QLatin1Char('y')) + QLatin1Char('\n'));
    envio.enviar();
    QCOMPARE(chamadas, 2);
    QCOMPARE(envio.enviadas(), 2);
    QCOMPARE(envio.falhas(), 1);
}

QTEST_APPLESS_MAIN(TstEnvioEmPartes)
#include "tst_envioempartes.moc"
