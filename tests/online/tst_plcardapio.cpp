// The online menu mapping screen: what opening loads, the local list and its
// filters, choosing a menu or complement group, the online filters and the
// complement reference, against a local stand-in of the service.

#include "core/globais.h"
#include "support/cardapiomontagem.h"
#include "support/filho.h"
#include "support/modaldriver.h"
#include "support/servidorhttp.h"
#include "support/telaplcardapio.h"
#include "support/testdatabase.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <memory>

namespace {

// Goes into gIdPizzaria before a screen is opened. The routes below spell the 42 out in their
// paths, so changing this value means changing them too.
const int kLoja = 42;

// The id and the mask are taken as QJsonValue so that a test can give either as a number or as
// text: complement B has the mask "2", its neighbours have numbers.
QJsonObject grupo(const QJsonValue &id, const QString &nome, const QJsonValue &mascara)
{
    return {{"id_menu", id}, {"item_menu", nome}, {"mascara", mascara}, {"max_sel", 1},
            {"min_sel", 0},  {"opcional", 0},     {"cardapio", 1},      {"local", 0},
            {"menu_ini", "00:00"}, {"menu_fim", "23:59"}, {"prioridade", 1}, {"ativo", 1}};
}

QStringList titulos(QAbstractItemModel *m)
{
    QStringList t;
    for (int c = 0; c < m->columnCount(); ++c)
        t << m->headerData(c, Qt::Horizontal).toString();
    return t;
}

// Collects logical column numbers in ascending order, so a test can compare the whole set of
// hidden columns at once; a column hidden by mistake fails as surely as one left visible.
QList<int> escondidas(QTableView *v)
{
    QList<int> l;
    for (int c = 0; c < v->model()->columnCount(); ++c) {
        if (v->isColumnHidden(c))
            l << c;
    }
    return l;
}

// Joins text and item data as "Pizza=3", so one comparison covers the order, the names and the
// ids. toString() also makes an id sent as text ("4") look the same as one sent as a number.
QStringList itensCombo(QComboBox *c)
{
    QStringList l;
    for (int i = 0; i < c->count(); ++i)
        l << c->itemText(i) + QLatin1Char('=') + c->itemData(i).toString();
    return l;
}

// Reads the displayed text from the model now attached to the view, from the first row to the
// last.
QStringList coluna(QTableView *v, int col)
{
    QStringList l;
    for (int r = 0; r < v->model()->rowCount(); ++r)
        l << v->model()->index(r, col).data().toString();
    return l;
}

} // namespace

using namespace TelaPlCardapio;

// The database is loaded once and shared by these tests, while the server, its routes and its
// record of requests are built anew for every test and data row. A test that needs another answer
// registers its route before the step that asks for it.
class TstPlCardapio : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void abertura();
    void combosSemLista();
    void listaLocal_data();
    void listaLocal();
    void escolhaDeGrupo();
    void filtrosOnline();
    void referencia();
    void adicionaisPermitidos_data();
    void adicionaisPermitidos();

private:
    std::unique_ptr<PlCardapioTeste> abrir();
    // Method and path of the recorded requests whose path starts with the prefix, oldest first.
    QStringList caminhos(const QByteArray &prefixo) const;

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<ServidorHttp> m_servidor;
};

// The database has to be open before the menu data is loaded into it. A failed check here makes Qt
// Test skip the test functions, so none of them runs on an empty database.
void TstPlCardapio::initTestCase()
{
    m_db.reset(new TestDatabase);
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
    QString erro;
    QVERIFY2(carregarCardapioMontagem(&erro), qPrintable(erro));
}

// The server must exist before its url can be put in the environment, and both the url and the
// shop id must be set before abrir(), because opening the screen already sends requests.
void TstPlCardapio::init()
{
    m_servidor.reset(new ServidorHttp);
    QVERIFY(m_servidor->ok());
    qputenv("PDV_ONLINE_URL", m_servidor->url().toUtf8());
    gIdPizzaria = kLoja;
    // Mask 5 is 1 + 4 and so stands for complements A and C below; mask 2 stands for B. The id
    // 1000005 has seven digits, which a number written with six significant digits would turn into
    // 1e+06.
    m_servidor->rota("GET", "/itens/menu/42", 200,
                     json({grupo(5, "Pizzas", 5), grupo(1000005, "Grandes", 2)}));
    m_servidor->rota("GET", "/itens/complemento/42", 200,
                     json({grupo(11, "A", 1), grupo(12, "B", "2"), grupo(13, "C", 4)}));
    // One id comes as text and one has seven digits; both have to reach the combo unchanged.
    m_servidor->rota("GET", "/itens/lertipo/42", 200,
                     json({QJsonObject{{"id_tipocardapio", 3}, {"tipocardapio", "Pizza"}},
                           QJsonObject{{"id_tipocardapio", "4"}, {"tipocardapio", "Pizzas Doces"}},
                           QJsonObject{{"id_tipocardapio", 1000006}, {"tipocardapio", "Bebidas"}}}));
    m_servidor->rota("GET", "/itens/lertamanho/42", 200,
                     json({QJsonObject{{"id_tamanho", 7}, {"nome", "Grande"}},
                           QJsonObject{{"id_tamanho", 8}, {"nome", "Broto"}},
                           QJsonObject{{"id_tamanho", 9}, {"nome", "Lata"}}}));
}

// The screens are local to the test functions, so they are already destroyed when the server goes
// away here.
void TstPlCardapio::cleanup()
{
    qunsetenv("PDV_ONLINE_URL");
    gIdPizzaria = 0;
    m_servidor.reset();
}

// The opening requests have been made by the time this returns: abertura() counts them right after
// the call. The caller owns the screen, and the widgets found through filho() live no longer than
// it does.
std::unique_ptr<PlCardapioTeste> TstPlCardapio::abrir()
{
    std::unique_ptr<PlCardapioTeste> t(new PlCardapioTeste);
    t->IniciarTela(nullptr);
    return t;
}

// Taking the size before a step and then mid(size) after it leaves just the requests which that
// step caused, in the order they were sent.
QStringList TstPlCardapio::caminhos(const QByteArray &prefixo) const
{
    QStringList l;
    for (const ServidorHttp::Pedido &p : m_servidor->pedidos()) {
        if (p.caminho.startsWith(prefixo))
            l << QString::fromUtf8(p.metodo + ' ' + p.caminho);
    }
    return l;
}

void TstPlCardapio::abertura()
{
    // No answer is queued, since opening is expected to ask nothing; the check at the end of the
    // test covers that.
    ModalDriver driver;
    auto t = abrir();
    for (const char *c : {"/itens/menu/42", "/itens/complemento/42", "/itens/lertipo/42", "/itens/lertamanho/42"})
        QCOMPARE(m_servidor->pedidosEm("GET", c).size(), 1);
    QCOMPARE(t->windowTitle(), QStringLiteral("Cardápio Pratolivre"));
    const QStringList grupos{"idMenu", "Menu",  "Máscara", "Max Sel", "Min Sel", "Opcional",
                             "Cardapio", "Local", "Inicio", "Fim",   "Ordem",   "Ativo"};
    for (const char *nome : {"tableView_menu", "tableView_opcionais"}) {
        QTableView *v = filho<QTableView>(t.get(), nome);
        QCOMPARE(titulos(v->model()), grupos);
        // The hidden columns are idMenu, Cardapio and Local, counted from zero in the titles
        // above.
        QCOMPARE(escondidas(v), (QList<int>{0, 6, 7}));
        QVERIFY(v->horizontalHeader()->stretchLastSection());
        QCOMPARE(v->selectionBehavior(), QAbstractItemView::SelectItems);
        QCOMPARE(v->selectionMode(), QAbstractItemView::ExtendedSelection);
    }
    QCOMPARE(coluna(filho<QTableView>(t.get(), "tableView_menu"), 1), (QStringList{"Pizzas", "Grandes"}));
    QCOMPARE(coluna(filho<QTableView>(t.get(), "tableView_opcionais"), 1), (QStringList{"A", "B", "C"}));
    QCOMPARE(itensCombo(filho<QComboBox>(t.get(), "comboBox_tipoonline")),
             (QStringList{"Tipos=0", "Pizza=3", "Pizzas Doces=4", "Bebidas=1000006"}));
    QCOMPARE(itensCombo(filho<QComboBox>(t.get(), "comboBox_tamanhoonline")),
             (QStringList{"Tamanho=0", "Grande=7", "Broto=8", "Lata=9"}));
    // The local types come in name order although their ids run 3, 1, 2. The online combos keep
    // the order in which the service sent them.
    QCOMPARE(itensCombo(filho<QComboBox>(t.get(), "comboBox_tipolocal")),
             (QStringList{"Tipos=0", "Bebidas=3", "Pizza=1", "Pizzas Doces=2"}));
    QCOMPARE(filho<QComboBox>(t.get(), "comboBox_tamlocal")->itemText(0), QStringLiteral("Tamanho"));
    auto *ref = filho<QLabel>(t.get(), "label_referencia");
    QCOMPARE(ref->text(), QStringLiteral("Selecione item para referência de complementos!!!!"));
    QCOMPARE(ref->styleSheet(), QStringLiteral("QLabel{ background-color: yellow }"));
    QCOMPARE(filho<QLabel>(t.get(), "label_contador")->text(), QString());
    QCOMPARE(filho<QLabel>(t.get(), "label_contador")->styleSheet(),
             QStringLiteral("QLabel{ background-color: transparent }"));
    QCOMPARE(filho<QTableView>(t.get(), "tableView_cardapio")->model()->rowCount(), 0);
    QCOMPARE(filho<QTableView>(t.get(), "tableView_plitens")->model()->rowCount(), 0);
    QCOMPARE(filho<QPushButton>(t.get(), "pushButton_cpCompl")->text(), QStringLiteral("Copiar\nComplementos"));
    QCOMPARE(filho<QLabel>(t.get(), "label_referencia")->font().pointSize(), 12);
    QCOMPARE(filho<QComboBox>(t.get(), "comboBox_tamanhoonline")->font().pointSize(), 12);
    // The state before any choice: group 0, origin 0 and reference -1. filtrosOnline() shows that
    // group 0 really goes out in a path when a filter is used this early.
    QCOMPARE(t->grupo(), 0);
    QCOMPARE(t->origem(), 0);
    QCOMPARE(t->itemRef(), -1);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
}

// Replaces two routes before the screen opens, as the combos are filled during opening. A status
// object where a list is expected, or an HTTP error, leaves the combo with its first entry alone.
void TstPlCardapio::combosSemLista()
{
    m_servidor->rota("GET", "/itens/lertipo/42", 200, R"({"status": false})");
    m_servidor->rota("GET", "/itens/lertamanho/42", 500, "[]");
    auto t = abrir();
    QCOMPARE(itensCombo(filho<QComboBox>(t.get(), "comboBox_tipoonline")), QStringList{"Tipos=0"});
    QCOMPARE(itensCombo(filho<QComboBox>(t.get(), "comboBox_tamanhoonline")), QStringList{"Tamanho=0"});
}

// The expected codes are in text order because listaLocal() sorts what it reads. Rows appear when
// both a type and a size are chosen; with either combo on its first entry the list stays empty.
void TstPlCardapio::listaLocal_data()
{
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("tamanho");
    QTest::addColumn<QString>("filtro");
    QTest::addColumn<QStringList>("codigos");
    QTest::newRow("primeiras entradas") << "Tipos" << "Tamanho" << "" << QStringList();
    QTest::newRow("só o tipo") << "Pizza" << "Tamanho" << "" << QStringList();
    QTest::newRow("só o tamanho") << "Tipos" << "Grande" << "" << QStringList();
    QTest::newRow("tipo e tamanho") << "Pizza" << "Grande" << "" << QStringList{"10", "11", "30"};
    QTest::newRow("outro tamanho") << "Pizza" << "Broto" << "" << QStringList{"10"};
    QTest::newRow("nome no meio") << "Pizza" << "Grande" << "ussa" << QStringList{"11"};
    // The filter looks inside the code as well as the name: "0" is found in 10 and 30 but not in
    // 11.
    QTest::newRow("código no meio") << "Pizza" << "Grande" << "0" << QStringList{"10", "30"};
    // A quote typed in the filter is ordinary text and finds the code 2'1.
    QTest::newRow("aspa") << "Bebidas" << "Lata" << "'" << QStringList{"2'1"};
    QTest::newRow("sem resultado") << "Bebidas" << "Lata" << "x" << QStringList();
}

void TstPlCardapio::listaLocal()
{
    QFETCH(QString, tipo);
    QFETCH(QString, tamanho);
    QFETCH(QString, filtro);
    QFETCH(QStringList, codigos);
    // No answer is queued: the types and sizes used in the rows also exist in the service's lists,
    // so choosing them raises no question about inserting a new one.
    ModalDriver driver;
    auto t = abrir();
    auto *tipos = filho<QComboBox>(t.get(), "comboBox_tipolocal");
    auto *tamanhos = filho<QComboBox>(t.get(), "comboBox_tamlocal");
    QTableView *v = filho<QTableView>(t.get(), "tableView_cardapio");
    ativar(tamanhos, tamanho);
    tipos->setCurrentIndex(tipos->findText(tipo));
    filho<QLineEdit>(t.get(), "lineEdit_filtro")->setText(filtro);
    filho<QPushButton>(t.get(), "pushButton_filtrar")->click();
    QStringList lidos = coluna(v, 1);
    // Row order is not what this test checks, so it is evened out before comparing.
    lidos.sort();
    QCOMPARE(lidos, codigos);
    // Skips the hidden column 0. Columns 7 to 9 are hidden as well, which is why the weekday title
    // is checked separately at 10.
    QCOMPARE(titulos(v->model()).mid(1, 6),
             (QStringList{"Código", "Item", "Descrição", "Categoria", "Tamanho", "Preço\n(R$)"}));
    QCOMPARE(v->model()->headerData(10, Qt::Horizontal).toString(), QStringLiteral("Dia da Semana"));
    QCOMPARE(escondidas(v), (QList<int>{0, 7, 8, 9}));
    QVERIFY(v->isSortingEnabled());
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
}

void TstPlCardapio::escolhaDeGrupo()
{
    // The path holds group, type and size. A filter on its first entry leaves its part empty,
    // hence the two slashes at the end.
    m_servidor->rota("GET", "/itens/leritensmenu/5//", 200,
                     json({QJsonObject{{"id_precoitem", 301}, {"id", "10"}, {"nome_item", "Pizza Calabresa"}}}));
    auto t = abrir();
    QTableView *menus = filho<QTableView>(t.get(), "tableView_menu");
    QTableView *grupos = filho<QTableView>(t.get(), "tableView_opcionais");
    QTableView *itens = filho<QTableView>(t.get(), "tableView_plitens");
    // An online filter set before the click is reset by it.
    filho<QComboBox>(t.get(), "comboBox_tipoonline")->setCurrentIndex(1);
    // Emitting clicked() does not select anything, so the selection that the click on the other
    // table should clear has to be made by hand.
    grupos->selectionModel()->select(grupos->model()->index(0, 1), QItemSelectionModel::Select);
    // Taken after the filter change above, which sends a request of its own, so that the later
    // check sees a request made by the click.
    const int antes = m_servidor->pedidos().size();
    emit menus->clicked(menus->model()->index(0, 1));
    QCOMPARE(m_servidor->pedidos().last().caminho, QByteArray("/itens/leritensmenu/5//"));
    QVERIFY(m_servidor->pedidos().size() > antes);
    QCOMPARE(filho<QComboBox>(t.get(), "comboBox_tipoonline")->currentIndex(), 0);
    QVERIFY(!grupos->selectionModel()->hasSelection());
    QCOMPARE(t->grupo(), 5);
    // Origin 1 means the group came from the menu table, and 2, further down, from the complement
    // table.
    QCOMPARE(t->origem(), 1);
    QCOMPARE(coluna(itens, 3), QStringList{"Pizza Calabresa"});
    // These are id_precoitem, Dia Semana and the last four columns of the title list below.
    QCOMPARE(escondidas(itens), (QList<int>{0, 1, 7, 8, 9, 10}));
    QCOMPARE(titulos(itens->model()),
             (QStringList{"id_precoitem", "Dia Semana", "ID", "Item", "Máscara", "Tamanho", "Tipo",
                          "id_tamanho", "id_tipocardapio", "info_cardapio", "ativo"}));
    QCOMPARE(filho<QLabel>(t.get(), "label_Item")->text(), QStringLiteral("Pizzas"));
    // Menu 5 has mask 5 = 1 + 4, which matches A (1) and C (4) and leaves out B (2).
    QCOMPARE(filho<QLabel>(t.get(), "label_complMenu")->text(), QStringLiteral("A, C"));

    // A complement group (its mask given as text) keeps the menu's groups text.
    menus->selectionModel()->select(menus->model()->index(0, 1), QItemSelectionModel::Select);
    emit grupos->clicked(grupos->model()->index(1, 1));
    QCOMPARE(m_servidor->pedidos().last().caminho, QByteArray("/itens/leritensmenu/12//"));
    QVERIFY(!menus->selectionModel()->hasSelection());
    QCOMPARE(t->grupo(), 12);
    QCOMPARE(t->origem(), 2);
    QCOMPARE(filho<QLabel>(t.get(), "label_Item")->text(), QStringLiteral("B"));
    QCOMPARE(filho<QLabel>(t.get(), "label_complMenu")->text(), QStringLiteral("A, C"));

    // An id past six digits goes out whole.
    emit menus->clicked(menus->model()->index(1, 1));
    QCOMPARE(m_servidor->pedidos().last().caminho, QByteArray("/itens/leritensmenu/1000005//"));
    QCOMPARE(filho<QLabel>(t.get(), "label_complMenu")->text(), QStringLiteral("B"));
}

void TstPlCardapio::filtrosOnline()
{
    auto t = abrir();
    QTableView *menus = filho<QTableView>(t.get(), "tableView_menu");
    auto *tipos = filho<QComboBox>(t.get(), "comboBox_tipoonline");
    auto *tamanhos = filho<QComboBox>(t.get(), "comboBox_tamanhoonline");
    // No group chosen yet: group 0.
    tipos->setCurrentIndex(1);
    QCOMPARE(m_servidor->pedidos().last().caminho, QByteArray("/itens/leritensmenu/0/3/"));
    emit menus->clicked(menus->model()->index(0, 1));
    const int antes = caminhos("/itens/leritensmenu").size();
    // Entry 3 is Bebidas, id 1000006. The size is already on its first entry, so resetting it
    // changes nothing and a single request goes out.
    tipos->setCurrentIndex(3);
    QCOMPARE(caminhos("/itens/leritensmenu").mid(antes),
             QStringList{"GET /itens/leritensmenu/5/1000006/"});
    tamanhos->setCurrentIndex(2);
    QCOMPARE(m_servidor->pedidos().last().caminho, QByteArray("/itens/leritensmenu/5/1000006/8"));
    // A new type resets the size: the type's load, then the size's.
    const int depois = caminhos("/itens/leritensmenu").size();
    // The first request still carries size 8 because the type's load runs before the size is put
    // back. The reset then triggers a second load, so the last request is the one that fits what
    // the combos show.
    tipos->setCurrentIndex(1);
    QCOMPARE(caminhos("/itens/leritensmenu").mid(depois),
             (QStringList{"GET /itens/leritensmenu/5/3/8", "GET /itens/leritensmenu/5/3/"}));
    QCOMPARE(tamanhos->currentIndex(), 0);
}

void TstPlCardapio::referencia()
{
    // Each field feeds one thing checked below: the three names make up "item (size-type)", mask 5
    // gives A and C, and info_cardapio is text that has to come back as the number 7.
    m_servidor->rota("GET", "/itens/leritensmenu/5//", 200,
                     json({QJsonObject{{"id_precoitem", 1000001}, {"id", "10"},
                                       {"nome_item", "Pizza Calabresa"}, {"mask_cardapio", 5},
                                       {"nome", "Grande"}, {"tipocardapio", "Pizza"},
                                       {"info_cardapio", "7"}}}));
    auto t = abrir();
    QTableView *menus = filho<QTableView>(t.get(), "tableView_menu");
    QTableView *itens = filho<QTableView>(t.get(), "tableView_plitens");
    emit menus->clicked(menus->model()->index(0, 1));
    emit itens->doubleClicked(itens->model()->index(0, 3));
    auto *ref = filho<QLabel>(t.get(), "label_referencia");
    QCOMPARE(ref->text(), QStringLiteral("Pizza Calabresa (Grande-Pizza)"));
    QCOMPARE(ref->styleSheet(), QStringLiteral("QLabel{ background-color: green }"));
    QCOMPARE(filho<QLabel>(t.get(), "label_complItem")->text(), QStringLiteral("A, C"));
    QCOMPARE(t->itemRef(), 1000001);
    QCOMPARE(t->mascaraRef(), 5);
    QCOMPARE(t->infoRef(), 7);

    // Loading another group keeps it; picking an online entry empties it.
    emit menus->clicked(menus->model()->index(1, 1));
    QCOMPARE(t->itemRef(), 1000001);
    auto *tamanhos = filho<QComboBox>(t.get(), "comboBox_tamanhoonline");
    // Picks the entry that is already current. The index does not change, so it is the act of
    // picking that empties the reference.
    ativar(tamanhos, tamanhos->currentText());
    QCOMPARE(ref->text(), QStringLiteral("Selecione item para referência de complementos!!!!"));
    QCOMPARE(ref->styleSheet(), QStringLiteral("QLabel{ background-color: yellow }"));
    QCOMPARE(filho<QLabel>(t.get(), "label_complItem")->text(), QString());
    QCOMPARE(t->itemRef(), -1);
    QCOMPARE(t->mascaraRef(), 0);
    // Emptying the reference resets the item to -1 and the mask to 0 but leaves this value as it
    // was.
    QCOMPARE(t->infoRef(), 7);
    emit itens->doubleClicked(itens->model()->index(0, 3));
    ativar(filho<QComboBox>(t.get(), "comboBox_tipoonline"), QStringLiteral("Tipos"));
    QCOMPARE(t->itemRef(), -1);
}

// The complements carry masks A = 1, B = 2 and C = 4. So 5 gives A and C, 7 gives the three of
// them, and 8 matches none and yields an empty text. Row 2 relies on B, whose mask arrives as
// text.
void TstPlCardapio::adicionaisPermitidos_data()
{
    QTest::addColumn<int>("mascara");
    QTest::addColumn<QString>("nomes");
    QTest::newRow("nenhum") << 0 << "";
    QTest::newRow("primeiro e terceiro") << 5 << "A, C";
    QTest::newRow("máscara em texto") << 2 << "B";
    QTest::newRow("todos") << 7 << "A, B, C";
    QTest::newRow("bit sem grupo") << 8 << "";
}

// Calls the method directly, but still opens the screen, because complementos() is filled from the
// service while opening.
void TstPlCardapio::adicionaisPermitidos()
{
    QFETCH(int, mascara);
    QFETCH(QString, nomes);
    auto t = abrir();
    QCOMPARE(t->adicionaisPermitidos(mascara, t->complementos()), nomes);
}

// The class is declared in this source file, so its moc output has to be included below for the
// program to link.
QTEST_MAIN(TstPlCardapio)
#include "tst_plcardapio.moc"
