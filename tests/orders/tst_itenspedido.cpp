/*
 * Checks how an order's lines are priced, split in cents, laid out in a grid and saved. The
 * pricing tests run on a hand-built model that fills only the columns the calculation needs, while
 * the grid and update tests work on rows of a test database filled once in initTestCase. Lines
 * that share an entry time form one group, and gLojaConfig decides whether a split item costs its
 * dearest flavour (0) or the average of them (2). init restores that setting and the fixed clock
 * before each test, but not the database, so the order of the slots matters.
 */
#include "core/dinheiro.h"
#include "core/globais.h"
#include "core/relogio.h"
#include "data/queryutility_leiturapedidos.h"
#include "orders/itenspedido.h"
#include "orders/pedidosmesa.h"
#include "support/colunamodelo.h"
#include "support/testdatabase.h"
#include "widgets/delegates.h"

#include <QAbstractItemDelegate>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QStandardItemModel>
#include <QTableWidget>
#include <QTest>

namespace {

// Seconds since the epoch for a local time on the fixture's day. The grid test turns them back
// into local time as well, so no time zone is built into the expected texts.
qint64 as(int hora, int minuto)
{
    return QDateTime(QDate(2026, 3, 15), QTime(hora, minuto)).toSecsSinceEpoch();
}

// One line as calculaTotalPedido reads it: menu kind, entry time, quantity,
// flavour count, unit price.
struct Linha
{
    int tipoMenu;
    int hora;
    // A double because an extra can be sold by weight, as in the 0.375 case of valores_data.
    double qtde;
    // Repeated on each flavour's line: two lines with 2 here are the two halves of one item, not
    // two items.
    int fracao;
    double preco;
};

using Linhas = QList<Linha>;
using Grade = QList<QStringList>;

} // namespace

// These let the two list types travel through addColumn and QFETCH. They have to stay outside the
// anonymous namespace, because the macro specialises a template of the global one.
Q_DECLARE_METATYPE(Linhas)
Q_DECLARE_METATYPE(Grade)

class TstItensPedido : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void total_data();
    void total();
    void valores_data();
    void valores();

    void grade_data();
    void grade();
    void gradeVazia();

    // Slots run in the order they are declared. This one expects order 11 still at status 0, which
    // atualizarPedidoMesa then changes to 1, so it must stay ahead of it.
    void pedidosMesa();
    void atualizarPedidoMesa();
    void atualizarTotal();

private:
    static Grade textosGrade(const QTableWidget &t);
    static void preencher(const Linhas &linhas, QStandardItemModel *model);
    // One database for the whole run: what a slot changes is still there for the slots after it.
    QScopedPointer<TestDatabase> m_db;
};

void TstItensPedido::initTestCase()
{
    m_db.reset(new TestDatabase);
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
    // Parents go in before the rows that use their ids. In the last insert each %1 becomes 20:30
    // and each %2 becomes 20:35, which makes the pizza and its edge one group and the drinks
    // another. User 0 on the drinks has no row in usuario, so the grid is expected to show an
    // empty name there.
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("insert into tipo (id_tipo, tipo) values (1,'Pizzas')"),
        QStringLiteral("insert into tamanho (id_tamanho, tamanho) values (1,'Grande'),(2,'Lata')"),
        QStringLiteral("insert into item (id_item, id_tipo, item_nome) values"
                       " (1,1,'Calabresa'),(2,1,'Mussarela'),(3,1,'Borda Catupiry'),"
                       " (4,1,'Refrigerante')"),
        QStringLiteral("insert into preco (id_preco, id_item, id_tamanho, id, preco) values"
                       " (1,1,1,'101',40),(2,2,1,'102',50),(3,3,1,'301',5),(4,4,2,'201',6)"),
        QStringLiteral("insert into menu (id_menu, itemmenu, tipomenu) values"
                       " (1,'Pizzas',1),(2,'Bordas',2),(3,'Bebidas',1)"),
        QStringLiteral("insert into cardapio (id_cardapio, id_menu, id_preco) values"
                       " (1,1,1),(2,1,2),(3,2,3),(4,3,4)"),
        QStringLiteral("insert into usuario (id_usuario, username) values (5,'joao')"),
        QStringLiteral("insert into mesa (id_mesa, num_mesa, abertura_mesa) values (1,7,1),(2,8,1)"),
        QStringLiteral("insert into pedido (id_pedido, id_mesa, total, status) values"
                       " (10,1,97,1),(11,1,0,0)"),
        // Comanda 101: a half-and-half pizza with a note and an edge at 20:30;
        // comanda 102: two drinks at 20:35.
        QStringLiteral("insert into pedido_detalhe (id_pedido, id_cardapio, hora, qtde, preco,"
                       " fracao, comanda, obs, id_usuario) values"
                       " (10,1,%1,1,40,2,101,'sem cebola',5),(10,2,%1,1,50,2,101,'',5),"
                       " (10,3,%1,1,5,1,101,'',5),(10,4,%2,2,6,1,102,'',0)")
            .arg(as(20, 30))
            .arg(as(20, 35)),
    }));
}

void TstItensPedido::cleanupTestCase()
{
    Relogio::liberar();
}

// Also runs before each data row, so a row that sets gLojaConfig to 2 does not leak into the next
// test. The fixed clock lets atualizarPedidoMesa compare saved times to the exact second.
void TstItensPedido::init()
{
    gLojaConfig = 0;
    Relogio::fixar(QDateTime(QDate(2026, 3, 15), QTime(21, 0, 17)));
}

void TstItensPedido::total_data()
{
    QTest::addColumn<int>("lojaConfig");
    QTest::addColumn<Linhas>("linhas");
    QTest::addColumn<double>("esperado");

    const Linhas duas{{1, 10, 1, 2, 40}, {1, 10, 1, 2, 50}};
    QTest::newRow("dois sabores, o mais caro") << 0 << duas << 50.;
    QTest::newRow("dois sabores, a média") << 2 << duas << 45.;
    const Linhas tres{{1, 10, 1, 3, 30}, {1, 10, 1, 3, 60}, {1, 10, 1, 3, 45}};
    QTest::newRow("três sabores, o mais caro") << 0 << tres << 60.;
    QTest::newRow("três sabores, a média") << 2 << tres << 45.;
    // The quantity applies to the item once, not once per flavour: 2 x 50 = 100.
    QTest::newRow("quantidade da última linha de sabor")
        << 0 << Linhas{{1, 10, 2, 2, 40}, {1, 10, 2, 2, 50}} << 100.;
    QTest::newRow("item inteiro e adicional")
        << 0 << Linhas{{1, 10, 1, 1, 20}, {2, 10, 2, 1, 5}} << 30.;
    // An extra (kind 2) with no main item before it in its group adds nothing, although 2 x 5
    // would be 10.
    QTest::newRow("adicional abrindo grupo") << 0 << Linhas{{2, 10, 2, 1, 5}} << 0.;
    // Only two of the three announced flavours are present, so the item is never complete and
    // counts as 0.
    QTest::newRow("sabores incompletos") << 0 << Linhas{{1, 10, 1, 3, 40}, {1, 10, 1, 3, 50}} << 0.;
    // Average of 40 and 50 is 45, plus the extra at 5, plus 2 x 6 for the group at time 20: 62.
    QTest::newRow("dois grupos")
        << 2 << Linhas{{1, 10, 1, 2, 40}, {1, 10, 1, 2, 50}, {2, 10, 1, 1, 5}, {1, 20, 2, 1, 6}}
        << 62.;
    QTest::newRow("vazio") << 0 << Linhas{} << 0.;
}

void TstItensPedido::total()
{
    QFETCH(int, lojaConfig);
    QFETCH(Linhas, linhas);
    QFETCH(double, esperado);
    gLojaConfig = lojaConfig;
    QStandardItemModel model(0, 12);
    preencher(linhas, &model);
    QCOMPARE(calculaTotalPedido(&model), esperado);
}

// Builds rows 12 cells wide, since the price sits in column 11, and leaves the columns not set
// here empty. The positions must match those calculaTotalPedido and centavosLinhasPedido read.
void TstItensPedido::preencher(const Linhas &linhas, QStandardItemModel *model)
{
    for (const Linha &l : linhas) {
        QList<QStandardItem *> celulas;
        for (int c = 0; c < 12; ++c)
            celulas << new QStandardItem;
        // Stored as numbers under the display role, so they are read back as numbers and not
        // parsed from text.
        celulas[1]->setData(l.tipoMenu, Qt::DisplayRole);
        celulas[2]->setData(l.hora, Qt::DisplayRole);
        celulas[3]->setData(l.qtde, Qt::DisplayRole);
        celulas[8]->setData(l.fracao, Qt::DisplayRole);
        celulas[11]->setData(l.preco, Qt::DisplayRole);
        // The model takes ownership of the cells here, so they are not deleted by hand.
        model->appendRow(celulas);
    }
}

void TstItensPedido::valores_data()
{
    QTest::addColumn<int>("lojaConfig");
    QTest::addColumn<Linhas>("linhas");
    QTest::addColumn<QStringList>("esperado");

    // 1000 cents over three flavours is 333 each with 1 left over, and the first line takes it.
    QTest::newRow("terços de 10.00")
        << 0 << Linhas{{1, 10, 1, 3, 10}, {1, 10, 1, 3, 10}, {1, 10, 1, 3, 10}}
        << QStringList{"3.34", "3.33", "3.33"};
    QTest::newRow("metades de 10.05") << 0 << Linhas{{1, 10, 1, 2, 10.05}, {1, 10, 1, 2, 10.05}}
                                      << QStringList{"5.03", "5.02"};
    // The quantity comes in before the split: 2 x 43.37 = 86.74, and 8674 cents is 3 x 2891 plus 1
    // for the first line.
    QTest::newRow("duas em terços de 43.37")
        << 0 << Linhas{{1, 10, 2, 3, 43.37}, {1, 10, 2, 3, 43.37}, {1, 10, 2, 3, 43.37}}
        << QStringList{"28.92", "28.91", "28.91"};
    // The average is 42.505, rounded once to 42.51 and then shared as 2126 and 2125 cents.
    QTest::newRow("média de meio centavo")
        << 2 << Linhas{{1, 10, 1, 2, 40}, {1, 10, 1, 2, 45.01}} << QStringList{"21.26", "21.25"};
    QTest::newRow("a mais cara, repartida")
        << 0 << Linhas{{1, 10, 1, 2, 40}, {1, 10, 1, 2, 50}} << QStringList{"25.00", "25.00"};
    // 0.375 x 39.9 = 14.9625, rounded to 14.96 on the extra's own line.
    QTest::newRow("adicional pesado") << 0 << Linhas{{1, 10, 1, 1, 20}, {2, 10, 0.375, 1, 39.9}}
                                      << QStringList{"20.00", "14.96"};
    QTest::newRow("sabores incompletos")
        << 0 << Linhas{{1, 10, 1, 3, 40}, {1, 10, 1, 3, 50}} << QStringList{"0.00", "0.00"};
}

// What each line is worth: a split item's price rounded once and shared in
// cents among its flavours, so that the lines add up to the total.
void TstItensPedido::valores()
{
    QFETCH(int, lojaConfig);
    QFETCH(Linhas, linhas);
    QFETCH(QStringList, esperado);
    gLojaConfig = lojaConfig;
    QStandardItemModel model(0, 12);
    preencher(linhas, &model);
    QStringList vistos;
    qint64 soma = 0;
    for (qint64 v : centavosLinhasPedido(&model)) {
        vistos << dinheiro(deCentavos(v));
        soma += v;
    }
    QCOMPARE(vistos, esperado);
    // Comparing in whole cents catches a split that loses or gains one, which a tolerant
    // comparison of doubles might hide.
    QCOMPARE(soma, centavos(calculaTotalPedido(&model)));
}

// A cell without an item reads as "<nulo>", so it cannot pass for a cell whose text is empty.
Grade TstItensPedido::textosGrade(const QTableWidget &t)
{
    Grade g;
    for (int r = 0; r < t.rowCount(); ++r) {
        QStringList linha;
        for (int c = 0; c < t.columnCount(); ++c)
            linha << (t.item(r, c) ? t.item(r, c)->text() : QStringLiteral("<nulo>"));
        g << linha;
    }
    return g;
}

void TstItensPedido::grade_data()
{
    QTest::addColumn<int>("comanda");
    QTest::addColumn<Grade>("esperada");
    QTest::addColumn<qint64>("hora");

    const QString h1 = QString::number(as(20, 30));
    const QString h2 = QString::number(as(20, 35));
    // Only the first line of a group carries the time and the user. The second flavour also leaves
    // quantity, kind and size blank, and the edge keeps its quantity but has no ID or size.
    const QStringList pizza{"1", "101", "1/2 Calabresa\n(sem cebola)", "Pizzas", "Grande", h1, "joao"};
    const QStringList sabor{"", "102", "1/2 Mussarela", "", "", "", ""};
    const QStringList borda{"1", "", "Borda Catupiry", "Bordas", "", "", ""};
    const QStringList bebida{"2", "201", "Refrigerante", "Bebidas", "Lata", h2, ""};
    // The time expected back is that of the last line shown: 20:35 with no filter (comanda 0),
    // 20:30 when only comanda 101 is listed, and 0 when nothing matches.
    QTest::newRow("todas") << 0 << Grade{pizza, sabor, borda, bebida} << as(20, 35);
    QTest::newRow("comanda 101") << 101 << Grade{pizza, sabor, borda} << as(20, 30);
    QTest::newRow("comanda 102") << 102 << Grade{bebida} << as(20, 35);
    QTest::newRow("comanda sem linhas") << 103 << Grade{} << qint64(0);
}

void TstItensPedido::grade()
{
    QFETCH(int, comanda);
    QFETCH(Grade, esperada);
    QFETCH(qint64, hora);
    QSqlQueryModel itens;
    QueryUtility::LerItensPedido(10, &itens);
    QCOMPARE(itens.rowCount(), 4);
    QTableWidget tabela;
    // Gives the table a known width, as the item column is checked against a third of it (200 of
    // 600).
    tabela.resize(600, 300);
    QCOMPARE(qint64(montaItensPedido(comanda, &itens, &tabela)), hora);
    QCOMPARE(textosGrade(tabela), esperada);

    QStringList cabecalhos;
    for (int c = 0; c < tabela.columnCount(); ++c)
        cabecalhos << tabela.horizontalHeaderItem(c)->text();
    QCOMPARE(cabecalhos, (QStringList{"Qde", "ID", "Item", "Tipo", "Tamanho", "Horário", "Usuário"}));
    QCOMPARE(tabela.columnWidth(2), tabela.width() / 3);
    if (!esperada.isEmpty()) {
        // The cell keeps the raw seconds and only the delegate turns them into hh:mm, so the two
        // are checked together.
        const auto *estilo = qobject_cast<HourFormatDelegate *>(tabela.itemDelegateForColumn(5));
        QVERIFY(estilo);
        const QDateTime local = QDateTime::fromSecsSinceEpoch(esperada.first().at(5).toLongLong());
        QCOMPARE(estilo->displayText(tabela.item(0, 5)->text(), QLocale()),
                 local.toString(QStringLiteral("hh:mm")));
    }

    // Filling again replaces the rows and keeps one delegate.
    montaItensPedido(comanda, &itens, &tabela);
    QCOMPARE(tabela.rowCount(), esperada.size());
    QCOMPARE(tabela.findChildren<HourFormatDelegate *>().size(), 1);
}

void TstItensPedido::gradeVazia()
{
    QSqlQueryModel itens;
    QueryUtility::LerItensPedido(99, &itens);
    QTableWidget tabela;
    // An order with no lines still gets its seven columns and headers, with a time of 0.
    QCOMPARE(montaItensPedido(0, &itens, &tabela), 0);
    QCOMPARE(tabela.rowCount(), 0);
    QCOMPARE(tabela.columnCount(), 7);
    QCOMPARE(tabela.horizontalHeaderItem(6)->text(), QStringLiteral("Usuário"));
    QCOMPARE(calculaTotalPedido(&itens), 0.);
}

void TstItensPedido::pedidosMesa()
{
    QSqlQueryModel model;
    lerPedidosMesa(1, &model);
    QCOMPARE(model.columnCount(), 3);
    QCOMPARE(colunaInt(model, 0), (QList<int>{10, 11}));
    QCOMPARE(colunaInt(model, 2), (QList<int>{1, 0}));
    QCOMPARE(model.data(model.index(0, 1)).toDouble(), 97.0);
    // Reuses the filled model: table 2 has no orders, so the earlier two rows must be gone.
    lerPedidosMesa(2, &model);
    QCOMPARE(model.rowCount(), 0);
}

void TstItensPedido::atualizarPedidoMesa()
{
    QVERIFY(atualizaPedidoMesa(11, 7, 1, QStringLiteral("maria")));
    QSqlQuery q(QStringLiteral(
        "select status, user_entrada, user_entrega, horario, limite from pedido where id_pedido=11"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 1);
    QCOMPARE(q.value(1).toString(), QStringLiteral("maria"));
    QCOMPARE(q.value(2).toString(), QStringLiteral("Mesa 7"));
    // Both times are the pinned clock's.
    QCOMPARE(q.value(3).toLongLong(), Relogio::agoraSegundos());
    QCOMPARE(q.value(4).toLongLong(), Relogio::agoraSegundos());
    // An order that does not exist changes nothing and still reports success.
    QVERIFY(atualizaPedidoMesa(9999, 7, 1, QStringLiteral("maria")));
    QCOMPARE(m_db->contar(QStringLiteral("pedido")), 2);
}

void TstItensPedido::atualizarTotal()
{
    QVERIFY(atualizaTotalPedido(11, 12.345, true, QStringLiteral("Comanda Joao")));
    QSqlQuery q(QStringLiteral("select total, embalagem, obsfinal from pedido where id_pedido=11"));
    QVERIFY(q.next());
    // The half cent is rounded up by the time the total is read back: 12.345 gives 12.35.
    QCOMPARE(q.value(0).toDouble(), 12.35);
    QCOMPARE(q.value(1).toInt(), 1);
    QCOMPARE(q.value(2).toString(), QStringLiteral("Comanda Joao"));
    QVERIFY(atualizaTotalPedido(9999, 1, false, QString()));
}

// The class is declared in this .cpp, so its moc output is included after it, at the end.
QTEST_MAIN(TstItensPedido)
#include "tst_itenspedido.moc"
