/*
 * Drives the extras screen through its real widgets against a test database, then compares the
 * cart, auditoria and estoque rows with what saving, editing, refusing or deleting should leave
 * there. A group of cart lines is identified by the value of hora that they share, so many checks
 * count rows by that key. Each test prepares rows, opens or edits through TelaExtras, sets up a
 * ModalDriver before the click, and reads the tables afterwards. Catalogue ids come from m_c, and
 * the database state is cleared between tests by init.
 */
#include "app/login.h"
#include "core/globais.h"
#include "core/relogio.h"
#include "orders/inserirextras.h"
#include "support/filho.h"
#include "support/modaldriver.h"
#include "support/telaextras.h"
#include "support/testdatabase.h"
#include "support/testeextras.h"

#include <QComboBox>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTest>

#include <memory>

namespace {

// Flattens the cart to one "id|qde|preco|obs" string per line in id_cart order, so whole carts
// compare in one step. Numbers pass through the default format of arg(double), so 30.00 reads as
// "30", and a null obs gives an empty last field. The key hora is left out, so tests that care
// about it query it separately.
QStringList linhasCart()
{
    QStringList l;
    QSqlQuery q(QStringLiteral("select id_cardapio, qde, preco, obs from cart order by id_cart"));
    while (q.next())
        l << QStringLiteral("%1|%2|%3|%4").arg(q.value(0).toInt()).arg(q.value(1).toDouble())
                 .arg(q.value(2).toDouble()).arg(q.value(3).toString());
    return l;
}

} // namespace

// Qt Test runs initTestCase once and init before each test function and again before each data
// row. A slot named like a test plus "_data" fills the rows that the test reads with QFETCH, so
// the two names must stay in step.
class TstConfirmarExtras : public TesteExtras
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void gravaUmGrupo();
    void recusas_data();
    void recusas();
    void editarSubstituiOGrupo();
    void falhaMantemOGrupo_data();
    void falhaMantemOGrupo();
    void ingredientes_data();
    void ingredientes();
    void promocaoAlcancadaNoFim();
    void mesmoSegundoGruposDistintos();
    void apagarSabor();
    void apagarUnicoPrincipal_data();
    void apagarUnicoPrincipal();

private:
    void clicarOk(TelaExtras &t);
    qint64 grupoNoCart(QList<int> ids);
    int receita(int idPrecoProduto, const QString &quant, const QString &qmin, const QString &qopt);

};

void TstConfirmarExtras::initTestCase()
{
    QString erro;
    QVERIFY2(abrirEstacaoExtras(QStringLiteral("CAIXA1"), false, &erro), qPrintable(erro));
}

void TstConfirmarExtras::init()
{
    QVERIFY(sessaoExtras());
    // The triggers go first: a leftover cart_falha_delete would refuse the "delete from cart" that
    // follows. The last three tables hold the recipe links made by receita; clearing them keeps a
    // controlled ingredient from affecting the next test.
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("drop trigger if exists cart_falha_insert"),
        QStringLiteral("drop trigger if exists cart_falha_delete"),
        QStringLiteral("delete from cart"), QStringLiteral("delete from auditoria"),
        QStringLiteral("delete from consumivel"), QStringLiteral("delete from quant_ingrediente"),
        QStringLiteral("delete from relacaoconsumiveis")}));
}

// The click is delivered synchronously, so the whole save runs before this returns. A modal dialog
// opened by it would block here, which is why callers create the ModalDriver and queue its answers
// beforehand.
void TstConfirmarExtras::clicarOk(TelaExtras &t)
{
    QTest::mouseClick(filho<QPushButton>(t.tela(), "pushButton_ok"), Qt::LeftButton);
}

// Lines of one group already in the cart (quantity 1, the catalogue's prices).
qint64 TstConfirmarExtras::grupoNoCart(QList<int> ids)
{
    // One key for the whole group, two minutes in the past, so that it can't equal the key of a
    // group saved during the test.
    const qint64 hora = Relogio::agoraSegundos() - 120;
    for (int id : ids) {
        // Each line gets preco 1 and obs 'antiga'; the tests use these values to recognise old
        // lines and to see that an edit carries obs over. A failed insert returns 0, which is
        // never a real key.
        if (!m_db->exec(QStringLiteral(
                "insert into cart (id_usuario, id_cardapio, qde, obs, hora, preco, hostname, vendafrac)"
                " values (1, %1, 1, 'antiga', %2, 1, 'CAIXA1', 1)").arg(id).arg(hora)))
            return 0;
    }
    return hora;
}

// A controlled ingredient of the product, 1 per portion; returns its stock row.
int TstConfirmarExtras::receita(int idPrecoProduto, const QString &quant, const QString &qmin,
                                const QString &qopt)
{
    // Each insert feeds the next through last_insert_id(), so the order matters and all statements
    // must run in the same database session. The ids of preco and estoque are kept in session
    // variables because later inserts overwrite last_insert_id(). Note that arg fills qmin, qopt,
    // quant in column order, not in parameter order.
    m_db->exec(QStringList{
        QStringLiteral("insert into item (id_tipo, item_nome) select id_tipo, 'QUEIJO' from tipo limit 1"),
        QStringLiteral("insert into preco (id_item, id_tamanho, id, preco) select last_insert_id(),"
                       " id_tamanho, '900', 0 from tamanho limit 1"),
        QStringLiteral("set @ingrediente = last_insert_id()"),
        QStringLiteral("insert into estoque (id_preco, qmin, qopt, quant, controle)"
                       " values (@ingrediente, %1, %2, %3, 1)").arg(qmin, qopt, quant),
        QStringLiteral("set @estoque = last_insert_id()"),
        QStringLiteral("insert into consumivel (id_precoitem, embalagem) values (@ingrediente, 1)"),
        QStringLiteral("insert into quant_ingrediente (id_consumivel, quant) values (last_insert_id(), 1)"),
        QStringLiteral("insert into relacaoconsumiveis (id_preco, id_quantingr) values (%1, last_insert_id())")
            .arg(idPrecoProduto)});
    return m_db->valor(QStringLiteral("select @estoque")).toInt();
}

// Two flavours and one edge become three lines with a single hora. The 77 and 88 given to abrir
// must come back as id_cliente and id_endereco on all three lines.
void TstConfirmarExtras::gravaUmGrupo()
{
    // Without auditing switched on there would be no auditoria row for the last check.
    gAuditoria = true;
    TelaExtras t;
    t.abrir(m_login, {m_c.calabresa, m_c.portuguesa}, {}, 77, 88);
    QVERIFY(t.clicarExtra(m_c.catupiry, true));
    // No answer is queued, since this save should raise no dialog.
    ModalDriver driver;
    clicarOk(t);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QVERIFY(!t.tela()->isVisible());

    QCOMPARE(linhasCart(), (QStringList{QStringLiteral("%1|1|30|").arg(m_c.calabresa),
                                        QStringLiteral("%1|1|40|").arg(m_c.portuguesa),
                                        QStringLiteral("%1|1|5|").arg(m_c.catupiry)}));
    QCOMPARE(m_db->valor(QStringLiteral("select count(distinct hora) from cart")).toInt(), 1);
    // With an empty cart the key is the current second itself, so Relogio must give the same
    // second at the save and here.
    QCOMPARE(m_db->valor(QStringLiteral("select hora from cart limit 1")).toLongLong(),
             Relogio::agoraSegundos());
    QCOMPARE(m_db->contar(QStringLiteral("cart"),
                          QStringLiteral("vendafrac=1 and hostname='CAIXA1' and id_usuario=1"
                                         " and id_cliente=77 and id_endereco=88 and desconto=0")), 3);
    QCOMPARE(m_db->contar(QStringLiteral("auditoria"),
                          QStringLiteral("descricao='Inserir Extras pushButton_ok'")), 1);
}

// Each row gives a case name that the test turns into a screen setup, plus the dialog expected
// from it.
void TstConfirmarExtras::recusas_data()
{
    QTest::addColumn<QString>("caso");
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("grupoNaTela");   // index of comboBox_extras afterwards
    // An index of -1 is a combo box with no current entry, as no item was opened.
    QTest::newRow("tabela vazia") << "vazia" << "Itens" << "Nenhum item para adicionar" << -1;
    QTest::newRow("minimo do grupo") << "minimo" << "Mínimo itens não selecionados" << "Bordas" << 0;
    // Going over the maximum uses the same title as falling short of the minimum; the text names
    // the group concerned.
    QTest::newRow("maximo do grupo") << "maximo" << "Mínimo itens não selecionados" << "Bordas" << 0;
    QTest::newRow("opcoes excedidas") << "opcoes" << "Itens"
                                      << "Seleção de Adicionais excedidos!!!\nFavor Corrigir!!!" << 1;
}

void TstConfirmarExtras::recusas()
{
    QFETCH(QString, caso);
    QFETCH(QString, titulo);
    QFETCH(QString, texto);
    QFETCH(int, grupoNaTela);
    TelaExtras t;
    if (caso == QLatin1String("vazia")) {
        t.abrir(m_login, {});
    } else if (caso == QLatin1String("minimo")) {
        t.abrir(m_login, {m_c.calabresa});
    } else if (caso == QLatin1String("maximo")) {
        // Two units of the item allow two edges, not three.
        t.abrir(m_login, {m_c.calabresa, m_c.catupiry}, {2, 3});
    } else {
        // The limits change before the screen opens. Raising max to 2 keeps the group maximum out
        // of the way: two units then allow four, and m_c.ovo has 3. What the 3 exceeds is
        // opcoes=1.
        QVERIFY(m_db->exec(QStringList{
            QStringLiteral("update submenu set max=2 where id_menu=%1").arg(m_c.adicionais),
            QStringLiteral("update menu set opcoes=1 where id_menu=%1").arg(m_c.adicionais)}));
        t.abrir(m_login, {m_c.calabresa, m_c.catupiry, m_c.ovo}, {2, 2, 3});
        // Starts from the other group, so the final index of 1 proves that the refusal itself
        // switched to the group at fault.
        QVERIFY(t.mostrarGrupo(QStringLiteral("Bordas")));
    }
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    clicarOk(t);
    QVERIFY(driver.aguardar());
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{titulo});
    QCOMPARE(driver.textos(), QStringList{texto});
    // A refusal must leave the screen open for correction and write nothing to the cart.
    QVERIFY(t.tela()->isVisible());
    QCOMPARE(m_db->contar(QStringLiteral("cart")), 0);
    QCOMPARE(filho<QComboBox>(t.tela(), "comboBox_extras")->currentIndex(), grupoNaTela);
}

// Saving an edited group replaces its lines: the old ones go, new ones come under a new key, and
// lines of other groups stay.
void TstConfirmarExtras::editarSubstituiOGrupo()
{
    const qint64 antiga = grupoNoCart({m_c.calabresa, m_c.catupiry});
    QVERIFY(antiga);
    // Highest id of the old group, read before the next insert, so "id_cart<=outro" later selects
    // just the old lines.
    const int outro = m_db->valor(QStringLiteral("select max(id_cart) from cart")).toInt();
    // Same user, another station, and a key equal to the current second T. The old group sits at
    // T-120, so the edited group can't reuse T and must move to T+1.
    QVERIFY(m_db->exec(QStringLiteral(
        "insert into cart (id_usuario, id_cardapio, qde, obs, hora, preco, hostname, vendafrac)"
        " values (1, %1, 1, 'outro item', %2, 40, 'SALAO', 1)").arg(m_c.portuguesa)
                           .arg(Relogio::agoraSegundos())));
    TelaExtras t;
    t.editar(m_login, antiga);
    QCOMPARE(t.tabela()->rowCount(), 2);
    // Both quantities rise together, because the number of edges has to match the units of the
    // item.
    t.definir(0, 0, QStringLiteral("2"));
    t.definir(1, 0, QStringLiteral("2"));
    ModalDriver driver;
    clicarOk(t);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));

    QCOMPARE(m_db->contar(QStringLiteral("cart"), QStringLiteral("id_cart<=%1").arg(outro)), 0);
    QCOMPARE(m_db->contar(QStringLiteral("cart"), QStringLiteral("obs='outro item'")), 1);
    // The new group takes a key of its own, after every group of the user on any station.
    const qint64 nova = Relogio::agoraSegundos() + 1;
    QCOMPARE(m_db->contar(QStringLiteral("cart"), QStringLiteral("hora=%1").arg(nova)), 2);
    QCOMPARE(m_db->contar(QStringLiteral("cart"),
                          QStringLiteral("qde=2 and obs='antiga' and hora=%1").arg(nova)), 2);
}

// Each trigger makes one half of the replacement fail inside the database, the insert of new lines
// or the delete of old ones. The insert trigger matches obs 'antiga', which the edit carries over
// to the new lines. In the delete trigger, %1 is filled in by the test with the edge's id.
void TstConfirmarExtras::falhaMantemOGrupo_data()
{
    QTest::addColumn<QString>("gatilho");
    QTest::newRow("insercao") << "create trigger cart_falha_insert before insert on cart for each row"
                                 " if new.obs='antiga' then signal sqlstate '45000'"
                                 " set message_text='linha recusada'; end if";
    QTest::newRow("exclusao") << "create trigger cart_falha_delete before delete on cart for each row"
                                 " if old.id_cardapio=%1 then signal sqlstate '45000'"
                                 " set message_text='linha recusada'; end if";
}

// A save that fails midway must leave the old group exactly as it was, with its old key, while the
// error is shown and audited.
void TstConfirmarExtras::falhaMantemOGrupo()
{
    QFETCH(QString, gatilho);
    gAuditoria = true;
    const qint64 antiga = grupoNoCart({m_c.calabresa, m_c.catupiry});
    const QStringList antes = linhasCart();
    // Created after grupoNoCart, or the insert trigger would refuse the setup lines too. arg is
    // called only when there is a %1, since Qt warns about a missing placeholder.
    QVERIFY(m_db->exec(gatilho.contains(QLatin1String("%1")) ? gatilho.arg(m_c.catupiry) : gatilho));
    TelaExtras t;
    t.editar(m_login, antiga);
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    clicarOk(t);
    QVERIFY(driver.aguardar());
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{QStringLiteral("Inserir Item")});
    QVERIFY2(driver.textos().value(0).startsWith(QStringLiteral("Erro na gravação de dados:\n")),
             qPrintable(driver.textos().value(0)));
    QVERIFY(driver.textos().value(0).contains(QLatin1String("linha recusada")));
    QVERIFY(!t.tela()->isVisible());
    QCOMPARE(linhasCart(), antes);
    // linhasCart doesn't show hora, so this confirms that both lines still carry the original key.
    QCOMPARE(m_db->contar(QStringLiteral("cart"), QStringLiteral("hora=%1").arg(antiga)), 2);
    // The audit row has to survive although the cart changes were undone.
    QCOMPARE(m_db->contar(QStringLiteral("auditoria"),
                          QStringLiteral("descricao like 'Erro na grava%linha recusada%'")), 1);
}

// With qmin 2, qopt 10 and one portion used: 0.5 can't cover the portion; 6 leaves 5, between
// minimum and optimum; 2 leaves 1, under the minimum; 20 leaves 19, above both. Only the first
// blocks the save, the middle two just warn.
void TstConfirmarExtras::ingredientes_data()
{
    QTest::addColumn<QString>("estoque");
    QTest::addColumn<bool>("grava");
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<QString>("texto");
    QTest::newRow("em falta") << "0.5" << false << "Inserir Item"
                              << "Ingredientes controlados insuficientes para ordem";
    QTest::newRow("abaixo da otima") << "6" << true << "Ingrediente" << "Ingrediente abaixo da qtde ótima";
    QTest::newRow("na minima") << "2" << true << "Ingrediente" << "Ingrediente abaixo da mínima";
    QTest::newRow("folgado") << "20" << true << "" << "";
}

// The edge (the last row) uses a controlled ingredient, one per portion.
void TstConfirmarExtras::ingredientes()
{
    QFETCH(QString, estoque);
    QFETCH(bool, grava);
    QFETCH(QString, titulo);
    QFETCH(QString, texto);
    const int idEstoque = receita(m_c.precoCatupiry, estoque, QStringLiteral("2"), QStringLiteral("10"));
    QVERIFY(idEstoque);
    const qint64 antiga = grupoNoCart({m_c.calabresa});
    TelaExtras t;
    t.editar(m_login, antiga);
    QVERIFY(t.clicarExtra(m_c.catupiry, true));
    ModalDriver driver;
    // An answer is queued only when a dialog is expected; the "folgado" row has an empty title and
    // should show none.
    if (!titulo.isEmpty())
        driver.responder(QMessageBox::Ok);
    clicarOk(t);
    QVERIFY(driver.aguardar());
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), titulo.isEmpty() ? QStringList() : QStringList{titulo});
    QCOMPARE(driver.textos(), texto.isEmpty() ? QStringList() : QStringList{texto});
    // The screen closes in all four cases, even when the shortage stops the save.
    QVERIFY(!t.tela()->isVisible());
    // Only checked here: the stock is written off with the order.
    QCOMPARE(m_db->valor(QStringLiteral("select quant from estoque where id_estoque=%1").arg(idEstoque))
                 .toDouble(), estoque.toDouble());
    // A save moves the group to a new key, now with two lines. A refusal keeps the single old
    // line, still at its preco of 1.
    if (grava) {
        QCOMPARE(m_db->contar(QStringLiteral("cart")), 2);
        QCOMPARE(m_db->contar(QStringLiteral("cart"), QStringLiteral("hora=%1").arg(antiga)), 0);
    } else {
        QCOMPARE(linhasCart(), QStringList{QStringLiteral("%1|1|1|antiga").arg(m_c.calabresa)});
    }
}

// One unit costs 30 and three units cost 27 each, so the saved line shows whether the save worked
// out the price again.
void TstConfirmarExtras::promocaoAlcancadaNoFim()
{
    TelaExtras t;
    t.abrir(m_login, {m_c.calabresa});
    // The price cell may be filled after abrir returns, so QTRY_COMPARE keeps processing events
    // until it matches or times out. It also fixes 30.00 as the price before the change.
    QTRY_COMPARE(t.celula(0, 10), QStringLiteral("30.00"));
    QVERIFY(t.clicarExtra(m_c.catupiry, true));
    t.definir(1, 0, QStringLiteral("3"));
    // "Ok" right after the change, before any refresh saw it.
    t.definir(0, 0, QStringLiteral("3"));
    ModalDriver driver;
    clicarOk(t);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(linhasCart(), (QStringList{QStringLiteral("%1|3|27|").arg(m_c.calabresa),
                                        QStringLiteral("%1|3|5|").arg(m_c.catupiry)}));
}

// Since hora is the group's key, two saves within one second must still get different values, or
// their lines would merge into one group. Two saves of two lines give four rows and two keys.
void TstConfirmarExtras::mesmoSegundoGruposDistintos()
{
    for (int i = 0; i < 2; ++i) {
        TelaExtras t;
        t.abrir(m_login, {m_c.calabresa, m_c.catupiry});
        ModalDriver driver;
        clicarOk(t);
        QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    }
    QCOMPARE(m_db->contar(QStringLiteral("cart")), 4);
    QCOMPARE(m_db->valor(QStringLiteral("select count(distinct hora) from cart")).toInt(), 2);
}

void TstConfirmarExtras::apagarSabor()
{
    TelaExtras t;
    t.abrir(m_login, {m_c.calabresa, m_c.portuguesa, m_c.catupiry, m_c.picante});
    QCOMPARE(t.tabela()->rowCount(), 4);
    // Emits the view's clicked signal directly to select row 1, portuguesa, without working out
    // mouse coordinates.
    emit t.tabela()->clicked(t.tabela()->model()->index(1, 3));
    QCOMPARE(t.texto("label_itemselec"), QStringLiteral("PORTUGUESA"));
    QTest::mouseClick(filho<QPushButton>(t.tela(), "pushButton_apagar"), Qt::LeftButton);
    // The edge stays (calabresa offers it); the sauce only went with portuguesa.
    QCOMPARE(t.tabela()->rowCount(), 2);
    QCOMPARE(t.celula(0, 3), QStringLiteral("CALABRESA"));
    QCOMPARE(t.celula(1, 3), QStringLiteral("CATUPIRY"));
    // The selection label returns to its neutral text because the selected row is gone.
    QCOMPARE(t.texto("label_itemselec"), QStringLiteral("Seleção"));
    QVERIFY(t.tela()->isVisible());
}

void TstConfirmarExtras::apagarUnicoPrincipal_data()
{
    QTest::addColumn<bool>("editando");
    QTest::newRow("item novo") << false;
    QTest::newRow("editando") << true;
}

// Removing the sole main item takes its extras along, empties the table and closes the screen
// without touching the cart. When editing, the three saved lines therefore stay in the database.
void TstConfirmarExtras::apagarUnicoPrincipal()
{
    QFETCH(bool, editando);
    TelaExtras t;
    if (editando)
        t.editar(m_login, grupoNoCart({m_c.calabresa, m_c.catupiry, m_c.ovo}));
    else
        t.abrir(m_login, {m_c.calabresa, m_c.catupiry, m_c.ovo});
    // Taken after opening, so it holds three lines when editing and none for a new item.
    const QStringList antes = linhasCart();
    emit t.tabela()->clicked(t.tabela()->model()->index(0, 3));
    ModalDriver driver;
    QTest::mouseClick(filho<QPushButton>(t.tela(), "pushButton_apagar"), Qt::LeftButton);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(t.tabela()->rowCount(), 0);
    QVERIFY(!t.tela()->isVisible());
    QCOMPARE(linhasCart(), antes);
}

// QTEST_MAIN supplies main() and the application object that widgets need. The moc file is
// included below because the Q_OBJECT class is defined in this source file, not in a header.
QTEST_MAIN(TstConfirmarExtras)
#include "tst_confirmarextras.moc"
