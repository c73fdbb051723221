// The sales screen's cart grid, cart sum and deletion, the quantity promotion
// of a saved order, the free-delivery settings, the print-sector check and the
// dispatch records, against the database.

#include "core/globais.h"
#include "core/relogio.h"
#include "data/queryutility_cart.h"
#include "data/queryutility_config.h"
#include "sales/registrosentrega.h"
#include "sales/venda.h"
#include "support/cardapiovenda.h"
#include "support/filho.h"
#include "support/gatilhofalha.h"
#include "support/modaldriver.h"
#include "support/testdatabase.h"
#include "support/vendateste.h"

#include <QHeaderView>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTableWidget>
#include <QTest>

#include <memory>

namespace {

const QString kEstacao = QStringLiteral("caixa-1");
// The session of each test starts at this moment, and the dates, hours and weekday masks in the
// data tables are chosen around it.
const QDateTime kAgora(QDate(2026, 3, 10), QTime(12, 0));   // a Tuesday (bit 2)


// A cell without an item gives "<nada>", so that it is not taken for a cell whose text is empty.
// The grid test relies on the difference.
QString celula(QTableWidget *t, int linha, int coluna)
{
    QTableWidgetItem *i = t->item(linha, coluna);
    return i ? i->text() : QStringLiteral("<nada>");
}

} // namespace

// The tests put rows in by SQL, call the screen's methods or the free dispatch functions, and read
// the tables back. init() empties the tables most of them write to; tests that change prices,
// items or sizes put those back themselves.
class TstVendaCarrinho : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void gradeMeioAMeio_data();
    void gradeMeioAMeio();
    void carrinhoVazio();
    void descontoPromocaoPorLinha();
    void apagarItens_data();
    void apagarItens();
    void apagarComFalha();
    void promocaoNoPedido_data();
    void promocaoNoPedido();
    void entregaGratis_data();
    void entregaGratis();
    void itensSemSetor_data();
    void itensSemSetor();
    void statusDaEntrega();
    void transferencias();
    void tamanhosDasListas_data();
    void tamanhosDasListas();

private:
    std::unique_ptr<VendaTeste> abrir();
    // A half-and-half pizza (Calabresa 40, Mussarela 50) with two Catupiry
    // borders, then a drink; ids 1..4 in cart order.
    void pizzaMeioAMeio();

    FixtureVenda m_venda;
    // Borrowed from m_venda in initTestCase(); null until then and not deleted here.
    TestDatabase *m_db = nullptr;
};

void TstVendaCarrinho::initTestCase()
{
    QString erro;
    QVERIFY2(m_venda.iniciar(true, &erro), qPrintable(erro));
    m_db = m_venda.db();
}

void TstVendaCarrinho::init()
{
    // The trigger is dropped first. apagarComFalha() leaves it in place, and it would refuse the
    // delete from cart that comes next if row 3 were still there.
    QVERIFY(m_db->exec(QStringList{"drop trigger if exists recusa_cart", "delete from cart",
                                   "delete from auditoria",
                                   "delete from pedido", "delete from pedido_detalhe",
                                   "delete from promocao", "delete from transferencia",
                                   "delete from config where tag between 51 and 54"}));
    m_venda.sessao(kAgora);
    // The failure tests count lines in auditoria, so auditing is switched on for each test.
    gAuditoria = true;
}

void TstVendaCarrinho::cleanup()
{
    m_venda.limpar();
}

// The caller owns the screen. It is not shown, since the tests here call methods and read widgets
// without clicking.
std::unique_ptr<VendaTeste> TstVendaCarrinho::abrir()
{
    return m_venda.tela();
}

void TstVendaCarrinho::pizzaMeioAMeio()
{
    // Rows 1 to 4 are the cart under test. Row 5 is from another station and row 6 from another
    // user, so a read or a delete that misses one of the two filters shows up in the counts. The
    // fixed ids let apagarItens() name the rows that stay.
    QVERIFY(m_db->exec(
        "insert into cart (id_cart, id_usuario, id_cardapio, qde, obs, hora, preco, hostname,"
        " vendafrac) values"
        " (1, 3, 1, 1, 'sem cebola', 1000, 40, 'caixa-1', 1),"
        " (2, 3, 2, 1, 'bem assada', 1000, 50, 'caixa-1', 1),"
        " (3, 3, 4, 2, '', 1000, 4, 'caixa-1', 1),"
        " (4, 3, 5, 1, '', 1001, 6, 'caixa-1', 1),"
        " (5, 3, 5, 1, '', 1001, 6, 'outra', 1),"
        " (6, 7, 5, 1, '', 1001, 6, 'caixa-1', 1)"));
}

void TstVendaCarrinho::gradeMeioAMeio_data()
{
    QTest::addColumn<int>("config");
    QTest::addColumn<QString>("preco");
    QTest::addColumn<double>("soma");
    // The pizza costs 50 by its dearest flavour or (40 + 50) / 2 = 45 by the average. With two
    // borders at 4 and a drink at 6 the sums are 50 + 8 + 6 = 64 and 45 + 8 + 6 = 59.
    QTest::newRow("pela maior") << 0 << "50" << 64.0;
    QTest::newRow("pela média") << 2 << "45" << 59.0;
}

void TstVendaCarrinho::gradeMeioAMeio()
{
    QFETCH(int, config);
    QFETCH(QString, preco);
    QFETCH(double, soma);
    auto v = abrir();
    pizzaMeioAMeio();
    // Set before recarregar(), because the prices in the grid depend on it.
    gLojaConfig = config;
    v->recarregar();

    QTableWidget *g = v->grade();
    QCOMPARE(g->columnCount(), 8);
    QStringList cabecalhos;
    for (int c = 0; c < 8; ++c)
        cabecalhos << g->horizontalHeaderItem(c)->text();
    QCOMPARE(cabecalhos, (QStringList{"Qde", "Cód.", "Item", "Valor\nUnit.", "Valor\nItem",
                                      "Tamanho", "Tipo", "Obs."}));
    // Six rows were inserted, but the two of the other station and the other user must not be
    // shown.
    QCOMPARE(g->rowCount(), 4);
    QCOMPARE(celula(g, 0, 0), QString("1.000"));
    QCOMPARE(celula(g, 0, 1), QString("101"));
    QCOMPARE(celula(g, 0, 2), QString("1/2 Calabresa"));
    // The price of the whole pizza stands on the row of its first flavour, as unit and as item
    // price, not the 40 of that flavour.
    QCOMPARE(celula(g, 0, 3), preco);
    QCOMPARE(celula(g, 0, 4), preco);
    QCOMPARE(celula(g, 0, 5), QString("Grande"));
    QCOMPARE(celula(g, 0, 6), QString("Pizza"));
    QCOMPARE(celula(g, 0, 7), QString("sem cebola"));
    QCOMPARE(celula(g, 1, 2), QString("1/2 Mussarela"));
    QCOMPARE(celula(g, 1, 7), QString("bem assada"));
    // The second flavour shows just its name and note. The other cells must exist with empty text;
    // a missing item would come back as "<nada>".
    for (int c : {0, 1, 3, 4, 5, 6})
        QCOMPARE(celula(g, 1, c), QString());
    QCOMPARE(celula(g, 2, 0), QString("2.000"));
    QCOMPARE(celula(g, 2, 2), QString("Borda Catupiry"));
    QCOMPARE(celula(g, 2, 3), QString("4"));
    // Quantity times unit price, 2 x 4. Add-ons are priced by themselves and take no part in the
    // flavour rule.
    QCOMPARE(celula(g, 2, 4), QString("8"));
    QCOMPARE(celula(g, 3, 2), QString("Refrigerante"));
    QCOMPARE(double(v->valorItens), soma);
}

void TstVendaCarrinho::carrinhoVazio()
{
    auto v = abrir();
    v->recarregar();
    // The columns and their headers have to be there even when the cart gives no rows.
    QCOMPARE(v->grade()->columnCount(), 8);
    QCOMPARE(v->grade()->rowCount(), 0);
    QCOMPARE(v->grade()->horizontalHeaderItem(7)->text(), QString("Obs."));
    QCOMPARE(v->valorItens, 0.0);
    QCOMPARE(v->descontoPromocao, 0.0);
}

// promotion minus price once per promoted row, whatever its quantity.
void TstVendaCarrinho::descontoPromocaoPorLinha()
{
    QVERIFY(m_db->exec("update preco set promocao=55, promoligado=1 where id_preco=5"));
    auto v = abrir();
    // The drink gives 55 - 5 = 50 once, not 150 for its quantity of 3. The pizza row has no
    // promotion and adds nothing.
    QVERIFY(m_db->exec(
        "insert into cart (id_usuario, id_cardapio, qde, obs, hora, preco, hostname, vendafrac)"
        " values (3, 5, 3, '', 10, 5, 'caixa-1', 1), (3, 1, 1, '', 11, 40, 'caixa-1', 1)"));
    v->recarregar();
    // Undone before the check, because a failed QCOMPARE returns at once and init() does not
    // restore the preco table.
    QVERIFY(m_db->exec("update preco set promocao=0, promoligado=0 where id_preco=5"));
    QCOMPARE(v->descontoPromocao, 50.0);
}

void TstVendaCarrinho::apagarItens_data()
{
    QTest::addColumn<QList<int>>("linhas");
    QTest::addColumn<QList<int>>("restam");
    // Grid row n is cart id n + 1. With both flavours gone the border, id 3, goes too, and only
    // the drink stays.
    QTest::newRow("os dois sabores") << QList<int>{0, 1} << QList<int>{4};
    // While one flavour is left the item still exists, so its border is kept.
    QTest::newRow("um sabor") << QList<int>{1} << QList<int>{1, 3, 4};
    QTest::newRow("o primeiro sabor") << QList<int>{0} << QList<int>{2, 3, 4};
    QTest::newRow("só o adicional") << QList<int>{2} << QList<int>{1, 2, 4};
    // Two cells of one row are one deletion, not two.
    QTest::newRow("células da mesma linha") << QList<int>{3, 3} << QList<int>{1, 2, 3};
    QTest::newRow("nada") << QList<int>() << QList<int>{1, 2, 3, 4};
}

void TstVendaCarrinho::apagarItens()
{
    QFETCH(QList<int>, linhas);
    QFETCH(QList<int>, restam);
    auto v = abrir();
    pizzaMeioAMeio();
    v->recarregar();
    QModelIndexList selecao;
    // The column alternates between 0 and 1 as the list grows, so {3, 3} becomes two different
    // cells of row 3, as when a user selects across a line.
    for (int l : linhas)
        selecao << v->grade()->model()->index(l, selecao.size() % 2);
    v->cart_apagaitem(selecao);

    QSqlQuery q("select id_cart from cart where id_usuario=3 and hostname='caixa-1'"
                " order by id_cart");
    QList<int> vistos;
    while (q.next())
        vistos << q.value(0).toInt();
    QCOMPARE(vistos, restam);
    // The test does not reload the cart after the deletion, so the model must have been refreshed
    // by cart_apagaitem() itself.
    QCOMPARE(v->modelCart->rowCount(), restam.size());
    // The 2 are the rows of the other station and the other user.
    QCOMPARE(m_db->contar("cart"), restam.size() + 2);
}

void TstVendaCarrinho::apagarComFalha()
{
    auto v = abrir();
    pizzaMeioAMeio();
    v->recarregar();
    // Refuses row 3 alone. That is the border, which is not in the selection but has to be deleted
    // along with its two flavours.
    QVERIFY(m_db->exec("create trigger recusa_cart before delete on cart for each row"
                       " if old.id_cart = 3 then signal sqlstate '45000'"
                       " set message_text = 'recusado'; end if"));
    v->cart_apagaitem({v->grade()->model()->index(0, 0), v->grade()->model()->index(1, 0)});
    // All six rows remain: when one delete is refused, the flavours of the same request stay as
    // well.
    QCOMPARE(m_db->contar("cart"), 6);
    QCOMPARE(v->modelCart->rowCount(), 4);
    QCOMPARE(m_db->contar("auditoria", "descricao like 'cart_apagaitem:%recusado%'"), 1);
}

void TstVendaCarrinho::promocaoNoPedido_data()
{
    QTest::addColumn<int>("quantidade");
    QTest::addColumn<QTime>("hora");
    QTest::addColumn<double>("voucher");
    QTest::addColumn<bool>("recusada");   // the order's update refused
    // The promotion beside the bill's own voucher, never over it.
    QTest::newRow("cinco na janela") << 5 << QTime(12, 0) << 19.5 << false;
    // Two are fewer than the three the promotion asks for, so the voucher stays at 1.5.
    QTest::newRow("duas") << 2 << QTime(12, 0) << 1.5 << false;
    QTest::newRow("fora da hora") << 5 << QTime(20, 0) << 1.5 << false;
    QTest::newRow("gravação recusada") << 5 << QTime(12, 0) << 1.5 << true;
}

void TstVendaCarrinho::promocaoNoPedido()
{
    QFETCH(int, quantidade);
    QFETCH(QTime, hora);
    QFETCH(double, voucher);
    QFETCH(bool, recusada);
    // A second size that shares the product code 105 and has no promotion.
    QVERIFY(m_db->exec(QStringList{
        "insert into tamanho (id_tamanho, tamanho) values (2, 'Pequena')",
        "insert into preco (id_preco, id_item, id_tamanho, id, preco, ativo, vendafrac,"
        " diasemana) values (8, 5, 2, 105, 10, 1, 1, 127)",
        "insert into cardapio (id_cardapio, id_menu, id_preco, ativo) values (8, 2, 8, 1)"}));
    // Midnight of the test day, in seconds. The promotion runs from 10:00 today to 14:00 three
    // days later. 20:00 today lies between those two moments and must still be refused, so the
    // hours count for each day.
    const qint64 dia = QDateTime(kAgora.date(), QTime(0, 0)).toSecsSinceEpoch();
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("insert into promocao (idPreco, tipoPromo, nItens, startDate, endDate,"
                       " diaSemana, preco) values (5, 1, 3, %1, %2, 127, 4)")
            .arg(dia + 10 * 3600)
            .arg(dia + 86400 * 3 + 14 * 3600),
        "insert into pedido (id_pedido, voucher, status) values (70, 1.5, 1)",
        QStringLiteral("insert into pedido_detalhe (id_pedido, id_cardapio, qtde, preco, fracao)"
                       " values (70, 5, %1, 10, 1), (70, 8, 4, 10, 1)")
            .arg(quantidade)}));
    // Moves the clock to the hour of this data row before the promotion is worked out.
    Relogio::fixar(QDateTime(kAgora.date(), hora));
    auto v = abrir();
    GatilhosFalha gatilhos(*m_db);
    // Makes the database refuse the update of the order, so the voucher must keep its 1.5 and the
    // method must answer false.
    if (recusada)
        QVERIFY(gatilhos.criar("pedido", "before update"));
    // Told, so the save around it is undone.
    QCOMPARE(v->aplicaPromocaoQuantidade(70), !recusada);
    gatilhos.desfazer();
    QCOMPARE(m_db->valor("select voucher from pedido where id_pedido=70").toDouble(), voucher);
    // init() does not empty these tables, so the second size is removed here, in the reverse order
    // of its insertion: the menu entry, then its price, then the size.
    QVERIFY(m_db->exec(QStringList{"delete from cardapio where id_cardapio=8",
                                   "delete from preco where id_preco=8",
                                   "delete from tamanho where id_tamanho=2"}));
}

void TstVendaCarrinho::entregaGratis_data()
{
    QTest::addColumn<QString>("inicio");
    QTest::addColumn<QString>("fim");
    QTest::addColumn<QString>("minimo");
    QTest::addColumn<QString>("mascara");
    QTest::addColumn<bool>("ativa");
    QTest::addColumn<double>("lido");

    QTest::newRow("em vigor") << "01/03/2026 11:00" << "31/03/2026 13:00" << "80" << "2" << true
                              << 80.0;
    QTest::newRow("fora das datas") << "11/03/2026 11:00" << "31/03/2026 13:00" << "80" << "2"
                                    << false << 80.0;
    // The dates include 10 March, but the start hour of 12:30 is later than the session's 12:00.
    QTest::newRow("fora do horário") << "01/03/2026 12:30" << "31/03/2026 13:00" << "80" << "2"
                                     << false << 80.0;
    // 125 is 127 without the 2 that stands for Tuesday, so the other six weekdays are allowed and
    // the test day is not.
    QTest::newRow("outro dia da semana") << "01/03/2026 11:00" << "31/03/2026 13:00" << "80"
                                         << "125" << false << 80.0;
    // An empty minimum switches the offer off and reads as 0. In the other rows the 80 is read
    // even when the offer is not in force.
    QTest::newRow("sem mínimo") << "01/03/2026 11:00" << "31/03/2026 13:00" << "" << "2" << false
                                << 0.0;
}

void TstVendaCarrinho::entregaGratis()
{
    QFETCH(QString, inicio);
    QFETCH(QString, fim);
    QFETCH(QString, minimo);
    QFETCH(QString, mascara);
    QFETCH(bool, ativa);
    QFETCH(double, lido);
    // Written before the screen is opened, because the fields are checked right after that without
    // another call. The tags are 52 for the start, 53 for the end, 51 for the minimum and 54 for
    // the weekdays.
    QueryUtility::GravarConfig(52, inicio);
    QueryUtility::GravarConfig(53, fim);
    QueryUtility::GravarConfig(51, minimo);
    QueryUtility::GravarConfig(54, mascara);
    auto v = abrir();
    QCOMPARE(v->entregaGratisAtiva, ativa);
    QCOMPARE(v->valorMinEntregaGratis, lido);
}

void TstVendaCarrinho::itensSemSetor_data()
{
    QTest::addColumn<int>("tipoLoja");
    QTest::addColumn<QString>("setor");
    QTest::addColumn<bool>("aviso");
    QTest::newRow("sem setor") << 0 << "" << true;
    // Sector 1 alone brings the warning when the store type is 0 and is accepted when it is 1. An
    // empty sector brings it in both types.
    QTest::newRow("só cupom, alimentação") << 0 << "1" << true;
    QTest::newRow("só cupom, varejo") << 1 << "1" << false;
    QTest::newRow("sem setor, varejo") << 1 << "" << true;
    QTest::newRow("com setor") << 0 << "4" << false;
}

void TstVendaCarrinho::itensSemSetor()
{
    QFETCH(int, tipoLoja);
    QFETCH(QString, setor);
    QFETCH(bool, aviso);
    gTipoLoja = tipoLoja;
    QVERIFY(m_db->exec(QStringLiteral("update item set cean='%1' where id_item in (4, 5)")
                           .arg(setor)));
    ModalDriver driver;
    // An answer is prepared only when the warning is expected; otherwise the driver must end with
    // no record of a dialog.
    if (aviso)
        driver.responder(QMessageBox::Ok);
    {
        // Nothing is called on the screen, so the warning has to come from its construction. The
        // block destroys it before the items are put back.
        std::unique_ptr<VendaTeste> v(new VendaTeste(nullptr));
    }
    // Put back before the checks, since a failed one returns at once and init() does not touch the
    // item table.
    QVERIFY(m_db->exec("update item set cean='2'"));
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    if (aviso) {
        QCOMPARE(driver.titulos(), QStringList{"Configuração de impressão"});
        // The names are of the sections that hold the changed items, each followed by a comma and
        // a space, the last one too.
        QCOMPARE(driver.textos(),
                 QStringList{"Existem itens não configurados para impressão:\nBebidas, Bordas, "});
    } else {
        QVERIFY(driver.registros().isEmpty());
    }
}

void TstVendaCarrinho::statusDaEntrega()
{
    QVERIFY(m_db->exec("insert into pedido (id_pedido, status) values (1, 4), (2, 4), (3, 4)"));
    const QVariantList ids{1, 2, 3};
    // The lists run in parallel: position i of each belongs to the order ids[i]. Order 2 is read
    // back because its time, fee and address differ from its neighbours', so a shifted position
    // would show.
    QVERIFY(GravarStatusPedido(ids, {8, 8, 8}, {"zeca", "zeca", "zeca"},
                               {1000, 1001, 1002}, {5.0, 6.0, 7.0}, {10, 10, 10},
                               {3, 3, 3}, {"caio", "caio", "caio"}, {21, 22, 23}));
    QSqlQuery q("select status, user_entrega, horario_entrega, entrega, id_entrega, id_caixa,"
                " user_caixa, id_endereco from pedido where id_pedido=2");
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 8);
    QCOMPARE(q.value(1).toString(), QString("zeca"));
    QCOMPARE(q.value(2).toLongLong(), 1001LL);
    QCOMPARE(q.value(3).toDouble(), 6.0);
    QCOMPARE(q.value(4).toInt(), 10);
    QCOMPARE(q.value(5).toInt(), 3);
    QCOMPARE(q.value(6).toString(), QString("caio"));
    QCOMPARE(q.value(7).toInt(), 22);

    // No orders at all answers false, unlike GravaTransf(), which answers true for empty lists.
    QVERIFY(!GravarStatusPedido({}, {}, {}, {}, {}, {}, {}, {}, {}));

    // Lists shorter than the orders' list write nothing.
    QVERIFY(!GravarStatusPedido(ids, {16, 16}, {"a", "a", "a"}, {0, 0, 0}, {0, 0, 0},
                                {0, 0, 0}, {0, 0, 0}, {"", "", ""}, {0, 0, 0}));
    QCOMPARE(m_db->contar("pedido", "status=16"), 0);

    // The second update fails: the third order is not touched.
    QVERIFY(m_db->exec("create trigger recusa_pedido before update on pedido for each row"
                       " if old.id_pedido = 2 then signal sqlstate '45000'"
                       " set message_text = 'recusado'; end if"));
    // The result is kept and the trigger dropped before any check, because a failed check would
    // return with the trigger still in place and init() does not drop this one.
    const bool ok = GravarStatusPedido(ids, {16, 16, 16}, {"a", "a", "a"}, {0, 0, 0},
                                       {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {"", "", ""}, {0, 0, 0});
    QVERIFY(m_db->exec("drop trigger recusa_pedido"));
    QVERIFY(!ok);
    // The updates go in list order and the first is not undone: order 1 keeps the new 16, while
    // order 3 still has the 8 of the first call.
    QCOMPARE(m_db->valor("select status from pedido where id_pedido=1").toInt(), 16);
    QCOMPARE(m_db->valor("select status from pedido where id_pedido=3").toInt(), 8);
    // The pattern asks for the trigger's own message, so a line left by the call with the shorter
    // list is not counted.
    QCOMPARE(m_db->contar("auditoria",
                          "descricao like 'GravarStatusPedido - Entrega:%recusado%'"), 1);
}

void TstVendaCarrinho::transferencias()
{
    // Having nothing to transfer counts as success and writes no row.
    QVERIFY(GravaTransf({}, {}, {}, {}, {}, {}, {}));
    QCOMPARE(m_db->contar("transferencia"), 0);

    // The first list holds the payment ids, the fourth the orders, and the last three the value,
    // total and time. Most entries differ by position, so a mixed-up column or row is noticed
    // below.
    QVERIFY(GravaTransf({31, 32}, {10, 10}, {3, 3}, {1, 2}, {5.5, 0.0}, {50.0, 20.0},
                        {1000, 1001}));
    QSqlQuery q("select id_caixa, id_entrega, id_formapagto, id_pedido, valor, total, horario"
                " from transferencia order by id_formapagto");
    QVERIFY(q.next());
    QCOMPARE(q.value(2).toInt(), 31);
    QCOMPARE(q.value(4).toDouble(), 5.5);
    QCOMPARE(q.value(5).toDouble(), 50.0);
    QCOMPARE(q.value(6).toLongLong(), 1000LL);
    QVERIFY(q.next());
    QCOMPARE(q.value(3).toInt(), 2);

    // Only one order id for two payments: the whole call is refused and the table keeps the 2 rows
    // written before.
    QVERIFY(!GravaTransf({33, 34}, {10, 10}, {3, 3}, {1}, {0, 0}, {0, 0}, {0, 0}));
    QCOMPARE(m_db->contar("transferencia"), 2);

    QVERIFY(m_db->exec("create trigger recusa_transf before insert on transferencia"
                       " for each row signal sqlstate '45000' set message_text = 'recusado'"));
    // As with the dispatch records, the trigger is dropped before the result is checked, so a
    // failure cannot leave it behind.
    const bool ok = GravaTransf({35}, {10}, {3}, {1}, {0}, {0}, {0});
    QVERIFY(m_db->exec("drop trigger recusa_transf"));
    QVERIFY(!ok);
    QCOMPARE(m_db->contar("auditoria", "descricao like 'GravaTransf(venda):%recusado%'"), 1);
}

void TstVendaCarrinho::tamanhosDasListas_data()
{
    QTest::addColumn<bool>("transferencia");
    QTest::addColumn<int>("diferenca");   // entries of one list beyond the counting list's two
    // Two functions with three differences each give six rows; the varied list has two, three or
    // one entry.
    for (bool transf : {false, true}) {
        const char *nome = transf ? "GravaTransf" : "GravarStatusPedido";
        QTest::addRow("%s, iguais", nome) << transf << 0;
        QTest::addRow("%s, uma mais longa", nome) << transf << 1;
        QTest::addRow("%s, uma mais curta", nome) << transf << -1;
    }
}

// Lists whose lengths differ from the counting list's, either way, write
// nothing, leave one audit line and answer false.
void TstVendaCarrinho::tamanhosDasListas()
{
    QFETCH(bool, transferencia);
    QFETCH(int, diferenca);
    QVERIFY(m_db->exec("insert into pedido (id_pedido, status) values (1, 4), (2, 4), (3, 4)"));
    // Builds the list under test from one of two entries: 1 appends terceiro, -1 removes the last
    // entry and 0 returns it unchanged. {8, 8} with -1 becomes {8}.
    auto lista = [diferenca](const QVariantList &dois, const QVariant &terceiro) {
        QVariantList l = dois;
        if (diferenca > 0)
            l << terceiro;
        else if (diferenca < 0)
            l.removeLast();
        return l;
    };
    bool ok = false;
    // Filled by the branch that runs, so that both functions share the checks at the end. An empty
    // condicao counts the whole table, which init() has emptied.
    QString tabela, condicao, prefixo;
    if (transferencia) {
        // Counted by the cashier ids; the payment ids vary.
        ok = GravaTransf(lista({31, 32}, 33), {10, 10}, {3, 3}, {1, 2}, {5.0, 6.0}, {50.0, 60.0},
                         {1000, 1001});
        tabela = QStringLiteral("transferencia");
        prefixo = QStringLiteral("GravaTransf(venda):");
    } else {
        // Counted by the order ids; the statuses vary.
        ok = GravarStatusPedido({1, 2}, lista({8, 8}, 8), {"zeca", "zeca"}, {1000, 1001},
                                {5.0, 6.0}, {10, 10}, {3, 3}, {"caio", "caio"}, {21, 22});
        tabela = QStringLiteral("pedido");
        condicao = QStringLiteral("status=8");
        prefixo = QStringLiteral("GravarStatusPedido - Entrega:");
    }
    QCOMPARE(ok, diferenca == 0);
    // Both entries are written or neither is; a count of 1 would mean that the lengths were
    // compared only after writing had begun.
    QCOMPARE(m_db->contar(tabela, condicao), diferenca == 0 ? 2 : 0);
    // The prefix tells which of the two functions left the line. Lists of equal length must leave
    // none.
    QCOMPARE(m_db->contar("auditoria", QStringLiteral("descricao like '%1%'").arg(prefixo)),
             diferenca == 0 ? 0 : 1);
}

QTEST_MAIN(TstVendaCarrinho)
#include "tst_vendacarrinho.moc"
