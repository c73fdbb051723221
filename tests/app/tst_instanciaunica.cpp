// One copy of the program per station folder: a second copy says that one is
// already running and ends; the first keeps running. A copy that takes over
// the lock of one that did not end normally knows it.

#include "app/instanciaunica.h"
#include "support/modaldriver.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#ifndef PDV_PROGRAMA
#error "PDV_PROGRAMA: the program's executable, given by the build"
#endif

class TstInstanciaUnica : public QObject
{
    Q_OBJECT
private slots:
    void segundaCopia();
    void programaAberto();
    void travaIlegivel();
};

namespace {
const QString kTitulo = QStringLiteral("Programa já aberto");

// A copy started in `pasta` that must be refused with its box.
void verificarRecusada(const QString &pasta)
{
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    InstanciaUnica segunda(pasta);
    QVERIFY(!segunda.adquirir());
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{kTitulo});
    QVERIFY2(driver.textos().value(0).contains(QDir::toNativeSeparators(pasta)),
             qPrintable(driver.textos().value(0)));
}
}

void TstInstanciaUnica::segundaCopia()
{
    QTemporaryDir pasta, outra;
    QVERIFY(pasta.isValid() && outra.isValid());
    {
        ModalDriver driver;
        InstanciaUnica primeira(pasta.path());
        QVERIFY(primeira.adquirir());
        QVERIFY(!primeira.tomadaDeCopiaCaida());
        verificarRecusada(pasta.path());
        // Another folder is another station's copy.
        InstanciaUnica vizinha(outra.path());
        QVERIFY(vizinha.adquirir());
        QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    }
    // The first copy ended: the next one starts.
    ModalDriver driver;
    InstanciaUnica depois(pasta.path());
    QVERIFY(depois.adquirir());
    QVERIFY(!depois.tomadaDeCopiaCaida());
    QVERIFY(driver.registros().isEmpty());
}

// A power cut right as a copy started leaves its lock file empty: the next
// copy takes it over instead of saying, for ever, that one is running; an
// empty one just made is a copy starting at that moment.
void TstInstanciaUnica::travaIlegivel()
{
    QTemporaryDir pasta;
    QVERIFY(pasta.isValid());
    QFile vazio(QDir(pasta.path()).filePath(InstanciaUnica::nomeArquivo()));
    QVERIFY(vazio.open(QIODevice::WriteOnly));
    // While new, it is the lock of a copy starting right now.
    verificarRecusada(pasta.path());
    // The station restarted after the cut: the file is from before.
    QVERIFY(vazio.setFileTime(QDateTime::currentDateTime().addSecs(-60),
                              QFileDevice::FileModificationTime));
    vazio.close();
    ModalDriver driver;
    InstanciaUnica copia(pasta.path());
    QVERIFY(copia.adquirir());
    QVERIFY(copia.tomadaDeCopiaCaida());
    QVERIFY(driver.registros().isEmpty());
    verificarRecusada(pasta.path());
}

// The program itself holds the folder while it runs, however long; once it is
// gone without letting go (killed, a power cut), the next copy starts.
void TstInstanciaUnica::programaAberto()
{
    QTemporaryDir pasta;
    QVERIFY(pasta.isValid());
    const QString trava = QDir(pasta.path()).filePath(InstanciaUnica::nomeArquivo());
    QProcess programa;
    programa.setWorkingDirectory(pasta.path());
    programa.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    programa.start(QStringLiteral(PDV_PROGRAMA), QStringList());
    QVERIFY(programa.waitForStarted(10000));
    // Without "config.conf" it waits on its box, with the folder held.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(trava), 30000);

    verificarRecusada(pasta.path());
    QCOMPARE(programa.state(), QProcess::Running);

    // Hours later it still runs: the lock is still its own.
    QFile arquivo(trava);
    QVERIFY(arquivo.open(QIODevice::ReadWrite));
    QVERIFY(arquivo.setFileTime(QDateTime::currentDateTime().addSecs(-3 * 3600),
                                QFileDevice::FileModificationTime));
    arquivo.close();
    verificarRecusada(pasta.path());

    programa.kill();
    QVERIFY(programa.waitForFinished(10000));
    QVERIFY(QFile::exists(trava));
    ModalDriver driver;
    InstanciaUnica seguinte(pasta.path());
    QVERIFY(seguinte.adquirir());
    QVERIFY(seguinte.tomadaDeCopiaCaida());
    QVERIFY(driver.registros().isEmpty());
}

QTEST_MAIN(TstInstanciaUnica)
#include "tst_instanciaunica.moc"
