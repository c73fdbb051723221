// The main window opens the kitchen display from its kitchen button and from
// the first tick of a kitchen operator's station.

#include "app/principal.h"
#include "board/cozinha.h"
#include "board/finalizarpedido.h"
#include "core/globais.h"
#include "support/capturalog.h"
#include "support/estacaologada.h"
#include "support/estacaoteste.h"
#include "support/modaldriver.h"
#include "support/testdatabase.h"

#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

const QString kEstacao = QStringLiteral("cozinha-1");

// What the driver saw of the kitchen display's run.
struct Visto {
    QStringList classes;
    QPointer<FinalizarPedido> despacho;
};

void fecharCozinha(QWidget *w, Visto *visto)
{
    visto->classes << QString::fromLatin1(w->metaObject()->className());
    if (auto *cozinha = qobject_cast<Cozinha *>(w))
        visto->despacho = cozinha->finalizarPedido();
    static_cast<QDialog *>(w)->reject();
}

} // namespace

class TstTelaCozinha : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void botaoAbreCozinha();
    void primeiroTickDoOperador();
    void operadorEncontraCozinhaAberta();
    void botaoLiberadoPorFuncao_data();
    void botaoLiberadoPorFuncao();

private:
    std::unique_ptr<Principal> construir();

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<EstacaoTeste> m_estacao;
};

void TstTelaCozinha::initTestCase()
{
    m_db.reset(new TestDatabase);
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
    m_estacao.reset(new EstacaoTeste(*m_db, kEstacao));
    QVERIFY(m_estacao->ok());
}

void TstTelaCozinha::init()
{
    QString erro;
    QVERIFY2(m_db->apontarConfigConf(&erro), qPrintable(erro));
    gIdUsuario = 5;
    gUsername = QStringLiteral("cozinheiro");
    gTipoUsuario = 8;
    gPedirUsuario = false;
    gPrimeiroSpooler = false;
    gTokenTelegram.clear();
}

void TstTelaCozinha::cleanupTestCase()
{
    m_estacao.reset();
    m_db.reset();
}

std::unique_ptr<Principal> TstTelaCozinha::construir()
{
    QString erro;
    auto p = construirPrincipal(&erro);
    [&] { QVERIFY2(erro.isEmpty(), qPrintable(erro)); }();
    return p;
}

void TstTelaCozinha::botaoAbreCozinha()
{
    auto p = construir();
    Visto visto;
    ModalDriver driver;
    driver.responderDialogo([&visto](QWidget *w) { fecharCozinha(w, &visto); });
    QMetaObject::invokeMethod(p.get(), "on_pushButton_cozinha_clicked");
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(visto.classes, QStringList{"Cozinha"});
    // The run over, the screen and its dispatch window are gone.
    QVERIFY(!visto.despacho);
    QVERIFY(p->findChildren<Cozinha *>().isEmpty());
}

void TstTelaCozinha::primeiroTickDoOperador()
{
    auto p = construir();
    gPrimeiroSpooler = true;
    CapturaLog log;
    Visto visto;
    ModalDriver driver;
    driver.responderDialogo([&visto](QWidget *w) { fecharCozinha(w, &visto); });
    p->spoolerTimeout();
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(visto.classes, QStringList{"Cozinha"});
    QVERIFY(!visto.despacho);
    QVERIFY(!gPrimeiroSpooler);
    QVERIFY(!log.registrou(QStringLiteral("pendente")));
}

// A kitchen operator's station runs no spooler; its main window still opens
// the display by itself once it runs, with nothing but the window's own timers.
void TstTelaCozinha::operadorEncontraCozinhaAberta()
{
    gPrimeiroSpooler = true;
    Visto visto;
    ModalDriver driver;
    driver.responderDialogo([&visto](QWidget *w) { fecharCozinha(w, &visto); });
    Principal p;
    p.show();
    QTRY_COMPARE(visto.classes, QStringList{"Cozinha"});
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QVERIFY(!gPrimeiroSpooler);
}

void TstTelaCozinha::botaoLiberadoPorFuncao_data()
{
    QTest::addColumn<int>("tipo");
    QTest::newRow("ADMIN") << 1;
    QTest::newRow("GERENTE") << 2;
    QTest::newRow("CAIXA") << 4;
    QTest::newRow("OPERADOR") << 8;
    QTest::newRow("COZINHA") << 32;
    QTest::newRow("CAIXA+GARÇOM") << (4 | 64);
}

// "F2 - Cozinha" is off on the form and on for whoever logs in.
void TstTelaCozinha::botaoLiberadoPorFuncao()
{
    QFETCH(int, tipo);
    gTipoUsuario = tipo;
    auto p = construir();
    auto *botao = p->findChild<QPushButton *>(QStringLiteral("pushButton_cozinha"));
    QVERIFY(botao->isEnabled());
    gIdUsuario = 0;
    gTipoUsuario = 0;
    p->Acesso();
    QVERIFY(!botao->isEnabled());
}

QTEST_MAIN(TstTelaCozinha)
#include "tst_telacozinha.moc"
