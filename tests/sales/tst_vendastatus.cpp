// The sales screen's status poll: search as you type and the barcode entry,
// the status labels and tray notices, the menu buttons, the uptime reminder,
// the closing sequence and the one-time iFood catalogue check.

#include "core/globais.h"
#include "core/relogio.h"
#include "data/conexao.h"
#include "printing/gerenciadorimpressao.h"
#include "sales/venda.h"
#include "support/cardapiovenda.h"
#include "support/filho.h"
#include "support/marketplaceifood.h"
#include "support/modaldriver.h"
#include "support/portas.h"
#include "support/servidorhttp.h"
#include "support/testdatabase.h"
#include "support/vendateste.h"

#include <QComboBox>
#include <QItemSelectionModel>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSqlQueryModel>
#include <QTableView>
#include <QTest>

#include <memory>

namespace {

// Has to equal the hostname the session writes: the barcode test looks for its cart row with
// hostname='caixa-1', and the iFood rows use this name to mean "this station" as opposed to
// "outra".
const QString kEstacao = QStringLiteral("caixa-1");
// Both styles are compared with styleSheet() character by character, so a changed space or colour
// on the screen's side makes the tests fail.
const QString kVerde = QStringLiteral("QLabel { background-color : green; color : black; }");
const QString kVermelho = QStringLiteral("QLabel { background-color : red; color : blue; }");

struct Aviso {
    QString titulo;
    QString texto;
    int periodo;
};

// The screen with its tray notices and its exits written down.
class TelaStatus : public VendaTeste
{
public:
    // The hooks are set after the base constructor has run, so a notice raised while the screen is
    // being built would not be written down. Both capture this and append to members of this
    // object.
    explicit TelaStatus(Login *login) : VendaTeste(login)
    {
        aoAvisarBandeja = [this](const QString &titulo, const QString &texto, int periodo) {
            avisos << Aviso{titulo, texto, periodo};
        };
        // Writes down the moment by Relogio, the clock the tests move, so the closing test can
        // count exits while the test program goes on running.
        aoEncerrar = [this] { saidas << Relogio::agora(); };
    }

    QList<Aviso> avisos;
    QList<QDateTime> saidas;

    // Keeps the order and the repeats, so a comparison with an expected list also fails on a
    // notice given twice.
    QStringList titulosAvisos() const
    {
        QStringList l;
        for (const Aviso &a : avisos)
            l << a.titulo;
        return l;
    }
};

QLabel *label(QWidget *v, const char *nome) { return filho<QLabel>(v, nome); }
QPushButton *botao(QWidget *v, const char *nome) { return filho<QPushButton>(v, nome); }

// Goes through the combo's index, as a user's choice would, so that its change signal fires. A
// QVERIFY in a helper returns only from the helper: for a missing section the test is marked
// failed, but the caller still runs on.
void escolherSecao(QWidget *v, const QString &secao)
{
    auto *combo = filho<QComboBox>(v, "comboBox_menu_2");
    const int i = combo->findText(secao);
    QVERIFY(i >= 0);
    combo->setCurrentIndex(i);
}

} // namespace

// Drives the screen's poll, SearchItem, one call at a time and reads the result from its widgets,
// its tray notices and the message boxes it raises. The poll takes its input from global
// variables, so a test opens the screen, sets the globals, runs some ticks and compares. init()
// puts many of those globals back before each test, and a test that changes another one has to see
// to it itself. Where the wall clock matters, Relogio is moved by hand; two tests use the real
// timer instead.
class TstVendaStatus : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void pesquisaAoDigitar();
    void pesquisaPeloTimer();
    void leituraCodigoBarras_data();
    void leituraCodigoBarras();
    void rotuloDeErro_data();
    void rotuloDeErro();
    void pedidosOnlineEAvisos_data();
    void pedidosOnlineEAvisos();
    void servidorDeImpressao();
    void filaDeImpressaoIlegivel();
    void alarmeDoBancoNoAtendimento();
    void estadoIfood_data();
    void estadoIfood();
    void botoesCardapio_data();
    void botoesCardapio();
    void lembreteDeReinicio();
    void fechamento();
    void catalogoIfood_data();
    void catalogoIfood();

private:
    std::unique_ptr<TelaStatus> abrir();
    void ticks(TelaStatus *v, int n);

    FixtureVenda m_venda;
    // Borrowed from m_venda, which has to be started first; nothing here deletes it.
    TestDatabase *m_db = nullptr;
};

// A failure here makes Qt Test skip the test functions, so none of them meets a null m_db.
void TstVendaStatus::initTestCase()
{
    QString erro;
    QVERIFY2(m_venda.iniciar(true, &erro), qPrintable(erro));
    m_db = m_venda.db();
}

void TstVendaStatus::init()
{
    // The empty cart lets the tests count its rows from zero. The '-' marks a price without an
    // iFood id: the catalogue test counts uuid<>'-' to see which prices were given one.
    QVERIFY(m_db->exec(QStringList{"delete from cart", "update preco set uuid='-'"}));
    m_venda.sessao(QDateTime(QDate(2026, 3, 10), QTime(12, 0, 0)));
    gErroImpressora = 0;
    gImpressoraDesligada.clear();
    gSocketOk = false;
    gOnlineDbEstado = 0;
    gOnlineErro = false;
    gIfoodEstado = 0;
    gOnlineAtivo = false;
    gOnlineAberto = false;
    gOnlineApiOk = false;
    gOnlineToken.clear();
    gIdPizzaria = 0;
    gPedidoNovo = false;
    gIfoodHost.clear();
    gStatusIfood.clear();
    gVersaoApiIfood.clear();
    gIfoodDisponivel = false;
    gIfoodMsgStatus.clear();
    gIfoodUltimoPolling = QDateTime();
    // An invalid start time stands for "not known"; the reminder test sets its own start after
    // opening the screen.
    gInicioPrograma = QDateTime();
}

// Qt Test runs this after a failed test too, so a station name or a store id left behind by a test
// that stopped halfway does not reach the next one.
void TstVendaStatus::cleanup()
{
    m_venda.limpar();
    gInicioPrograma = QDateTime();
    gIfoodHost.clear();
    gOnlineToken.clear();
    gIdPizzaria = 0;
}

// The screen with its timer stopped: the tests run the ticks themselves.
std::unique_ptr<TelaStatus> TstVendaStatus::abrir()
{
    auto v = m_venda.tela<TelaStatus>();
    // Ticks from the timer would add to the counted ones and upset the exact numbers below.
    // pesquisaPeloTimer and alarmeDoBancoNoAtendimento start it again, every 100 ms.
    v->timer.stop();
    return v;
}

// A tick is one direct call of the slot, with no event loop in between. Steps that depend on time
// need Relogio::avancar before the ticks.
void TstVendaStatus::ticks(TelaStatus *v, int n)
{
    for (int i = 0; i < n; ++i)
        v->SearchItem();
}

// Three letters typed between ticks and then left alone: one search, five
// still ticks after the last key; the same text again runs none.
void TstVendaStatus::pesquisaAoDigitar()
{
    auto v = abrir();
    escolherSecao(v.get(), "Pizzas");
    // Lets whatever the choice of section sets off come to rest before the spy is attached, so the
    // counts below start from zero and hold text searches only.
    ticks(v.get(), 10);
    QSignalSpy buscas(v->modelCardapio, &QAbstractItemModel::modelReset);
    auto *filtro = filho<QLineEdit>(v.get(), "lineEdit_filtrar_2");
    // Counted from here: ticks 1 to 3 each see a new letter, ticks 4 to 7 see the text unchanged
    // and do nothing, and tick 8, the fifth still one, searches for "cal". A new key in between
    // starts the count again.
    for (QChar c : QStringLiteral("cal")) {
        filtro->insert(QString(c));
        ticks(v.get(), 1);
    }
    QCOMPARE(buscas.count(), 0);
    ticks(v.get(), 4);   // still for four ticks after the one that saw the last key
    QCOMPARE(buscas.count(), 0);
    ticks(v.get(), 1);
    QCOMPARE(buscas.count(), 1);
    // The text stays "cal" for twenty more ticks; without a memory of the last searched text there
    // would be a search every few ticks.
    ticks(v.get(), 20);
    QCOMPARE(buscas.count(), 1);

    auto *tabela = filho<QTableView>(v.get(), "tableView_cardapio_2");
    QCOMPARE(tabela->model()->rowCount(), 1);
    QCOMPARE(tabela->model()->index(0, 2).data().toString(), QString("Calabresa"));
    // The search also selects the first row it finds, not just lists it.
    QVERIFY(tabela->selectionModel()->isRowSelected(0, QModelIndex()));

    // Away and back to the searched text before a search: nothing new.
    filtro->insert(QStringLiteral("a"));
    // Two ticks see "cala", fewer than the five still ones a search needs. After the backspace the
    // text equals the one last searched, so even twenty still ticks bring no search.
    ticks(v.get(), 2);
    filtro->backspace();
    ticks(v.get(), 20);
    QCOMPARE(buscas.count(), 1);
    QCOMPARE(filtro->text(), QString("cal"));
}

// The same search with the screen's own timer. The letters come in one go, so one tick sees them
// and five still ones follow: about 600 ms at 100 ms a tick, well inside the five seconds
// QTRY_COMPARE waits while it runs the event loop.
void TstVendaStatus::pesquisaPeloTimer()
{
    auto v = abrir();
    escolherSecao(v.get(), "Pizzas");
    QSignalSpy buscas(v->modelCardapio, &QAbstractItemModel::modelReset);
    v->timer.start(100);
    auto *filtro = filho<QLineEdit>(v.get(), "lineEdit_filtrar_2");
    for (QChar c : QStringLiteral("mus"))
        filtro->insert(QString(c));
    QTRY_COMPARE(buscas.count(), 1);
    auto *tabela = filho<QTableView>(v.get(), "tableView_cardapio_2");
    QCOMPARE(tabela->model()->rowCount(), 1);
    QCOMPARE(tabela->model()->index(0, 2).data().toString(), QString("Mussarela"));
}

// The text enters the cart only when the shop is of kind 1 and exactly one entry matches: "101"
// finds one, "10" finds several, and in a shop of kind 0 even "101" is just a search.
void TstVendaStatus::leituraCodigoBarras_data()
{
    QTest::addColumn<int>("tipoLoja");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("entrou");

    QTest::newRow("loja de roupas, um item") << 1 << "101" << true;
    QTest::newRow("loja de roupas, vários itens") << 1 << "10" << false;
    QTest::newRow("alimentação") << 0 << "101" << false;
}

// A text that finds one entry in a clothing shop goes to the cart at once and
// the field empties itself, which later runs one search with an empty text.
void TstVendaStatus::leituraCodigoBarras()
{
    QFETCH(int, tipoLoja);
    QFETCH(QString, texto);
    QFETCH(bool, entrou);
    // Set before the screen is opened, unlike most globals in these tests, so the screen knows the
    // kind of shop from its construction on.
    gTipoLoja = tipoLoja;
    auto v = abrir();
    escolherSecao(v.get(), "Pizzas");
    QSignalSpy buscas(v->modelCardapio, &QAbstractItemModel::modelReset);
    auto *filtro = filho<QLineEdit>(v.get(), "lineEdit_filtrar_2");
    filtro->setText(texto);
    // setText changes the text once: the first tick sees it and the next five find it still, so
    // the search falls on the sixth.
    ticks(v.get(), 6);
    QCOMPARE(buscas.count(), 1);

    QCOMPARE(m_db->contar("cart"), entrou ? 1 : 0);
    QCOMPARE(filtro->text(), entrou ? QString() : texto);
    if (!entrou)
        return;
    // One row holds every expected value at once, so a wrong field shows as a count of 0. The time
    // of the entry is left out and checked below just for being set.
    QCOMPARE(m_db->contar("cart", "id_usuario=3 and hostname='caixa-1' and id_cardapio=1"
                                  " and qde=1 and preco=40 and vendafrac=1 and obs=''"),
             1);
    QVERIFY(m_db->valor("select hora from cart").toLongLong() > 0);
    QCOMPARE(label(v.get(), "label_valor_2")->text(), QString("40.00"));
    // The emptied field is itself a change of text, so six more ticks bring the second search. The
    // cart still has one row: an empty text, though it runs a search, enters nothing.
    ticks(v.get(), 6);
    QCOMPARE(buscas.count(), 2);
    QCOMPARE(m_db->contar("cart"), 1);
}

// The rows also fix which error wins when several hold. Printer state 1 hides a lost connection,
// and its box too, although onlineErro is set; a lost connection (2) hides iFood state 3. Printer
// state 2 does not show on this label, which stays green. An empty estilo means the style is left
// as it was; caixa tells whether a box is expected.
void TstVendaStatus::rotuloDeErro_data()
{
    QTest::addColumn<int>("erroImpressora");
    QTest::addColumn<int>("onlineDbEstado");
    QTest::addColumn<bool>("onlineErro");
    QTest::addColumn<int>("ifoodEstado");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("estilo");
    QTest::addColumn<bool>("caixa");

    QTest::newRow("impressora desligada")
        << 1 << 2 << true << 3 << "EPSON: Impressora Desligada!!!" << QString() << false;
    QTest::newRow("sem erro") << 2 << 0 << false << 0 << "" << kVerde << false;
    QTest::newRow("conexão perdida")
        << 0 << 2 << true << 0 << "ERRO PRATOLIVRE!!!" << kVermelho << true;
    QTest::newRow("conexão perdida, aviso já dado")
        << 0 << 2 << false << 3 << "ERRO PRATOLIVRE!!!" << kVermelho << false;
    QTest::newRow("iFood estado 4") << 0 << 0 << false << 4 << "ERRO PRATOLIVRE!!!" << kVermelho
                                    << false;
    QTest::newRow("iFood outro estado") << 0 << 1 << false << 3 << "ERRO IFOOD!!!" << kVermelho
                                        << false;
}

void TstVendaStatus::rotuloDeErro()
{
    QFETCH(int, erroImpressora);
    QFETCH(int, onlineDbEstado);
    QFETCH(bool, onlineErro);
    QFETCH(int, ifoodEstado);
    QFETCH(QString, texto);
    QFETCH(QString, estilo);
    QFETCH(bool, caixa);
    auto v = abrir();
    QLabel *erro = label(v.get(), "label_msgerror");
    // A made-up style, so that "not touched" can be told from "set to an empty style".
    erro->setStyleSheet(QStringLiteral("antes"));
    gErroImpressora = erroImpressora;
    gImpressoraDesligada = QStringLiteral("EPSON");
    gOnlineDbEstado = onlineDbEstado;
    gOnlineErro = onlineErro;
    gIfoodEstado = ifoodEstado;

    // The answer is queued before the ticks because a box raised inside SearchItem has to be
    // answered while ticks() is still running.
    ModalDriver driver;
    if (caixa)
        driver.responder(QMessageBox::Ok);
    // Three ticks but one box: the first tick clears gOnlineErro when it warns, and the red label
    // stays on without it. The row "aviso já dado" starts from that cleared state.
    ticks(v.get(), 3);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    if (caixa) {
        QCOMPARE(driver.titulos(), QStringList{"ERRO!!!!"});
        QCOMPARE(driver.textos(),
                 QStringList{"ERRO - Pratolivre FECHADO!\nVerifique sua Internet!!!"});
        QVERIFY(!gOnlineErro);
    }
    QCOMPARE(erro->text(), texto);
    QCOMPARE(erro->styleSheet(), estilo.isEmpty() ? QStringLiteral("antes") : estilo);
}

// Bit 0x20 of lojaConfig silences the tray notice and leaves the button's style alone, yet the
// label still announces the order. Printer state 2, which the error label ignores, does give a
// notice here.
void TstVendaStatus::pedidosOnlineEAvisos_data()
{
    QTest::addColumn<bool>("pedidoNovo");
    QTest::addColumn<int>("lojaConfig");
    QTest::addColumn<int>("erroImpressora");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<QString>("estiloBotao");
    QTest::addColumn<QStringList>("avisos");

    const QString verde = QStringLiteral("QPushButton{ background-color: green }");
    QTest::newRow("nada") << false << 0 << 0 << "" << verde << QStringList();
    QTest::newRow("impressora com falha")
        << false << 0 << 2 << "" << verde << QStringList{"Impressora"};
    QTest::newRow("pedido novo") << true << 0 << 0 << "PEDIDO ONLINE!!!"
                                 << "QPushButton{ background-color: yellow }"
                                 << QStringList{"Pedido Online"};
    QTest::newRow("pedido novo, avisos desligados")
        << true << 0x20 << 0 << "PEDIDO ONLINE!!!" << "anterior" << QStringList();
}

void TstVendaStatus::pedidosOnlineEAvisos()
{
    QFETCH(bool, pedidoNovo);
    QFETCH(int, lojaConfig);
    QFETCH(int, erroImpressora);
    QFETCH(QString, mensagem);
    QFETCH(QString, estiloBotao);
    QFETCH(QStringList, avisos);
    auto v = abrir();
    botao(v.get(), "pushButton_atendonline")->setStyleSheet(QStringLiteral("anterior"));
    gPedidoNovo = pedidoNovo;
    gLojaConfig = lojaConfig;
    gErroImpressora = erroImpressora;
    gImpressoraDesligada = QStringLiteral("EPSON");
    ticks(v.get(), 1);
    QCOMPARE(label(v.get(), "label_msgonline")->text(), mensagem);
    QCOMPARE(botao(v.get(), "pushButton_atendonline")->styleSheet(), estiloBotao);
    QCOMPARE(v->titulosAvisos(), avisos);
    // A row can list notices of either kind, so the expected text is picked by the title; the
    // printer's name in it comes from gImpressoraDesligada.
    for (const Aviso &a : qAsConst(v->avisos)) {
        QCOMPARE(a.periodo, 20);
        QCOMPARE(a.texto, a.titulo == QLatin1String("Impressora")
                              ? QStringLiteral("EPSON: Impressora Desligada!!!")
                              : QStringLiteral("Chegou pedido online que requer aprovação!"));
    }
}

void TstVendaStatus::servidorDeImpressao()
{
    auto v = abrir();
    QLabel *servidor = label(v.get(), "label_errotcpserver");
    // Read this flag by its effect and not by its name: true brings the error text and the notice,
    // false brings "Ok".
    gSocketOk = true;
    ticks(v.get(), 1);
    QCOMPARE(servidor->text(), QString("Erro no Servidor de Impressão!!!"));
    QCOMPARE(servidor->styleSheet(), kVermelho);
    QCOMPARE(v->titulosAvisos(), QStringList{"Servidor de Impressão"});
    QCOMPARE(v->avisos.first().texto, QString("Erro no servidor de Impressão!!!"));
    QCOMPARE(v->avisos.first().periodo, 20);

    gSocketOk = false;
    // Emptied so that the last check sees just the notices of the second tick.
    v->avisos.clear();
    ticks(v.get(), 1);
    QCOMPARE(servidor->text(), QString("Servidor de Impressão Ok"));
    QCOMPARE(servidor->styleSheet(), kVerde);
    QVERIFY(v->avisos.isEmpty());
}

// A pass of the print worker that cannot read the queue is no "Ok".
void TstVendaStatus::filaDeImpressaoIlegivel()
{
    auto v = abrir();
    QLabel *servidor = label(v.get(), "label_errotcpserver");
    // init() does not reset gTemImpressora. The guard holds the old value and puts it back on
    // every way out, including the return a failed QVERIFY makes.
    const auto restaurar = qScopeGuard([t = gTemImpressora] { gTemImpressora = t; });
    gTemImpressora = true;
    GerenciadorImpressao gerenciador;

    // With the table renamed the worker's read fails. The table is back before the tick, so the
    // red label can only come from the outcome that pass left behind, which is what the test is
    // after.
    QVERIFY(m_db->exec(QStringLiteral("rename table fila_impressao to fila_impressao_fora")));
    gerenciador.mgrPrinters();
    QVERIFY(m_db->exec(QStringLiteral("rename table fila_impressao_fora to fila_impressao")));
    ticks(v.get(), 1);
    QCOMPARE(servidor->text(), QString("Não foi possível ler a fila de impressão!!!"));
    QCOMPARE(servidor->styleSheet(), kVermelho);

    // Read again: Ok.
    gerenciador.mgrPrinters();
    ticks(v.get(), 1);
    QCOMPARE(servidor->text(), QString("Servidor de Impressão Ok"));
    QCOMPARE(servidor->styleSheet(), kVerde);
}

// The page where the cashier sells shows the panel's database alarm while the
// server does not answer, and nothing once it answers again.
void TstVendaStatus::alarmeDoBancoNoAtendimento()
{
    auto v = abrir();
    QLabel *painel = label(v.get(), "label_bancodados");
    QLabel *atendimento = label(v.get(), "label_bancodados_2");
    // There are two labels with the same alarm; this makes sure the second one really sits on the
    // selling page and not on the panel.
    QVERIFY(filho<QWidget>(v.get(), "atendimento")->isAncestorOf(atendimento));
    const int espera = 10000;   // the server is asked every few seconds
    // The answer of the server arrives later than the tick that asks, so this test needs the real
    // timer and an event loop, which the QTRY macros run while they wait.
    v->timer.start(100);
    QTRY_COMPARE_WITH_TIMEOUT(painel->text(), QString("Banco de Dados Ok"), espera);
    // isHidden() asks whether the label itself was hidden. isVisible() would also be false when
    // merely a parent is not shown.
    QVERIFY(atendimento->isHidden());

    // Gives a port on which a connection is refused, so the default connection fails without the
    // real server being stopped.
    PortaFechada fechada;
    QVERIFY(fechada.ok());
    ParametrosConexao foraDoAr = m_db->parametros();
    foraDoAr.host = QStringLiteral("127.0.0.1");
    foraDoAr.porta = fechada.porta();
    {
        // Declared before the connection is broken, so it is restored at the end of the block even
        // if a check inside fails. The block has to end before the recovery is checked below, and
        // the later tests need the database too.
        const auto religar = qScopeGuard([this] { Conexao::abrirPadrao(m_db->parametros()); });
        QVERIFY(!Conexao::abrirPadrao(foraDoAr));
        const QString semConexao = QStringLiteral("Sem conexão com o Banco de Dados!!!");
        QTRY_COMPARE_WITH_TIMEOUT(atendimento->text(), semConexao, espera);
        QVERIFY(!atendimento->isHidden());
        QCOMPARE(atendimento->styleSheet(), kVermelho);
        QCOMPARE(painel->text(), semConexao);
    }
    QTRY_VERIFY_WITH_TIMEOUT(atendimento->isHidden(), espera);
    // The label is hidden but still brought up to date, so an old alarm text cannot reappear with
    // it.
    QCOMPARE(atendimento->text(), QString("Banco de Dados Ok"));
    QCOMPARE(atendimento->styleSheet(), kVerde);
    QCOMPARE(painel->text(), QString("Banco de Dados Ok"));
}

// The limit for polling lies between the rows with 70 s, no notice, and 71 s, "Erro Inesperado".
// It does not count for a store that is not AVAILABLE or for another station, both quiet at 500 s.
// Version "3" ignores disponivel: false leaves the button green, while with "4" it turns red and
// gives the "IFOOD" notice. A rotulo of "antes" means the label was not written; the closed store
// empties it.
void TstVendaStatus::estadoIfood_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<bool>("ativo");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("versao");
    QTest::addColumn<bool>("disponivel");
    QTest::addColumn<int>("semPolling");   // seconds since the last poll
    QTest::addColumn<QString>("estiloBotao");
    QTest::addColumn<QString>("rotulo");
    QTest::addColumn<QStringList>("avisos");

    const QString verde = QStringLiteral("QPushButton{ background-color: green }");
    const QString vermelho = QStringLiteral("QPushButton{ background-color: red }");
    QTest::newRow("desligado") << kEstacao << false << "AVAILABLE" << "4" << true << 0 << verde
                               << "antes" << QStringList();
    QTest::newRow("fechado") << kEstacao << true << "UNAVAILABLE" << "4" << true << 500 << verde
                             << "" << QStringList();
    QTest::newRow("aberto e disponível") << kEstacao << true << "AVAILABLE" << "4" << true << 70
                                         << verde << "iFood: Loja aberta" << QStringList();
    QTest::newRow("indisponível") << kEstacao << true << "AVAILABLE" << "4" << false << 0
                                  << vermelho << "antes" << QStringList{"IFOOD"};
    QTest::newRow("API antiga") << kEstacao << true << "AVAILABLE" << "3" << false << 0 << verde
                                << "antes" << QStringList();
    QTest::newRow("sem polling há 71 s") << kEstacao << true << "AVAILABLE" << "3" << false << 71
                                         << verde << "antes" << QStringList{"Erro Inesperado"};
    QTest::newRow("outra estação") << "outra" << true << "AVAILABLE" << "4" << false << 500
                                   << verde << "antes" << QStringList();
}

void TstVendaStatus::estadoIfood()
{
    QFETCH(QString, host);
    QFETCH(bool, ativo);
    QFETCH(QString, status);
    QFETCH(QString, versao);
    QFETCH(bool, disponivel);
    QFETCH(int, semPolling);
    QFETCH(QString, estiloBotao);
    QFETCH(QString, rotulo);
    QFETCH(QStringList, avisos);
    auto v = abrir();
    label(v.get(), "label_ifoodpooling")->setText(QStringLiteral("antes"));
    gIfoodHost = host;
    gIfoodAtivo = ativo;
    gStatusIfood = status;
    gVersaoApiIfood = versao;
    gIfoodDisponivel = disponivel;
    gIfoodMsgStatus = QStringLiteral("Loja aberta");
    // Counted back from the test clock, right before the single tick, so the age seen by the poll
    // is the row's number of seconds.
    gIfoodUltimoPolling = Relogio::agora().addSecs(-semPolling);
    ticks(v.get(), 1);
    QCOMPARE(botao(v.get(), "pushButton_atendonline")->styleSheet(), estiloBotao);
    QCOMPARE(label(v.get(), "label_ifoodpooling")->text(), rotulo);
    QCOMPARE(v->titulosAvisos(), avisos);
    for (const Aviso &a : qAsConst(v->avisos))
        QCOMPARE(a.periodo, a.titulo == QLatin1String("IFOOD") ? 30 : 20);
}

// Until the store id is known or the API is ready, the menu buttons stay off. With id 7 they go on
// when no station is named or when one of the two names is this station; "outra" alone keeps them
// off. The online orders button follows another rule: with no station named it goes off, though
// the menu buttons go on. A ready API opens the menu even with id 0 and another station.
void TstVendaStatus::botoesCardapio_data()
{
    QTest::addColumn<int>("idPizzaria");
    QTest::addColumn<bool>("apiOk");
    QTest::addColumn<QString>("ifoodHost");
    QTest::addColumn<QString>("estacaoOnline");
    QTest::addColumn<bool>("cardapio");     // pushButton_ativar and pushButton_alterarcardapio
    QTest::addColumn<bool>("atendOnline");

    QTest::newRow("loja ainda desconhecida") << 0 << false << "" << "" << false << true;
    QTest::newRow("sem estações de integração") << 7 << false << "" << "" << true << false;
    QTest::newRow("esta é a estação iFood") << 7 << false << kEstacao << "" << true << true;
    QTest::newRow("esta é a estação online") << 7 << false << "outra" << kEstacao << true << true;
    QTest::newRow("outra estação") << 7 << false << "" << "outra" << false << false;
    QTest::newRow("API pronta, outra estação") << 0 << true << "" << "outra" << true << false;
}

void TstVendaStatus::botoesCardapio()
{
    QFETCH(int, idPizzaria);
    QFETCH(bool, apiOk);
    QFETCH(QString, ifoodHost);
    QFETCH(QString, estacaoOnline);
    QFETCH(bool, cardapio);
    QFETCH(bool, atendOnline);
    auto v = abrir();
    // Both start disabled, so a button found enabled below was enabled by the tick.
    QVERIFY(!botao(v.get(), "pushButton_ativar")->isEnabled());
    QVERIFY(!botao(v.get(), "pushButton_alterarcardapio")->isEnabled());
    gIdPizzaria = idPizzaria;
    gOnlineApiOk = apiOk;
    gIfoodHost = ifoodHost;
    // In these tests the global carries a station's name, compared with this station's like
    // gIfoodHost.
    gOnlineToken = estacaoOnline;
    ticks(v.get(), 1);
    QCOMPARE(botao(v.get(), "pushButton_ativar")->isEnabled(), cardapio);
    QCOMPARE(botao(v.get(), "pushButton_alterarcardapio")->isEnabled(), cardapio);
    QCOMPARE(botao(v.get(), "pushButton_atendonline")->isEnabled(), atendOnline);

    // Decided once: later changes of the stations do not count.
    if (idPizzaria != 0 && !apiOk) {
        // The new names match no station of the rows, so deciding again would switch off buttons
        // that the first tick had enabled.
        gOnlineToken = QStringLiteral("mais-uma");
        gIfoodHost = QStringLiteral("mais-uma");
        ticks(v.get(), 1);
        QCOMPARE(botao(v.get(), "pushButton_ativar")->isEnabled(), cardapio);
    }
}

// More than a day up: one box a minute, never a second one while the first
// is still open.
void TstVendaStatus::lembreteDeReinicio()
{
    auto v = abrir();
    // Set after opening. The three ticks that follow fall in the minute of the opening, so they
    // show no box although 25 hours have passed.
    gInicioPrograma = Relogio::agora().addSecs(-25 * 3600);
    ModalDriver nenhum;
    ticks(v.get(), 3);
    QVERIFY(nenhum.registros().isEmpty());

    int aninhadas = 0;
    ModalDriver driver;
    // With the clock starting at 12:00:00, the box opens at 12:01. The answer moves the clock to
    // 12:02 and runs a tick inside the open box, which must return without a box of its own. Only
    // then is Ok clicked, which lets the outer tick go on.
    driver.responderDialogo([&](QWidget *w) {
        // A new minute while the box is open brings no other box.
        Relogio::avancar(60);
        v->SearchItem();
        ++aninhadas;
        qobject_cast<QMessageBox *>(w)->button(QMessageBox::Ok)->click();
    });
    // A second answer kept in reserve. A nested box or one too many would use it up, so
    // pendentes() still at 1 proves that no other box came.
    driver.responder(QMessageBox::Ok);
    Relogio::avancar(60);
    ticks(v.get(), 5);
    QCOMPARE(aninhadas, 1);
    QCOMPARE(driver.titulos(), QStringList{"Reinício"});
    QCOMPARE(driver.textos(),
             QStringList{"O sistema está aberto há mais de 24hs.\nFeche o sistema e entre novamente"});
    QCOMPARE(driver.pendentes(), 1);

    // The clock goes to 12:02:30 and nothing comes, because the nested tick already used that
    // minute. Another 30 seconds make it 12:03:00, a new minute, and the second box takes the
    // reserved answer.
    Relogio::avancar(30);   // same minute as the nested tick
    ticks(v.get(), 3);
    QCOMPARE(driver.pendentes(), 1);
    Relogio::avancar(30);
    ticks(v.get(), 3);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), (QStringList{"Reinício", "Reinício"}));

    // Less than a day: nothing.
    gInicioPrograma = Relogio::agora().addSecs(-23 * 3600);
    ModalDriver depois;
    Relogio::avancar(60);
    ticks(v.get(), 3);
    QVERIFY(depois.registros().isEmpty());
}

// "Fechar Sistema": the notice and the store closed on the online service at
// the next tick, the quit five whole seconds later.
void TstVendaStatus::fechamento()
{
    ServidorHttp online;
    QVERIFY(online.ok());
    online.rota("PUT", "/merchants/status", 200, R"({"status": true})");
    // Sends the online service's calls to the local server; set before the screen is opened and
    // removed at the end.
    qputenv("PDV_ONLINE_URL", online.url().toUtf8());
    gIdPizzaria = 42;
    auto v = abrir();
    // Holds the screen's closing state at the moment the request arrives, which cannot be read
    // afterwards. It starts at -1, so a request that never comes is not taken for a state. With
    // the screen as context, the connection ends with it.
    int estadoDuranteStatus = -1;
    VendaTeste *tela = v.get();
    connect(&online, &ServidorHttp::recebido, tela,
            [&estadoDuranteStatus, tela] { estadoDuranteStatus = tela->estadoFechamento; });
    // Without the button pressed, ticks must send nothing to the service.
    ticks(v.get(), 2);
    QVERIFY(online.pedidos().isEmpty());
    {
        // This driver answers just the confirmation and is gone before the next tick. The closing
        // message that follows has no buttons and must stay open.
        ModalDriver sim;
        sim.responderTexto(QStringLiteral("Sim"));
        QTest::mouseClick(botao(v.get(), "pushButton_fechar"), Qt::LeftButton);
        QVERIFY2(sim.ok(), qPrintable(sim.relatorio()));
    }
    ticks(v.get(), 1);
    QVERIFY(v->msgFechando.isVisible());
    QCOMPARE(v->msgFechando.windowTitle(), QString("Fechando Sistema"));
    QCOMPARE(v->msgFechando.text(), QString("Fechando Pratolivre. Aguarde..."));
    QVERIFY(v->msgFechando.buttons().isEmpty());
    QCOMPARE(v->msgFechando.windowModality(), Qt::ApplicationModal);
    QCOMPARE(online.pedidos().size(), 1);
    QCOMPARE(online.pedidos().first().metodo, QByteArray("PUT"));
    QCOMPARE(online.pedidos().first().caminho, QByteArray("/merchants/status"));
    // Compared as objects, so the order of the keys and the spacing of the body do not matter.
    QCOMPARE(QJsonDocument::fromJson(online.pedidos().first().corpo).object(),
             (QJsonObject{{"id_pizzaria", 42}, {"status", "CLOSED"}}));
    QCOMPARE(estadoDuranteStatus, 2);
    QVERIFY(v->saidas.isEmpty());

    // Counted from the tick that showed the message: at 4 seconds three ticks do not quit, at 5
    // the next tick does. The request count is still 1 at the end, so the waiting ticks do not
    // close the store again.
    Relogio::avancar(4);
    ticks(v.get(), 3);
    QVERIFY(v->saidas.isEmpty());
    Relogio::avancar(1);
    ticks(v.get(), 1);
    QCOMPARE(v->saidas.size(), 1);
    QCOMPARE(online.pedidos().size(), 1);
    v->msgFechando.hide();
    qunsetenv("PDV_ONLINE_URL");
}

// The check needs three things together: iFood active, ifoodChkItem "1" and version "4". Each of
// the other rows takes away one of them.
void TstVendaStatus::catalogoIfood_data()
{
    QTest::addColumn<bool>("ativo");
    QTest::addColumn<QString>("chkItem");
    QTest::addColumn<QString>("versao");
    QTest::addColumn<bool>("confere");

    QTest::newRow("API de lojistas") << true << "1" << "4" << true;
    QTest::newRow("API antiga") << true << "1" << "3" << false;
    QTest::newRow("conferência desligada") << true << "0" << "4" << false;
    QTest::newRow("iFood desligado") << false << "1" << "4" << false;
}

// Once per opening: the products without a PDV code, then the codes that
// match no price; the matching prices get their iFood id.
void TstVendaStatus::catalogoIfood()
{
    QFETCH(bool, ativo);
    QFETCH(QString, chkItem);
    QFETCH(QString, versao);
    QFETCH(bool, confere);
    // iFood's products of the cached store on the stand-in: one page, then none;
    // the token in memory is still valid.
    MarketplaceIfood ifood;
    const QByteArray produtos("/catalog/v1.0/merchants/m-1/products");
    // One product for each outcome: 101 matches a price and passes on its id, the one with an
    // empty code goes to the first box, and 999 matches nothing and goes to the second.
    ServidorHttp::Resposta pagina;
    pagina.corpo = R"({"elements":[{"externalCode":"101","name":"Calabresa","id":"u-101"},)"
                   R"({"externalCode":"","name":"Sem Código","id":"u-x"},)"
                   R"({"externalCode":"999","name":"Fantasma","id":"u-999"}]})";
    ServidorHttp::Resposta vazia;
    vazia.corpo = R"({"elements":[]})";
    // The replies are given in turn: the page of products, then the empty one that ends the
    // reading.
    ifood.merchant.rota("GET", produtos, {pagina, vazia});
    ifood.merchant.rota("GET", "/merchant/v1.0/merchants", 200, R"([{"id":"m-1"}])");
    auto v = abrir();
    gIfoodAtivo = ativo;
    gVersaoApiIfood = versao;
    gIfoodToken = QStringLiteral("tk");
    gIfoodTokenValidade = Relogio::agora().addSecs(3600);
    gIfoodMerchantsCatalogo = QStringLiteral("m-1");
    v->ifoodChkItem = chkItem;

    ModalDriver driver;
    if (confere) {
        // One answer for each box, in the order of the titles checked below.
        driver.responder(QMessageBox::Ok);
        driver.responder(QMessageBox::Ok);
    }
    // The check falls within the first ticks and the others must not repeat it: a second run would
    // show as more requests or as boxes without an answer.
    ticks(v.get(), 4);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    // Page 1, then page 2, which holds nothing.
    QCOMPARE(ifood.merchant.pedidosEm("GET", produtos).size(), confere ? 2 : 0);
    if (!confere) {
        QVERIFY(driver.registros().isEmpty());
        // Both ways out clear the iFood globals set here, such as the token and the store, which
        // init() does not reset.
        limparGlobaisIfood();
        return;
    }
    QCOMPARE(ifood.merchant.pedidosEm("GET", produtos).first().caminho, produtos + "?limit=100&page=1");
    QCOMPARE(driver.titulos(),
             (QStringList{"Itens no iFood sem código PDV", "Itens iFood não encontrados local"}));
    QCOMPARE(driver.textos(), (QStringList{"Sem Código", "Erro: 999-Fantasma"}));
    QCOMPARE(m_db->valor("select uuid from preco where id='101'").toString(), QString("u-101"));
    // Exactly one price changed, counted against the '-' that init() wrote.
    QCOMPARE(m_db->contar("preco", "uuid<>'-'"), 1);

    // Both boxes come even when there is nothing to list.
    v.reset();
    // The check runs once per screen, so a new one is opened. Its single product matches a price,
    // which leaves both lists empty; the two boxes still come, with empty texts. The token and the
    // store set above still hold.
    pagina.corpo = R"({"elements":[{"externalCode":"102","name":"Mussarela","id":"u-102"}]})";
    ifood.merchant.rota("GET", produtos, {pagina, vazia});
    auto outra = abrir();
    outra->ifoodChkItem = chkItem;
    ModalDriver vazias;
    vazias.responder(QMessageBox::Ok);
    vazias.responder(QMessageBox::Ok);
    ticks(outra.get(), 2);
    QVERIFY2(vazias.ok(), qPrintable(vazias.relatorio()));
    QCOMPARE(vazias.textos(), (QStringList{"", ""}));
    limparGlobaisIfood();
}

// Creates the QApplication the widgets need. The .moc file has to be included here because the
// Q_OBJECT class is declared in this source file.
QTEST_MAIN(TstVendaStatus)
#include "tst_vendastatus.moc"
