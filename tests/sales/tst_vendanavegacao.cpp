// The sales screen's online channel buttons and the buttons that open other
// screens over it: rights, set-up and what follows each run. Screens of parts
// not built yet are seen through their "pendente" line.

#include "app/abrirtela.h"
#include "app/estabelecimento.h"
#include "app/userinfo.h"
#include "core/globais.h"
#include "core/relogio.h"
#include "messaging/telegrambot.h"
#include "reports/analisevendas.h"
#include "sales/venda.h"
#include "support/capturalog.h"
#include "support/cardapiovenda.h"
#include "support/estacaoteste.h"
#include "support/filho.h"
#include "support/modaldriver.h"
#include "support/respostasdialogos.h"
#include "support/satteste.h"
#include "support/servidortelegram.h"
#include "support/testdatabase.h"
#include "support/usuariosfixture.h"
#include "support/vendateste.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlQueryModel>
#include <QTest>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

namespace {

const QString kEstacao = QStringLiteral("caixa-1");


QPushButton *botao(QWidget *v, const char *nome) { return filho<QPushButton>(v, nome); }

// Works on the button's slot, not on its reachability: click() does nothing on a disabled button,
// so the parents up to but not including v are enabled first, and they stay enabled for the rest
// of that screen's life. The slot runs inside click(), so a modal screen it opens ends before this
// returns; queue the driver's answers before calling it.
void clicar(QWidget *v, const char *nome)
{
    QPushButton *b = botao(v, nome);
    // The button's page may be off for this store's settings; the slot is what is tested.
    for (QWidget *w = b; w && w != v; w = w->parentWidget())
        w->setEnabled(true);
    // Buttons on tabs never shown have no size yet: a mouse click would miss them.
    b->click();
}

// A modal answer that records the dialog's class and closes it.
std::function<void(QWidget *)> registrarEFechar(QStringList *classes)
{
    // The lambda keeps the caller's pointer, so the list must outlive the driver's use of the
    // answer. It appends and never clears, which lets one list gather the classes of several runs.
    return [classes](QWidget *w) {
        *classes << QString::fromLatin1(w->metaObject()->className());
        // reject() makes a dialog's exec() return Rejected, so the sales screen sees a cancelled
        // run; a plain widget has no such result and is just closed.
        if (auto *d = qobject_cast<QDialog *>(w))
            d->reject();
        else
            w->close();
    };
}

} // namespace

// Qt Test calls initTestCase once, then init and cleanup around each data row. The database and
// the fixture are shared by all rows, while each test builds its own sales screen, so anything a
// row leaves in the tables or in the g* globals has to be put back between rows.
class TstVendaNavegacao : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void ativarItens_data();
    void ativarItens();
    void pedidoOnline();
    void direitos_data();
    void direitos();
    void telasDaAplicacao();
    void analiseVendas_data();
    void analiseVendas();
    void satConfig_data();
    void satConfig();
    void satLigadoNaTelaSat();
    void envioCupons_data();
    void envioCupons();
    void aprovarCaixa_data();
    void aprovarCaixa();
    void trocarUsuario();

private:
    std::unique_ptr<VendaTeste> abrir();

    FixtureVenda m_venda;
    // Set from m_venda.db() in initTestCase and null before that; this class never deletes it.
    TestDatabase *m_db = nullptr;
};

// A failure here makes Qt Test skip the test functions, so none of them runs with m_db still null.
// The users loaded here are the ones whose passwords direitos and aprovarCaixa type.
void TstVendaNavegacao::initTestCase()
{
    QString erro;
    QVERIFY2(m_venda.iniciar(true, &erro), qPrintable(erro));
    m_db = m_venda.db();
    QVERIFY2(carregarUsuariosFicticios(&erro), qPrintable(erro));
}

void TstVendaNavegacao::init()
{
    // Tests count audit lines exactly and insert their own rows for station caixa-1, so rows left
    // from an earlier run would give wrong counts or a second row for the same station.
    QVERIFY(m_db->exec(QStringList{"delete from cart", "delete from auditoria",
                                   "delete from sat_config", "delete from sat_item"}));
    // The fixed session date is what the expected values are worked out from: pedidoOnline expects
    // the bounds of 10 March 2026, and envioCupons expects the month before it, 02/2026.
    m_venda.sessao(QDateTime(QDate(2026, 3, 10), QTime(12, 0, 0)));
    // With both values at zero and false, "Ativar Itens" shows its wait notice; a test that needs
    // the item screen sets one of them itself.
    gIdPizzaria = 0;
    gOnlineApiOk = false;
}

// Runs after a failed row too, when the test function has returned early, so these globals are
// restored here and not at the end of each test. User type 4 is the cashier of the data rows.
void TstVendaNavegacao::cleanup()
{
    m_venda.limpar();
    gTipoUsuario = 4;
    gIdPizzaria = 0;
    gOnlineApiOk = false;
}

// Stops the screen's timer before handing it over, so that no tick runs screen code in the middle
// of a test while a dialog's event loop is turning. The caller owns the screen.
std::unique_ptr<VendaTeste> TstVendaNavegacao::abrir()
{
    auto v = m_venda.tela();
    v->timer.stop();
    return v;
}

void TstVendaNavegacao::ativarItens_data()
{
    QTest::addColumn<int>("idPizzaria");
    QTest::addColumn<bool>("apiOk");
    QTest::addColumn<bool>("abre");

    // Either value alone is enough to open the item screen: 12 with false opens it, and so does 0
    // with true. Only 0 with false gives the notice.
    QTest::newRow("loja conhecida") << 12 << false << true;
    QTest::newRow("serviço desligado nesta estação") << 0 << true << true;
    QTest::newRow("serviço ainda iniciando") << 0 << false << false;
}

// "Ativar Itens": the order lists emptied (an empty one untouched), the audit
// line, then the item screen and a new menu search, or the wait notice.
void TstVendaNavegacao::ativarItens()
{
    QFETCH(int, idPizzaria);
    QFETCH(bool, apiOk);
    QFETCH(bool, abre);
    auto v = abrir();
    gIdPizzaria = idPizzaria;
    gOnlineApiOk = apiOk;
    gAuditoria = true;
    // The three lists are filled from the price table so that a row count of 0 after the click
    // shows they were emptied; what the rows hold does not matter.
    for (QSqlQueryModel *m : {v->modelPedidos, v->modelFinalizados, v->modelConsignados})
        m->setQuery(QStringLiteral("select id_preco from preco"));
    // Cleared before the spy is attached, so this reset is not counted. The click must then leave
    // the already empty list alone, which the count of 0 further down checks.
    v->modelCarne->clear();
    QSignalSpy carne(v->modelCarne, &QAbstractItemModel::modelReset);
    QSignalSpy busca(v->modelCardapio, &QAbstractItemModel::modelReset);

    ModalDriver driver;
    QStringList telas;
    // A QPointer turns null when its widget is destroyed, so it shows after the click whether the
    // screen was deleted. The other facts about the screen are noted inside the answer, while it
    // still exists.
    QPointer<QWidget> aberta;
    if (abre) {
        driver.responderDialogo([&](QWidget *w) {
            aberta = w;
            telas << QString::fromLatin1(w->metaObject()->className())
                  << (w->parentWidget() ? QStringLiteral("com pai") : QStringLiteral("sem pai"))
                  << (w->isModal() ? QStringLiteral("modal") : QStringLiteral("não modal"));
            w->close();
        });
    } else {
        driver.responder(QMessageBox::Ok);
    }
    clicar(v.get(), "pushButton_ativar");
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    gAuditoria = false;

    // Checked for every row: the lists are emptied and the audit line written even when only the
    // wait notice appears.
    for (QSqlQueryModel *m : {v->modelPedidos, v->modelFinalizados, v->modelConsignados})
        QCOMPARE(m->rowCount(), 0);
    QCOMPARE(carne.count(), 0);
    QCOMPARE(m_db->contar("auditoria", "descricao='on_pushButton_ativar_clicked'"), 1);
    const QStringList esperadas = abre ? QStringList{"LigarCardapio", "sem pai", "modal"} : QStringList();
    QCOMPARE(telas, esperadas);
    QVERIFY(aberta.isNull());
    // Counts the resets of the menu model: one new search after the item screen has run, none
    // after the notice.
    QCOMPARE(busca.count(), abre ? 1 : 0);
    if (!abre) {
        QCOMPARE(driver.titulos(), QStringList{"Pratolivre"});
        QCOMPARE(driver.textos(), QStringList{"Inicializando. Aguarde 1 minuto..."});
    }
}

// "Pedido Online": the audit line, the online-orders screen, and the finished
// orders back on today whatever period was chosen before.
void TstVendaNavegacao::pedidoOnline()
{
    auto v = abrir();
    // 100 and 200 are seconds since the epoch, early in 1970, so a period left unchanged by the
    // click cannot be taken for today's.
    v->inicioDia = 100;
    v->fimDia = 200;
    gAuditoria = true;
    ModalDriver driver;
    QStringList classes;
    driver.responderDialogo(registrarEFechar(&classes));
    clicar(v.get(), "pushButton_atendonline");
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    gAuditoria = false;
    QCOMPARE(m_db->contar("auditoria", "descricao='on_pushButton_atendonline_clicked'"), 1);
    QCOMPARE(classes, QStringList{"PedidoOnline"});
    const QDate hoje(2026, 3, 10);
    // The period runs from 00:00:00 to 23:59:59 local time of the session's day, both ends
    // included, so the end is normally 86399 seconds after the start.
    QCOMPARE(v->inicioDia, QDateTime(hoje, QTime(0, 0, 0)).toSecsSinceEpoch());
    QCOMPARE(v->fimDia, QDateTime(hoje, QTime(23, 59, 59)).toSecsSinceEpoch());

    // The same from the member no widget calls.
    v->inicioDia = 100;
    // The slot is called directly, as no button leads to it. The class list still holds the first
    // run's entry, hence the expected size of 2.
    driver.responderDialogo(registrarEFechar(&classes));
    v->on_pushButton_delivonline_clicked();
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(classes.size(), 2);
    QCOMPARE(v->inicioDia, QDateTime(hoje, QTime(0, 0, 0)).toSecsSinceEpoch());
}

// In these rows type 1 is the administrator, 2 the manager, 4 the cashier and 64 the waiter. A row
// with a password expects the prompt, one without expects the screen to open unasked, and an empty
// last column expects a refusal.
void TstVendaNavegacao::direitos_data()
{
    QTest::addColumn<QString>("botao");
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QString>("senha");     // "user:password" typed at the prompt; empty: none
    QTest::addColumn<QString>("aberta");    // pending line, or class of the dialog run; empty: none

    QTest::newRow("configuração, caixa, senha errada")
        << "pushButton_config" << 4 << "bia:errada" << "";
    // The manager is still asked here, and ana's password opens the screen. For SAT, the delivery
    // area and the cash approval the manager's own type is enough.
    QTest::newRow("análise de vendas, gerente com senha de admin")
        << "pushButton_analisevendas" << 2 << "ana:segredo" << "AnaliseVendas";
    QTest::newRow("análise de vendas, gerente sem senha de admin")
        << "pushButton_analisevendas" << 2 << "ana:errada" << "";
    QTest::newRow("análise de vendas, admin") << "pushButton_analisevendas" << 1 << ""
                                              << "AnaliseVendas";
    QTest::newRow("contas a pagar, gerente com senha de admin")
        << "pushButton_contasapagar" << 2 << "ana:segredo" << "ContasaPagar";
    QTest::newRow("despesas, garçom") << "pushButton_despesas" << 64 << ""
                                      << "Despesas";
    QTest::newRow("controlados, caixa") << "pushButton_controlados" << 4 << ""
                                        << "Controlados";
    QTest::newRow("histórico") << "pushButton_historico" << 4 << "" << "Historico";
    QTest::newRow("análise de crédito") << "pushButton_analisecrediario" << 4 << ""
                                        << "AnaliseCredito";
    QTest::newRow("clientes, caixa com senha do gerente")
        << "pushButton_vendascliente" << 4 << "bia:gerente1" << "CadastroCliente";
    QTest::newRow("sat, caixa com senha errada") << "pushButton_sat" << 4 << "bia:errada" << "";
    QTest::newRow("sat, gerente") << "pushButton_sat" << 2 << "" << "SatConfig";
    QTest::newRow("cardápio, admin") << "pushButton_alterarcardapio" << 1 << ""
                                     << "Cardapio";
    QTest::newRow("cardápio, gerente sem senha de admin")
        << "pushButton_alterarcardapio" << 2 << "ana:errada" << "";
    QTest::newRow("área de entrega, gerente") << "pushButton_areaentrega" << 2 << "" << "Entrega";
    QTest::newRow("área de entrega, caixa com senha do gerente")
        << "pushButton_areaentrega" << 4 << "bia:gerente1" << "Entrega";
    QTest::newRow("impressoras, admin") << "pushButton_impressoras" << 1 << "" << "Impressoras";
    QTest::newRow("impressoras, caixa com senha errada")
        << "pushButton_impressoras" << 4 << "bia:errada" << "";
    QTest::newRow("cashback, caixa") << "pushButton_cashback" << 4 << "" << "Cashback";
}

// Each button's rights check, and the screen it opens. A refused password
// shows only the password check's own box.
void TstVendaNavegacao::direitos()
{
    QFETCH(QString, botao);
    QFETCH(int, tipo);
    QFETCH(QString, senha);
    QFETCH(QString, aberta);
    gIdPizzaria = 5;
    auto v = abrir();
    v->idCliente = 7;
    // Set after the screen is built, so the test needs the rights to be read at the click and not
    // when the screen opens.
    gTipoUsuario = tipo;
    const bool pendente = aberta.startsWith(QLatin1String("pendente"));

    CapturaLog log;
    ModalDriver driver;
    QStringList classes;
    // The answers are queued in the order the dialogs appear: the prompt first, then either the
    // refusal box or the screen. "bia:gerente1" gives user bia and password gerente1; the second
    // part takes everything after the first colon, so a password may contain one.
    if (!senha.isEmpty())
        driver.responderDialogo(digitarSenha(senha.section(':', 0, 0), senha.section(':', 1)));
    // Screens open without a box (the delivery area says nothing of its
    // second shift until asked).
    const QStringList avisos;
    if (aberta.isEmpty())
        driver.responder(QMessageBox::Ok);
    if (!aberta.isEmpty() && !pendente)
        driver.responderDialogo(registrarEFechar(&classes));
    clicar(v.get(), qPrintable(botao));
    QVERIFY(driver.aguardar());
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));

    // The driver records password prompts and screens as well, so only the message boxes are
    // picked out. A refusal must show exactly one, and an opened screen none.
    QStringList caixas;
    for (const ModalDriver::Registro &r : driver.registros())
        if (r.classe == QLatin1String("QMessageBox"))
            caixas << r.texto;
    QCOMPARE(caixas, aberta.isEmpty() ? QStringList{"Senha Incorreta"} : avisos);
    // The prompt has to be the very first dialog when a password is expected. Without one, no
    // dialog at all is also accepted, which is why the list is tested for empty before first() is
    // called.
    if (!senha.isEmpty())
        QCOMPARE(driver.registros().first().classe, QString("PassWord"));
    else
        QVERIFY(driver.registros().isEmpty() || driver.registros().first().classe != "PassWord");
    if (pendente)
        QVERIFY2(log.registrou(aberta), qPrintable(log.mensagens().join('\n')));
    else
        QCOMPARE(classes, aberta.isEmpty() ? QStringList() : QStringList{aberta});
    QVERIFY(!log.registrou(QStringLiteral("pendente: ")) || pendente);
}

void TstVendaNavegacao::analiseVendas_data()
{
    QTest::addColumn<bool>("comBot");
    QTest::newRow("com bot") << true;
    QTest::newRow("sem bot") << false;
}

// The sales analysis runs modally, without a parent, with the screen's bot,
// and is gone after the run.
void TstVendaNavegacao::analiseVendas()
{
    QFETCH(bool, comBot);
    // The bot talks to this local server instead of the real service. The order of the
    // declarations matters: locals are destroyed in reverse, so the screen goes first, then the
    // bot it points to, then the server.
    ServidorTelegram api;
    Telegram::Bot bot(QStringLiteral("tok"), false, 0, 0, nullptr, api.url());
    auto v = abrir();
    v->setBot(comBot ? &bot : nullptr);
    gTipoUsuario = 1;

    ModalDriver driver;
    QPointer<QWidget> aberta;
    QStringList visto;
    driver.responderDialogo([&](QWidget *w) {
        aberta = w;
        auto *tela = qobject_cast<AnaliseVendas *>(w);
        visto << (tela ? QStringLiteral("AnaliseVendas") : QString::fromLatin1(w->metaObject()->className()))
              << (w->parentWidget() ? QStringLiteral("com pai") : QStringLiteral("sem pai"))
              << (w->isModal() ? QStringLiteral("modal") : QStringLiteral("não modal"))
              << (tela && tela->getBot() == (comBot ? &bot : nullptr) ? QStringLiteral("bot certo")
                                                                       : QStringLiteral("bot errado"));
        w->close();
    });
    clicar(v.get(), "pushButton_analisevendas");
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    // The extra parentheses keep the commas of the braced list from being read as separate macro
    // arguments.
    QCOMPARE(visto, (QStringList{"AnaliseVendas", "sem pai", "modal", "bot certo"}));
    QVERIFY(aberta.isNull());
    // Opening and closing the analysis must not send anything through the bot.
    QVERIFY(api.mensagens().isEmpty());
}

// "Configuração" and "Colaboradores" run the shell's screens handed over by
// the opener, modally, and they are gone after the run.
void TstVendaNavegacao::telasDaAplicacao()
{
    auto v = abrir();
    gTipoUsuario = 2;
    {
        // Before any screens are handed over, each click only logs a line and opens no dialog. The
        // block ends the log capture and the driver before the second half uses new ones.
        CapturaLog log;
        ModalDriver driver;
        driver.responder(QMessageBox::Ok);
        clicar(v.get(), "pushButton_config");
        QVERIFY(log.registrou(QStringLiteral("sem tela de configuração: a janela principal não a entregou")));
        QVERIFY(driver.registros().isEmpty());
        clicar(v.get(), "pushButton_usuarios");
        QVERIFY(log.registrou(QStringLiteral("sem tela de usuários: a janela principal não a entregou")));
    }

    QList<QPointer<QWidget>> abertas;
    // Given to the screen that is already open, so the same two buttons that only logged above
    // must now run these functions.
    v->setTelasAplicacao(
        [] { abrirTela<Estabelecimento>({}, nullptr); },
        [] { abrirTela<Userinfo>([](Userinfo &u) { u.IniciarTela(nullptr, nullptr); }); });
    for (const char *nome : {"pushButton_config", "pushButton_usuarios"}) {
        ModalDriver driver;
        driver.responderDialogo([&abertas](QWidget *w) {
            QVERIFY(w->isModal());
            abertas << QPointer<QWidget>(w);
            qobject_cast<QDialog *>(w)->reject();
        });
        clicar(v.get(), nome);
        QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    }
    QCOMPARE(abertas.size(), 2);
    // Polled rather than checked once, because a deletion put off to the event loop may come a
    // little after the click returns.
    QTRY_VERIFY(abertas.at(0).isNull() && abertas.at(1).isNull());
}

// The warning needs both SAT on and unclassified entries. With SAT off the label keeps the text
// the test wrote, even though entries are unclassified.
void TstVendaNavegacao::satConfig_data()
{
    QTest::addColumn<int>("satAtivo");
    QTest::addColumn<bool>("semFiscal");   // Menu entries without fiscal data
    QTest::addColumn<QString>("rotulo");

    QTest::newRow("itens sem classificação") << 1 << true << "S@t: ERRO!";
    QTest::newRow("todos classificados") << 1 << false << "S@t: OK!";
    QTest::newRow("SAT desligado") << 0 << true << "antes";
}

// The SAT screen runs over the sales screen (it reads this station's row, the
// stand-in library in the station folder), then the items are checked.
void TstVendaNavegacao::satConfig()
{
    QFETCH(int, satAtivo);
    QFETCH(bool, semFiscal);
    QFETCH(QString, rotulo);
    EstacaoTeste estacao(*m_db);
    QVERIFY(estacao.ok());
    // The library has to be in the station's folder before the SAT screen opens, and the station
    // object is declared ahead of the sales screen so that it outlives it.
    QVERIFY(BibliotecasSat::instalar(BibliotecasSat::padrao(), estacao.pasta(), "libsat"));
    QVERIFY(m_db->exec(QStringLiteral("insert into sat_config (hostname, ativo) values "
                                      "('caixa-1', %1)")
                           .arg(satAtivo)));
    // An entry counts as classified when sat_item has a row with its id_preco, so copying every id
    // from preco classifies the whole menu.
    if (!semFiscal)
        QVERIFY(m_db->exec("insert into sat_item (id_preco) select id_preco from preco"));
    auto v = abrir();
    auto *label = filho<QLabel>(v.get(), "label_itensSat");
    // A marker text: finding it again at the end shows that the item check did not touch the
    // label.
    label->setText(QStringLiteral("antes"));
    gTipoUsuario = 1;
    // The global uses 2 for SAT on where the table's ativo column holds 1. Closing the SAT screen
    // without changes must leave it at the same value.
    gSatAtivo = satAtivo ? 2 : 0;
    ModalDriver driver;
    QStringList classes;
    driver.responderDialogo(registrarEFechar(&classes));
    // The second answer is for the box that follows the SAT screen, shown only when the item check
    // finds something to report.
    if (satAtivo && semFiscal)
        driver.responder(QMessageBox::Ok);
    clicar(v.get(), "pushButton_sat");
    QVERIFY(driver.aguardar());
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(classes, QStringList{"SatConfig"});
    QCOMPARE(gSatAtivo, satAtivo ? 2 : 0);
    QCOMPARE(label->text(), rotulo);
    if (satAtivo && semFiscal) {
        // mid(1) drops the first record, the SAT screen itself, and leaves the box that came after
        // it.
        QCOMPARE(driver.titulos().mid(1), QStringList{"SAT Config"});
        QCOMPARE(driver.textos().mid(1),
                 QStringList{"Existem itens que não estão com classificação fiscal"});
        QCOMPARE(label->styleSheet(), QString("QLabel{ background-color: red }"));
    } else if (satAtivo) {
        QCOMPARE(label->styleSheet(), QString("QLabel{ background-color: green }"));
    }
}

// A row created and SAT switched on in the SAT screen count at once when it
// closes: the S@T switch knows the row and shows SAT on.
void TstVendaNavegacao::satLigadoNaTelaSat()
{
    EstacaoTeste estacao(*m_db);
    QVERIFY(estacao.ok());
    QVERIFY(BibliotecasSat::instalar(BibliotecasSat::padrao(), estacao.pasta(), "libsat"));
    QVERIFY(m_db->exec("insert into sat_item (id_preco) select id_preco from preco"));
    auto v = abrir();
    // init emptied sat_config, so the sales screen starts with no row for this station: id 0 and a
    // red switch.
    QCOMPARE(v->idSatConfig, 0);
    auto *ligasat = botao(v.get(), "pushButton_ligasat");
    QCOMPARE(ligasat->styleSheet(), QString("QPushButton{ background-color: red }"));
    gTipoUsuario = 1;
    ModalDriver driver;
    driver.responderDialogo([](QWidget *w) {
        // From the screen's own loop, so the driver answers its boxes.
        QTimer::singleShot(0, w, [w] {
            filho<QLineEdit>(w, "lineEdit_cnpjswhouse")->setText("12345678000199");
            filho<QPushButton>(w, "pushButton_gravarsat")->click();
            filho<QRadioButton>(w, "radioButton_sim")->click();
            // The screen is left by reject(), so what was saved and switched on has to count
            // without the dialog being accepted.
            qobject_cast<QDialog *>(w)->reject();
        });
    });
    driver.responder(QMessageBox::Ok);   // "Itens gravados com sucesso!"
    clicar(v.get(), "pushButton_sat");
    QVERIFY(driver.aguardar());
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.textos().last(), QString("Itens gravados com sucesso!"));
    QCOMPARE(gSatAtivo, 2);
    // Read back instead of fixed, since emptying the table with delete need not restart its
    // numbering.
    const int id = m_db->valor("select id_satconfig from sat_config where hostname='caixa-1'").toInt();
    QVERIFY(id > 0);
    QCOMPARE(v->idSatConfig, id);
    QCOMPARE(ligasat->styleSheet(), QString("QPushButton{ background-color: green }"));
    QCOMPARE(filho<QLabel>(v.get(), "label_itensSat")->text(), QString("S@t: OK!"));
}

void TstVendaNavegacao::envioCupons_data()
{
    QTest::addColumn<bool>("temSat");
    QTest::addColumn<QString>("resposta");
    QTest::addColumn<bool>("envia");

    QTest::newRow("sem SAT") << false << "" << false;
    QTest::newRow("confirma") << true << "Sim" << true;
    QTest::newRow("desiste") << true << "Não" << false;
}

// "Sim" runs the package of last month (February, the session being on
// 10 March 2026): here a month without coupons, its empty report written.
void TstVendaNavegacao::envioCupons()
{
    QFETCH(bool, temSat);
    QFETCH(QString, resposta);
    QFETCH(bool, envia);
    // Another station's row is present in all three rows, so the "sem SAT" case shows that the
    // check goes by this station's name and not by whether the table has rows.
    QVERIFY(m_db->exec("insert into sat_config (hostname, ativo) values ('outra', 1)"));
    if (temSat)
        QVERIFY(m_db->exec("insert into sat_config (hostname, ativo) values ('caixa-1', 0)"));
    QTemporaryDir envio;
    // Tag 5 holds the folder where the report is looked for at the end, here a temporary one. The
    // old rows are deleted first so that each tag has a single value.
    QVERIFY(m_db->exec(QStringList{
        "delete from config where tag in (5, 34)",
        QStringLiteral("insert into config (tag, valor) values (5, '%1')").arg(envio.path()),
        "insert into config (tag, valor) values (34, 'contador@escritorio.com.br')"}));
    auto v = abrir();
    ModalDriver driver;
    if (temSat)
        driver.responderTexto(resposta);
    else
        driver.responder(QMessageBox::Ok);
    // A confirmed sending ends in a second box, the notice that the month had no coupons.
    if (envia)
        driver.responder(QMessageBox::Ok);
    clicar(v.get(), "pushButton_enviocupons");
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    if (temSat) {
        // value(0) gives an empty string when no dialog was recorded, so the comparison fails
        // cleanly instead of reading past the list.
        QCOMPARE(driver.titulos().value(0), QString("Enviar Cupons Fiscais"));
        QCOMPARE(driver.textos().value(0), QString("Confirma envio de Cupons Fiscais\n(Mês Anterior) "
                                                   "para o seu contador?"));
    } else {
        QCOMPARE(driver.titulos(), QStringList{"SAT"});
        QCOMPARE(driver.textos(), QStringList{"Essa máquina não tem SAT!"});
    }
    if (envia)
        QCOMPARE(driver.textos().value(1),
                 QString("Nenhum cupom fiscal emitido em 02/2026: nada foi enviado."));
    // The name carries month and two-digit year: the session's March 2026 less one month gives
    // rel_02_26.csv. It must exist only after "Sim"; a refusal or a station without SAT writes
    // nothing.
    QCOMPARE(QFile::exists(envio.filePath("rel_02_26.csv")), envia);
}

void TstVendaNavegacao::aprovarCaixa_data()
{
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QString>("senha");   // bia's; empty: not asked
    QTest::addColumn<bool>("abre");

    QTest::newRow("gerente") << 2 << "" << true;
    QTest::newRow("caixa com senha do gerente") << 4 << "gerente1" << true;
    QTest::newRow("caixa com senha errada") << 4 << "errada" << false;
}

// The manager reaches the screen at once, while the cashier needs the manager's password first.
// After a wrong one the refusal box comes last, so its title and text are read with last().
void TstVendaNavegacao::aprovarCaixa()
{
    QFETCH(int, tipo);
    QFETCH(QString, senha);
    QFETCH(bool, abre);
    auto v = abrir();
    gTipoUsuario = tipo;
    ModalDriver driver;
    QStringList classes;
    if (!senha.isEmpty())
        driver.responderDialogo(digitarSenha(QStringLiteral("bia"), senha));
    if (abre)
        driver.responderDialogo(registrarEFechar(&classes));
    else
        driver.responder(QMessageBox::Ok);
    clicar(v.get(), "pushButton_aprovaCaixa");
    QVERIFY(driver.aguardar());
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(classes, abre ? QStringList{"Pedidos"} : QStringList());
    if (!abre) {
        QCOMPARE(driver.titulos().last(), QString("Admin"));
        QCOMPARE(driver.textos().last(), QString("Senha Incorreta"));
    }
    // A manager's password lends the right for this one action: the logged user stays 3 whether it
    // was accepted or not.
    QCOMPARE(gIdUsuario, 3);
}

// The operator labels and the printer combos follow the logged user even when
// the switch was cancelled.
void TstVendaNavegacao::trocarUsuario()
{
    auto v = abrir();
    auto *combo = filho<QComboBox>(v.get(), "comboBox_impressoras_2");
    // This attribute marks a widget disabled by its own setEnabled(false), whereas isEnabled()
    // would also be false because of a disabled parent. The check therefore does not depend on the
    // state of the page holding the combo.
    QVERIFY(combo->testAttribute(Qt::WA_ForceDisabled));
    // The globals are changed by hand after the screen is built and the dialog is then cancelled,
    // so the new labels can only come from the screen reading the globals again once the dialog
    // has closed.
    gUsername = QStringLiteral("bia");
    gTipoUsuario = 2;
    ModalDriver driver;
    QStringList classes;
    driver.responderDialogo(registrarEFechar(&classes));
    clicar(v.get(), "pushButton_trocarusuario");
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(classes, QStringList{"SenhaUsuario"});
    QCOMPARE(filho<QLabel>(v.get(), "label_userid")->text(), QString("bia"));
    QCOMPARE(filho<QLabel>(v.get(), "label_funcao")->text(), nomeFuncao(2));
    QVERIFY(!combo->testAttribute(Qt::WA_ForceDisabled));
}

// Creates the QApplication that the widgets need and runs the slots. The moc file is included
// after it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TstVendaNavegacao)
#include "tst_vendanavegacao.moc"
