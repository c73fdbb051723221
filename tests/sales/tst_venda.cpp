// The sales screen's form and what opening it sets up.

#include "core/globais.h"
#include "core/relogio.h"
#include "data/queryutility_config.h"
#include "sales/venda.h"
#include "support/filho.h"
#include "support/modaldriver.h"
#include "support/respostasdialogos.h"
#include "support/testdatabase.h"
#include "support/vendateste.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QGuiApplication>
#include <QScreen>
#include <QScopeGuard>
#include <QTest>

#include <memory>

namespace {

const QString kEstacao = QStringLiteral("caixa-1");


// Returns the captions in display order, so one list comparison checks content, order and number
// of entries together.
QStringList textos(QComboBox *combo)
{
    QStringList lista;
    for (int i = 0; i < combo->count(); ++i)
        lista << combo->itemText(i);
    return lista;
}

// Reads the data behind the entries in the same order as textos, so that equal positions in the
// two lists describe the same entry.
QVariantList dados(QComboBox *combo)
{
    QVariantList lista;
    for (int i = 0; i < combo->count(); ++i)
        lista << combo->itemData(i);
    return lista;
}

} // namespace

// Opens the sales screen under different stores, users, settings and table contents, then checks
// its widgets, its public state, the boxes it shows and the rows it leaves in the database. One
// fixture serves the whole run, while init empties the tables listed there and starts a new
// session before each test row. Tests put globals and rows in place before calling abrir, because
// much of what they check is decided while the screen opens. Boxes are answered by a ModalDriver
// that must have its answers queued beforehand.
class TstVenda : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void formulario_data();
    void formulario();
    void titulosDasPaginas_data();
    void titulosDasPaginas();
    void objetosAusentes();
    void atalhoSoNaPagina();

    void modosEAbas_data();
    void modosEAbas();
    void combosDeUsuarios();
    void filtroDeStatus_data();
    void filtroDeStatus();
    void combosDePagamento();
    void impressorasRoteadas();
    void avisoDeImpressoraParada_data();
    void avisoDeImpressoraParada();
    void janelaOcupaATela();

    void carrinhoDoUsuarioApagado();
    void mapaDeMesas();
    void avisos_data();
    void avisos();
    void configuracoesVazias();
    void fecharSistema();
    void auditoriaAoFechar();
    void areaDeEntrega();

private:
    // The caller owns the returned screen, which closes when the pointer is reset or goes out of
    // scope. A driver is passed by the tests that check the boxes shown during opening.
    std::unique_ptr<VendaTeste> abrir(ModalDriver *driver = nullptr);

    FixtureVenda m_venda;
    // Borrowed from m_venda and not deleted here. It is null until initTestCase has run.
    TestDatabase *m_db = nullptr;
};

// When a check fails here, Qt Test runs none of the test functions, so init does not get to use a
// null m_db. The fixture's own error text goes into the report.
void TstVenda::initTestCase()
{
    QString erro;
    QVERIFY2(m_venda.iniciar(false, &erro), qPrintable(erro));
    m_db = m_venda.db();
}

// Qt Test calls this before each data row too, not just once per function. That lets rows insert
// the same fixed ids again and lets counts such as "exactly 1" hold.
void TstVenda::init()
{
    QVERIFY(m_db->exec(QStringList{
        "delete from cart", "delete from mesa", "delete from pedido", "delete from defmesa",
        "delete from impressoras", "delete from lugar_prt", "delete from auditoria",
        "delete from usuario", "delete from config where tag in (6, 26, 69, 73)"}));
    // Fixes the session at noon on 10 March 2026. The dates expected in configuracoesVazias are
    // worked out from this day, so changing it means changing them as well.
    m_venda.sessao(QDateTime(QDate(2026, 3, 10), QTime(12, 0)));
    gImprimeCupom = false;
    // Cleared so that the value 2 checked in carrinhoDoUsuarioApagado must come from opening the
    // screen.
    gOnlineStatusPedido = 0;
}

// Runs even after a failed check. By then the test function has returned and its local screen
// pointers have been destroyed, so the fixture is cleaned with those screens gone.
void TstVenda::cleanup()
{
    m_venda.limpar();
}

std::unique_ptr<VendaTeste> TstVenda::abrir(ModalDriver *driver)
{
    return m_venda.tela(driver);
}

// Object name, kind and caption of widgets on each page.
void TstVenda::formulario_data()
{
    QTest::addColumn<QString>("pagina");
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("classe");
    QTest::addColumn<QString>("texto");

    // The object name doubles as the row tag, so a failure names the widget and a single widget
    // can be run from the command line. Names must therefore stay unique in this table.
    auto linha = [](const char *pagina, const char *nome, const char *classe, const char *texto) {
        QTest::newRow(nome) << QString(pagina) << QString(nome) << QString(classe)
                            << QString::fromUtf8(texto);
    };
    linha("atendimento", "pushButton_historico", "QPushButton", "Histórico");
    linha("atendimento", "pushButton_alterarcadastro", "QPushButton", "Alterar");
    linha("atendimento", "pushButton_vendascliente", "QPushButton", "Vendas do Cliente");
    // The screen opens in counter service: the customer panel and the totals
    // are written at start, not left with the form's captions.
    linha("atendimento", "label_nomecliente_3", "QLabel", "Balcão");
    // For a label the empty text is a real expectation: the caption must be blank once the screen
    // is open.
    linha("atendimento", "label_condominiocliente", "QLabel", "");
    // For combos, tables and calendars the text column is left empty and is not compared, since
    // formulario reads captions from buttons and labels alone.
    linha("atendimento", "comboBox_atendimento", "QComboBox", "");
    linha("atendimento", "pushButton_inserir_2", "QPushButton", "?");
    linha("atendimento", "tableView_cardapio_2", "QTableView", "");
    linha("atendimento", "pushButton_inseriritem_2", "QPushButton", "F9 Inserir");
    linha("atendimento", "pushButton_apagar_2", "QPushButton", "F10 Apagar");
    linha("atendimento", "pushButton_apagaritemcarrinho_2", "QPushButton", "F11 Apagar item");
    linha("atendimento", "pushButton_limparcarrinho_2", "QPushButton", "F12 Limpar Carrinho");
    linha("atendimento", "tableWidget_carrinho_2", "QTableWidget", "");
    linha("atendimento", "label_total_2", "QLabel", "0.00");
    linha("atendimento", "checkBox_retirarBalcao", "QCheckBox", "Telefone com\nretirada no balcão");
    linha("atendimento", "checkBox_imprimircupom", "QCheckBox", "Imprimir Cupom Fiscal");
    linha("atendimento", "pushButton_finalizarcompra_2", "QPushButton", "F7 Enviar Dados");
    linha("atendimento", "pushButton_atendonline", "QPushButton", "Pedido Online");
    linha("delivery", "pushButton_buscapedido", "QPushButton", "ok");
    linha("delivery", "label_6", "QLabel",
          "Duplo clique na linha do pedido para impressão, cupom fiscal e alterar modo de pagamento");
    linha("delivery", "pushButton_acertopedido", "QPushButton", "Finalizar");
    linha("delivery", "comboBox_entregador", "QComboBox", "");
    linha("diarios", "calendarWidget_final", "QCalendarWidget", "");
    linha("diarios", "label_32", "QLabel", "Serviços");
    linha("diarios", "pushButton_okdiarios", "QPushButton", "Ok");
    linha("mesas", "pushButton_lermesas", "QPushButton", "Ler Mesas");
    linha("mesas", "pushButton_cashbackMesa", "QPushButton", "CashBack");
    linha("mesas", "tableWidget_mesadetalhe", "QTableWidget", "");
    linha("consignacao", "pushButton_procurar", "QPushButton", "Procurar");
    linha("consignacao", "pushButton_delitemconsig", "QPushButton", "Apagar Itens selecionados");
    linha("tab", "pushButton_parcelas", "QPushButton", "Pagamento\nParcelas");
    // The expected text is still the form's placeholder: opening the screen does not write the
    // interval.
    linha("tab", "label_crediariointervalo", "QLabel", "dd/mm/yyyy à dd/mm/yyyy");
    linha("tab_2", "pushButton_printpagto", "QPushButton", "Imprimir Seleção");
    linha("tab_2", "label_pagtototal_2", "QLabel", "TextLabel");
    linha("tab_3", "tableView_clientes", "QTableView", "");
    linha("tab_4", "Imprimir", "QPushButton", "Imprimir");
    linha("tab_4", "pushButton_selPagamento", "QPushButton", "Pagamento Selecionados");
    linha("tab_5", "pushButton_fechar", "QPushButton", "Fechar Sistema");
    linha("tab_5", "pushButton_delFilaPrt", "QPushButton", "Apagar\nFila de Impressão");
    linha("tab_5", "pushButton_enviocupons", "QPushButton",
          "Envio de Cupons Fiscais\n(Mês Anterior)");
    linha("tab_5", "pushButton_controlados", "QPushButton", "Itens Controlados");
    linha("tab_5", "checkBox_som", "QCheckBox", "Teste de Som");
    // This is the caption right after opening. The SearchItem slot later replaces it with the
    // print state, as avisoDeImpressoraParada checks.
    linha("tab_5", "label_errotcpserver", "QLabel", "Server de Impressão");
    linha("tab_5", "comboBox_impressora_final2", "QComboBox", "");
}

void TstVenda::formulario()
{
    QFETCH(QString, pagina);
    QFETCH(QString, nome);
    QFETCH(QString, classe);
    QFETCH(QString, texto);

    auto v = abrir();
    QWidget *w = v->findChild<QWidget *>(nome);
    QVERIFY2(w, qPrintable(nome));
    // Compares the exact class name, so a subclass put in place of the plain widget fails here,
    // where a qobject_cast would accept it.
    QCOMPARE(QString(w->metaObject()->className()), classe);
    QWidget *pai = w;
    // Climbs from the widget through its parents until it meets the page's object name. Running
    // out of parents leaves pai null, which means the widget exists but sits on another page.
    while (pai && pai->objectName() != pagina)
        pai = pai->parentWidget();
    QVERIFY2(pai, qPrintable(QStringLiteral("%1 fora de %2").arg(nome, pagina)));
    // QAbstractButton covers both push buttons and check boxes. Line breaks inside captions count,
    // so "Pagamento\nParcelas" must match with its break.
    if (auto *b = qobject_cast<QAbstractButton *>(w))
        QCOMPARE(b->text(), texto);
    else if (auto *l = qobject_cast<QLabel *>(w))
        QCOMPARE(l->text(), texto);
}

// The pages a store has no use for are hidden; every tab it shows has its title.
void TstVenda::titulosDasPaginas_data()
{
    QTest::addColumn<int>("tipoLoja");
    QTest::addColumn<int>("mesas");
    QTest::addColumn<int>("funcao");
    QTest::addColumn<bool>("consignacao");
    QTest::addColumn<QStringList>("titulos");
    // Store type 0 is food service and 1 is retail; function 4 is the cashier and 64 the waiter.
    // The titles are those of the visible tabs, from left to right.
    QTest::newRow("alimentação") << 0 << 2 << 4 << false
                                 << QStringList{"Atendimento", "Delivery/Retirada", "Diários",
                                                "Mesas", "Abertos", "Painel de Controle"};
    // With no tables the "Mesas" page goes, and with consignment on its page appears, so the two
    // settings are seen to act independently of each other.
    QTest::newRow("alimentação sem mesas, com consignação")
        << 0 << 0 << 4 << true
        << QStringList{"Atendimento", "Delivery/Retirada", "Diários", "Consignação", "Abertos",
                       "Painel de Controle"};
    // A waiter loses the delivery and daily pages even though the store and its tables are the
    // same as in the first row.
    QTest::newRow("alimentação, garçom")
        << 0 << 2 << 64 << false
        << QStringList{"Atendimento", "Mesas", "Abertos", "Painel de Controle"};
    QTest::newRow("varejo") << 1 << 2 << 4 << false
                            << QStringList{"Atendimento", "Diários", "Crediário", "Pagamento",
                                           "Clientes", "Abertos", "Painel de Controle"};
    QTest::newRow("varejo com consignação")
        << 1 << 2 << 4 << true
        << QStringList{"Atendimento", "Diários", "Consignação", "Crediário", "Pagamento",
                       "Clientes", "Abertos", "Painel de Controle"};
}

void TstVenda::titulosDasPaginas()
{
    QFETCH(int, tipoLoja);
    QFETCH(int, mesas);
    QFETCH(int, funcao);
    QFETCH(bool, consignacao);
    QFETCH(QStringList, titulos);
    gTipoLoja = tipoLoja;
    gQtdeMesas = mesas;
    gTipoUsuario = funcao;
    gConsignacao = consignacao;
    // A failed check returns from the function at once, so a reset written at the end could be
    // skipped; the guard runs on every return. It is declared before the screen and so runs after
    // it is destroyed, which keeps the row's value in force until the screen has closed.
    const auto semConsignacao = qScopeGuard([] { gConsignacao = false; });
    // Defines as many tables as gQtdeMesas announces. With fewer, a food store shows the table
    // definition warning checked in avisos, and no answer is queued for it here.
    for (int n = 1; n <= mesas; ++n)
        QVERIFY(m_db->exec(QStringLiteral("insert into defmesa (numero, nummesa, apelido)"
                                          " values (%1, %1, '')").arg(n)));

    auto v = abrir();
    QCOMPARE(v->windowTitle(), QString("Vendas"));
    auto *tabs = filho<QTabWidget>(v.get(), "tabWidget_2");
    const QStringList paginas{"atendimento", "delivery", "diarios", "mesas", "consignacao",
                              "tab", "tab_2", "tab_3", "tab_4", "tab_5"};
    // All ten pages stay in the tab widget whatever the store; unused ones are hidden, not
    // removed. Other tests rely on this when they address pages by fixed index, such as 0 for
    // "Atendimento" and 9 for "Painel de Controle".
    QCOMPARE(tabs->count(), 10);
    QStringList vistos;
    for (int i = 0; i < tabs->count(); ++i) {
        QCOMPARE(tabs->widget(i)->objectName(), paginas.at(i));
        QVERIFY2(!tabs->tabText(i).isEmpty(), qPrintable(paginas.at(i)));
        // A hidden page must be disabled as well. Visible ones are gathered to be compared with
        // the expected titles as one list.
        if (tabs->isTabVisible(i))
            vistos << tabs->tabText(i);
        else
            QVERIFY2(!tabs->isTabEnabled(i), qPrintable(paginas.at(i)));
    }
    QCOMPARE(vistos, titulos);
    QCOMPARE(tabs->currentIndex(), 0);

    auto *impressoras = filho<QTabWidget>(v.get(), "tabWidget_impressoras");
    QCOMPARE(impressoras->count(), 3);
    QCOMPARE(impressoras->tabText(0), QString("Atendimento"));
    QCOMPARE(impressoras->tabText(1), QString("Delivery"));
    QCOMPARE(impressoras->tabText(2), QString("Diários"));
    QCOMPARE(impressoras->currentIndex(), 0);
}

void TstVenda::objetosAusentes()
{
    auto v = abrir();
    // Searching for QObject finds an object of any kind under these names. The match is on the
    // whole name, so "pushButton" does not match "pushButton_fechar".
    for (const char *nome : {"pushButton_entrega_2", "pushButton_ifood", "pushButton_atualfinalizados",
                             "pushButton_delivonline", "pushButton_fecharmesa", "pushButton",
                             "calendarWidget_delivery", "listView_menuadicionais", "tableView_cart",
                             "tableWidget_cart"})
        QVERIFY2(!v->findChild<QObject *>(QLatin1String(nome)), nome);
}

// F7 acts only while "Atendimento" is shown.
void TstVenda::atalhoSoNaPagina()
{
    auto v = abrir();
    v->show();
    // Shortcuts are delivered to the active window, so the key presses below would prove nothing
    // until the window is shown and active.
    QApplication::setActiveWindow(v.get());
    QVERIFY(QTest::qWaitForWindowActive(v.get()));
    auto *enviar = filho<QPushButton>(v.get(), "pushButton_finalizarcompra_2");
    QCOMPARE(enviar->shortcut(), QKeySequence(Qt::Key_F7));
    // Key_Enter is the keypad key; the main Enter key is Key_Return and is not what this shortcut
    // names.
    QCOMPARE(filho<QPushButton>(v.get(), "pushButton_buscapedido")->shortcut(),
             QKeySequence(Qt::Key_Enter));
    QSignalSpy cliques(enviar, &QPushButton::clicked);
    auto *tabs = filho<QTabWidget>(v.get(), "tabWidget_2");

    // A shortcut presses the button at once and clicks it when released.
    tabs->setCurrentIndex(9);
    {
        ModalDriver nada;
        QTest::keyClick(v.get(), Qt::Key_F7);
        QVERIFY(!enviar->isDown());
        QVERIFY2(nada.ok(), qPrintable(nada.relatorio()));
    }

    // The click runs the checkout, which opens the bill-closing dialog.
    tabs->setCurrentIndex(0);
    // The answer is queued before the key is sent so that it is ready when the dialog opens. The
    // class name is stored inside the callback, while the dialog still exists, and rejecting it
    // leaves the bill open.
    ModalDriver fechamento;
    QString classe;
    fechamento.responderDialogo([&classe](QWidget *w) {
        classe = QString::fromLatin1(w->metaObject()->className());
        qobject_cast<QDialog *>(w)->reject();
    });
    QTest::keyClick(v.get(), Qt::Key_F7);
    QVERIFY(enviar->isDown());
    // The click comes a moment after the press, when the button is released, so the count is
    // polled with events running instead of being read at once.
    QTRY_COMPARE(cliques.count(), 1);
    QVERIFY2(fechamento.aguardar() && fechamento.ok(), qPrintable(fechamento.relatorio()));
    QCOMPARE(classe, QString("FechamentoConta"));
}

// modos and telas are parallel lists: the caption of an entry and the screen number stored behind
// it. The number is not the position; "Balcão" comes first but holds 1, while "Telefone" comes
// second and holds 0. desligadas lists the indexes of disabled tabs among the ten pages.
void TstVenda::modosEAbas_data()
{
    QTest::addColumn<int>("tipoLoja");
    QTest::addColumn<int>("tipo");
    QTest::addColumn<bool>("consignacao");
    QTest::addColumn<QStringList>("modos");
    QTest::addColumn<QVariantList>("telas");
    QTest::addColumn<QString>("atual");
    QTest::addColumn<QList<int>>("desligadas");

    QTest::newRow("alimentação, caixa")
        << 0 << 4 << false << QStringList{"Balcão", "Telefone", "Mesa"}
        << QVariantList{1, 0, 2} << "Balcão" << QList<int>{4, 5, 6, 7};
    QTest::newRow("alimentação, garçom")
        << 0 << 64 << false << QStringList{"Mesa"} << QVariantList{2} << "Mesa"
        << QList<int>{1, 2, 4, 5, 6, 7};
    // 6 is cashier 4 plus manager 2. The modes and tabs equal those of a plain cashier; the
    // difference is the notice that modosEAbas has to answer.
    QTest::newRow("alimentação, caixa e gerente")
        << 0 << 6 << false << QStringList{"Balcão", "Telefone", "Mesa"}
        << QVariantList{1, 0, 2} << "Balcão" << QList<int>{4, 5, 6, 7};
    QTest::newRow("varejo, caixa") << 1 << 4 << false << QStringList{"Balcão", "Crediário"}
                                   << QVariantList{1, 4} << "Balcão" << QList<int>{1, 3, 4};
    // Consignment adds mode 3 and enables tab 4, so the disabled list shrinks from 1, 3, 4 to 1,
    // 3.
    QTest::newRow("varejo com consignação")
        << 1 << 4 << true << QStringList{"Balcão", "Crediário", "Consignação"}
        << QVariantList{1, 4, 3} << "Balcão" << QList<int>{1, 3};
}

void TstVenda::modosEAbas()
{
    QFETCH(int, tipoLoja);
    QFETCH(int, tipo);
    QFETCH(bool, consignacao);
    QFETCH(QStringList, modos);
    QFETCH(QVariantList, telas);
    QFETCH(QString, atual);
    QFETCH(QList<int>, desligadas);
    gTipoLoja = tipoLoja;
    gTipoUsuario = tipo;
    gConsignacao = consignacao;
    gQtdeMesas = 2;
    QVERIFY(m_db->exec("insert into defmesa (numero, nummesa, apelido) values (1, 1, ''), (2, 2, '')"));

    ModalDriver driver;
    // Someone who is both cashier and manager gets the "not logged in as cashier" notice while the
    // screen opens, and its Ok must be queued before abrir.
    if (tipo == 6)
        driver.responder(QMessageBox::Ok);
    if (tipo == 64)   // a waiter starts at the table chooser; closed without a choice
        driver.responderDialogo([](QWidget *w) { static_cast<QDialog *>(w)->reject(); });
    auto v = abrir(&driver);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));

    auto *combo = filho<QComboBox>(v.get(), "comboBox_atendimento");
    QCOMPARE(textos(combo), modos);
    QCOMPARE(dados(combo), telas);
    QCOMPARE(combo->currentText(), atual);
    // The current mode and the screen's own number must agree from the start, before the user has
    // picked anything.
    QCOMPARE(v->tela, combo->currentData().toInt());
    auto *tabs = filho<QTabWidget>(v.get(), "tabWidget_2");
    QList<int> vistas;
    for (int i = 0; i < tabs->count(); ++i)
        if (!tabs->isTabEnabled(i))
            vistas << i;
    QCOMPARE(vistas, desligadas);
}

void TstVenda::combosDeUsuarios()
{
    // The users differ in function and state to show who is left out. Rui is a courier like Zeca
    // but inactive, and Misto combines 4 and 2, which does not make him a cashier for these lists.
    QVERIFY(m_db->exec(
        "insert into usuario (id_usuario, username, nome, password, tipo, ativo) values"
        " (3, 'caio', 'Caio', '', 4, 1), (10, 'zeca', 'Zeca', '', 16, 1),"
        " (11, 'olga', 'Olga', '', 8, 1), (12, 'gabi', 'Gabi', '', 64, 1),"
        " (13, 'misto', 'Misto', '', 6, 1), (14, 'rui', 'Rui', '', 16, 0)"));
    auto v = abrir();

    QCOMPARE(textos(filho<QComboBox>(v.get(), "comboBox_entregador")),
             (QStringList{"Entrega", "Balcão", "zeca"}));
    QCOMPARE(textos(filho<QComboBox>(v.get(), "comboBox_filtroentregador")),
             (QStringList{"Entrega", "Balcão", "zeca"}));
    // The filter for closed orders has an extra "Mesa" entry that the two combos above lack.
    QCOMPARE(textos(filho<QComboBox>(v.get(), "comboBox_filtroentregador_final")),
             (QStringList{"Entrega", "Balcão", "Mesa", "zeca"}));
    QCOMPARE(textos(filho<QComboBox>(v.get(), "comboBox_caixa")), (QStringList{"Caixa", "caio"}));
    QCOMPARE(textos(filho<QComboBox>(v.get(), "comboBox_caixa_final")),
             (QStringList{"Caixa", "caio"}));
    auto *entrada = filho<QComboBox>(v.get(), "comboBox_entradafinal");
    // Users come sorted by username, not in the order inserted: caio, gabi, olga. The courier zeca
    // and the combined function of misto do not appear.
    QCOMPARE(textos(entrada),
             (QStringList{"Entrada", "iFood", "Pratolivre", "caio", "gabi", "olga"}));
    // The stored value is upper case while the caption reads "iFood", so code that filters must
    // use the data and not the text.
    QCOMPARE(entrada->itemData(1).toString(), QString("IFOOD"));
    QCOMPARE(entrada->itemData(0).toString(), QString());
}

void TstVenda::filtroDeStatus_data()
{
    QTest::addColumn<QString>("cozinha");
    QTest::addColumn<int>("status");
    // The value behind the heading is a sum of status bits. Without kitchen control it is 1 + 2 +
    // 4 + 8 + 1024 = 1039; with control "Entrada" and "Cozinha" drop out, leaving 4 + 8 + 1024 =
    // 1036.
    QTest::newRow("com controle de cozinha") << "1" << 1036;
    QTest::newRow("sem controle") << "0" << 1039;
    // An empty setting must behave like "0".
    QTest::newRow("vazio") << "" << 1039;
}

void TstVenda::filtroDeStatus()
{
    QFETCH(QString, cozinha);
    QFETCH(int, status);
    gControleCozinha = cozinha;
    auto v = abrir();
    auto *combo = filho<QComboBox>(v.get(), "comboBox_filtrostatus");
    QCOMPARE(textos(combo),
             (QStringList{"Status", "Entrada", "Cozinha", "Pronto", "Entrega", "Agenda"}));
    QCOMPARE(dados(combo), (QVariantList{status, 1, 2, 4, 8, 1024}));
}

void TstVenda::combosDePagamento()
{
    // Replaces the payment methods with three known ones. "Cheque" is inactive and must not reach
    // either combo, though its row exists.
    QVERIFY(m_db->exec(QStringList{
        "delete from modo_pag",
        "insert into modo_pag (modo_pagamento, mask, ativo, ordem) values"
        " ('Dinheiro', 1, 1, 1), ('Cartão', 2, 1, 2), ('Cheque', 4, 0, 3)"}));
    {
        // The inner scope destroys the food store's screen before the globals change and the
        // retail one opens.
        auto v = abrir();
        for (const char *nome : {"comboBox_pagamento", "comboBox_pagamento_final"}) {
            auto *combo = filho<QComboBox>(v.get(), nome);
            // Fixed entries come before those read from the table, and some captions end in a
            // space that the comparison requires. The stored mask of a method becomes the data of
            // its entry.
            QCOMPARE(textos(combo), (QStringList{"Formas de Pagamento", "Vários ", "Pgto Online ",
                                                 "Aberto ", "Dinheiro", "Cartão"}));
            QCOMPARE(dados(combo), (QVariantList{255, 16, 32, 64, 1, 2}));
        }
        // isHidden reports the widget's own hidden state, so the check does not depend on the
        // window or the page being on display.
        QVERIFY(!filho<QPushButton>(v.get(), "pushButton_atendonline")->isHidden());
    }
    gTipoLoja = 1;
    gConsignacao = true;
    auto v = abrir();
    QCOMPARE(textos(filho<QComboBox>(v.get(), "comboBox_pagamento")),
             (QStringList{"Formas de Pagamento", "Dinheiro", "Cartão"}));
    auto *final = filho<QComboBox>(v.get(), "comboBox_pagamento_final");
    // In retail just the combo for closed sales gains "Crediário" (128) and "Consignação" (8); the
    // other one lists the stored methods alone.
    QCOMPARE(textos(final),
             (QStringList{"Formas de Pagamento", "Crediário", "Consignação", "Dinheiro", "Cartão"}));
    QCOMPARE(dados(final), (QVariantList{255, 128, 8, 1, 2}));
    QVERIFY(filho<QPushButton>(v.get(), "pushButton_atendonline")->isHidden());
    QVERIFY(filho<QCheckBox>(v.get(), "checkBox_retirarBalcao")->isHidden());
    QVERIFY(filho<QCheckBox>(v.get(), "checkBox_viagem")->isHidden());
}

// The nine printer combos show this station's routing of their print places.
void TstVenda::impressorasRoteadas()
{
    // Four print places are routed for this station. The last row routes code 1 at another host to
    // the kitchen printer and must not disturb the routing of "caixa-1".
    QVERIFY(m_db->exec(QStringList{
        "insert into impressoras (id_impressora, nome_sistema, printer_name, hostname, path,"
        " fabricante) values (1, 'cozinha', 'Cozinha', 'caixa-1', 'lpt1:1', 6),"
        " (2, 'balcao', 'Balcao', 'caixa-1', 'lpt2:1', 6)",
        "insert into lugar_prt (cod_botao, hostname, id_impressora) values"
        " (1, 'caixa-1', 2), (20, 'caixa-1', 1), (7, 'caixa-1', 1), (12, 'caixa-1', 2),"
        " (1, 'outra', 1)"}));
    auto v = abrir();
    QCOMPARE(v->prtAtendimento, QString("balcao:caixa-1"));
    QCOMPARE(v->prtAtendimentoComanda, QString("cozinha:caixa-1"));
    QCOMPARE(v->prtDelivery, QString("cozinha:caixa-1"));
    QCOMPARE(v->prtCarne, QString("balcao:caixa-1"));
    // A place without a route has no printer name but keeps the separator and the host, giving
    // ":caixa-1". Code that tests for "no printer" must not expect an empty string.
    for (const QString &p : {v->prtDeliveryComanda, v->prtDiarios, v->prtDiariosComanda,
                             v->prtConsignado, v->prtAberto})
        QCOMPARE(p, QString(":caixa-1"));
    // The combo shows printer_name, "Balcao", while the member checked above holds nome_sistema,
    // "balcao".
    QCOMPARE(filho<QComboBox>(v.get(), "comboBox_impressoras_2")->currentText(),
             QString("Balcao:caixa-1"));
    QCOMPARE(filho<QComboBox>(v.get(), "comboBox_impressoras_3")->currentText(),
             QString("Cozinha:caixa-1"));
    // A place without a route shows "Não Imprimir" instead of a blank entry.
    QCOMPARE(filho<QComboBox>(v.get(), "comboBox_prtAberto")->currentText(),
             QString("Não Imprimir"));
    QCOMPARE(filho<QComboBox>(v.get(), "comboBox_parcelas")->count(), 3);
}

void TstVenda::avisoDeImpressoraParada_data()
{
    QTest::addColumn<int>("tipo");
    QTest::addColumn<bool>("parada");
    QTest::newRow("caixa imprime") << 4 << false;
    QTest::newRow("administrador não imprime") << 1 << true;
    // The two functions together make 68, and such a user does not print even though the cashier
    // bit is set.
    QTest::newRow("caixa e garçom não imprime") << (4 | 64) << true;
}

// The control panel's print line never says "Ok" while this station's jobs
// wait for a print worker that does not run for the logged user; it says so
// once, the warning line leaves it to it.
void TstVenda::avisoDeImpressoraParada()
{
    QFETCH(int, tipo);
    QFETCH(bool, parada);
    QVERIFY(m_db->exec("insert into impressoras (id_impressora, nome_sistema, printer_name, hostname,"
                       " path, fabricante) values (1, 'balcao', 'Balcao', 'caixa-1', 'lpt1:1', 6)"));
    gTemImpressora = true;
    gSocketOk = false;
    gErroImpressora = 0;
    auto v = abrir();
    // Changed after opening, so the screen is built for the session's cashier and the notice for
    // other users does not come up. SearchItem then has to judge by the function in force when it
    // runs.
    gTipoUsuario = tipo;
    // Calls the slot by name. Within one thread the call is direct, so both labels are up to date
    // when it returns.
    QMetaObject::invokeMethod(v.get(), "SearchItem");
    const QString painel = filho<QLabel>(v.get(), "label_errotcpserver")->text();
    const QString aviso = filho<QLabel>(v.get(), "label_msgerror")->text();
    // Reset after the captions are copied and before the checks, because a failing check would
    // leave the function and skip it.
    gTemImpressora = false;
    if (parada) {
        QVERIFY2(painel.contains(QStringLiteral("Caixa")), qPrintable(painel));
        QVERIFY(aviso.isEmpty());
    } else {
        QCOMPARE(painel, QStringLiteral("Servidor de Impressão Ok"));
        QVERIFY(aviso.isEmpty());
    }
}

// The window asks for the whole screen, and can be maximised where a window
// manager would leave a dialog at the form's size.
void TstVenda::janelaOcupaATela()
{
    auto v = abrir();
    // The flags are tested with a bit mask because the window carries other flags and states
    // besides these.
    QVERIFY(v->windowFlags() & Qt::WindowMaximizeButtonHint);
    QVERIFY(v->windowState() & Qt::WindowMaximized);
    QCOMPARE(v->size(), QGuiApplication::primaryScreen()->availableGeometry().size());
}

// Opening the screen empties the logged user's cart at every station, and
// only that user's.
void TstVenda::carrinhoDoUsuarioApagado()
{
    // User 3 is the logged one and has a row at each station; user 7 has the same two rows. The
    // deletion must therefore go by user and not by hostname.
    QVERIFY(m_db->exec("insert into cart (id_usuario, id_cardapio, qde, hora, preco, hostname)"
                       " values (3, 1, 1, 100, 10, 'caixa-1'), (3, 2, 1, 100, 10, 'outra'),"
                       " (7, 1, 1, 100, 10, 'caixa-1'), (7, 2, 1, 100, 10, 'outra')"));
    auto v = abrir();
    QCOMPARE(m_db->contar("cart", "id_usuario=3"), 0);
    QCOMPARE(m_db->contar("cart", "id_usuario=7"), 2);
    QCOMPARE(gOnlineStatusPedido, 2);
}

// The table map holds one free occupancy per table and per comanda, and the
// free occupancies left from before go with their empty orders.
void TstVenda::mapaDeMesas()
{
    gQtdeMesas = 3;
    // The setting reads "first comanda:quantity", so "100:2" means comandas 100 and 101.
    QueryUtility::GravarConfig(26, QStringLiteral("100:2"));
    // Occupancy 50 belongs to table 9, which is not defined, and has an opening time of 0, which
    // marks it as free. It and its empty order must be gone after the screen opens.
    QVERIFY(m_db->exec(QStringList{
        "insert into defmesa (numero, nummesa, apelido) values (1, 1, ''), (2, 2, ''), (3, 3, '')",
        "insert into mesa (id_mesa, num_mesa, abertura_mesa, fechamento_mesa) values"
        " (50, 9, 0, 0)",
        "insert into pedido (id_mesa, status, user_entrada) values (50, 0, '')"}));
    auto v = abrir();
    QCOMPARE(gComandaBase, 100);
    QCOMPARE(gComandaQtde, 2);
    QSqlQuery q("select num_mesa from mesa where abertura_mesa=0 order by num_mesa");
    QList<int> numeros;
    while (q.next())
        numeros << q.value(0).toInt();
    // Three tables plus two comandas make five free occupancies, with no duplicates and without
    // the old table 9.
    QCOMPARE(numeros, (QList<int>{1, 2, 3, 100, 101}));
    QCOMPARE(m_db->contar("pedido", "id_mesa=50"), 0);
    // Five occupancies need five empty orders, and the next check makes sure that no order points
    // at an occupancy that no longer exists.
    QCOMPARE(m_db->contar("pedido",
                          "status=0 and id_mesa in (select id_mesa from mesa)"),
             5);
    QCOMPARE(m_db->contar("pedido", "id_mesa not in (select id_mesa from mesa)"), 0);
}

// titulos and mensagens are parallel, one entry per box in the order shown; two empty lists mean
// that the screen must open without a box.
void TstVenda::avisos_data()
{
    QTest::addColumn<int>("tipoLoja");
    QTest::addColumn<int>("tipo");
    QTest::addColumn<int>("mesasDefinidas");
    QTest::addColumn<int>("sat");
    QTest::addColumn<QString>("caminho");
    QTest::addColumn<QStringList>("titulos");
    QTest::addColumn<QStringList>("mensagens");

    // One table is defined while avisos announces two through gQtdeMesas.
    QTest::newRow("mesas definidas a menos")
        << 0 << 4 << 1 << 0 << "lpt1:1" << QStringList{"Erro na Definição de Mesas"}
        << QStringList{"Por favor, atualize sua definição de mesas antes de iniciar as operações"};
    QTest::newRow("varejo não confere mesas") << 1 << 4 << 1 << 0 << "lpt1:1" << QStringList()
                                              << QStringList();
    // This ending is shared by the notices for food and retail stores, which differ just in how
    // they name the missing function.
    const QString comoCaixa = QStringLiteral(
        "\n\nCom este usuário as vendas pagas não entram em nenhum caixa e esta estação não "
        "imprime a fila de impressão.\nPara vender, use \"Trocar Usuário\" e entre como caixa.");
    QTest::newRow("caixa e gerente") << 0 << 6 << 2 << 0 << "lpt1:1" << QStringList{"Vendas"}
                                     << QStringList{"Você não está logado como CAIXA/GARÇOM!" + comoCaixa};
    QTest::newRow("caixa e gerente no varejo")
        << 1 << 6 << 2 << 0 << "lpt1:1" << QStringList{"Vendas"}
        << QStringList{"Você não está logado como CAIXA!" + comoCaixa};
    // Not the cashier: one notice says it all.
    QTest::newRow("admin, impressora sem setor")
        << 0 << 1 << 2 << 0 << "lpt1" << QStringList{"Vendas"}
        << QStringList{"Você não está logado como CAIXA/GARÇOM!" + comoCaixa
                       + "\n\nExistem impressoras não configuradas corretamente!"};
    // The path "lpt1" lacks the part after the colon that "lpt1:1" has, and that is what counts as
    // not configured. A cashier gets a box of its own, while in the row above the sentence is
    // appended to the notice.
    QTest::newRow("impressora sem setor")
        << 0 << 4 << 2 << 0 << "lpt1" << QStringList{"Configuração de impressão"}
        << QStringList{"Existem impressoras não configuradas corretamente!"};
    QTest::newRow("impressora sem setor no varejo")
        << 1 << 4 << 2 << 0 << "lpt1" << QStringList() << QStringList();
    QTest::newRow("itens sem classificação fiscal")
        << 0 << 4 << 2 << 1 << "lpt1:1" << QStringList{"SAT Config"}
        << QStringList{"Existem itens que não estão com classificação fiscal"};
}

void TstVenda::avisos()
{
    QFETCH(int, tipoLoja);
    QFETCH(int, tipo);
    QFETCH(int, mesasDefinidas);
    QFETCH(int, sat);
    QFETCH(QString, caminho);
    QFETCH(QStringList, titulos);
    QFETCH(QStringList, mensagens);
    gTipoLoja = tipoLoja;
    gTipoUsuario = tipo;
    gQtdeMesas = 2;
    gSatAtivo = sat;
    // The setting is turned on for all rows, so an unchecked coupon box below is the result of
    // gSatAtivo being 0 and not of the setting.
    gImprimeCupom = true;
    for (int n = 1; n <= mesasDefinidas; ++n)
        QVERIFY(m_db->exec(QStringLiteral("insert into defmesa (numero, nummesa, apelido) values (%1, %1, '')").arg(n)));
    // Builds one sellable item through item, menu, preco and cardapio. With sat_item emptied it
    // has no fiscal classification, which matters in the row that turns gSatAtivo on.
    QVERIFY(m_db->exec(QStringList{
        "insert into impressoras (id_impressora, nome_sistema, printer_name, hostname, path,"
        " fabricante) values (1, 'balcao', 'Balcao', 'caixa-1', '" + caminho + "', 6)",
        "delete from sat_item",
        "insert into item (id_item, item_nome, cean) values (900, 'Coxinha', '2')",
        "insert into menu (id_menu, itemmenu, tipomenu, opcoes) values (900, 'Salgados', 1, 1)",
        "insert into preco (id_preco, id_item, preco, ativo) values (900, 900, 5, 1)",
        "insert into cardapio (id_cardapio, id_menu, id_preco) values (900, 900, 900)"}));

    ModalDriver driver;
    // Queues one Ok per expected box before opening, since the boxes come up while abrir is still
    // running.
    for (int i = 0; i < titulos.size(); ++i)
        driver.responder(QMessageBox::Ok);
    auto v = abrir(&driver);
    // These tables are not emptied by init and the next row inserts id 900 again. The rows are
    // removed before the checks because a failure would return early and leave them behind.
    QVERIFY(m_db->exec(QStringList{"delete from cardapio where id_cardapio=900",
                                   "delete from preco where id_preco=900",
                                   "delete from menu where id_menu=900",
                                   "delete from item where id_item=900"}));
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), titulos);
    QCOMPARE(driver.textos(), mensagens);

    auto *cupom = filho<QCheckBox>(v.get(), "checkBox_imprimircupom");
    auto *satLabel = filho<QLabel>(v.get(), "label_itensSat");
    // With gSatAtivo on, the unclassified item turns the label into an error but the coupon stays
    // selected. With it off, the box is cleared and disabled and imprimirCupom follows.
    if (sat) {
        QCOMPARE(satLabel->text(), QString("S@t: ERRO!"));
        QVERIFY(cupom->isChecked());
        QVERIFY(v->imprimirCupom);
    } else {
        QCOMPARE(satLabel->text(), QString("[itens s/ classif. fiscal]"));
        QVERIFY(!cupom->isChecked());
        QVERIFY(!cupom->isEnabled());
        QVERIFY(!v->imprimirCupom);
    }
    QCOMPARE(filho<QPushButton>(v.get(), "pushButton_ligasat")->text(), QString("S@T"));
}

// Settings read when the screen opens; empty ones get their defaults.
void TstVenda::configuracoesVazias()
{
    {
        // init has deleted settings 69 and 73, so this first screen shows the defaults: item check
        // "0" and no cashback button.
        auto v = abrir();
        QCOMPARE(v->ifoodChkItem, QString("0"));
        QVERIFY(filho<QPushButton>(v.get(), "pushButton_cashback")->isHidden());
        QCOMPARE(filho<QLabel>(v.get(), "label_tcpserver")->text(), QString("Pooling"));
    }
    // Setting 69 feeds ifoodChkItem and 73 brings up the cashback button, while 1 and 4 give the
    // delivery and counter times in minutes. They are written before a second screen is opened,
    // because the values are read on opening.
    QueryUtility::GravarConfig(69, QStringLiteral("1"));
    QueryUtility::GravarConfig(73, QStringLiteral("5"));
    QueryUtility::GravarConfig(1, QStringLiteral("40"));
    QueryUtility::GravarConfig(4, QStringLiteral("15"));
    gModoSpooler = 3;
    gPortaServidor = 9100;
    gServidorOuvindo = false;
    gLojaNome = QStringLiteral("Cantina");
    auto v = abrir();
    QCOMPARE(v->ifoodChkItem, QString("1"));
    QVERIFY(!filho<QPushButton>(v.get(), "pushButton_cashback")->isHidden());
    QCOMPARE(filho<QPushButton>(v.get(), "pushButton_entrega")->text(), QString("Delivery:40 min"));
    QCOMPARE(filho<QPushButton>(v.get(), "pushButton_entrega_balcao")->text(),
             QString("Balcão:15 min"));
    QCOMPARE(filho<QLabel>(v.get(), "label_tcpserver")->text(),
             QString("Servidor de Impressão: porta 9100"));
    QCOMPARE(filho<QLabel>(v.get(), "label_nomeRest")->text(), QString("Cantina"));
    QCOMPARE(filho<QLabel>(v.get(), "label_userid")->text(), QString("caio"));
    QCOMPARE(filho<QLabel>(v.get(), "label_funcao")->text(), QString("CAIXA"));
    // The start is the session's day and the end is the day after it.
    QCOMPARE(filho<QPushButton>(v.get(), "pushButton_inicio")->text(),
             QString("Início: 10/03/2026"));
    QCOMPARE(filho<QPushButton>(v.get(), "pushButton_inicio_2")->text(),
             QString("Final: 11/03/2026"));
    auto *calendario = filho<QCalendarWidget>(v.get(), "calendarWidget_final");
    // The calendar reaches back 30 days from 10 March, which is 8 February in a year with a 28-day
    // February, and forward to the end date of 11 March.
    QCOMPARE(calendario->minimumDate(), QDate(2026, 2, 8));
    QCOMPARE(calendario->maximumDate(), QDate(2026, 3, 11));
}

// Three clicks on one screen, in this order: refusing leaves estadoFechamento at 0, accepting sets
// it to 1, and a further click asks nothing and changes nothing. Each of the first two drivers
// lives in its own block so that it is gone before the next one takes over.
void TstVenda::fecharSistema()
{
    auto v = abrir();
    auto *fechar = filho<QPushButton>(v.get(), "pushButton_fechar");

    {
        ModalDriver nao;
        nao.responderTexto(QStringLiteral("Não"));
        QTest::mouseClick(fechar, Qt::LeftButton);
        QVERIFY2(nao.ok(), qPrintable(nao.relatorio()));
        QCOMPARE(nao.titulos(), QStringList{"Fechar Sistema"});
        QCOMPARE(nao.textos(), QStringList{"Confirma sair do sistema?"});
        QCOMPARE(v->estadoFechamento, 0);
    }
    {
        ModalDriver sim;
        sim.responderTexto(QStringLiteral("Sim"));
        QTest::mouseClick(fechar, Qt::LeftButton);
        QVERIFY2(sim.ok(), qPrintable(sim.relatorio()));
        QCOMPARE(v->estadoFechamento, 1);
    }
    ModalDriver nada;
    QTest::mouseClick(fechar, Qt::LeftButton);
    QVERIFY2(nada.ok(), qPrintable(nada.relatorio()));
    QVERIFY(nada.registros().isEmpty());
    QCOMPARE(v->estadoFechamento, 1);
}

void TstVenda::auditoriaAoFechar()
{
    // Must be on before the screen opens, because the first entry is written during opening.
    gAuditoria = true;
    auto v = abrir();
    QCOMPARE(m_db->contar("auditoria", "descricao='Venda'"), 1);
    // Destroying the screen is what writes the closing entry, so the pointer is reset here instead
    // of being left to the end of the function, when it would be too late to check.
    v.reset();
    QCOMPARE(m_db->contar("auditoria", "descricao='Fechando Venda'"), 1);
    gAuditoria = false;
}

// "Área de Entrega" runs the delivery-area screen for a manager, which opens
// without a box; a cashier is asked for a manager's password first: a wrong
// one is said, a password box closed by its X is a quiet cancel, and nothing
// opens.
void TstVenda::areaDeEntrega()
{
    auto v = abrir();
    auto *botao = filho<QPushButton>(v.get(), "pushButton_areaentrega");

    ModalDriver caixa;
    // Two answers are queued in the order the boxes come: the wrong password, then Ok on the
    // message that reports it.
    caixa.responderDialogo(digitarSenha(QString(), QStringLiteral("errada")));
    caixa.responder(QMessageBox::Ok);
    botao->click();
    QVERIFY2(caixa.aguardar() && caixa.ok(), qPrintable(caixa.relatorio()));
    QCOMPARE(caixa.registros().first().classe, QStringLiteral("PassWord"));
    QCOMPARE(caixa.titulos().last(), QStringLiteral("Trocar Usuário"));
    QCOMPARE(caixa.textos().last(), QStringLiteral("Senha Incorreta"));

    ModalDriver fechada;
    fechada.responderDialogo([](QWidget *w) { w->close(); });
    botao->click();
    QVERIFY2(fechada.aguardar() && fechada.ok(), qPrintable(fechada.relatorio()));
    // A single record means that closing the password box brought up neither an error message nor
    // the delivery screen.
    QCOMPARE(fechada.registros().size(), 1);
    QCOMPARE(fechada.registros().first().classe, QStringLiteral("PassWord"));

    // Changed while the screen is open: the button checks the function at the moment of the click,
    // not the one in force when the screen opened.
    gTipoUsuario = 2;
    ModalDriver gerente;
    QStringList visto;
    QPointer<QWidget> aberta;
    // The details are read inside the callback and before the close, while the window still
    // exists. The QPointer keeps track of it without owning it.
    gerente.responderDialogo([&](QWidget *w) {
        aberta = w;
        visto << QString::fromLatin1(w->metaObject()->className())
              << (w->parentWidget() ? QStringLiteral("com pai") : QStringLiteral("sem pai"))
              << (w->isModal() ? QStringLiteral("modal") : QStringLiteral("não modal"));
        w->close();
    });
    botao->click();
    QVERIFY2(gerente.aguardar() && gerente.ok(), qPrintable(gerente.relatorio()));
    QCOMPARE(visto, (QStringList{"Entrega", "sem pai", "modal"}));
    // A QPointer becomes null when its object is deleted, so this proves that the delivery screen
    // was destroyed and not merely hidden. Having no parent, it would not be deleted along with
    // the sales screen.
    QVERIFY(aberta.isNull());
}

// Creates a QApplication before the tests run, which widgets, shortcuts and dialogs need.
QTEST_MAIN(TstVenda)
#include "tst_venda.moc"
