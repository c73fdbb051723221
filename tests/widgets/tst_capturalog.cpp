/*
 * Checks CapturaLog in two roles: a scoped recorder of log messages and a watcher that fails a
 * test when an on_object_signal slot finds no signal. That failure cannot happen in the main run
 * without failing it too, so slotSemSinalFalhaOTeste starts this same program again with an
 * environment variable set and only filhoFormErrado selected, then reads its exit code and output.
 */
#include "support/capturalog.h"

#include <QDialog>
#include <QProcess>
#include <QPushButton>
#include <QTest>

namespace {

// A form whose slot name is mistyped: "pushButton_ok" has no signal "clickd".
class FormErrado : public QDialog
{
    Q_OBJECT
public:
    FormErrado()
    {
        auto *botao = new QPushButton(this);
        botao->setObjectName(QStringLiteral("pushButton_ok"));
        // The lookup goes by object name, so the child must exist and be named before this call.
        QMetaObject::connectSlotsByName(this);
    }
private slots:
    void on_pushButton_ok_clickd() {}
};

class FormCerto : public QDialog
{
    Q_OBJECT
public:
    FormCerto()
    {
        auto *botao = new QPushButton(this);
        botao->setObjectName(QStringLiteral("pushButton_ok"));
        QMetaObject::connectSlotsByName(this);
    }
    int cliques = 0;
private slots:
    void on_pushButton_ok_clicked() { ++cliques; }
};

const char *kCasoFilho = "PDV_CAPTURALOG_FILHO";

} // namespace

class TstCapturaLog : public QObject
{
    Q_OBJECT
private slots:
    void registraEPassaAdiante();
    void formCertoPassa();
    void slotSemSinalFalhaOTeste();
    void filhoFormErrado();
};

void TstCapturaLog::registraEPassaAdiante()
{
    QStringList vistos;
    {
        CapturaLog log;
        log.aoRegistrar([&](const QString &t) { vistos << t; });
        qInfo("um %d", 1);
        qWarning("dois");
        QVERIFY(log.registrou(QStringLiteral("um 1")));
        QCOMPARE(log.mensagens(), (QStringList{"um 1", "dois"}));
        // Empties the recorder's own list; vistos, filled by the callback, keeps both messages.
        log.limpar();
        QVERIFY(log.mensagens().isEmpty());
    }
    QCOMPARE(vistos, (QStringList{"um 1", "dois"}));
    qInfo("depois");   // handler restored: nothing recorded anywhere
    QCOMPARE(vistos.size(), 2);
}

void TstCapturaLog::formCertoPassa()
{
    CapturaLog::vigiarSlots();
    FormCerto form;
    QTest::mouseClick(form.findChild<QPushButton *>(), Qt::LeftButton);
    QCOMPARE(form.cliques, 1);
}

// Runs this program again on the bad form alone: it must fail, naming the slot.
void TstCapturaLog::slotSemSinalFalhaOTeste()
{
    QProcess filho;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kCasoFilho, QStringLiteral("1"));
    filho.setProcessEnvironment(env);
    // One merged stream lets a single readAll find both the FAIL line and the slot name, whichever
    // channel carried them.
    filho.setProcessChannelMode(QProcess::MergedChannels);
    filho.start(QCoreApplication::applicationFilePath(), {QStringLiteral("filhoFormErrado")});
    QVERIFY(filho.waitForFinished(60000));
    const QString saida = QString::fromUtf8(filho.readAll());
    QVERIFY2(filho.exitCode() != 0, qPrintable(saida));
    QVERIFY2(saida.contains(QLatin1String("FAIL!  : TstCapturaLog::filhoFormErrado()")), qPrintable(saida));
    QVERIFY2(saida.contains(QLatin1String("on_pushButton_ok_clickd")), qPrintable(saida));
}

void TstCapturaLog::filhoFormErrado()
{
    // In the normal run the variable is unset and the slot skips itself.
    if (qEnvironmentVariableIsEmpty(kCasoFilho))
        QSKIP("runs only as the child of slotSemSinalFalhaOTeste");
    CapturaLog::vigiarSlots();
    // Constructing the form is enough: the unmatched slot is reported from connectSlotsByName.
    FormErrado form;
}

QTEST_MAIN(TstCapturaLog)
#include "tst_capturalog.moc"
