/*
 * Checks the dialog that joins the bills of two tables by clicking its two transfer buttons and
 * reading back the database, the message boxes and the item lists. The menu and a second
 * connection, standing for another station, are set up once; init rebuilds both tables before each
 * test and abrir hands them to a fresh dialog. Answers are queued in a ModalDriver before the
 * click, because the boxes open while it is handled. Tests where nothing may be written compare
 * the text of estado from before and after.
 */
#include "board/juntarmesas.h"
#include "core/globais.h"
#include "core/relogio.h"
#include "data/queryutility_mesas.h"
#include "support/filho.h"
#include "support/modaldriver.h"
#include "support/testdatabase.h"

#include <QLabel>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTableView>
#include <QTest>

namespace {

// The fixed present, later than both opening times in init. The joined table must be closed with
// exactly this value, which a running clock could not give.
const qint64 kAgora = 1773180000;

} // namespace

// Table 2 (session 20, order 200, 3 people, lines worth 40.00) and table 5
// (session 50, order 500, 2 people, 25.50), both open.
class TstJuntarMesas : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void juntar();
    void linhaDeOutraEstacao();
    void falhaNoMeio();
    void destinoFechadoNoMeio();
    void naoConfirmada();
    void antesDeSetDados();
    void origemSemItens();

private:
    void abrir(JuntarMesas &tela);
    // Every table, line and total, as one text to compare before and after.
    QString estado();
    int linhasVisiveis(JuntarMesas &tela, const char *view);

    QScopedPointer<TestDatabase> m_db;
    // Refilled by init. The dialog is given its address, so it is a member and outlives the dialog
    // of every test.
    QSqlQueryModel m_mesas;
};

void TstJuntarMesas::initTestCase()
{
    m_db.reset(new TestDatabase);
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
    // Each cardapio row points to a price and through it to an item, and the order lines name only
    // id_cardapio: 1 is the Calabresa at 30, 2 the Suco at 8.50, 3 the Borda at 5.
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("insert into tipo (id_tipo, tipo) values (1,'Pizzas')"),
        QStringLiteral("insert into tamanho (id_tamanho, tamanho) values (1,'Grande')"),
        QStringLiteral("insert into item (id_item, id_tipo, item_nome) values"
                       " (1,1,'Calabresa'),(2,1,'Suco'),(3,1,'Borda')"),
        QStringLiteral("insert into preco (id_preco, id_item, id_tamanho, id, preco) values"
                       " (1,1,1,'101',30),(2,2,1,'201',8.5),(3,3,1,'301',5)"),
        QStringLiteral("insert into menu (id_menu, itemmenu, tipomenu) values"
                       " (1,'Pizzas',1),(2,'Bebidas',1),(3,'Adicionais',2)"),
        QStringLiteral("insert into cardapio (id_cardapio, id_menu, id_preco) values"
                       " (1,1,1),(2,2,2),(3,3,3)")}));
    QVERIFY(!m_db->abrirOutraConexao(QStringLiteral("outra")).isEmpty());
}

void TstJuntarMesas::init()
{
    // The trigger goes first: falhaNoMeio leaves it in the database, and with it in place no later
    // test could update mesa. Order 200 stores its juice at 5 while preco says 8.50, so an
    // expected total built on 5 also shows that the price kept in the line counts, not the one in
    // the menu.
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("drop trigger if exists recusar"), QStringLiteral("delete from mesa"),
        QStringLiteral("delete from pedido"), QStringLiteral("delete from pedido_detalhe"),
        QStringLiteral("insert into mesa (id_mesa, num_mesa, abertura_mesa, fechamento_mesa,"
                       " num_pessoas) values (20, 2, 1773170000, 0, 3), (50, 5, 1773171000, 0, 2)"),
        QStringLiteral("insert into pedido (id_pedido, id_mesa, total, status) values"
                       " (200, 20, 40, 1), (500, 50, 25.5, 1)"),
        // Table 2: a pizza with its edge (35.00) and a juice at 5.00; table 5:
        // three juices (25.50).
        QStringLiteral("insert into pedido_detalhe (id_pedido, id_cardapio, hora, qtde, preco,"
                       " fracao, comanda) values"
                       " (200,1,1773170100,1,30,1,0),(200,3,1773170100,1,5,1,0),"
                       " (200,2,1773170200,1,5,1,0),"
                       " (500,2,1773171100,3,8.5,1,0)")}));
    Relogio::fixar(QDateTime::fromSecsSinceEpoch(kAgora));
    QueryUtility::LerMesas(nullptr, &m_mesas, 0);
    QCOMPARE(m_mesas.rowCount(), 2);
}

void TstJuntarMesas::cleanup()
{
    Relogio::liberar();
}

void TstJuntarMesas::abrir(JuntarMesas &tela)
{
    tela.setDados(nullptr, {0, 1}, &m_mesas);   // rows in number order: table 2, table 5
}

// Opening and closing times are cut to 0 or 1, so table 2 as set up reads m20:2:1:0:3: id, number,
// opened, not closed, 3 people. Order lines appear as ids only; a line moved, added or removed
// changes the text, a new price or quantity in it does not.
QString TstJuntarMesas::estado()
{
    QStringList partes;
    QSqlQuery mesas(QStringLiteral(
        "select id_mesa, num_mesa, abertura_mesa>0, fechamento_mesa>0, num_pessoas from mesa"
        " order by id_mesa"));
    while (mesas.next())
        partes << QStringLiteral("m%1:%2:%3:%4:%5").arg(mesas.value(0).toString(),
                                                         mesas.value(1).toString(),
                                                         mesas.value(2).toString(),
                                                         mesas.value(3).toString(),
                                                         mesas.value(4).toString());
    // group_concat needs its own order by, or the same lines could come out in another order and
    // look like a change.
    QSqlQuery pedidos(QStringLiteral(
        "select id_pedido, total, (select group_concat(id_pedidodetalhe order by id_pedidodetalhe)"
        " from pedido_detalhe d where d.id_pedido=pedido.id_pedido) from pedido"
        " where id_pedido in (200, 500) order by id_pedido"));
    while (pedidos.next())
        partes << QStringLiteral("p%1:%2:%3").arg(pedidos.value(0).toString(),
                                                  pedidos.value(1).toString(),
                                                  pedidos.value(2).toString());
    return partes.join(QLatin1Char(' '));
}

// Counts what the list on screen holds, so a test can tell whether the dialog reread its data and
// not just whether the database changed.
int TstJuntarMesas::linhasVisiveis(JuntarMesas &tela, const char *view)
{
    return filho<QTableView>(&tela, view)->model()->rowCount();
}

void TstJuntarMesas::juntar()
{
    JuntarMesas tela;
    abrir(tela);
    QCOMPARE(filho<QLabel>(&tela, "label_mesaesquerda")->text(), QStringLiteral("Mesa 2"));
    QCOMPARE(filho<QLabel>(&tela, "label_mesadireita")->text(), QStringLiteral("Mesa 5"));
    auto *esquerda = filho<QTableView>(&tela, "tableView_esquerda");
    QCOMPARE(esquerda->model()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Qtde"));
    QCOMPARE(esquerda->model()->headerData(4, Qt::Horizontal).toString(), QStringLiteral("Item"));
    QCOMPARE(esquerda->model()->headerData(7, Qt::Horizontal).toString(), QStringLiteral("Obs"));
    int visiveis = 0;
    for (int c = 0; c < esquerda->model()->columnCount(); ++c)
        visiveis += esquerda->isColumnHidden(c) ? 0 : 1;
    QCOMPARE(visiveis, 3);

    ModalDriver driver;
    // The question takes the first answer, "Sim", and the closing message the second; the titles
    // and texts checked below come in that same order.
    driver.responderTexto(QStringLiteral("Sim"));
    driver.responder(QMessageBox::Ok);
    QTest::mouseClick(filho<QPushButton>(&tela, "pushButton_transf_ed"), Qt::LeftButton);
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), (QStringList{"Juntar Mesas", "Juntar Mesas"}));
    QCOMPARE(driver.textos(),
             (QStringList{"Confirma juntar mesas?",
                          "Mesa 2 juntada à mesa 5: os itens estão na conta da mesa 5."}));

    // Three lines from table 2 plus the one of table 5. People add up the same way, 3 + 2 = 5, and
    // the total is 40.00 + 25.50 = 65.50; format makes it text, so no floating-point values are
    // compared.
    QCOMPARE(m_db->contar(QStringLiteral("pedido_detalhe"), QStringLiteral("id_pedido=500")), 4);
    QCOMPARE(m_db->valor(QStringLiteral("select num_pessoas from mesa where id_mesa=50")).toInt(), 5);
    QCOMPARE(m_db->valor(QStringLiteral("select format(total, 2) from pedido where id_pedido=500"))
                 .toString(),
             QStringLiteral("65.50"));
    QCOMPARE(m_db->valor(QStringLiteral("select format(total, 2) from pedido where id_pedido=200"))
                 .toString(),
             QStringLiteral("0.00"));
    // The emptied session is kept, closed at the fixed time, instead of being deleted.
    QCOMPARE(m_db->valor(QStringLiteral("select fechamento_mesa from mesa where id_mesa=20"))
                 .toLongLong(),
             kAgora);
    // Number 2 is free again: a session not opened yet, with its empty order.
    QCOMPARE(m_db->contar(QStringLiteral("mesa"),
                          QStringLiteral("num_mesa=2 and abertura_mesa=0 and fechamento_mesa=0")),
             1);
    QCOMPARE(m_db->contar(QStringLiteral("pedido"),
                          QStringLiteral("id_mesa=(select id_mesa from mesa where num_mesa=2 and "
                                         "fechamento_mesa=0)")),
             1);
    QCOMPARE(linhasVisiveis(tela, "tableView_esquerda"), 0);
    QCOMPARE(linhasVisiveis(tela, "tableView_direita"), 4);
}

// A line another station adds to table 2 after the screen read it goes too.
void TstJuntarMesas::linhaDeOutraEstacao()
{
    JuntarMesas tela;
    abrir(tela);
    QSqlQuery outra(QSqlDatabase::database(QStringLiteral("outra")));
    // Inserts 2 juices at 8.50 but leaves the stored total of order 200 at 40. Adding the two
    // stored totals would give 65.50; only a sum over the lines gives 65.50 + 17.00 = 82.50. The
    // right list then has 1 + 3 + 1 = 5 lines.
    QVERIFY(outra.exec(QStringLiteral(
        "insert into pedido_detalhe (id_pedido, id_cardapio, hora, qtde, preco, fracao)"
        " values (200, 2, 1773170300, 2, 8.5, 1)")));

    ModalDriver driver;
    driver.responderTexto(QStringLiteral("Sim"));
    driver.responder(QMessageBox::Ok);
    QTest::mouseClick(filho<QPushButton>(&tela, "pushButton_transf_ed"), Qt::LeftButton);
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(m_db->contar(QStringLiteral("pedido_detalhe"), QStringLiteral("id_pedido=200")), 0);
    QCOMPARE(m_db->valor(QStringLiteral("select format(total, 2) from pedido where id_pedido=500"))
                 .toString(),
             QStringLiteral("82.50"));
    QCOMPARE(linhasVisiveis(tela, "tableView_direita"), 5);
}

void TstJuntarMesas::falhaNoMeio()
{
    const QString antes = estado();
    // Makes every update on mesa fail while inserts and writes to other tables still work. The
    // text in antes was taken before, so equality after the click means that nothing written on
    // the way to the failure has stayed.
    QVERIFY(m_db->exec(QStringLiteral(
        "create trigger recusar before update on mesa for each row "
        "signal sqlstate '45000' set message_text='recusado'")));
    JuntarMesas tela;
    abrir(tela);
    ModalDriver driver;
    driver.responderTexto(QStringLiteral("Sim"));
    driver.responder(QMessageBox::Ok);
    QTest::mouseClick(filho<QPushButton>(&tela, "pushButton_transf_de"), Qt::LeftButton);
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos().last(), QStringLiteral("Juntar Mesas"));
    QCOMPARE(driver.textos().last(), QStringLiteral("Erro na gravação de dados!"));
    QCOMPARE(estado(), antes);
    QCOMPARE(m_db->contar(QStringLiteral("mesa")), 2);
    QCOMPARE(linhasVisiveis(tela, "tableView_direita"), 1);
}

void TstJuntarMesas::destinoFechadoNoMeio()
{
    JuntarMesas tela;
    abrir(tela);
    QSqlQuery outra(QSqlDatabase::database(QStringLiteral("outra")));
    // The dialog already holds table 5 as open, so it can only notice the closing by asking the
    // database again when joining. The text in antes is taken after this update, because the
    // closing itself has to remain.
    QVERIFY(outra.exec(QStringLiteral("update mesa set fechamento_mesa=1773179000 where id_mesa=50")));
    const QString antes = estado();
    ModalDriver driver;
    driver.responderTexto(QStringLiteral("Sim"));
    driver.responder(QMessageBox::Ok);
    QTest::mouseClick(filho<QPushButton>(&tela, "pushButton_transf_ed"), Qt::LeftButton);
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.textos().last(),
             QStringLiteral("Mesas não podem ser juntadas!\nMesa 5: A conta desta mesa já foi "
                            "fechada em outra estação.\nAs mesas não foram juntadas: nada foi "
                            "gravado."));
    QCOMPARE(driver.titulos().last(), QStringLiteral("Juntar Mesas"));
    QCOMPARE(estado(), antes);
}

void TstJuntarMesas::naoConfirmada()
{
    const QString antes = estado();
    JuntarMesas tela;
    abrir(tela);
    ModalDriver driver;
    // Only the question gets an answer: after "Não" no second message is expected.
    driver.responderTexto(QStringLiteral("Não"));
    QTest::mouseClick(filho<QPushButton>(&tela, "pushButton_transf_ed"), Qt::LeftButton);
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(estado(), antes);
}

void TstJuntarMesas::antesDeSetDados()
{
    const QString antes = estado();
    // No abrir here: the dialog has no tables yet. Both buttons must then do nothing, without even
    // a question, so there is no box to wait for and aguardar is not called.
    JuntarMesas tela;
    ModalDriver driver;
    QTest::mouseClick(filho<QPushButton>(&tela, "pushButton_transf_ed"), Qt::LeftButton);
    QTest::mouseClick(filho<QPushButton>(&tela, "pushButton_transf_de"), Qt::LeftButton);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QVERIFY(driver.registros().isEmpty());
    QCOMPARE(estado(), antes);
}

void TstJuntarMesas::origemSemItens()
{
    // Only the lines go; the order keeps its total of 40, so a join that went ahead and
    // recalculated it would show in the comparison. One recorded box means that the dialog asks,
    // gets "Sim" and then stops without a message.
    QVERIFY(m_db->exec(QStringLiteral("delete from pedido_detalhe where id_pedido=200")));
    const QString antes = estado();
    JuntarMesas tela;
    abrir(tela);
    ModalDriver driver;
    driver.responderTexto(QStringLiteral("Sim"));
    QTest::mouseClick(filho<QPushButton>(&tela, "pushButton_transf_ed"), Qt::LeftButton);
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.registros().size(), 1);
    QCOMPARE(estado(), antes);
}

QTEST_MAIN(TstJuntarMesas)
#include "tst_juntarmesas.moc"
