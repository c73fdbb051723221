// The main window opens the sales screen from "F1 - Venda" and from the first
// tick of a cashier's station.

#include "app/estadoprincipal.h"
#include "app/principal.h"
#include "core/globais.h"
#include "core/relogio.h"
#include "support/estacaologada.h"
#include "support/estacaoteste.h"
#include "sales/venda.h"
#include "support/modaldriver.h"
#include "support/servidortelegram.h"
#include "support/testdatabase.h"
#include "support/usuariosfixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

const QString kEstacao = QStringLiteral("caixa-venda");

// What the driver saw of a modal run of the sales screen.
struct Visto {
    QStringList classes;
    bool principalVisivel = true;
    Telegram::Bot *bot = nullptr;
};

void fecharVenda(QWidget *w, Principal *p, Visto *visto)
{
    visto->classes << QString::fromLatin1(w->metaObject()->className());
    visto->principalVisivel = p->isVisible();
    if (auto *venda = qobject_cast<Venda *>(w))
        visto->bot = venda->getBot();
    static_cast<QDialog *>(w)->reject();
}

} // namespace

class TstTelaVenda : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void botaoPedeUsuarioEAbreVenda();
    void botaoSemUsuarioNaoAbre();
    void primeiroTickDoCaixa_data();
    void primeiroTickDoCaixa();
    void vendaFechadaVoltaAPrincipal_data();
    void vendaFechadaVoltaAPrincipal();

private:
    std::unique_ptr<Principal> construir();

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<EstacaoTeste> m_estacao;
};

void TstTelaVenda::initTestCase()
{
    m_db.reset(new TestDatabase);
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
    m_estacao.reset(new EstacaoTeste(*m_db, kEstacao));
    QVERIFY(m_estacao->ok());
    QString erro;
    QVERIFY2(carregarUsuariosFicticios(&erro), qPrintable(erro));
}

void TstTelaVenda::init()
{
    QString erro;
    QVERIFY2(m_db->apontarConfigConf(&erro), qPrintable(erro));
    gIdUsuario = 3;
    gUsername = QStringLiteral("caio");
    gTipoUsuario = 4;
    gPedirUsuario = false;
    gPrimeiroSpooler = false;
    gTokenTelegram.clear();
}

void TstTelaVenda::cleanupTestCase()
{
    m_estacao.reset();
    m_db.reset();
}

std::unique_ptr<Principal> TstTelaVenda::construir()
{
    QString erro;
    auto p = construirPrincipal(&erro);
    [&] { QVERIFY2(erro.isEmpty(), qPrintable(erro)); }();
    return p;
}

// With nobody logged in, "F1 - Venda" asks for a user first; the main window
// hides while the sales screen runs.
void TstTelaVenda::botaoPedeUsuarioEAbreVenda()
{
    auto p = construir();
    gIdUsuario = 0;
    gTipoUsuario = 0;

    Visto visto;
    ModalDriver driver;
    driver.responderDialogo([&visto](QWidget *w) {
        visto.classes << QString::fromLatin1(w->metaObject()->className());
        auto *funcao = w->findChild<QComboBox *>(QStringLiteral("comboBox_funcao"));
        const int caixa = funcao->findData(4);
        funcao->setCurrentIndex(caixa);
        emit funcao->activated(caixa);
        auto *lista = w->findChild<QComboBox *>(QStringLiteral("comboBox_usuario"));
        const int i = lista->findText(QStringLiteral("caio"));
        lista->setCurrentIndex(i);
        emit lista->activated(i);
        w->findChild<QLineEdit *>(QStringLiteral("lineEdit_senha"))->setText(QStringLiteral("caixa"));
        QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("pushButton_ok")),
                          Qt::LeftButton);
    });
    driver.responderDialogo([&](QWidget *w) { fecharVenda(w, p.get(), &visto); });
    QTest::mouseClick(p->findChild<QPushButton *>(QStringLiteral("pushButton_venda")),
                      Qt::LeftButton);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(visto.classes, (QStringList{"SenhaUsuario", "Venda"}));
    QCOMPARE(gIdUsuario, 3);
    QVERIFY(!visto.principalVisivel);
    QVERIFY(p->isVisible());
}

void TstTelaVenda::botaoSemUsuarioNaoAbre()
{
    auto p = construir();
    gIdUsuario = 0;
    gTipoUsuario = 0;

    QStringList vistos;
    ModalDriver driver;
    driver.responderDialogo([&vistos](QWidget *w) {
        vistos << QString::fromLatin1(w->metaObject()->className());
        static_cast<QDialog *>(w)->reject();
    });
    QMetaObject::invokeMethod(p.get(), "on_pushButton_venda_clicked");
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(vistos, QStringList{"SenhaUsuario"});
    QVERIFY(p->isVisible());
}

void TstTelaVenda::primeiroTickDoCaixa_data()
{
    QTest::addColumn<QString>("token");
    QTest::newRow("sem token: sem bot") << "";
    QTest::newRow("com token") << "77:token-da-loja";
}

// The first tick makes the bot only when the store has a token, and the sales
// screen it opens gets that bot.
void TstTelaVenda::primeiroTickDoCaixa()
{
    QFETCH(QString, token);
    ServidorTelegram api;
    api.definirAmbiente();
    auto p = construir();
    gTokenTelegram = token;   // the window read the store's (empty) one
    gPrimeiroSpooler = true;

    Visto visto;
    ModalDriver driver;
    driver.responderDialogo([&](QWidget *w) { fecharVenda(w, p.get(), &visto); });
    p->spoolerTimeout();
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(visto.classes, QStringList{"Venda"});
    QVERIFY(!visto.principalVisivel);
    QVERIFY(!gPrimeiroSpooler);

    Telegram::Bot *bot = EstadoPrincipal(*p).bot();
    QCOMPARE(visto.bot, bot);
    if (token.isEmpty()) {
        QVERIFY(!bot);
        QVERIFY(api.requisicoes().isEmpty());
        return;
    }
    QVERIFY(bot);
    // Its first poll ran inside the tick, with the store's token and a 4 s long poll.
    const auto polls = api.requisicoes(QStringLiteral("getUpdates"));
    QVERIFY(!polls.isEmpty());
    QCOMPARE(polls.at(0).token, token);
    QVERIFY(polls.at(0).caminho.endsWith("/getUpdates?limit=50&offset=0&timeout=4"));
    gTokenTelegram.clear();
}

void TstTelaVenda::vendaFechadaVoltaAPrincipal_data()
{
    QTest::addColumn<bool>("escape");
    QTest::newRow("Esc") << true;
    QTest::newRow("fechar a janela") << false;
}

// The main window runs modally for the whole session, as the login runs it.
// However the sales screen opened from "F1 - Venda" is closed, the window is
// back and its run goes on.
void TstTelaVenda::vendaFechadaVoltaAPrincipal()
{
    QFETCH(bool, escape);
    auto p = construir();
    p->hide();

    bool vendaAberta = false;
    bool visivelDurante = true;
    bool voltou = false;
    ModalDriver driver;
    driver.responderDialogo([&](QWidget *) {
        QTimer::singleShot(0, p.get(), [&] {
            QTest::mouseClick(p->findChild<QPushButton *>(QStringLiteral("pushButton_venda")),
                              Qt::LeftButton);
            // Back from the sales screen, still inside the window's run.
            QTimer::singleShot(0, p.get(), [&] {
                voltou = p->isVisible();
                p->reject();
            });
        });
    });
    driver.responderDialogo([&](QWidget *w) {
        vendaAberta = qobject_cast<Venda *>(w) != nullptr;
        visivelDurante = p->isVisible();
        if (escape)
            QTest::keyClick(w, Qt::Key_Escape);
        else
            w->close();
    });
    p->setModal(true);
    p->exec();
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QVERIFY(vendaAberta);
    QVERIFY(!visivelDurante);
    QVERIFY(voltou);
}

QTEST_MAIN(TstTelaVenda)
#include "tst_telavenda.moc"
