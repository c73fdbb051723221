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
#include "support/respostasdialogos.h"
#include "support/servidortelegram.h"
#include "support/testdatabase.h"
#include "support/usuariosfixture.h"

#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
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
    void trocaParaCaixaImprime();
    void trocaNoPainelParaCaixaImprime();
    void trocaParaAdminParaImpressao();

private:
    std::unique_ptr<Principal> construir();
    // The administrator's window, before its first tick, with a job of this
    // station's printer waiting in the queue as a sale made while nobody
    // printed leaves it; its bytes go to the capture folder.
    std::unique_ptr<Principal> construirComJobNaFila();
    bool impresso();

    QTemporaryDir m_captura;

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
    QVERIFY(m_captura.isValid());
    qputenv("PDV_PASTA_CAPTURA", QFile::encodeName(m_captura.path()));
}

std::unique_ptr<Principal> TstTelaVenda::construirComJobNaFila()
{
    [this] {
        QVERIFY(m_db->exec(QStringList{
            "delete from fila_impressao", "delete from impressoras",
            "insert into impressoras (id_impressora, nome_sistema, printer_name, hostname, path,"
            " fabricante) values (70, 'balcao', 'Balcao', '" + kEstacao + "', 'usb070:1', 6)",
            "insert into fila_impressao (id_prt, pedido, arquivo, tipo, nummesa, comanda, texto)"
            " values (70, 0, '', 11, 0, 0, 'aguardando o caixa')"}));
    }();
    QFile::remove(m_captura.filePath(QStringLiteral("usb070")));
    gIdUsuario = 1;
    gUsername = QStringLiteral("ana");
    gTipoUsuario = 1;
    auto p = construir();
    gPrimeiroSpooler = true;
    return p;
}

bool TstTelaVenda::impresso()
{
    QFile arquivo(m_captura.filePath(QStringLiteral("usb070")));
    return m_db->contar(QStringLiteral("fila_impressao")) == 0 && arquivo.open(QIODevice::ReadOnly)
           && arquivo.readAll().contains("aguardando o caixa");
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
    qunsetenv("PDV_PASTA_CAPTURA");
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
        entrarComo(4, QStringLiteral("caio"), QStringLiteral("caixa"))(w);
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
                // A cashier's window starts minimised; it comes back on screen.
                voltou = p->isVisible() && !p->isMinimized();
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

// Under the administrator nothing prints; the cashier switched in on the
// main window prints what waited at the first tick, and that tick opens the
// sales screen as at a cashier's login.
void TstTelaVenda::trocaParaCaixaImprime()
{
    auto p = construirComJobNaFila();
    EstadoPrincipal estado(*p);
    QVERIFY(!estado.timerSpooler().isActive());

    Visto visto;
    ModalDriver driver;
    driver.responderDialogo(entrarComo(4, QStringLiteral("caio"), QStringLiteral("caixa")));
    driver.responderDialogo([&](QWidget *w) { fecharVenda(w, p.get(), &visto); });
    QTest::mouseClick(p->findChild<QPushButton *>(QStringLiteral("pushButton_trocarusuario")),
                      Qt::LeftButton);
    QCOMPARE(gTipoUsuario, 4);
    QVERIFY(estado.timerSpooler().isActive());
    QVERIFY(estado.timerTarefas().isActive());
    QVERIFY2(driver.aguardar(10000) && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(visto.classes, QStringList{"Venda"});
    QTRY_VERIFY(impresso());
    QVERIFY(p->isVisible() && !p->isMinimized());
    QVERIFY(!p->findChild<QPushButton *>(QStringLiteral("pushButton_configloja"))->isEnabled());
}

// "F1 - Venda" under the administrator opens with one notice; the cashier
// switched in on the sales panel prints at once, with no second sales
// screen; closed, the main window is back with the cashier's buttons.
void TstTelaVenda::trocaNoPainelParaCaixaImprime()
{
    auto p = construirComJobNaFila();
    EstadoPrincipal estado(*p);

    bool impressoNaVenda = false;
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    driver.responderDialogo([&](QWidget *venda) {
        QTimer::singleShot(0, venda, [&, venda] {
            QTest::mouseClick(venda->findChild<QPushButton *>(QStringLiteral("pushButton_trocarusuario")),
                              Qt::LeftButton);
            impressoNaVenda = QTest::qWaitFor([this] { return impresso(); }, 10000);
            venda->close();
        });
    });
    driver.responderDialogo(entrarComo(4, QStringLiteral("caio"), QStringLiteral("caixa")));
    QTest::mouseClick(p->findChild<QPushButton *>(QStringLiteral("pushButton_venda")), Qt::LeftButton);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos().first(), QStringLiteral("Vendas"));
    QVERIFY(driver.textos().first().startsWith(QStringLiteral("Você não está logado como CAIXA/GARÇOM!\n\n")));
    QCOMPARE(driver.registros().size(), 3);   // the notice, the sales screen, the prompt
    QVERIFY(impressoNaVenda);
    QVERIFY(!gPrimeiroSpooler);
    QVERIFY(estado.timerSpooler().isActive());
    QVERIFY(p->isVisible() && !p->isMinimized());
    QVERIFY(!p->findChild<QPushButton *>(QStringLiteral("pushButton_configloja"))->isEnabled());
    QVERIFY(p->findChild<QPushButton *>(QStringLiteral("pushButton_venda"))->isEnabled());
}

// The cashier's station stops its print and tasks ticks when the
// administrator takes over, as a first login of the administrator has none.
void TstTelaVenda::trocaParaAdminParaImpressao()
{
    auto p = construir();
    EstadoPrincipal estado(*p);
    p->aplicarTrocaUsuario();
    QVERIFY(estado.timerSpooler().isActive());

    ModalDriver driver;
    driver.responderDialogo(entrarComo(1, QStringLiteral("ana"), QStringLiteral("segredo")));
    QTest::mouseClick(p->findChild<QPushButton *>(QStringLiteral("pushButton_trocarusuario")),
                      Qt::LeftButton);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(gTipoUsuario, 1);
    QVERIFY(!estado.timerSpooler().isActive());
    QVERIFY(!estado.timerTarefas().isActive());
    QVERIFY(p->findChild<QPushButton *>(QStringLiteral("pushButton_venda"))->isEnabled());
}

QTEST_MAIN(TstTelaVenda)
#include "tst_telavenda.moc"
