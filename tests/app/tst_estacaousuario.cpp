// A station set up for a user is the same however the user came: logged in,
// switched in with "Trocar Usuário" on the main window, or switched in on the
// sales screen's panel. Each way gives the main window's buttons, the print
// and tasks ticks, the sales screen's buttons and printer boxes, its opening
// notices (once) and its print line.

#include "app/estadoprincipal.h"
#include "app/principal.h"
#include "core/globais.h"
#include "sales/venda.h"
#include "support/estacaologada.h"
#include "support/modaldriver.h"
#include "support/respostasdialogos.h"
#include "support/testdatabase.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace {

const QString kEstacao = QStringLiteral("caixa-troca");

struct Usuario {
    int funcao = 0;
    QString nome;
    QString senha;
};

// The enabled state of every push button under `raiz`, by object name.
QStringList botoes(QWidget *raiz)
{
    QStringList estados;
    for (QPushButton *b : raiz->findChildren<QPushButton *>())
        estados << b->objectName() + (b->isEnabled() ? QStringLiteral(" +") : QStringLiteral(" -"));
    return estados;
}

// The main window's buttons and whether its print and tasks ticks run.
QStringList principal(Principal &p)
{
    EstadoPrincipal estado(p);
    QStringList l = botoes(&p);
    l << QStringLiteral("tick de impressão %1").arg(estado.timerSpooler().isActive())
      << QStringLiteral("tick de tarefas %1").arg(estado.timerTarefas().isActive());
    std::sort(l.begin(), l.end());
    return l;
}

void pararTicks(Principal &p)
{
    EstadoPrincipal estado(p);
    estado.timerSpooler().stop();
    estado.timerTarefas().stop();
}

// The sales screen after a tick of its status poll: the buttons of its
// service page and of its panel, the panel's printer boxes, how many of the
// panel's lines say that printing is stopped, and the printer column's width
// (and whether a long line squeezed it below what it asks for).
QStringList painel(QWidget *venda)
{
    QMetaObject::invokeMethod(venda, "SearchItem");
    auto *abas = venda->findChild<QTabWidget *>(QStringLiteral("tabWidget_2"));
    QWidget *controle = venda->findChild<QWidget *>(QStringLiteral("tab_5"));
    // The panel on screen, its layout done.
    abas->setCurrentWidget(controle);
    QCoreApplication::processEvents();
    QStringList l = botoes(abas->widget(0)) + botoes(controle);
    auto *impressoras = venda->findChild<QTabWidget *>(QStringLiteral("tabWidget_impressoras"));
    for (QComboBox *c : impressoras->findChildren<QComboBox *>())
        l << c->objectName() + (c->isEnabled() ? QStringLiteral(" +") : QStringLiteral(" -"));
    int parada = 0;
    for (QLabel *rotulo : controle->findChildren<QLabel *>())
        parada += rotulo->text().startsWith(QStringLiteral("Impressão parada")) ? 1 : 0;
    l << QStringLiteral("linhas de impressão parada: %1").arg(parada)
      << QStringLiteral("coluna das impressoras: %1").arg(impressoras->width())
      << QStringLiteral("coluna das impressoras apertada: %1")
             .arg(impressoras->width() < impressoras->sizeHint().width());
    std::sort(l.begin(), l.end());
    return l;
}

// A waiter's sales screen opens at the table chooser: closed without a choice.
void fecharEscolhaDeMesa(ModalDriver &driver, int funcao)
{
    if (funcao == 64)
        driver.responderDialogo([](QWidget *w) { static_cast<QDialog *>(w)->reject(); });
}

// Answers the sales screen's opening for a user of role `funcao` (the table
// chooser, Ok to each of its `avisos` boxes), then records its panel into
// *estado and closes it.
void registrarVenda(ModalDriver &driver, int funcao, int avisos, QStringList *estado)
{
    fecharEscolhaDeMesa(driver, funcao);
    for (int i = 0; i < avisos; ++i)
        driver.responder(QMessageBox::Ok);
    driver.responderDialogo([estado](QWidget *w) {
        *estado = painel(w);
        static_cast<QDialog *>(w)->reject();
    });
}

QStringList titulosDesde(const ModalDriver &driver, int de)
{
    QStringList t;
    for (int i = de; i < driver.registros().size(); ++i)
        if (!driver.registros().at(i).texto.isEmpty())
            t << driver.registros().at(i).titulo;
    return t;
}

} // namespace

class TstEstacaoUsuario : public TesteEstacao
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void mesmaEstacaoPorQualquerCaminho_data();
    void mesmaEstacaoPorQualquerCaminho();
    void senhaErradaNoPainel();
    void lojaLidaNaTroca_data();
    void lojaLidaNaTroca();

private:
    void logar(const Usuario &u);
    std::unique_ptr<Principal> janela();
};

void TstEstacaoUsuario::initTestCase()
{
    QVERIFY2(abrirEstacao(kEstacao) && m_estacao->carregarUsuarios(), qPrintable(m_estacao->erro()));
    QVERIFY(m_db->exec(QStringList{
        "insert into usuario (id_usuario, username, nome, password, tipo, ativo) values"
        " (20, 'gabi', 'Gabi Garçom', md5('garcom'), 64, 1),"
        " (21, 'kiko', 'Kiko Cozinha', md5('cozinha'), 32, 1)",
        // Two tables: a waiter starts at the table chooser.
        "delete from loja",
        "insert into loja (nome, qte_mesas, numvias) values ('Loja da Troca', 2, 1)",
        "delete from defmesa",
        "insert into defmesa (numero, nummesa, apelido) values (1, 1, ''), (2, 2, '')",
        // The station's printer: printing stops for anyone but a cashier.
        "insert into impressoras (id_impressora, nome_sistema, printer_name, hostname, path,"
        " fabricante) values (80, 'balcao', 'Balcao', '" + kEstacao + "', 'usb080:1', 6)"}));
}

void TstEstacaoUsuario::init()
{
    QString erro;
    QVERIFY2(m_db->apontarConfigConf(&erro), qPrintable(erro));
    lojaPadrao();
    gPedirUsuario = false;
    gPrimeiroSpooler = false;
    gTokenTelegram.clear();
    // A program just started: nothing of the online link yet.
    gOnlineIniciado = false;
    gOnlineApiOk = false;
    gIdPizzaria = 0;
}

void TstEstacaoUsuario::logar(const Usuario &u)
{
    gIdUsuario = m_db->valor(QStringLiteral("select id_usuario from usuario where username='%1'")
                                 .arg(u.nome)).toInt();
    gUsername = u.nome;
    gTipoUsuario = u.funcao;
}

// The main window as the login opens it, its ticks running.
std::unique_ptr<Principal> TstEstacaoUsuario::janela()
{
    QString erro;
    auto p = construirPrincipal(&erro, false);
    [&] { QVERIFY2(erro.isEmpty(), qPrintable(erro)); }();
    return p;
}

void TstEstacaoUsuario::mesmaEstacaoPorQualquerCaminho_data()
{
    QTest::addColumn<int>("funcao");
    QTest::addColumn<QString>("usuario");
    QTest::addColumn<QString>("senha");
    QTest::addColumn<QStringList>("avisos");   // the sales screen's opening boxes
    QTest::addColumn<int>("funcaoAntes");      // who used the station before the switch
    QTest::addColumn<QString>("usuarioAntes");
    QTest::addColumn<QString>("senhaAntes");

    const QStringList vendas{"Vendas"};
    QTest::newRow("ADMIN") << 1 << "ana" << "segredo" << vendas << 4 << "caio" << "caixa";
    QTest::newRow("GERENTE") << 2 << "bia" << "gerente1" << vendas << 4 << "caio" << "caixa";
    QTest::newRow("CAIXA") << 4 << "caio" << "caixa" << QStringList() << 1 << "ana" << "segredo";
    QTest::newRow("GARÇOM") << 64 << "gabi" << "garcom" << QStringList() << 1 << "ana" << "segredo";
    QTest::newRow("COZINHA") << 32 << "kiko" << "cozinha" << vendas << 1 << "ana" << "segredo";
}

void TstEstacaoUsuario::mesmaEstacaoPorQualquerCaminho()
{
    QFETCH(int, funcao);
    QFETCH(QString, usuario);
    QFETCH(QString, senha);
    QFETCH(QStringList, avisos);
    QFETCH(int, funcaoAntes);
    QFETCH(QString, usuarioAntes);
    QFETCH(QString, senhaAntes);
    const Usuario quem{funcao, usuario, senha};
    const Usuario antes{funcaoAntes, usuarioAntes, senhaAntes};
    const int avisosAntes = (funcaoAntes == 4 || funcaoAntes == 64) ? 0 : 1;

    // Logged in: the window, then the sales screen as "F1 - Venda" opens it.
    QStringList principalLogin, painelLogin;
    {
        logar(quem);
        auto p = janela();
        principalLogin = principal(*p);
        pararTicks(*p);
        ModalDriver driver;
        registrarVenda(driver, funcao, avisos.size(), &painelLogin);
        QMetaObject::invokeMethod(p.get(), "on_pushButton_venda_clicked");
        QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
        QCOMPARE(driver.titulos().mid(0, avisos.size()), avisos);
    }

    // Switched in on the main window.
    init();
    QStringList principalTroca, painelTroca;
    {
        logar(antes);
        auto p = janela();
        ModalDriver driver;
        driver.responderDialogo(entrarComo(funcao, usuario, senha));
        QTest::mouseClick(p->findChild<QPushButton *>(QStringLiteral("pushButton_trocarusuario")),
                          Qt::LeftButton);
        QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
        QCOMPARE(gUsername, usuario);
        principalTroca = principal(*p);
        pararTicks(*p);
        registrarVenda(driver, funcao, avisos.size(), &painelTroca);
        QMetaObject::invokeMethod(p.get(), "on_pushButton_venda_clicked");
        QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    }

    // Switched in on the open sales screen's panel; then the sales screen
    // closed, back on the main window.
    init();
    QStringList principalPainel, painelPainel, avisosPainel;
    {
        logar(antes);
        auto p = janela();
        pararTicks(*p);
        ModalDriver driver;
        fecharEscolhaDeMesa(driver, funcaoAntes);
        for (int i = 0; i < avisosAntes; ++i)
            driver.responder(QMessageBox::Ok);
        int vistos = 0;
        driver.responderDialogo([&](QWidget *venda) {
            QTimer::singleShot(0, venda, [&, venda] {
                vistos = driver.registros().size();
                QTest::mouseClick(venda->findChild<QPushButton *>(QStringLiteral("pushButton_trocarusuario")),
                                  Qt::LeftButton);
                avisosPainel = titulosDesde(driver, vistos);
                painelPainel = painel(venda);
                static_cast<QDialog *>(venda)->reject();
            });
        });
        driver.responderDialogo(entrarComo(funcao, usuario, senha));
        fecharEscolhaDeMesa(driver, funcao);
        for (int i = 0; i < avisos.size(); ++i)
            driver.responder(QMessageBox::Ok);
        QMetaObject::invokeMethod(p.get(), "on_pushButton_venda_clicked");
        QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
        QCOMPARE(gUsername, usuario);
        principalPainel = principal(*p);
        pararTicks(*p);
    }

    QCOMPARE(principalTroca, principalLogin);
    QCOMPARE(principalPainel, principalLogin);
    QCOMPARE(painelTroca, painelLogin);
    QCOMPARE(painelPainel, painelLogin);
    QCOMPARE(avisosPainel, avisos);
    // Printing stopped is said once, and only to whoever does not print; it
    // leaves the printer column as it is.
    QVERIFY(painelLogin.contains(QStringLiteral("linhas de impressão parada: %1").arg(funcao == 4 ? 0 : 1)));
    QVERIFY(painelLogin.contains(QStringLiteral("coluna das impressoras apertada: 0")));
}

// A refused password in the panel's "Trocar Usuário" says so and empties the
// field for the next try; the user stays.
void TstEstacaoUsuario::senhaErradaNoPainel()
{
    logar({4, QStringLiteral("caio"), QStringLiteral("caixa")});
    auto p = janela();
    pararTicks(*p);
    QString digitada;
    bool aberta = false;
    ModalDriver driver;
    driver.responderDialogo([&](QWidget *venda) {
        QTimer::singleShot(0, venda, [venda] {
            QTest::mouseClick(venda->findChild<QPushButton *>(QStringLiteral("pushButton_trocarusuario")),
                              Qt::LeftButton);
            static_cast<QDialog *>(venda)->reject();
        });
    });
    driver.responderDialogo([&](QWidget *prompt) {
        QTimer::singleShot(0, prompt, [&, prompt] {
            entrarComo(1, QStringLiteral("ana"), QStringLiteral("errada"))(prompt);
            digitada = prompt->findChild<QLineEdit *>(QStringLiteral("lineEdit_senha"))->text();
            aberta = prompt->isVisible();
            static_cast<QDialog *>(prompt)->reject();
        });
    });
    driver.responder(QMessageBox::Ok);
    QMetaObject::invokeMethod(p.get(), "on_pushButton_venda_clicked");
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.caixasDeMensagem(), 1);
    QCOMPARE(driver.registros().last().titulo, QStringLiteral("Trocar Usuário"));
    QCOMPARE(driver.registros().last().texto, QStringLiteral("Senha Incorreta"));
    QVERIFY(aberta);
    QVERIFY(digitada.isEmpty());
    QCOMPARE(gUsername, QStringLiteral("caio"));
    QCOMPARE(gTipoUsuario, 4);
}

QTEST_MAIN(TstEstacaoUsuario)

void TstEstacaoUsuario::lojaLidaNaTroca_data()
{
    QTest::addColumn<bool>("lojaLegivel");
    QTest::addColumn<QString>("nome");
    QTest::addColumn<int>("vias");
    QTest::newRow("loja alterada") << true << "Pizzaria Nova" << 3;
    // A failed read keeps what the station had.
    QTest::newRow("loja ilegível") << false << "Loja da Troca" << 1;
}

// What the administrator saved of the store in this run reaches the station
// at the next "Trocar Usuário", as at a login.
void TstEstacaoUsuario::lojaLidaNaTroca()
{
    QFETCH(bool, lojaLegivel);
    QFETCH(QString, nome);
    QFETCH(int, vias);
    logar({1, QStringLiteral("ana"), QStringLiteral("segredo")});
    auto p = janela();
    pararTicks(*p);
    auto *rotulo = p->findChild<QLabel *>(QStringLiteral("label_nomerestaurante"));
    QCOMPARE(rotulo->text(), QStringLiteral("Loja da Troca"));

    const auto restaurar = qScopeGuard([this] {
        m_db->exec(QStringLiteral("rename table loja_fora to loja"));
        m_db->exec(QStringLiteral("update loja set nome='Loja da Troca', fone='', numvias=1,"
                                  " valcouvert=0, ligacouvert=0"));
    });
    QVERIFY(m_db->exec("update loja set nome='Pizzaria Nova', fone='13 3222-0000', numvias=3,"
                       " valcouvert=4.5, ligacouvert=1"));
    if (!lojaLegivel)
        QVERIFY(m_db->exec("rename table loja to loja_fora"));

    ModalDriver driver;
    driver.responderDialogo(entrarComo(4, QStringLiteral("caio"), QStringLiteral("caixa")));
    QTest::mouseClick(p->findChild<QPushButton *>(QStringLiteral("pushButton_trocarusuario")),
                      Qt::LeftButton);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    pararTicks(*p);
    QCOMPARE(gUsername, QStringLiteral("caio"));
    QCOMPARE(rotulo->text(), nome);
    QCOMPARE(gLojaNome, nome);
    QCOMPARE(gNumVias, vias);
    QCOMPARE(gLojaFone, lojaLegivel ? QStringLiteral("13 3222-0000") : QString());
    QCOMPARE(gCouvertLigado, lojaLegivel);
    QCOMPARE(gValorCouvert, lojaLegivel ? 4.5 : 0.0);
}

#include "tst_estacaousuario.moc"
