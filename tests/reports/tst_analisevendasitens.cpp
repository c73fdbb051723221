// The sales analysis's lists: items sold with their ABC curve, withdrawals,
// table changes, unsold items and the last twelve months; and its two CSV
// files.

#include "core/globais.h"
#include "core/relogio.h"
#include "reports/analisevendas.h"
#include "reports/curvaabc.h"
#include "reports/gravacaocsv.h"
#include "support/dialogosteste.h"
#include "support/escolharoteiro.h"
#include "support/filho.h"
#include "support/modaldriver.h"
#include "support/relatoriosteste.h"
#include "support/testdatabase.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QSqlQueryModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <QTest>

#include <memory>

namespace {

// Every test starts with the clock fixed at noon of this day, so a screen opened without touching
// the dates covers 10/03/26 to 10/03/26 and file names end in 1003_1003.
const QDate kDia(2026, 3, 10);

// The using-declarations re-export inherited members as public, so the tests can read the models
// and the report text straight from the screen; the constructors are inherited unchanged.
class Tela : public AnaliseVendas
{
public:
    using AnaliseVendas::AnaliseVendas;
    using AnaliseVendas::modelAlteracoes;
    using AnaliseVendas::modelNaoVendidos;
    using AnaliseVendas::modelUltimoAno;
    using AnaliseVendas::textoRelatorio;
};

// QDateTime built from a date and a time is in local time, so the stamp falls on the intended
// calendar day wherever the tests run.
qint64 segundos(const QDate &dia, const QTime &hora)
{
    return QDateTime(dia, hora).toSecsSinceEpoch();
}

// A file that cannot be opened yields a marker text instead of an empty string, so a comparison
// shows that the file is absent rather than empty. It is opened without text mode, so line endings
// are compared exactly as written.
QString lerArquivo(const QString &caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("<sem arquivo>");
    return QString::fromUtf8(f.readAll());
}

// Takes any item model and returns the first column in row order, which lets naoVendidos search
// both lists by item name.
QStringList colunaZero(const QAbstractItemModel *m)
{
    QStringList textos;
    for (int i = 0; i < m->rowCount(); ++i)
        textos << m->index(i, 0).data().toString();
    return textos;
}

// The cell in column 0 must exist, since item() returns null for an empty one. A colour other than
// the three known ones comes back as its hex name, so a failed comparison shows what was painted.
QString cor(QTableWidget *t, int linha)
{
    const QColor c = t->item(linha, 0)->background().color();
    if (c == QColor(0, 255, 0))
        return QStringLiteral("verde");
    if (c == QColor(255, 255, 0))
        return QStringLiteral("amarelo");
    if (c == QColor(255, 0, 0))
        return QStringLiteral("vermelho");
    return c.name();
}

} // namespace

// QTest runs initTestCase once, then init and cleanup around each test and each data row. The
// catalogue is therefore shared by the whole run, while sales, payments, withdrawals and changes
// start empty each time.
class TstAnaliseVendasItens : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void classes_data();
    void classes();
    void nomeDoArquivo_data();
    void nomeDoArquivo();
    void curvaNaTela();
    void itemUnico();
    void periodoSemVendas();
    void categoria();
    void naoVendidosEUltimoAno();
    void naoVendidos_data();
    void naoVendidos();
    void alteracoes();
    void retiradas();
    void csvItens();
    void csvItensFalhas();
    void csvNomeComSeparador();
    void somenteVendidos_data();
    void somenteVendidos();
    void csvDiario_data();
    void csvDiario();
    void csvNaoGravado();

private:
    // The caller owns the screen. It has to store its rows first, because the tests read the
    // tables without asking for a refresh.
    std::unique_ptr<Tela> abrir();
    // The default status 16 is the one the data rows of somenteVendidos call FINALIZADO, a sale
    // that counts.
    void vender(const QList<double> &valores, const QDate &dia, int status = 16);

    // Created in initTestCase and kept until the fixture is destroyed, so it outlives the screens,
    // which are locals of the tests.
    std::unique_ptr<TestDatabase> m_db;
};

// Builds the catalogue that the other tests rely on by number. Item, price and menu entry share
// the same id, so vender can sell item n through id_cardapio n, and the consumption log row can
// name item 1 by id_preco 1.
void TstAnaliseVendasItens::initTestCase()
{
    m_db.reset(new TestDatabase);
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
    // Ten pizzas (G), an extra of the pizza category, a drink and an ingredient.
    QStringList sql{
        "delete from usuario",
        "insert into usuario (id_usuario, username, nome, tipo, ativo) values "
        "(1,'ana','Ana Caixa',4,1),(2,'joana','Joana Caixa',4,1)",
        "delete from tipo", "insert into tipo (id_tipo, tipo) values (1,'Pizza'),(2,'Bebida')",
        "delete from tamanho", "insert into tamanho (id_tamanho, tamanho) values (1,'G')",
        "delete from menu",
        "insert into menu (id_menu, itemmenu, tipomenu) values (1,'Pizzas',1),(2,'Bordas',2),"
        "(3,'Bebidas',1),(4,'Ingredientes',8)",
        "delete from item", "delete from preco", "delete from cardapio"};
    for (int i = 1; i <= 13; ++i) {
        // Item 12 is the only one of type Bebida, so choosing the category Pizza must drop it.
        const int tipo = i == 12 ? 2 : 1;
        // Item 11 goes to a section with tipomenu 2 (extras), item 12 to a main section and item
        // 13 to the section with tipomenu 8 (ingredients); items 1 to 10 share the Pizzas section.
        const int menu = i == 11 ? 2 : i == 12 ? 3 : i == 13 ? 4 : 1;
        // Names are padded to two digits, as in "Item 01". Each price is ten times the id, so item
        // 13 costs 130 and item 12 costs 120, which fixes the order of the unsold list.
        sql << QStringLiteral("insert into item (id_item, id_tipo, item_nome) values (%1,%2,'Item %3')")
                   .arg(i).arg(tipo).arg(i, 2, 10, QLatin1Char('0'))
            << QStringLiteral("insert into preco (id_preco, id_item, id_tamanho, preco) values (%1,%1,1,%2)")
                   .arg(i).arg(i * 10)
            << QStringLiteral("insert into cardapio (id_cardapio, id_menu, id_preco) values (%1,%2,%1)")
                   .arg(i).arg(menu);
    }
    QVERIFY(m_db->exec(sql));
}

// Empties only the tables that hold movements; the catalogue and users from initTestCase stay. A
// test that changes an item has to put it back itself.
void TstAnaliseVendasItens::init()
{
    QVERIFY(m_db->exec(QStringList{"delete from pedido", "delete from pedido_detalhe",
                                   "delete from relatorio_itens", "delete from alteracao",
                                   "delete from retirada", "delete from formapagto"}));
    gTipoLoja = 0;
    // The period on opening and the twelve-month window both follow this clock, so it must be
    // fixed before a screen is built. Tests that need a whole month fix it again before calling
    // abrir.
    Relogio::fixar(QDateTime(kDia, QTime(12, 0, 0)));
}

// Runs after a failed test as well, so neither the fixed clock nor the store type set by csvDiario
// leaks into the next one.
void TstAnaliseVendasItens::cleanup()
{
    Relogio::liberar();
    gTipoLoja = 0;
}

// Opens the screen with a ModalDriver that has no answers scripted, then shows it and waits until
// the window is exposed. The driver ends with this function, so each test creates its own for the
// boxes it expects.
std::unique_ptr<Tela> TstAnaliseVendasItens::abrir()
{
    ModalDriver driver;
    std::unique_ptr<Tela> t(new Tela(nullptr));
    // QVERIFY2 leaves its function with a bare return, which does not compile where a value is
    // returned; the lambda gives it a void function. A failure is recorded, but abrir still goes
    // on and returns the screen.
    [&] { QVERIFY2(driver.ok(), qPrintable(driver.relatorio())); }();
    t->show();
    [&] { QVERIFY(QTest::qWaitForWindowExposed(t.get())); }();
    return t;
}

// One order of the day with a line of item i+1 worth each value.
void TstAnaliseVendasItens::vender(const QList<double> &valores, const QDate &dia, int status)
{
    // The counter is static and is not reset by init, so ids keep rising over the whole run. The
    // latest sale always has the highest id_pedido, which somenteVendidos uses to find it.
    static int pedido = 0;
    ++pedido;
    const qint64 h = segundos(dia, QTime(12, 0));
    // The order total is stored as 0 and no payment is written, so the turnover the tests expect
    // can only come from the values of the lines.
    QStringList sql{QStringLiteral("insert into pedido (id_pedido, total, status, horario) values (%1,0,%2,%3)")
                        .arg(pedido).arg(status).arg(h)};
    // The position in the list picks the item: {0, 60} writes a line of item 1 worth 0 and a line
    // of item 2 worth 60. A zero still writes a line, but the expected lists do not count it as a
    // sale.
    for (int i = 0; i < valores.size(); ++i) {
        // Placeholder %4 is used twice, so unit price and line value are equal; quantity and
        // fraction are both 1, which makes qtde/fracao equal to 1 per line.
        sql << QStringLiteral("insert into pedido_detalhe (id_pedido, id_cardapio, hora, qtde, preco, "
                              "fracao, valorItem) values (%1,%2,%3,1,%4,1,%4)")
                   .arg(pedido).arg(i + 1).arg(h).arg(valores.at(i));
    }
    QVERIFY(m_db->exec(sql));
}

// The rows pin down the limits of the curve. A runs while the accumulated share stays below 80,
// and the first item is A whatever its share; B runs while the shares after A add up to less than
// 15; the rest is C.
void TstAnaliseVendasItens::classes_data()
{
    QTest::addColumn<QVector<double>>("valores");
    QTest::addColumn<QString>("classes");
    // Accumulated shares are 50 and 75, both A. The 10 opens B, and the 8 would take B to 18, so
    // it and the smaller ones after it are C.
    QTest::newRow("curva do exemplo") << QVector<double>{50, 25, 10, 8, 4, 2, 1} << "AABCCCC";
    QTest::newRow("um item só") << QVector<double>{7} << "A";
    // The first item passes 80 on its own and is still A; after it, 3 and 3 + 2 = 5 stay below 15,
    // so both are B.
    QTest::newRow("primeiro com 95%") << QVector<double>{95, 3, 2} << "ABB";
    // 40 + 40 reaches exactly 80, so the second item misses A; its 40 is also beyond the 15 of B.
    // The tens after it do not return to B.
    QTest::newRow("exatamente 80 não é A") << QVector<double>{40, 40, 10, 10} << "ACCC";
    // 40 + 39 = 79 is still A. Then 11 is below 15 and is B, while 11 + 10 = 21 is past it and is
    // C.
    QTest::newRow("abaixo de 80 é A") << QVector<double>{40, 39, 11, 10} << "AABC";
    // The 20 takes the total to 90, out of A, and is alone more than 15, so no item is B at all.
    QTest::newRow("segundo atravessa A com 15 ou mais") << QVector<double>{70, 20, 10} << "ACC";
    // With nothing sold for money there is no share to compute, and even the first item is C.
    QTest::newRow("total zero") << QVector<double>{0, 0} << "CC";
    QTest::newRow("nenhum") << QVector<double>{} << "";
}

// Joins the letters of all rows, so one comparison covers both the classes and the number of rows.
void TstAnaliseVendasItens::classes()
{
    QFETCH(QVector<double>, valores);
    QFETCH(QString, classes);
    const QVector<LinhaAbc> curva = curvaAbc(valores);
    QString obtidas;
    for (const LinhaAbc &l : curva) {
        obtidas += l.classe;
        // A zero total would turn a plain division into NaN; the share has to stay a finite number
        // because it is printed.
        QVERIFY(qIsFinite(l.percentual));
    }
    QCOMPARE(obtidas, classes);
}

// Slashes, backslashes, colons and control characters each become one underscore, and so does a
// pair of dots; spaces and accents are kept. "../../etc" gives four underscores, two for the pairs
// of dots and two for the slashes.
void TstAnaliseVendasItens::nomeDoArquivo_data()
{
    QTest::addColumn<QString>("categoria");
    QTest::addColumn<QString>("parte");
    QTest::newRow("comum") << "Pizzas Doces" << "Pizzas Doces";
    QTest::newRow("acentos") << "Bebidas Lácteas" << "Bebidas Lácteas";
    QTest::newRow("barras") << "a/b\\c" << "a_b_c";
    QTest::newRow("subida") << "../../etc" << "____etc";
    QTest::newRow("dois pontos e controle") << QString("x:y\tz\n") << "x_y_z_";
}

void TstAnaliseVendasItens::nomeDoArquivo()
{
    QFETCH(QString, categoria);
    QFETCH(QString, parte);
    QCOMPARE(GravacaoCsv::parteDoNome(categoria), parte);
}

// Items worth 50, 25, 10, 8, 4, 2 and 1: colours, class labels and the text.
void TstAnaliseVendasItens::curvaNaTela()
{
    // The values add up to 100, so each one is also its own percentage and the expected cells can
    // be read straight from the list.
    vender({50, 25, 10, 8, 4, 2, 1}, kDia);
    auto t = abrir();
    auto *tabela = filho<QTableWidget>(t.get(), "tableWidget_itensvendidos");
    QCOMPARE(tabela->rowCount(), 7);
    QCOMPARE(tabela->columnCount(), 7);
    QStringList cores;
    for (int i = 0; i < 7; ++i)
        cores << cor(tabela, i);
    // Green is A, yellow is B and red is C, in the order AABCCCC that classes expects for the same
    // values.
    QCOMPARE(cores, (QStringList{"verde", "verde", "amarelo", "vermelho", "vermelho", "vermelho",
                                 "vermelho"}));
    QCOMPARE(tabela->item(0, 4)->text(), QStringLiteral("50.00"));
    QCOMPARE(tabela->item(2, 5)->text(), QStringLiteral("10.00"));
    // The quantity as the database gives it.
    QCOMPARE(tabela->item(0, 3)->text(),
             m_db->valor("select sum(qtde/fracao) from pedido_detalhe where id_cardapio=1").toString());
    QCOMPARE(tabela->item(3, 6)->text(), QStringLiteral("C"));
    // The class stays in the table as a hidden column: the user sees only the colour, while code
    // can read the letter.
    QVERIFY(tabela->isColumnHidden(6));
    QCOMPARE(tabela->horizontalHeaderItem(4)->text(), QStringLiteral("Valor(R$)"));
    // The percentage in each label is the fixed target of the class, not the share reached; the
    // counts 2, 1 and 4 add up to the seven rows.
    QCOMPARE(textoDe(t.get(), "label_curvaA"), QStringLiteral("80%->2 itens"));
    QCOMPARE(textoDe(t.get(), "label_curvaB"), QStringLiteral("15%->1 itens"));
    QCOMPARE(textoDe(t.get(), "label_curvaC"), QStringLiteral("5%->4 itens"));
    // Class A totals 50 + 25 = 75 and class C totals 8 + 4 + 2 + 1 = 15. Amounts are right-aligned
    // in ten characters, hence the run of spaces.
    QCOMPARE(textoDe(t.get(), "label_totalA"), QStringLiteral("R$     75.00"));
    QCOMPARE(textoDe(t.get(), "label_totalC"), QStringLiteral("R$     15.00"));
    // Only the beginning is compared, up to the first item's name, because the quantity that
    // follows has the database's own format.
    QVERIFY(t->textoRelatorio.startsWith(QStringLiteral("Relatório de itens vendidos no período\n"
                                                        "De 10/03/26 a 10/03/26\n"
                                                        "Faturamento: R$100.00\n\n"
                                                        "Item;Nome;Qtde;Total(R$);%\n"
                                                        "1;Item 01;")));
}

void TstAnaliseVendasItens::itemUnico()
{
    // One item makes 100% of the turnover, past the 80 of class A, and must still be A, as in the
    // matching row of classes_data.
    vender({12.5}, kDia);
    auto t = abrir();
    auto *tabela = filho<QTableWidget>(t.get(), "tableWidget_itensvendidos");
    QCOMPARE(tabela->rowCount(), 1);
    QCOMPARE(cor(tabela, 0), QStringLiteral("verde"));
    QCOMPARE(tabela->item(0, 6)->text(), QStringLiteral("A"));
    QCOMPARE(textoDe(t.get(), "label_curvaA"), QStringLiteral("80%->1 itens"));
}

// A period without sales empties the table and zeroes the labels.
void TstAnaliseVendasItens::periodoSemVendas()
{
    vender({50, 25, 10}, kDia);
    auto t = abrir();
    // The start moves to the day after the only sale. On opening the table had rows and class A
    // was not empty, so the zeros below prove that the old figures are overwritten.
    QVERIFY(escolherDataNoBotao(t.get(), "pushButton_dataInicial", kDia.addDays(1)));
    auto *tabela = filho<QTableWidget>(t.get(), "tableWidget_itensvendidos");
    QCOMPARE(tabela->rowCount(), 0);
    QCOMPARE(textoDe(t.get(), "label_curvaA"), QStringLiteral("80%->0 itens"));
    QCOMPARE(textoDe(t.get(), "label_curvaB"), QStringLiteral("15%->0 itens"));
    QCOMPARE(textoDe(t.get(), "label_curvaC"), QStringLiteral("5%->0 itens"));
    for (const char *nome : {"label_totalA", "label_totalB", "label_totalC"})
        QCOMPARE(textoDe(t.get(), nome), QStringLiteral("R$      0.00"));
}

// "Tipos" lists main items only; a category lists its extras too.
void TstAnaliseVendasItens::categoria()
{
    // Items 1, 2, 11 and 12 get values; the zeros only fill the positions between them. Item 11 is
    // the extra of type Pizza and item 12 the drink.
    vender({30, 20, 0, 0, 0, 0, 0, 0, 0, 0, 5, 4}, kDia);
    auto t = abrir();
    auto *tabela = filho<QTableWidget>(t.get(), "tableWidget_itensvendidos");
    QStringList nomes;
    for (int i = 0; i < tabela->rowCount(); ++i)
        nomes << tabela->item(i, 0)->text();
    QVERIFY(nomes.contains("Item 12"));
    QVERIFY(!nomes.contains("Item 11"));

    // Choosing the category refills the table by itself, so the names are collected again without
    // pressing any button.
    escolherDado(filho<QComboBox>(t.get(), "comboBox_tipo"), QStringLiteral("Pizza"));
    nomes.clear();
    for (int i = 0; i < tabela->rowCount(); ++i)
        nomes << tabela->item(i, 0)->text();
    QVERIFY(nomes.contains("Item 11"));
    QVERIFY(!nomes.contains("Item 12"));
}

// Unsold entries (none of the ingredient section, none in the consumption
// log) and the last twelve months, neither following the period; both sort
// by a header click.
void TstAnaliseVendasItens::naoVendidosEUltimoAno()
{
    // Item 1 sells 50 today and 50 eleven months ago, item 2 sells 25 today; the 99 from thirteen
    // months ago lies outside the window.
    vender({50, 25}, kDia);
    vender({50}, kDia.addMonths(-11));
    vender({99}, kDia.addMonths(-13));
    auto t = abrir();
    clicarAba(t.get(), "tabWidget", 4);
    QSqlQueryModel *nao = t->modelNaoVendidos;
    // Twelve entries besides the ingredient, less the two sold; dearest first.
    QCOMPARE(nao->rowCount(), 10);
    // Item 12 costs 120. Item 13 costs 130 and would come first if the ingredient section were not
    // left out.
    QCOMPARE(nao->index(0, 0).data().toString(), QStringLiteral("Item 12"));
    QCOMPARE(nao->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Preço (R$)"));

    QSqlQueryModel *ano = t->modelUltimoAno;
    QCOMPARE(ano->rowCount(), 2);
    QCOMPARE(ano->index(0, 0).data().toString(), QStringLiteral("Item 01"));
    // 50 + 50 from the two sales inside the window; the older sale would have made it 199.
    QCOMPARE(ano->index(0, 3).data().toDouble(), 100.0);
    QCOMPARE(ano->index(1, 0).data().toString(), QStringLiteral("Item 02"));

    auto *vista = filho<QTableView>(t.get(), "tableView_ultimoAno");
    QVERIFY(vista->isSortingEnabled());
    vista->sortByColumn(3, Qt::AscendingOrder);
    // QSqlQueryModel does not sort by itself, so the order is read from the model the view shows
    // and not from modelUltimoAno. Ascending by value puts item 2, with 25, before item 1, with
    // 100.
    QCOMPARE(vista->model()->index(0, 0).data().toString(), QStringLiteral("Item 02"));
    QVERIFY(filho<QTableView>(t.get(), "tableView_naoVendidos")->isSortingEnabled());

    // Another period: the same lists.
    clicarAba(t.get(), "tabWidget", 0);
    QVERIFY(escolherDataNoBotao(t.get(), "pushButton_dataInicial", kDia.addDays(-40)));
    clicarAba(t.get(), "tabWidget", 4);
    // Both models are read again through the screen, so the check holds even if a refresh replaced
    // the objects.
    QCOMPARE(t->modelUltimoAno->rowCount(), 2);
    QCOMPARE(t->modelNaoVendidos->rowCount(), 10);
}

// Status, age and line value decide whether item 1 was sold. The noRegistro column adds a row to
// the consumption log, which must make no difference: it is set both on rows expected as sold and
// on rows expected as unsold.
void TstAnaliseVendasItens::naoVendidos_data()
{
    QTest::addColumn<int>("status");   // 0: no order
    QTest::addColumn<int>("meses");    // before today
    QTest::addColumn<double>("preco");
    QTest::addColumn<bool>("noRegistro");   // the consumption log holds the line
    QTest::addColumn<bool>("vendido");
    QTest::newRow("vendido hoje") << 16 << 0 << 30.0 << false << true;
    QTest::newRow("hoje, ainda na cozinha") << 2 << 0 << 30.0 << false << true;
    // Counted from 10 March 2026, eleven months back is 10 April 2025, inside the window; the
    // thirteen of the next row give 10 February 2025, outside it.
    QTest::newRow("há 11 meses") << 16 << 11 << 30.0 << true << true;
    QTest::newRow("há 13 meses") << 16 << 13 << 30.0 << true << false;
    QTest::newRow("só em pedido cancelado") << 32 << 0 << 30.0 << true << false;
    QTest::newRow("cancelado pelo iFood") << 32384 << 0 << 30.0 << true << false;
    QTest::newRow("aguardando aceite") << 128 << 0 << 30.0 << false << false;
    // An accepted order whose only line is worth 0 does not make the item sold.
    QTest::newRow("linha sem preço") << 16 << 0 << 0.0 << false << false;
    QTest::newRow("só no registro de consumo") << 0 << 0 << 30.0 << true << false;
}

// An item is in exactly one of the two lists of the tab: sold in the twelve
// months, or not sold in them.
void TstAnaliseVendasItens::naoVendidos()
{
    QFETCH(int, status);
    QFETCH(int, meses);
    QFETCH(double, preco);
    QFETCH(bool, noRegistro);
    QFETCH(bool, vendido);
    // Status 0 means that no order is written at all, which leaves the log entry as the only trace
    // of the item.
    if (status)
        vender({preco}, kDia.addMonths(-meses), status);
    if (noRegistro)
        QVERIFY(m_db->exec(QStringLiteral("insert into relatorio_itens (horaitem, id_preco, qtde, preco)"
                                          " values (%1,1,1,%2)")
                               .arg(segundos(kDia.addMonths(-meses), QTime(12, 0)))
                               .arg(preco)));
    auto t = abrir();
    clicarAba(t.get(), "tabWidget", 4);
    const QStringList nao = colunaZero(t->modelNaoVendidos);
    QCOMPARE(nao.contains(QStringLiteral("Item 01")), !vendido);
    QCOMPARE(colunaZero(t->modelUltimoAno).contains(QStringLiteral("Item 01")), vendido);
    // Twelve entries can be listed, the thirteen items less the ingredient; selling item 1 leaves
    // eleven.
    QCOMPARE(nao.size(), vendido ? 11 : 12);
}

// Changes at the first and last second of the period are listed; a cashier
// narrows the list to that login name.
void TstAnaliseVendasItens::alteracoes()
{
    const QString d = kDia.toString("yyyy-MM-dd");
    // The times are stored as text, unlike the seconds used by orders and withdrawals. The third
    // change is at midnight of the next day, one second after the period, so two rows remain.
    QVERIFY(m_db->exec(QStringLiteral(
        "insert into alteracao (userCaixa, userEntrada, quantOrg, quantFinal, saldo, idPreco, item, "
        "precoUnit, valorAlt, dataHora) values ('ana','gar',2,1,-1,1,'Item 01',10,-10,'%1 00:00:00'),"
        "('joana','gar',1,3,2,2,'Item 02',20,40,'%1 23:59:59'),"
        "('ana','gar',1,0,-1,2,'Item 02',20,-20,'%2 00:00:00')")
                           .arg(d, kDia.addDays(1).toString("yyyy-MM-dd"))));
    auto t = abrir();
    clicarAba(t.get(), "tabWidget", 5);
    QCOMPARE(t->modelAlteracoes->rowCount(), 2);
    QCOMPARE(t->modelAlteracoes->index(1, 8).data().toString(), QStringLiteral("40.00"));
    QCOMPARE(t->modelAlteracoes->headerData(7, Qt::Horizontal).toString(), QStringLiteral("Preço (R$)"));
    // The list offers login names, not full names. Of the two changes by ana only the first is
    // inside the period, so one row is left.
    escolherDado(filho<QComboBox>(t.get(), "comboBox_mesas"), QStringLiteral("ana"));
    QCOMPARE(t->modelAlteracoes->rowCount(), 1);
    QCOMPARE(t->modelAlteracoes->index(0, 2).data().toString(), QStringLiteral("ana"));
}

void TstAnaliseVendasItens::retiradas()
{
    QVERIFY(m_db->exec(QStringLiteral("insert into retirada (id_user, valor, data, modo, descricao) "
                                      "values (1,25.5,%1,0,'troco')")
                           .arg(segundos(kDia, QTime(9, 30)))));
    auto t = abrir();
    clicarAba(t.get(), "tabWidget", 0);
    auto *v = filho<QTableView>(t.get(), "tableView_retiradas");
    QCOMPARE(v->model()->rowCount(), 1);
    QCOMPARE(v->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Data"));
    QCOMPARE(v->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Valor (R$)"));
    QCOMPARE(v->model()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Descrição"));
    // The withdrawal stores only the user's id; the list shows the full name that belongs to it,
    // not the login.
    QCOMPARE(v->model()->index(0, 1).data().toString(), QStringLiteral("Ana Caixa"));
    // The date and the amount are turned into text by column delegates, so the test asks these for
    // the text and not the model. A failed cast gives null, which is checked before use.
    auto *data = qobject_cast<QStyledItemDelegate *>(v->itemDelegateForColumn(0));
    auto *valor = qobject_cast<QStyledItemDelegate *>(v->itemDelegateForColumn(2));
    QVERIFY(data && valor);
    QCOMPARE(data->displayText(v->model()->index(0, 0).data(), QLocale()),
             QStringLiteral("10/03/26 09:30"));
    QCOMPARE(valor->displayText(v->model()->index(0, 2).data(), QLocale()).trimmed(),
             QStringLiteral("25.50"));
}

// The items file: name from the category and period, title block, a header
// as wide as the rows.
void TstAnaliseVendasItens::csvItens()
{
    vender({50, 25}, QDate(2026, 3, 1));
    // The clock is moved before the screen opens so that the period ends on 31 March; only the
    // start is then chosen by hand.
    Relogio::fixar(QDateTime(QDate(2026, 3, 31), QTime(12, 0)));
    auto t = abrir();
    QVERIFY(escolherDataNoBotao(t.get(), "pushButton_dataInicial", QDate(2026, 3, 1)));
    escolherDado(filho<QComboBox>(t.get(), "comboBox_tipo"), QStringLiteral("Pizza"));
    QTemporaryDir pasta;
    // One folder for each of the two exports below, in the order in which they ask; the two OK
    // answers close the two success boxes.
    EscolhaRoteiro roteiro({pasta.path(), pasta.path()});
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    driver.responder(QMessageBox::Ok);
    filho<QPushButton>(t.get(), "pushButton_csvitens")->click();
    // With entry 0 of the list no category goes into the name, which leaves two underscores in a
    // row: itensvendidos__0103_3103.csv.
    escolherItem(filho<QComboBox>(t.get(), "comboBox_tipo"), 0);
    filho<QPushButton>(t.get(), "pushButton_csvitens")->click();
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.textos(), (QStringList{"Arquivo gravado com sucesso!", "Arquivo gravado com sucesso!"}));
    QCOMPARE(driver.titulos().first(), QStringLiteral("Gravar CSV"));
    QCOMPARE(roteiro.titulos().first(), QStringLiteral("Procurando diretório para gravar itensvendidos.csv"));

    const QString qtde =
        m_db->valor("select sum(qtde/fracao) from pedido_detalhe where id_cardapio=1").toString();
    // The file has the columns Tipo and Tamanho, which the text in textoRelatorio lacks. The
    // shares are 50/75 = 66.67 and 25/75 = 33.33. Both items are pizzas, so the two exports have
    // the same content.
    const QString esperado =
        QStringLiteral("Relatório de itens vendidos no período\nDe 01/03/26 a 31/03/26\n"
                       "Faturamento: R$75.00\n\nItem;Nome;Tipo;Tamanho;Qtde;Total(R$);%\n")
        + "1;Item 01;Pizza;G;" + qtde + ";50.00;66.67\n"
        + "2;Item 02;Pizza;G;" + qtde + ";25.00;33.33\n";
    QCOMPARE(lerArquivo(pasta.filePath("itensvendidos_Pizza_0103_3103.csv")), esperado);
    QCOMPARE(lerArquivo(pasta.filePath("itensvendidos__0103_3103.csv")), esperado);
}

// No folder: nothing; a missing folder: the permission box; a category
// with path characters stays inside the folder; an empty list: the title block.
void TstAnaliseVendasItens::csvItensFalhas()
{
    // The category is stored before the screen opens so that its list can offer it. The init step
    // does not empty tipo, so the row outlives this test; the tests after it choose no category.
    QVERIFY(m_db->exec("insert into tipo (id_tipo, tipo) values (9, '../x/..')"));
    auto t = abrir();
    QTemporaryDir pasta;
    {
        // An empty path stands for a cancelled folder dialog: it is asked for once, and then no
        // box may appear.
        EscolhaRoteiro roteiro({QString()});
        ModalDriver driver;
        filho<QPushButton>(t.get(), "pushButton_csvitens")->click();
        QVERIFY(driver.ok());
        QVERIFY(driver.registros().isEmpty());
        QCOMPARE(roteiro.titulos().size(), 1);
    }
    {
        EscolhaRoteiro roteiro({pasta.filePath("nao/existe")});
        ModalDriver driver;
        driver.responder(QMessageBox::Ok);
        filho<QPushButton>(t.get(), "pushButton_csvitens")->click();
        QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
        QCOMPARE(driver.textos(), QStringList{"Você não tem permissão de escrita nessa pasta!"});
    }
    {
        // The export goes to a subfolder, so a name that climbed one level would leave its file in
        // pasta, where the list of files must stay empty.
        const QString dentro = pasta.filePath("dentro");
        QVERIFY(QDir().mkpath(dentro));
        escolherDado(filho<QComboBox>(t.get(), "comboBox_tipo"), QStringLiteral("../x/.."));
        EscolhaRoteiro roteiro({dentro});
        ModalDriver driver;
        driver.responder(QMessageBox::Ok);
        filho<QPushButton>(t.get(), "pushButton_csvitens")->click();
        QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
        // The category "../x/.." becomes "__x__", and the separators on either side make three
        // underscores before and after the x.
        QCOMPARE(QDir(dentro).entryList(QDir::Files),
                 QStringList{"itensvendidos___x___1003_1003.csv"});
        QCOMPARE(QDir(pasta.path()).entryList(QDir::Files), QStringList());
        QCOMPARE(lerArquivo(QDir(dentro).filePath("itensvendidos___x___1003_1003.csv")),
                 QStringLiteral("Relatório de itens vendidos no período\nDe 10/03/26 a 10/03/26\n"
                                "Faturamento: R$0.00\n\nItem;Nome;Tipo;Tamanho;Qtde;Total(R$);%\n"));
    }
}

// A name with the separator and quotes stays one cell: every row of the file
// is as wide as its header.
void TstAnaliseVendasItens::csvNomeComSeparador()
{
    QVERIFY(m_db->exec("update item set item_nome='Pizza \"Especial\"; grande' where id_item=1"));
    // The guard restores the shared catalogue even when a check below leaves the test early. It is
    // declared before the screen, so it runs after the screen is destroyed.
    const auto voltar = qScopeGuard([this] {
        QVERIFY(m_db->exec("update item set item_nome='Item 01' where id_item=1"));
    });
    vender({50, 25}, kDia);
    auto t = abrir();
    QTemporaryDir pasta;
    EscolhaRoteiro roteiro({pasta.path()});
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    filho<QPushButton>(t.get(), "pushButton_csvitens")->click();
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    const QStringList linhas = lerArquivo(pasta.filePath("itensvendidos__1003_1003.csv")).split('\n');
    QCOMPARE(linhas.at(4), QStringLiteral("Item;Nome;Tipo;Tamanho;Qtde;Total(R$);%"));
    // The cell is wrapped in quotes and each quote inside it is doubled, so the semicolon in the
    // name does not open a new column. The quantity is skipped because its format comes from the
    // database.
    QVERIFY2(linhas.at(5).startsWith(QStringLiteral("1;\"Pizza \"\"Especial\"\"; grande\";Pizza;G;")),
             qPrintable(linhas.at(5)));
    QVERIFY2(linhas.at(5).endsWith(QStringLiteral(";50.00;66.67")), qPrintable(linhas.at(5)));
    QVERIFY2(linhas.at(6).startsWith(QStringLiteral("2;Item 02;Pizza;G;")), qPrintable(linhas.at(6)));
}

// What counts as sold: cancelled orders (by the store or a marketplace) and
// orders still waiting to be accepted stay out of the items, the ABC curve,
// its file and the twelve months, as their payments are out of the billing.
// A sale on the customer's account counts on its own day, paid or not.
void TstAnaliseVendasItens::somenteVendidos_data()
{
    // The conta column tells whether the second order counts. Finished, new, dispatched and
    // scheduled orders do; cancelled ones and those waiting for acceptance do not.
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("pagamento");
    QTest::addColumn<bool>("conta");
    QTest::newRow("FINALIZADO") << 16 << 1 << true;
    QTest::newRow("ENTRADA") << 1 << 1 << true;
    QTest::newRow("SAIU PARA ENTREGA") << 8 << 1 << true;
    QTest::newRow("AGENDAMENTO") << 1024 << 1 << true;
    QTest::newRow("na conta do cliente, sem pagamento") << 16 << 64 << true;
    QTest::newRow("CANCELADO") << 32 << 1 << false;
    QTest::newRow("CANC IFOOD") << 32384 << 1 << false;
    QTest::newRow("CANC. REQ.") << 8192 << 1 << false;
    QTest::newRow("INTEGRAÇÂO") << 128 << 1 << false;
    QTest::newRow("INTEGR AGEND") << 4096 << 1 << false;
}

void TstAnaliseVendasItens::somenteVendidos()
{
    QFETCH(int, status);
    QFETCH(int, pagamento);
    QFETCH(bool, conta);
    // A finished sale of item 1 for 40 is always there; the order under test sells item 2 for 60.
    // If it counts, item 2 leads and the turnover is 100, otherwise only item 1 with 40 remains.
    vender({40}, kDia);
    vender({0, 60}, kDia, status);
    // The highest id is the second sale, since vender numbers orders upwards. The inner select
    // sits in a derived table because some databases, MySQL among them, refuse an update that
    // reads its own table directly in a subquery.
    QVERIFY(m_db->exec(QStringLiteral("update pedido set pagamento=%1 where id_pedido="
                                      "(select max(id_pedido) from (select id_pedido from pedido) p)")
                           .arg(pagamento)));
    auto t = abrir();
    auto *tabela = filho<QTableWidget>(t.get(), "tableWidget_itensvendidos");
    QCOMPARE(tabela->rowCount(), conta ? 2 : 1);
    QCOMPARE(tabela->item(0, 0)->text(), conta ? QStringLiteral("Item 02") : QStringLiteral("Item 01"));
    QCOMPARE(t->textoRelatorio.section('\n', 2, 2),
             conta ? QStringLiteral("Faturamento: R$100.00") : QStringLiteral("Faturamento: R$40.00"));
    clicarAba(t.get(), "tabWidget", 4);
    QCOMPARE(t->modelUltimoAno->rowCount(), conta ? 2 : 1);
}

// The store type changes the order of the columns and adds the line Total Carnê for clothing. The
// period total is 15 + 20 + 12 = 47 in both cases, even where the 12 has no line of its own.
void TstAnaliseVendasItens::csvDiario_data()
{
    QTest::addColumn<int>("tipoLoja");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("alimentação")
        << 0
        << "Resultado de vendas\nPeríodo: 01/03 até 31/03\n\nData;Cartão;Dinheiro;Pix;Total\n\n"
           "Total das vendas no período\nTotal Dinheiro: R$;15.00\nTotal Cartão: R$;20.00\nTotal PIX: R$;0.00\n"
           "Total (Período): R$;47.00\n\nTotal S@T: R$;0.00\n";
    QTest::newRow("vestuário")
        << 1
        << "Resultado de vendas\nPeríodo: 01/03 até 31/03\n\nData;Dinheiro;Cartão;Carnê;Total\n\n"
           "Total das vendas no período\nTotal Dinheiro: R$;15.00\nTotal Cartão: R$;20.00\nTotal PIX: R$;0.00\n"
           "Total Carnê: R$;12.00\nTotal (Período): R$;47.00\n\nTotal S@T: R$;0.00\n";
}

// The daily file, once the daily results were computed.
void TstAnaliseVendasItens::csvDiario()
{
    QFETCH(int, tipoLoja);
    QFETCH(QString, esperado);
    // Set before the screen is opened, so the whole screen works with one store type; cleanup puts
    // it back to 0.
    gTipoLoja = tipoLoja;
    const qint64 h = segundos(QDate(2026, 3, 2), QTime(10, 0));
    // Judging by the expected totals, modopagto 1 is cash, 2 is card and 128 is the store's
    // instalment plan.
    QVERIFY(m_db->exec(QStringLiteral("insert into formapagto (valor, modopagto, data) values "
                                      "(15,1,%1),(20,2,%1),(12,128,%1)").arg(h)));
    Relogio::fixar(QDateTime(QDate(2026, 3, 31), QTime(12, 0)));
    auto t = abrir();
    QVERIFY(escolherDataNoBotao(t.get(), "pushButton_dataInicial", QDate(2026, 3, 1)));
    // Opening this tab computes the daily results that the export writes, so it has to come before
    // the click.
    clicarAba(t.get(), "tabWidget", 1);
    QTemporaryDir pasta;
    EscolhaRoteiro roteiro({pasta.path()});
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    filho<QPushButton>(t.get(), "pushButton_csvdiario")->click();
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(roteiro.titulos(), QStringList{"Procurando diretório para gravar diarios.csv"});
    QCOMPARE(driver.textos(), QStringList{"Arquivo gravado com sucesso!"});
    QCOMPARE(lerArquivo(pasta.filePath("diarios_0103_3103.csv")), esperado);
}

// A file that cannot be written (a folder holds its name): the error box, and
// no success box before it.
void TstAnaliseVendasItens::csvNaoGravado()
{
    auto t = abrir();
    clicarAba(t.get(), "tabWidget", 1);
    QTemporaryDir pasta;
    // The folder has the very name the export will use for the default period. Opening a folder
    // for writing fails for every user, while removed permissions would not stop an administrator.
    QVERIFY(QDir(pasta.path()).mkdir(QStringLiteral("diarios_1003_1003.csv")));
    EscolhaRoteiro roteiro({pasta.path()});
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    filho<QPushButton>(t.get(), "pushButton_csvdiario")->click();
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    // The exact list proves that the error box was the only one shown.
    QCOMPARE(driver.textos(), QStringList{"Erro na gravação do arquivo!"});
    QCOMPARE(driver.titulos(), QStringList{"Gravar CSV"});
    QCOMPARE(driver.registros().first().classe, QStringLiteral("QMessageBox"));
}

// Creates the application object that widgets need and runs the slots. The moc file is included
// below because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(TstAnaliseVendasItens)
#include "tst_analisevendasitens.moc"
