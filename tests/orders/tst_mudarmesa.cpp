/*
 * Drives the dialog that moves an open table to a free one, checking both the boxes it raises and
 * the rows it leaves in the database. Before a test runs, init() rebuilds the same six tables and
 * six orders, so the tests can rely on fixed ids. A test opens the dialog on table row 1 (number
 * 5), picks a target by its text, queues answers in a ModalDriver, clicks OK and then looks at the
 * database. Where nothing may change, estado() is taken before the click and compared afterwards.
 */
#include "app/login.h"
#include "core/globais.h"
#include "orders/mudarmesa.h"
#include "support/estacaologada.h"
#include "support/filho.h"
#include "support/modaldriver.h"
#include "support/testdatabase.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

#include <memory>

class TstMudarMesa : public TesteEstacao
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void mesasOferecidas();
    void semMesaEscolhida();
    void mudancaConfirmada();
    void todosOsPedidosDaOrigemMudam();
    void naoNadaMuda();
    void outraEstacaoMudouAsMesas_data();
    void outraEstacaoMudouAsMesas();

private:
    // Tables and orders as text, to compare before and after.
    QString estado();
    void escolher(MudarMesa &d, const QString &texto);
    void clicarOk(MudarMesa &d);
};

void TstMudarMesa::initTestCase()
{
    QVERIFY2(abrirEstacaoComOutra(QStringLiteral("CAIXA1")), qPrintable(m_estacao->erro()));
}

void TstMudarMesa::init()
{
    // With the base at 100, number 101 counts as a comanda. That is why mesasOferecidas() expects
    // it to be missing from the choices, although its row is as free as those of tables 3 and 7.
    gComandaBase = 100;
    // Table 5 open since 1000 with 4 guests and a two-line order; 3 and 7 free;
    // 101 is a free comanda; 8 was closed; 9 is open.
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("delete from pedido_detalhe"), QStringLiteral("delete from pedido"),
        QStringLiteral("delete from mesa"),
        QStringLiteral("insert into mesa (id_mesa, num_mesa, abertura_mesa, fechamento_mesa,"
                       " num_pessoas, block) values (1,5,1000,0,4,0),(2,7,0,0,0,0),(3,3,0,0,0,0),"
                       " (4,101,0,0,0,0),(5,8,900,950,2,0),(6,9,1200,0,2,0)"),
        QStringLiteral("insert into pedido (id_pedido, id_mesa, total, status, user_entrega)"
                       " values (50,1,30,1,'Mesa 5'),(51,2,0,0,''),(52,3,0,0,''),(53,4,0,0,''),"
                       " (54,5,20,16,'Mesa 8'),(55,6,10,1,'Mesa 9')"),
        QStringLiteral("insert into pedido_detalhe (id_pedido, id_cardapio, hora, qtde, preco)"
                       " values (50,1,100,1,20),(50,2,100,1,10),(55,1,300,1,10)"),
    }));
}

// Three dumps joined by '|'. The order by inside each group_concat makes equal contents give equal
// text whatever order the server reads the rows in. After init() the text begins
// "1:5:1000:0:4,2:7:0:0:0". Columns left out of the three queries, such as block and status, are
// not compared.
QString TstMudarMesa::estado()
{
    return m_db->valor(QStringLiteral(
               "select group_concat(concat_ws(':', id_mesa, num_mesa, abertura_mesa,"
               " fechamento_mesa, num_pessoas) order by id_mesa) from mesa")).toString()
        + QLatin1Char('|')
        + m_db->valor(QStringLiteral(
               "select group_concat(concat_ws(':', id_pedido, id_mesa, user_entrega, total)"
               " order by id_pedido) from pedido")).toString()
        + QLatin1Char('|')
        + m_db->valor(QStringLiteral(
               "select group_concat(concat_ws(':', id_pedidodetalhe, id_pedido)"
               " order by id_pedidodetalhe) from pedido_detalhe")).toString();
}

void TstMudarMesa::escolher(MudarMesa &d, const QString &texto)
{
    auto *combo = filho<QComboBox>(&d, "comboBox_mesalivre");
    const int i = combo->findText(texto);
    // Index 0 is the placeholder and findText() gives -1 when nothing matches, so i > 0 accepts
    // real tables alone. A failed check returns from this helper and marks the test as failed, but
    // the caller carries on with its next line.
    QVERIFY2(i > 0, qPrintable(texto));
    combo->setCurrentIndex(i);
}

void TstMudarMesa::clicarOk(MudarMesa &d)
{
    QTest::mouseClick(filho<QPushButton>(&d, "pushButton_ok"), Qt::LeftButton);
}

void TstMudarMesa::mesasOferecidas()
{
    MudarMesa d;
    // The arguments are the row id (1) and the table number (5); the label is checked against the
    // number.
    d.IniciarTela(m_login, 1, 5);
    QCOMPARE(filho<QLabel>(&d, "label_mesaorg")->text(), QStringLiteral("Mesa 5"));
    auto *combo = filho<QComboBox>(&d, "comboBox_mesalivre");
    QStringList textos;
    QList<int> dados;
    for (int i = 0; i < combo->count(); ++i) {
        textos << combo->itemText(i);
        dados << combo->itemData(i).toInt();
    }
    // The choices run by table number, not by row id: table 3 is row 3 and comes before table 7,
    // which is row 2. The item data carries the row id, with 0 for the placeholder. Table 8 is
    // left out although it was closed, because its opening and closing times are still set.
    QCOMPARE(textos, (QStringList{"Escolher Mesa Livre", "Mesa 3", "Mesa 7"}));
    QCOMPARE(dados, (QList<int>{0, 3, 2}));
}

void TstMudarMesa::semMesaEscolhida()
{
    MudarMesa d;
    d.IniciarTela(m_login, 1, 5);
    d.show();
    const QString antes = estado();
    ModalDriver driver;
    // The answer is queued before the click, since the click does not return until the message box
    // has been closed.
    driver.responder(QMessageBox::Ok);
    clicarOk(d);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{"Mudança de Mesa"});
    QCOMPARE(driver.textos(), QStringList{"Favor selecionar nova mesa!"});
    // Unlike the answers "Sim" and "Não", a missing choice leaves the dialog open, so a table can
    // still be picked.
    QVERIFY(d.isVisible());
    QCOMPARE(estado(), antes);
}

void TstMudarMesa::mudancaConfirmada()
{
    MudarMesa d;
    d.IniciarTela(m_login, 1, 5);
    d.show();
    escolher(d, QStringLiteral("Mesa 7"));
    ModalDriver driver;
    // The answers are used in the order of the boxes: first the question, answered by its button
    // text, then the OK of the result.
    driver.responderTexto(QStringLiteral("Sim"));
    driver.responder(QMessageBox::Ok);
    clicarOk(d);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    // The two titles differ in one capital: "mesa" on the question, "Mesa" on the result.
    QCOMPARE(driver.titulos(), (QStringList{"Mudança de mesa", "Mudança de Mesa"}));
    QCOMPARE(driver.textos(),
             (QStringList{"Confirma mudança de mesa?", "Mudança de mesa confirmada!"}));
    QVERIFY(!d.isVisible());

    // The target is open since the origin's opening, with its guests.
    QCOMPARE(m_db->valor(QStringLiteral(
                 "select concat_ws(':', abertura_mesa, fechamento_mesa, num_pessoas)"
                 " from mesa where id_mesa=2")).toString(),
             QStringLiteral("1000:0:4"));
    // The order keeps its id, lines and total; the target's empty order is gone.
    QCOMPARE(m_db->valor(QStringLiteral(
                 "select concat_ws(':', id_mesa, user_entrega, total) from pedido"
                 " where id_pedido=50")).toString(),
             QStringLiteral("2:Mesa 7:30.00"));
    QCOMPARE(m_db->contar(QStringLiteral("pedido_detalhe"), QStringLiteral("id_pedido=50")), 2);
    QCOMPARE(m_db->contar(QStringLiteral("pedido"), QStringLiteral("id_pedido=51")), 0);
    // Table 5 is free again: a new row with one empty order.
    QCOMPARE(m_db->contar(QStringLiteral("mesa"), QStringLiteral("id_mesa=1")), 0);
    // "1:0:0" reads as one row for number 5 with opening and closing times of 0. Since row 1 was
    // just shown to be gone, this row has a new id.
    QCOMPARE(m_db->valor(QStringLiteral(
                 "select concat_ws(':', count(*), sum(abertura_mesa), sum(fechamento_mesa))"
                 " from mesa where num_mesa=5")).toString(),
             QStringLiteral("1:0:0"));
    QCOMPARE(m_db->valor(QStringLiteral(
                 "select concat_ws(':', count(*), sum(pedido.total)) from pedido inner join mesa"
                 " on pedido.id_mesa=mesa.id_mesa where mesa.num_mesa=5")).toString(),
             QStringLiteral("1:0.00"));
    QCOMPARE(m_db->valor(QStringLiteral(
                 "select count(*) from pedido_detalhe inner join pedido on"
                 " pedido_detalhe.id_pedido=pedido.id_pedido inner join mesa on"
                 " pedido.id_mesa=mesa.id_mesa where mesa.num_mesa=5")).toInt(), 0);
    // The other tables did not move.
    QCOMPARE(m_db->contar(QStringLiteral("pedido"), QStringLiteral("id_mesa in (3,4,5,6)")), 4);
}

void TstMudarMesa::todosOsPedidosDaOrigemMudam()
{
    // A second order on the origin table, to show that the move takes the orders by table and not
    // just the first one found.
    QVERIFY(m_db->exec(QStringLiteral(
        "insert into pedido (id_pedido, id_mesa, total, status, user_entrega)"
        " values (56,1,8,1,'Mesa 5')")));
    MudarMesa d;
    d.IniciarTela(m_login, 1, 5);
    // Called directly, so no boxes come up. The arguments are the origin's row id and number, then
    // the target's row id and its text, which becomes the user_entrega of the moved orders.
    QVERIFY(d.TrocarMesa(1, 5, 3, QStringLiteral("Mesa 3")));
    // Order 52, the empty order that table 3 had in init(), must not be in this list: just the two
    // moved orders remain on the target.
    QCOMPARE(m_db->valor(QStringLiteral(
                 "select group_concat(concat_ws(':', id_pedido, user_entrega) order by id_pedido)"
                 " from pedido where id_mesa=3")).toString(),
             QStringLiteral("50:Mesa 3,56:Mesa 3"));
    // No order is left pointing at a table row that no longer exists.
    QCOMPARE(m_db->valor(QStringLiteral(
                 "select count(*) from pedido left join mesa on pedido.id_mesa=mesa.id_mesa"
                 " where mesa.id_mesa is null")).toInt(), 0);
}

void TstMudarMesa::naoNadaMuda()
{
    MudarMesa d;
    d.IniciarTela(m_login, 1, 5);
    d.show();
    escolher(d, QStringLiteral("Mesa 3"));
    // Taken after the choice and before the click, so the comparison covers just what the answer
    // "Não" does.
    const QString antes = estado();
    ModalDriver driver;
    driver.responderTexto(QStringLiteral("Não"));
    clicarOk(d);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.textos(), QStringList{"Confirma mudança de mesa?"});
    QVERIFY(!d.isVisible());
    QCOMPARE(estado(), antes);
}

// Each row is a statement that the second connection runs while the dialog still shows its old
// choices. Two of them spoil the target and two the origin.
void TstMudarMesa::outraEstacaoMudouAsMesas_data()
{
    QTest::addColumn<QString>("sql");
    QTest::newRow("destino aberto")
        << "update mesa set abertura_mesa=2000, num_pessoas=2 where id_mesa=2";
    // Order 51 belongs to table 7. The table row itself still looks free here, so the refusal has
    // to come from the order's lines.
    QTest::newRow("linha no pedido do destino")
        << "insert into pedido_detalhe (id_pedido, id_cardapio, hora, qtde, preco)"
           " values (51,1,400,1,15)";
    QTest::newRow("origem fechada") << "update mesa set fechamento_mesa=3000 where id_mesa=1";
    QTest::newRow("origem removida") << "delete from mesa where id_mesa=1";
}

void TstMudarMesa::outraEstacaoMudouAsMesas()
{
    QFETCH(QString, sql);
    MudarMesa d;
    d.IniciarTela(m_login, 1, 5);
    d.show();
    escolher(d, QStringLiteral("Mesa 7"));
    QSqlQuery outra(QSqlDatabase::database(m_outra));
    // Runs after table 7 was chosen, so the combo box is out of date and the move can be refused
    // only by looking at the database again.
    QVERIFY2(outra.exec(sql), qPrintable(sql));
    // Taken after the other station's change. Equality at the end therefore means that the refused
    // move wrote nothing and that the other station's change is still there.
    const QString antes = estado();

    ModalDriver driver;
    driver.responderTexto(QStringLiteral("Sim"));
    driver.responder(QMessageBox::Ok);
    clicarOk(d);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    // The question comes first, so the error is looked for in the last box.
    QCOMPARE(driver.registros().last().titulo, QStringLiteral("Mudança de Mesa"));
    QCOMPARE(driver.textos().last(), QStringLiteral("Erro na Mudança de mesa!"));
    QVERIFY(!d.isVisible());
    QCOMPARE(estado(), antes);
}

QTEST_MAIN(TstMudarMesa)
#include "tst_mudarmesa.moc"
