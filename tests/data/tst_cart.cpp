/*
 * Checks how QueryUtility writes, reads, groups and clears cart lines, using a test database and a
 * clock pinned to one second. The catalogue is loaded once, while the cart, the clock and the
 * logged user are put back before each test function and each data row. Tests fill the cart
 * through InsertCart, which picks the group time itself, or through linha(), which writes a row
 * with a time given by the test. They then read back through the LerCart functions or plain SQL
 * and compare by column position, so a changed select order shows up here.
 */
#include "core/globais.h"
#include "core/relogio.h"
#include "data/queryutility_cart.h"
#include "support/testdatabase.h"

#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTest>

// Qt Test runs the private slots in the order declared here. A slot named like a test plus _data
// supplies its rows, and init() runs again before each of those rows.
class TstCart : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void insertCart();
    void cestaPorEstacaoEUsuario_data();
    void cestaPorEstacaoEUsuario();
    void linhaSemCatalogoNaoAparece();
    void grupoPorHora();
    void cartDoUsuario();
    void apagarOutrasEstacoes();
    void novaHoraCart_data();
    void novaHoraCart();

private:
    // A cart line with a chosen group key, as the add-ons chooser writes a group.
    bool linha(int usuario, int cardapio, int qde, const QString &obs, const QString &host, qint64 hora);

    // Catalogue entries: a main item (menu kind 1) and an extra (menu kind 2).
    int m_pizza = 0;
    int m_borda = 0;
    // Created in initTestCase() and shared by all tests, so rows stay in its tables until a test
    // or init() deletes them.
    QScopedPointer<TestDatabase> m_db;
    // The pinned "now", in seconds since the epoch. It is below 2147483647, so the casts to int in
    // grupoPorHora() lose nothing.
    const qint64 m_agora = 1750000000;
};

// Loads the catalogue once, since no test here changes it. A menu entry leads to its name through
// the ids: cardapio 10 points to menu 1 and preco 1, and preco 1 points to item 1 (CALABRESA, of
// type PIZZAS) and size 1 (GRANDE).
void TstCart::initTestCase()
{
    m_db.reset(new TestDatabase);
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("insert into tipo (id_tipo, tipo) values (1, 'PIZZAS'), (2, 'BORDAS')"),
        QStringLiteral("insert into tamanho (id_tamanho, tamanho) values (1, 'GRANDE'), (2, 'UNICO')"),
        QStringLiteral("insert into item (id_item, id_tipo, item_nome, item_descricao) values"
                       " (1, 1, 'CALABRESA', 'calabresa e cebola'), (2, 2, 'CATUPIRY', 'borda')"),
        QStringLiteral("insert into preco (id_preco, id_item, id_tamanho, id, preco, ativo, vendafrac,"
                       " promocao, promoligado) values (1, 1, 1, '101', 55.00, 1, 1, 49.90, 1),"
                       " (2, 2, 2, '900', 8.00, 1, 0, 0, 0)"),
        QStringLiteral("insert into menu (id_menu, itemmenu, tipomenu, opcoes, sequencia) values"
                       " (1, 'Pizzas', 1, 1, 1), (2, 'Bordas', 2, 1, 2)"),
        QStringLiteral("insert into cardapio (id_cardapio, id_menu, id_preco, ativo) values"
                       " (10, 1, 1, 1), (20, 2, 2, 1)"),
    }));
    // These must equal the cardapio ids inserted above. apagarOutrasEstacoes() also writes the 10
    // straight into its SQL.
    m_pizza = 10;
    m_borda = 20;
}

// Undoes what a test may leave behind: cart rows, a clock moved on by Relogio::avancar() and a
// gIdUsuario changed by cestaPorEstacaoEUsuario(). The catalogue and pedido_detalhe are not
// touched, so novaHoraCart() clears the latter itself.
void TstCart::init()
{
    QVERIFY(m_db->exec(QStringLiteral("delete from cart")));
    Relogio::fixar(QDateTime::fromSecsSinceEpoch(m_agora));
    gIdUsuario = 1;
}

void TstCart::cleanupTestCase()
{
    Relogio::liberar();
}

void TstCart::insertCart()
{
    // The quantity is 1.5 to show that a fraction survives the write. User 3 differs from
    // gIdUsuario, which init() set to 1, so the stored user can only come from the argument.
    QVERIFY(QueryUtility::InsertCart(3, m_pizza, 1.5, QStringLiteral("sem cebola"), 55.0,
                                     QStringLiteral("CAIXA1"), false));
    QSqlQuery q(QStringLiteral("select id_usuario, id_cliente, id_endereco, id_cardapio, qde, obs,"
                               " hora, preco, hostname, vendafrac, desconto from cart"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 3);
    QCOMPARE(q.value(1).toInt(), 0);
    QCOMPARE(q.value(2).toInt(), 0);
    QCOMPARE(q.value(3).toInt(), m_pizza);
    QCOMPARE(q.value(4).toDouble(), 1.5);
    QCOMPARE(q.value(5).toString(), QStringLiteral("sem cebola"));
    // InsertCart takes no time argument. With an empty cart the line gets the pinned second
    // itself; novaHoraCart() covers the cases where that second is taken.
    QCOMPARE(q.value(6).toLongLong(), m_agora);
    QCOMPARE(q.value(7).toDouble(), 55.0);
    QCOMPARE(q.value(8).toString(), QStringLiteral("CAIXA1"));
    QCOMPARE(q.value(9).toInt(), 0);
    QCOMPARE(q.value(10).toInt(), 0);
    QVERIFY(!q.next());

    // The last argument ends up in vendafrac. The first line was stored with 0, so exactly one row
    // must match.
    QVERIFY(QueryUtility::InsertCart(3, m_borda, 1, QString(), 8, QStringLiteral("CAIXA1"), true));
    QCOMPARE(m_db->contar(QStringLiteral("cart"), QStringLiteral("vendafrac=1")), 1);

    // Renaming the table away makes the insert fail. The result is only kept here and checked
    // after the table is back, because a failing QVERIFY leaves the function at once and the later
    // tests would then find no cart table.
    QVERIFY(m_db->exec(QStringLiteral("rename table cart to cart_fora")));
    const bool gravou = QueryUtility::InsertCart(3, m_pizza, 1, QString(), 55,
                                                 QStringLiteral("CAIXA1"), false);
    QVERIFY(m_db->exec(QStringLiteral("rename table cart_fora to cart")));
    QVERIFY(!gravou);
}

// Each row asks for one pair of user and station out of the same four lines. The notes are
// expected in the order in which the basket returns them.
void TstCart::cestaPorEstacaoEUsuario_data()
{
    QTest::addColumn<int>("usuario");
    QTest::addColumn<QString>("host");
    QTest::addColumn<QStringList>("obs");
    QTest::newRow("usuario 1 no caixa") << 1 << "CAIXA1" << QStringList{"a", "c"};
    QTest::newRow("usuario 2 no caixa") << 2 << "CAIXA1" << QStringList{"b"};
    QTest::newRow("usuario 1 no salao") << 1 << "SALAO" << QStringList{"d"};
    QTest::newRow("usuario sem linhas") << 9 << "CAIXA1" << QStringList{};
}

void TstCart::cestaPorEstacaoEUsuario()
{
    QFETCH(int, usuario);
    QFETCH(QString, host);
    QFETCH(QStringList, obs);
    QVERIFY(QueryUtility::InsertCart(1, m_pizza, 1, QStringLiteral("a"), 55, QStringLiteral("CAIXA1"), true));
    QVERIFY(QueryUtility::InsertCart(2, m_pizza, 1, QStringLiteral("b"), 55, QStringLiteral("CAIXA1"), true));
    // Moves the clock on so that "c" gets a later time than "a", which gives user 1 at CAIXA1 two
    // lines with different times.
    Relogio::avancar(5);
    QVERIFY(QueryUtility::InsertCart(1, m_borda, 1, QStringLiteral("c"), 8, QStringLiteral("CAIXA1"), false));
    QVERIFY(QueryUtility::InsertCart(1, m_pizza, 2, QStringLiteral("d"), 55, QStringLiteral("SALAO"), true));

    // The basket belongs to the logged user, not to an argument.
    gIdUsuario = usuario;
    QSqlQueryModel model;
    QVERIFY(QueryUtility::LerCart(host, &model));
    QStringList lidas;
    // Column 8 of the basket is the note, which serves as the label of each line.
    for (int i = 0; i < model.rowCount(); ++i)
        lidas << model.index(i, 8).data().toString();
    QCOMPARE(lidas, obs);
}

// The basket joins cart lines to the catalogue. Entry 999 does not exist there, so its line is
// stored but left out of the result: two inserts, one row.
void TstCart::linhaSemCatalogoNaoAparece()
{
    QVERIFY(QueryUtility::InsertCart(1, m_pizza, 1, QString(), 55, QStringLiteral("CAIXA1"), true));
    QVERIFY(QueryUtility::InsertCart(1, 999, 1, QString(), 5, QStringLiteral("CAIXA1"), true));
    QSqlQueryModel model;
    QVERIFY(QueryUtility::LerCart(QStringLiteral("CAIXA1"), &model));
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(model.columnCount(), 16);
    QCOMPARE(model.index(0, 1).data().toInt(), m_pizza);
    QCOMPARE(model.index(0, 2).data().toInt(), 1);                          // tipomenu
    QCOMPARE(model.index(0, 5).data().toString(), QStringLiteral("CALABRESA"));
    QCOMPARE(model.index(0, 6).data().toString(), QStringLiteral("PIZZAS"));
    QCOMPARE(model.index(0, 7).data().toString(), QStringLiteral("GRANDE"));
    QCOMPARE(model.index(0, 10).data().toInt(), 1);                         // preco.id_preco
    QCOMPARE(model.index(0, 11).data().toString(), QStringLiteral("101"));  // price code
    // The promotion price from preco (49.90), not the 55 that was written to the cart line.
    QCOMPARE(model.index(0, 14).data().toDouble(), 49.90);
    QCOMPARE(model.index(0, 15).data().toInt(), 1);
}

// Writes a cart row without InsertCart, so a test can give several lines the same time or a time
// in the past. The price is fixed at 1, and the columns not named take the defaults of the table.
bool TstCart::linha(int usuario, int cardapio, int qde, const QString &obs, const QString &host,
                    qint64 hora)
{
    // Each arg() fills the lowest marker still open, so the calls must follow the marker numbers.
    // That is why hora (%5) comes before host (%6), the reverse of the parameter order.
    return m_db->exec(QStringLiteral("insert into cart (id_usuario, id_cardapio, qde, obs, hora, preco,"
                                     " hostname) values (%1, %2, %3, '%4', %5, 1, '%6')")
                          .arg(usuario).arg(cardapio).arg(qde).arg(obs).arg(hora).arg(host));
}

void TstCart::grupoPorHora()
{
    // Item and extra of one group share the key, on any station.
    QVERIFY(QueryUtility::InsertCart(1, m_pizza, 1, QStringLiteral("g1"), 55, QStringLiteral("CAIXA1"), true));
    QVERIFY(linha(1, m_borda, 1, QStringLiteral("g2"), QStringLiteral("SALAO"), m_agora));
    // Two lines that must stay out of the group: this one belongs to user 2, and "depois" is
    // written after the clock has moved on.
    QVERIFY(QueryUtility::InsertCart(2, m_pizza, 1, QStringLiteral("outro"), 55, QStringLiteral("CAIXA1"), true));
    Relogio::avancar(1);
    QVERIFY(QueryUtility::InsertCart(1, m_pizza, 1, QStringLiteral("depois"), 55, QStringLiteral("CAIXA1"), true));
    // Only the extra gets a discount, so the 3 read from row 1 below proves that the value comes
    // from that very line.
    QVERIFY(m_db->exec(QStringLiteral("update cart set desconto=3 where obs='g2'")));

    QSqlQueryModel model;
    QueryUtility::LerCartHora(1, int(m_agora), &model);
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.index(0, 8).data().toString(), QStringLiteral("g1"));
    QCOMPARE(model.index(1, 8).data().toString(), QStringLiteral("g2"));
    QCOMPARE(model.index(1, 14).data().toInt(), 3);   // cart.desconto

    // No line has this time. The model is the one that held two rows, so the result must also
    // replace the old content.
    QueryUtility::LerCartHora(1, int(m_agora) + 100, &model);
    QCOMPARE(model.rowCount(), 0);
}

// The quantities 1 to 4 act as labels for the lines. The extra is inserted first and the oldest
// line third, so the expected order 3, 2, 1 cannot come from the insertion order. Quantity 4
// belongs to user 2 and must not appear.
void TstCart::cartDoUsuario()
{
    QVERIFY(linha(1, m_borda, 1, QStringLiteral("x"), QStringLiteral("SALAO"), m_agora));
    QVERIFY(linha(1, m_pizza, 2, QStringLiteral("x"), QStringLiteral("CAIXA1"), m_agora));
    QVERIFY(linha(1, m_pizza, 3, QStringLiteral("x"), QStringLiteral("CAIXA1"), m_agora - 10));
    QVERIFY(linha(2, m_pizza, 4, QStringLiteral("x"), QStringLiteral("CAIXA1"), m_agora - 10));
    // linha() gives every line the price 1. This sets 8 for the extra and 55 for the others, so
    // that the price column can be told apart below.
    QVERIFY(m_db->exec(QStringLiteral("update cart set preco=case id_cardapio when %1 then 8 else 55 end")
                           .arg(m_borda)));

    QSqlQueryModel model;
    QVERIFY(QueryUtility::LerCartUsuario(nullptr, 1, &model));
    // Ordered by time, then main items before extras.
    QList<int> quantidades;
    for (int i = 0; i < model.rowCount(); ++i)
        quantidades << model.index(i, 2).data().toInt();
    QCOMPARE(quantidades, (QList<int>{3, 2, 1}));
    // Row 2 is the extra, the last line because it shares its time with a main item.
    QCOMPARE(model.index(2, 5).data().toInt(), 2);
    QCOMPARE(model.index(2, 6).data().toDouble(), 8.0);
}

// The user's lines on every other station go, a line with no station too;
// this station's and the other users' stay.
void TstCart::apagarOutrasEstacoes()
{
    QVERIFY(linha(1, m_pizza, 1, QStringLiteral("aqui"), QStringLiteral("CAIXA1"), m_agora));
    QVERIFY(linha(1, m_pizza, 1, QStringLiteral("salao"), QStringLiteral("SALAO"), m_agora));
    QVERIFY(linha(2, m_pizza, 1, QStringLiteral("outro"), QStringLiteral("SALAO"), m_agora));
    // Written by hand because linha() puts the station between quotes and so cannot store NULL. In
    // SQL a plain "hostname <> 'CAIXA1'" is not true for NULL, so the delete has to cover this
    // line separately.
    QVERIFY(m_db->exec(QStringLiteral("insert into cart (id_usuario, id_cardapio, qde, obs, hora,"
                                      " preco, hostname) values (1, 10, 1, 'sem', 0, 1, NULL)")));
    QVERIFY(QueryUtility::ApagarCartOutrasEstacoes(1, QStringLiteral("CAIXA1")));
    // Sorted in the query so that the comparison does not depend on the order in which the table
    // returns its rows.
    QSqlQuery q(QStringLiteral("select obs from cart order by obs"));
    QStringList ficaram;
    while (q.next())
        ficaram << q.value(0).toString();
    QCOMPARE(ficaram, (QStringList{"aqui", "outro"}));
}

// In each row the expected offset is the larger of 0 and the highest offset present plus 1. With
// lines at +3 and +1 the answer is 4; with a single line at -60 the second is free and the answer
// is 0.
void TstCart::novaHoraCart_data()
{
    QTest::addColumn<QString>("cesta");   // "usuario:host:hora offset" lines already in the cart (or on a bill)
    QTest::addColumn<qint64>("esperado");  // offset from now
    QTest::newRow("cesta vazia") << "" << qint64(0);
    QTest::newRow("grupo deste segundo") << "1:CAIXA1:0" << qint64(1);
    QTest::newRow("grupo em outra estacao") << "1:SALAO:0,1:CAIXA1:-5" << qint64(1);
    QTest::newRow("grupos adiante do relogio") << "1:SALAO:3,1:CAIXA1:1" << qint64(4);
    QTest::newRow("grupo antigo") << "1:CAIXA1:-60" << qint64(0);
    // Another user's cart of this second may go to the same table's bill.
    QTest::newRow("grupo de outro usuario neste segundo") << "2:SALAO:0" << qint64(1);
    QTest::newRow("grupos de outro usuario adiante do relogio") << "2:SALAO:2,1:CAIXA1:0" << qint64(3);
    QTest::newRow("grupo antigo de outro usuario") << "2:SALAO:-60" << qint64(0);
    // "conta": a line already on a bill (e.g. an online order accepted for
    // the table this second): a launch of the same second must not join it.
    QTest::newRow("conta neste segundo") << "conta:-:0" << qint64(1);
    QTest::newRow("conta e cesta adiante do relogio") << "conta:-:2,1:CAIXA1:0" << qint64(3);
    QTest::newRow("conta antiga") << "conta:-:-60" << qint64(0);
}

void TstCart::novaHoraCart()
{
    QFETCH(QString, cesta);
    QFETCH(qint64, esperado);
    // init() does not empty this table, and a bill line left by an earlier data row would push the
    // expected time forward.
    QVERIFY(m_db->exec(QStringLiteral("delete from pedido_detalhe")));
    // An empty basket must give no parts at all. Without SkipEmptyParts the split would return one
    // empty part, and c.at(1) below would be out of range.
    for (const QString &l : cesta.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList c = l.split(QLatin1Char(':'));
        // For "conta:-:2" the parts are "conta", "-" and "2". The dash fills the station's place
        // so that the offset is at index 2 in both kinds of line.
        if (c.at(0) == QLatin1String("conta")) {
            QVERIFY(m_db->exec(QStringLiteral("insert into pedido_detalhe (id_pedido, id_cardapio, hora, qtde,"
                                              " preco) values (1, %1, %2, 1, 6)")
                                   .arg(m_pizza)
                                   .arg(m_agora + c.at(2).toLongLong())));
            continue;
        }
        // For example "1:SALAO:3" becomes a line of user 1 at SALAO with the time 1750000003.
        QVERIFY(linha(c.at(0).toInt(), m_pizza, 1, QString(), c.at(1), m_agora + c.at(2).toLongLong()));
    }
    // The call only answers a time and does not take it: the first InsertCart below must still get
    // the same value.
    QCOMPARE(QueryUtility::NovaHoraCart(1), m_agora + esperado);

    // Two items written in the same pinned second become two groups.
    QVERIFY(QueryUtility::InsertCart(1, m_pizza, 1, QStringLiteral("a"), 55, QStringLiteral("CAIXA1"), true));
    QVERIFY(QueryUtility::InsertCart(1, m_pizza, 1, QStringLiteral("b"), 55, QStringLiteral("CAIXA1"), true));
    // The lines prepared from the data row have an empty note, so this filter counts only the two
    // lines just inserted.
    QCOMPARE(m_db->valor(QStringLiteral("select count(distinct hora) from cart where obs in ('a','b')")).toInt(), 2);
    QCOMPARE(m_db->valor(QStringLiteral("select hora from cart where obs='a'")).toLongLong(), m_agora + esperado);
}

// The class with Q_OBJECT is declared in this .cpp, so its moc output has to be included after it,
// at the end.
QTEST_MAIN(TstCart)
#include "tst_cart.moc"
