// The sales analysis's figures: the filtered order list with its sums, the
// billing by payment kind and brand, the averages by kind of service and the
// results day by day, each over a seeded period.

#include "core/dinheiro.h"
#include "core/globais.h"
#include "core/relogio.h"
#include "data/configtags.h"
#include "data/queryutility_caixa.h"
#include "reports/analisevendas.h"
#include "reports/textosanalise.h"
#include "support/cabenatela.h"
#include "support/dialogosteste.h"
#include "support/filho.h"
#include "support/modaldriver.h"
#include "support/relatoriosteste.h"
#include "support/testdatabase.h"

#include <QStyledItemDelegate>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QSqlQueryModel>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

#include <memory>

namespace {

const QDate kDiaPedidos(2026, 3, 10);
// A Monday, because the weekday table starts on Monday: an offset of 0 or 7 days lands in its row
// 0, 1 in row 1 and 2 in row 2.
const QDate kSegunda(2026, 3, 2);

// Opens the models behind the lists and the daily summary to the tests, so amounts can be compared
// as numbers and rows counted without going through the views.
class Tela : public AnaliseVendas
{
public:
    using AnaliseVendas::AnaliseVendas;
    using AnaliseVendas::modelDiaSemana;
    using AnaliseVendas::modelDiario;
    using AnaliseVendas::modelFaturamentoCartao;
    using AnaliseVendas::modelAlteracoes;
    using AnaliseVendas::modelFechamentos;
    using AnaliseVendas::modelRetiradas;
    using AnaliseVendas::modelSat;
    using AnaliseVendas::resumo;
};

// Orders, payments, coupons and withdrawals are seeded with the epoch seconds of a local time.
// Paid bills, expenses and table changes are seeded with text dates instead, so this value does
// not fit them.
qint64 segundos(const QDate &dia, const QTime &hora)
{
    return QDateTime(dia, hora).toSecsSinceEpoch();
}

QPushButton *botao(QWidget *t, const char *nome) { return filho<QPushButton>(t, nome); }

// What a view's delegate shows in a cell.
QString mostrado(QTableView *v, int linha, int coluna)
{
    const QModelIndex i = v->model()->index(linha, coluna);
    auto *d = qobject_cast<QStyledItemDelegate *>(v->itemDelegateForColumn(coluna));
    return d ? d->displayText(i.data(), QLocale()) : i.data().toString();
}

// The end goes first, so the start picked after it, being no later, leaves it alone. Expects
// inicio not after fim, else the second pick would pull the end to inicio. When the first pick
// fails the second is not tried.
bool periodo(QWidget *t, const QDate &inicio, const QDate &fim)
{
    return escolherDataNoBotao(t, "pushButton_dataFinal", fim)
        && escolherDataNoBotao(t, "pushButton_dataInicial", inicio);
}

// The order ids listed, read from their totals (id × 10).
QList<int> listados(QSqlQueryModel *m)
{
    // Column 5 is the order's total, so this works only with a seed where the total is ten times
    // the id: 70.00 reads as order 7. Sorted, because the tests check which orders are listed and
    // not their sequence.
    QList<int> ids;
    for (int i = 0; i < m->rowCount(); ++i)
        ids << qRound(m->index(i, 5).data().toDouble() / 10);
    std::sort(ids.begin(), ids.end());
    return ids;
}

// A column of the cash sessions' list summed, in cents (its cells are text
// formatted by the database: "1,264.50").
qint64 somaDaColuna(const QAbstractItemModel *m, const QString &titulo)
{
    // The column is looked up by title since the list for one cashier has a column more than the
    // list for all of them, which shifts the amounts. A missing title gives -1, which no sum of
    // these positive amounts equals.
    int coluna = -1;
    for (int c = 0; c < m->columnCount(); ++c)
        if (m->headerData(c, Qt::Horizontal).toString() == titulo)
            coluna = c;
    if (coluna < 0)
        return -1;
    qint64 soma = 0;
    for (int r = 0; r < m->rowCount(); ++r)
        soma += centavos(m->index(r, coluna).data().toString().remove(QLatin1Char(',')).toDouble());
    return soma;
}

// The amount after "R$" of a label.
qint64 centavosDoRotulo(QWidget *t, const char *nome)
{
    const QString texto = textoDe(t, nome);
    return centavos(texto.mid(texto.indexOf(QStringLiteral("R$")) + 2).toDouble());
}

} // namespace

// Users, payment kinds and brands are seeded once; the movements are emptied before each test,
// which then seeds its own. Seeding comes before abrir(), because the screen computes its first
// figures while opening.
class TstAnaliseVendasFiguras : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void listaPedidos_data();
    void listaPedidos();
    void ultimoMinuto();
    void bordasDoPeriodo_data();
    void bordasDoPeriodo();
    void faturamento();
    void medias_data();
    void medias();
    void diarios();
    void caixaAberto_data();
    void caixaAberto();
    void semanaCurta();
    void milhoes();
    void vestuario();
    void cabeNaTela_data();
    void cabeNaTela();

private:
    std::unique_ptr<Tela> abrir(const QDate &hoje);
    void limpar();

    std::unique_ptr<TestDatabase> m_db;
};

void TstAnaliseVendasFiguras::initTestCase()
{
    m_db.reset(new TestDatabase);
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
    // The brand fees, 2 and 3, give the net card amounts in faturamento(). PIX is a brand with its
    // own codigo, so a PIX payment is stored as kind 2, like a card, with brand 3, and the totals
    // have to tell the two apart. The id_caixa of a payment refers to these user ids: 1 is ana, 2
    // is joana.
    QVERIFY(m_db->exec(QStringList{
        "delete from usuario",
        "insert into usuario (id_usuario, username, nome, tipo, ativo) values "
        "(1,'ana','Ana Caixa',4,1),(2,'joana','Joana Caixa',4,1),(3,'rui','Rui',16,1),"
        "(4,'op','Operador',8,1)",
        "delete from modo_pag",
        "insert into modo_pag (modo_pagamento, mask, ordem, ativo) values "
        "('DINHEIRO',1,1,1),('CARTÃO',2,2,1)",
        "delete from bandeira_cartaocredito",
        "insert into bandeira_cartaocredito (id_bandeira, nomebandeira, taxa, codigo) values "
        "(1,'Visa',2,NULL),(2,'Master',3,NULL),(3,'PIX',0,'PIX')",
        "insert into itemdespesa (idItem, descricao) values (1,'Gás')",
        QStringLiteral("insert into config (tag, valor) values (%1, '300:50')")
            .arg(TagConfig::configComanda)}));
}

void TstAnaliseVendasFiguras::init()
{
    limpar();
    gTipoLoja = 0;
    gTokenTelegram.clear();
}

void TstAnaliseVendasFiguras::cleanup()
{
    Relogio::liberar();
    gTipoLoja = 0;
}

void TstAnaliseVendasFiguras::limpar()
{
    // pedido_detalhe and alteracao are not among these tables: bordasDoPeriodo() empties them
    // itself before it seeds them. A new test that adds rows elsewhere has to do the same or add
    // its table here.
    QVERIFY(m_db->exec(QStringList{"delete from pedido", "delete from formapagto",
                                   "delete from mesa", "delete from fechamentocaixa",
                                   "delete from sat_venda", "delete from contaspagas",
                                   "delete from despesas", "delete from retirada"}));
}

std::unique_ptr<Tela> TstAnaliseVendasFiguras::abrir(const QDate &hoje)
{
    // The clock goes first, as the constructor takes the period from it. init() does not pin one
    // in this class, so a screen built any other way would open on the real day.
    Relogio::fixar(QDateTime(hoje, QTime(12, 0, 0)));
    ModalDriver driver;
    std::unique_ptr<Tela> t(new Tela(nullptr));
    [&] { QVERIFY2(driver.ok(), qPrintable(driver.relatorio())); }();
    t->show();
    [&] { QVERIFY(QTest::qWaitForWindowExposed(t.get())); }();
    return t;
}

void TstAnaliseVendasFiguras::listaPedidos_data()
{
    QTest::addColumn<QString>("combo");
    QTest::addColumn<QVariant>("dado");
    QTest::addColumn<QList<int>>("pedidos");

    const QList<int> todos{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    QTest::newRow("sem filtro") << "comboBox_status" << QVariant(32767) << todos;
    // A payment filter keeps the orders whose pagamento shares a bit with it: 1, 4 and, with 3 = 1
    // + 2, order 9, which is why 9 shows up under card too. Order 5 is still open, with pagamento
    // 0 and status 1, and is listed whatever kind is chosen.
    QTest::newRow("dinheiro, e os abertos") << "comboBox_pagamento" << QVariant(1) << QList<int>{1, 4, 5, 9};
    QTest::newRow("cartão") << "comboBox_pagamento" << QVariant(2) << QList<int>{2, 5, 9};
    QTest::newRow("vários") << "comboBox_pagamento" << QVariant(16) << QList<int>{5, 8};
    QTest::newRow("pago online") << "comboBox_pagamento" << QVariant(32) << QList<int>{3, 5, 6};
    QTest::newRow("todas as formas") << "comboBox_pagamento" << QVariant(255) << todos;
    // The status mask alone would not do. Order 3 has status 32384, which shares 4096, 1024 and
    // 512 with 5983 and lacks bit 32; it still has to be missing here and listed as cancelled in
    // the row below.
    QTest::newRow("entregues, sem o cancelado do iFood")
        << "comboBox_status" << QVariant(5983) << QList<int>{1, 2, 5, 6, 7, 8, 9, 10};
    QTest::newRow("cancelados, com o do iFood") << "comboBox_status" << QVariant(32) << QList<int>{3, 4};
    // "ana" is also the end of "joana", so this row fails if the filter matches part of a name.
    QTest::newRow("caixa ana, não joana") << "comboBox_caixa" << QVariant("ana") << QList<int>{1, 3, 5, 7, 9};
    QTest::newRow("caixa joana") << "comboBox_caixa" << QVariant("joana") << QList<int>{2, 4, 6, 8, 10};
    QTest::newRow("balcão") << "comboBox_entrega" << QVariant("Balcão") << QList<int>{1, 4, 7, 8, 10};
    QTest::newRow("entregador") << "comboBox_entrega" << QVariant("rui") << QList<int>{2, 3, 6, 9};
    QTest::newRow("entrada ana") << "comboBox_entrada" << QVariant("ana") << QList<int>{1, 7, 8};
    QTest::newRow("entrada iFood") << "comboBox_entrada" << QVariant("IFOOD") << QList<int>{3};
    QTest::newRow("entrada operador") << "comboBox_entrada" << QVariant("op") << QList<int>{4, 5, 9, 10};
}

// Ten orders of the day; each filter lists what its rule gives, and the
// period's count and total do not follow the filters: they are the sales,
// the two cancelled orders (3 and 4) left out.
void TstAnaliseVendasFiguras::listaPedidos()
{
    QFETCH(QString, combo);
    QFETCH(QVariant, dado);
    QFETCH(QList<int>, pedidos);
    const qint64 h = segundos(kDiaPedidos, QTime(10, 0));
    // The total is ten times the id, as listados() needs. Order 11 lies on the next midnight, one
    // second past the period, and its 1000 would show in any sum that let it in.
    QVERIFY(m_db->exec(QStringLiteral(
        "insert into pedido (id_pedido, user_caixa, user_entrada, user_entrega, status, "
        "pagamento, total, desconto, entrega, horario) values "
        "(1,'ana','ana','Balcão',16,1,10,0,0,%1),(2,'joana','joana','rui',16,2,20,1,5,%1),"
        "(3,'ana','IFOOD','rui',32384,32,30,2,0,%1),(4,'joana','op','Balcão',32,1,40,0,0,%1),"
        "(5,'ana','op','',1,0,50,0,0,%1),(6,'joana','PRATOLIVRE','rui',16,32,60,0,6,%1),"
        "(7,'ana','ana','Balcão',2,4,70,0,0,%1),(8,'joana','ana','Balcão',16,16,80,0,0,%1),"
        "(9,'ana','op','rui',8,3,90,3,4,%1),(10,'joana','op','Balcão',64,128,100,0,0,%1),"
        "(11,'ana','ana','Balcão',16,1,1000,0,0,%2)")
                           .arg(h)
                           .arg(segundos(kDiaPedidos.addDays(1), QTime(0, 0)))));
    auto t = abrir(kDiaPedidos);
    escolherDado(filho<QComboBox>(t.get(), qPrintable(combo)), dado);
    QCOMPARE(listados(t->modelDiario), pedidos);

    // The list's sum counts what "Total em vendas" counts: the sold orders
    // listed, the cancelled ones (3 and 4) left out.
    double vendas = 0;
    // For the cash filter, orders 1, 4, 5 and 9 give 10 + 50 + 90 = 150, as 4 is cancelled, and
    // 150 of 480 is 31.25%. For the cancelled filter both orders drop out and the share is 0.00%.
    for (int id : pedidos)
        if (id != 3 && id != 4)
            vendas += id * 10;
    QCOMPARE(textoDe(t.get(), "label_total_selecao"), QString::asprintf("%8.2f", vendas));
    QCOMPARE(textoDe(t.get(), "label_perc_selecao"), QString::number(vendas / 480 * 100, 'f', 2) + "%");
    // Ten orders add up to 550; less the 30 and 40 of the cancelled ones that is 480 from 8 sales.
    // Discounts are 1 + 3, without the 2 of order 3, and delivery fees 5 + 6 + 4.
    QCOMPARE(textoDe(t.get(), "label_qtde_diario"), QStringLiteral("8"));
    QCOMPARE(textoDe(t.get(), "label_total_diario"), QStringLiteral("  480.00"));
    QCOMPARE(textoDe(t.get(), "label_total_desconto"), QStringLiteral("    4.00"));
    QCOMPARE(textoDe(t.get(), "label_total_entregas"), QStringLiteral("   15.00"));
    QCOMPARE(t->modelDiario->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Desconto\n(R$)"));
}

// The end picked is the day's last second: an order of its last minute counts.
void TstAnaliseVendasFiguras::ultimoMinuto()
{
    // The second order is at 23:59:30 of the next day, so an end kept at 23:59:00 would lose it.
    // Picking the later end takes the count from 1 to 2, and moving the start as well leaves just
    // that order.
    QVERIFY(m_db->exec(QStringLiteral("insert into pedido (total, status, horario) values "
                                      "(10,16,%1),(20,16,%2)")
                           .arg(segundos(kDiaPedidos, QTime(9, 0)))
                           .arg(segundos(kDiaPedidos.addDays(1), QTime(23, 59, 30)))));
    auto t = abrir(kDiaPedidos);
    QCOMPARE(textoDe(t.get(), "label_qtde_diario"), QStringLiteral("1"));
    QVERIFY(escolherDataNoBotao(t.get(), "pushButton_dataFinal", kDiaPedidos.addDays(1)));
    QCOMPARE(textoDe(t.get(), "label_qtde_diario"), QStringLiteral("2"));
    QCOMPARE(t->modelDiario->rowCount(), 2);
    QVERIFY(escolherDataNoBotao(t.get(), "pushButton_dataInicial", kDiaPedidos.addDays(1)));
    QCOMPARE(textoDe(t.get(), "label_qtde_diario"), QStringLiteral("1"));
}

void TstAnaliseVendasFiguras::bordasDoPeriodo_data()
{
    QTest::addColumn<QDateTime>("instante");
    // How many times the one seeded set has to appear: 1 inside the period, 0 outside. The test
    // multiplies its expected counts and amounts by it.
    QTest::addColumn<int>("n");
    QTest::newRow("primeiro segundo") << QDateTime(kDiaPedidos, QTime(0, 0, 0)) << 1;
    QTest::newRow("último segundo") << QDateTime(kDiaPedidos, QTime(23, 59, 59)) << 1;
    QTest::newRow("segundo antes") << QDateTime(kDiaPedidos.addDays(-1), QTime(23, 59, 59)) << 0;
    QTest::newRow("segundo depois") << QDateTime(kDiaPedidos.addDays(1), QTime(0, 0, 0)) << 0;
}

// One period rule for every figure of the screen: an order with its line,
// payment and coupon, a cash session opened (and signed), a withdrawal and a table change,
// all at one instant, are in every figure or in none.
void TstAnaliseVendasFiguras::bordasDoPeriodo()
{
    QFETCH(QDateTime, instante);
    QFETCH(int, n);
    const qint64 h = instante.toSecsSinceEpoch();
    // The catalogue rows may still be there from an earlier row of the data table, since limpar()
    // does not remove them, hence insert ignore. The order of 10 is paid as 8 in cash and 2 in PIX
    // (kind 2, brand 3). alteracao takes the instant as text, so its border is tested in another
    // format than the epoch columns.
    QVERIFY(m_db->exec(QStringList{
        "insert ignore into tipo (id_tipo, tipo) values (90,'Borda')",
        "insert ignore into tamanho (id_tamanho, tamanho) values (90,'U')",
        "insert ignore into menu (id_menu, itemmenu, tipomenu) values (90,'Bordas',1)",
        "insert ignore into item (id_item, id_tipo, item_nome) values (90,90,'Borda')",
        "insert ignore into preco (id_preco, id_item, id_tamanho, preco) values (90,90,90,10)",
        "insert ignore into cardapio (id_cardapio, id_menu, id_preco) values (90,90,90)",
        "delete from pedido_detalhe", "delete from alteracao",
        QStringLiteral("insert into pedido (id_pedido, total, status, horario) values (70,10,16,%1)").arg(h),
        QStringLiteral("insert into pedido_detalhe (id_pedido, id_cardapio, hora, qtde, preco, fracao,"
                       " valorItem) values (70,90,%1,1,10,1,10)").arg(h),
        QStringLiteral("insert into formapagto (id_pedido, valor, modopagto, id_bandeira, id_caixa, data)"
                       " values (70,8,1,0,1,%1),(70,2,2,3,1,%1)").arg(h),
        QStringLiteral("insert into sat_venda (pedido, timestamp, status) values (70,%1,1)").arg(h),
        QStringLiteral("insert into retirada (id_user, valor, data, modo, descricao) values (1,5,%1,0,'troco')")
            .arg(h),
        QStringLiteral("insert into alteracao (userCaixa, userEntrada, quantOrg, quantFinal, saldo, idPreco,"
                       " item, precoUnit, valorAlt, dataHora) values ('ana','ana',2,1,-1,90,'Borda',10,-10,'%1')")
            .arg(instante.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")))}));
    auto t = abrir(kDiaPedidos);
    const QString dez = QString::number(10 * n) + QStringLiteral(".00");
    QCOMPARE(textoDe(t.get(), "label_qtde_diario"), QString::number(n));
    QCOMPARE(t->modelDiario->rowCount(), n);
    QCOMPARE(textoDe(t.get(), "label_numpedidos"), QStringLiteral("(%1 pedidos)").arg(n));
    QCOMPARE(textoDe(t.get(), "label_totalfaturamento"), QStringLiteral("R$") + dez);
    QCOMPARE(filho<QTableWidget>(t.get(), "tableWidget_itensvendidos")->rowCount(), n);
    QCOMPARE(t->modelRetiradas->rowCount(), n);
    // The daily summary and the session and coupon lists are computed when this tab is opened, so
    // they are read after the click. No fechamentocaixa row is seeded: the session row comes from
    // the payments.
    clicarAba(t.get(), "tabWidget", 1);
    QCOMPARE(t->resumo.vendas(), 10.0 * n);
    QCOMPARE(t->modelFechamentos->rowCount(), n);
    QCOMPARE(t->modelSat->rowCount(), n);
    QCOMPARE(textoDe(t.get(), "label_totalSat"), QStringLiteral("Total S@T R$") + dez);
    QCOMPARE(textoDe(t.get(), "label_pixDiario"), QStringLiteral("Total PIX R$%1.00").arg(2 * n));
    clicarAba(t.get(), "tabWidget", 5);
    QCOMPARE(t->modelAlteracoes->rowCount(), n);
}

// Billing by kind and brand, the iFood figures, and the result after paid
// bills and expenses: those of the period shown, also after a date pick.
void TstAnaliseVendasFiguras::faturamento()
{
    const qint64 h = segundos(kDiaPedidos, QTime(11, 0));
    const QString amanha = kDiaPedidos.addDays(1).toString("yyyy-MM-dd");
    // The cash row has two payments to add up (60 + 40), each card brand has one, and the 40 of
    // kind 32 is what the iFood line shows as paid. The ifoodvalor of 5 sits on an order, not on a
    // payment. The 500 dated tomorrow must stay out of today's result.
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("insert into formapagto (valor, modopagto, id_bandeira, data) values "
                       "(60,1,0,%1),(40,1,0,%1),(150,2,1,%1),(100,2,2,%1),(40,32,0,%1)")
            .arg(h),
        QStringLiteral("insert into pedido (total, status, horario, ifoodvalor) values (45,16,%1,5)").arg(h),
        QStringLiteral("insert into contaspagas (data, observacao, valor) values ('%1','luz',30),"
                       "('%2','aluguel',500)").arg(kDiaPedidos.toString("yyyy-MM-dd"), amanha),
        QStringLiteral("insert into despesas (idItem, quant, valor, data, dia) values "
                       "(1,1,20,'10/03/26','%1')").arg(kDiaPedidos.toString("yyyy-MM-dd"))}));
    auto t = abrir(kDiaPedidos);
    auto *fat = filho<QTableView>(t.get(), "tableView_faturamento");
    QCOMPARE(fat->model()->rowCount(), 3);
    QCOMPARE(mostrado(fat, 0, 0), QStringLiteral("CARTÃO"));
    QCOMPARE(mostrado(fat, 1, 0), QStringLiteral("DINHEIRO"));
    QCOMPARE(fat->model()->index(1, 1).data().toDouble(), 100.0);
    QCOMPARE(fat->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Pagto"));
    auto *cartao = filho<QTableView>(t.get(), "tableView_faturamentocartao");
    QCOMPARE(cartao->model()->index(0, 0).data().toString(), QStringLiteral("Visa"));
    // Net of the brand's fee: 150 less 2% is 147, and 100 less 3% is 97.
    QCOMPARE(cartao->model()->index(0, 3).data().toDouble(), 147.0);
    QCOMPARE(cartao->model()->index(1, 3).data().toDouble(), 97.0);
    QCOMPARE(cartao->model()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Líquido (R$)"));

    // Gross payments, 100 + 250 + 40; the card fees are not taken off here.
    QCOMPARE(textoDe(t.get(), "label_totalfaturamento"), QStringLiteral("R$390.00"));
    QCOMPARE(textoDe(t.get(), "label_pagtoifood"), QStringLiteral("R$    40.00"));
    QCOMPARE(textoDe(t.get(), "label_descontoifood"), QStringLiteral("R$     5.00"));
    QCOMPARE(textoDe(t.get(), "label_totalifood"), QStringLiteral("R$    45.00"));
    QCOMPARE(textoDe(t.get(), "label_contaspagas"), QStringLiteral("R$ 30.00"));
    QCOMPARE(textoDe(t.get(), "label_despesas"), QStringLiteral("R$ 20.00"));
    // 390 plus the 5 of ifoodvalor, less 30 of bills and 20 of expenses.
    QCOMPARE(textoDe(t.get(), "label_faturamento"), QStringLiteral("R$   345.00"));

    // The "Faturamento" tab reads the same figures again.
    clicarAba(t.get(), "tabWidget", 3);
    QCOMPARE(textoDe(t.get(), "label_faturamento"), QStringLiteral("R$   345.00"));
    // Tab 3 disables the date buttons, so the screen has to return to tab 0 before the next period
    // can be picked.
    clicarAba(t.get(), "tabWidget", 0);

    // Next day: no billing, the day's bill only.
    QVERIFY(periodo(t.get(), kDiaPedidos.addDays(1), kDiaPedidos.addDays(1)));
    // The bill of 500 is now the period's only movement, giving 0 - 500; the 30 and 20 of the day
    // before are gone.
    QCOMPARE(textoDe(t.get(), "label_contaspagas"), QStringLiteral("R$ 500.00"));
    QCOMPARE(textoDe(t.get(), "label_despesas"), QStringLiteral("R$ 0.00"));
    QCOMPARE(textoDe(t.get(), "label_faturamento"), QStringLiteral("R$  -500.00"));
}

void TstAnaliseVendasFiguras::medias_data()
{
    QTest::addColumn<int>("pessoasOutraMesa");   // 0: no second table
    QTest::addColumn<QString>("mesa");
    QTest::addColumn<QString>("pessoas");
    // Table 5 has no people, so there is nobody to divide its 50 by and the average reads 0.00
    // rather than dividing by zero. With table 6 it is (50 + 80) / 4 = 32.50.
    QTest::newRow("mesa sem pessoas") << 0 << "R$0.00" << "2";
    QTest::newRow("mesas com pessoas") << 4 << "R$32.50" << "6";
}

// Tab "Resultado do intervalo": averages by delivery, table, comanda and
// counter, and the people served.
void TstAnaliseVendasFiguras::medias()
{
    QFETCH(int, pessoasOutraMesa);
    QFETCH(QString, mesa);
    QFETCH(QString, pessoas);
    const qint64 h = segundos(kDiaPedidos, QTime(13, 0));
    // Table 301 lies above the first comanda, 300, so it counts as a comanda. The order with
    // neither table nor address is a counter sale, and the one with an address a delivery.
    QStringList sql{
        "insert into mesa (id_mesa, num_mesa, num_pessoas) values (1,5,0),(2,301,3),(3,6,"
            + QString::number(pessoasOutraMesa) + ")",
        QStringLiteral("insert into pedido (id_mesa, id_endereco, total, desconto, status, horario) "
                       "values (1,0,50,0,16,%1),(2,0,30,0,16,%1),(0,0,20,0,16,%1),(0,7,40,4,16,%1)")
            .arg(h)};
    if (pessoasOutraMesa)
        sql << QStringLiteral("insert into pedido (id_mesa, total, status, horario) values (3,80,16,%1)").arg(h);
    QVERIFY(m_db->exec(sql));
    auto t = abrir(kDiaPedidos);
    clicarAba(t.get(), "tabWidget", 0);
    QCOMPARE(textoDe(t.get(), "label_ticketmediomesa"), mesa);
    QCOMPARE(textoDe(t.get(), "label_numpedidosmesa"),
             QStringLiteral("(%1 ocorrências)").arg(pessoasOutraMesa ? 2 : 1));
    QCOMPARE(textoDe(t.get(), "label_numpessoasmesa"), QStringLiteral("(%1 pessoas)").arg(pessoasOutraMesa));
    // Counter and comanda share this average: (30 + 20) / 2 = 25.00. Delivery is net of its
    // discount, 40 - 4 = 36.00.
    QCOMPARE(textoDe(t.get(), "label_ticketmediocomanda"), QStringLiteral("R$25.00"));
    QCOMPARE(textoDe(t.get(), "label_numpedidoscomanda"), QStringLiteral("(2 ocorrências)"));
    QCOMPARE(textoDe(t.get(), "label_ticketmediofone"), QStringLiteral("R$36.00"));
    QCOMPARE(textoDe(t.get(), "label_numpedidosfone"), QStringLiteral("(1 pedidos)"));
    QCOMPARE(textoDe(t.get(), "label_numpedidos"),
             QStringLiteral("(%1 pedidos)").arg(pessoasOutraMesa ? 5 : 4));
    // The comanda and the counter order count as one person each, whatever num_pessoas says (3 for
    // table 301), and tables add their own number: 2 + 0 or 2 + 4. The delivery is not counted.
    QCOMPARE(textoDe(t.get(), "label_pessoas"), pessoas);
}

// Two weeks from a Monday: every weekday counted twice, payments summed by
// weekday, the cash sessions' money per day of its payments (of every cashier
// or of one), the SAT list shown only with sales, and the daily buttons usable
// until the next date pick.
void TstAnaliseVendasFiguras::diarios()
{
    const auto em = [](int dias, int hora, int minuto = 0) {
        return segundos(kSegunda.addDays(dias), QTime(hora, minuto));
    };
    // The payments of kinds 4 and 128 have id_caixa 0, no cashier, which decides where they count
    // below: in the weekdays of all cashiers, but in no session row. The coupon lies on day 15,
    // two days after the first period ends.
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("insert into formapagto (valor, modopagto, id_bandeira, id_caixa, data) values"
                       " (10,1,0,1,%1),(20,2,1,1,%1),(5,1,0,1,%2),(7,4,0,0,%3),(12,128,0,0,%4)")
            .arg(em(0, 10)).arg(em(7, 10)).arg(em(1, 10)).arg(em(2, 10)),
        // PIX: Ana's and Joana's on the first Monday, Ana's on Tuesday.
        QStringLiteral("insert into formapagto (valor, modopagto, id_bandeira, id_caixa, data) values"
                       " (1234,2,3,1,%1),(0.5,2,3,2,%2),(1,2,3,1,%3)")
            .arg(em(0, 14, 30)).arg(em(0, 18)).arg(em(1, 9)),
        QStringLiteral("insert into pedido (id_pedido, total, status, horario) values (500,70,16,%1)")
            .arg(em(15, 12)),
        QStringLiteral("insert into sat_venda (pedido, timestamp) values (500,%1)").arg(em(15, 12))}));
    auto t = abrir(kSegunda);
    QVERIFY(periodo(t.get(), kSegunda, kSegunda.addDays(13)));
    clicarAba(t.get(), "tabWidget", 1);

    QJsonTableModel *semana = t->modelDiaSemana;
    QCOMPARE(semana->rowCount(), 7);
    for (int i = 0; i < 7; ++i)
        QCOMPARE(semana->index(i, 3).data().toInt(), 2);
    QCOMPARE(semana->index(0, 0).data().toString(), QStringLiteral("Segunda-Feira"));
    // Monday is 10 + 20 + 5 + 1234 + 0.50 over both weeks, and the average halves it. Tuesday is 7
    // + 1, and Wednesday 12, halved to 6.00.
    QCOMPARE(semana->index(0, 1).data().toString(), QStringLiteral("1269.50"));
    QCOMPARE(semana->index(0, 2).data().toString(), QStringLiteral("634.75"));
    QCOMPARE(semana->index(1, 1).data().toString(), QStringLiteral("8.00"));
    QCOMPARE(semana->index(2, 2).data().toString(), QStringLiteral("6.00"));
    QCOMPARE(semana->index(6, 1).data().toString(), QStringLiteral("0.00"));
    QCOMPARE(semana->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Dias"));

    // PIX is no card: each total once, the sum of its column.
    QCOMPARE(textoDe(t.get(), "label_totalSat"), QStringLiteral("Total S@T R$0.00"));
    QCOMPARE(textoDe(t.get(), "label_totalCartao"), QStringLiteral("Total Cartão R$20.00"));
    QCOMPARE(textoDe(t.get(), "label_totalDinheiro"), QStringLiteral("Total Dinheiro R$15.00"));
    QCOMPARE(textoDe(t.get(), "label_pixDiario"), QStringLiteral("Total PIX R$1235.50"));
    // 15 + 20 + 1235.50 makes 1270.50; the other 12 are the payment of kind 128. The 7 of kind 4
    // are in the weekday table but not in this sum.
    QCOMPARE(t->resumo.vendas(), 1282.5);
    // The daily report and file: the card total is the card money, PIX its own line.
    const QString totais = QStringLiteral("Total Dinheiro: R$ 15.00\nTotal Cartão: R$ 20.00\n"
                                          "Total PIX: R$ 1235.50\nTotal (Período): R$ 1282.50\n");
    QVERIFY2(textoResultadoDiario(t->resumo, kSegunda, kSegunda.addDays(13), false).contains(totais),
             qPrintable(textoResultadoDiario(t->resumo, kSegunda, kSegunda.addDays(13), false)));
    const QList<QStringList> csv = linhasCsvDiario(t->resumo, kSegunda, kSegunda.addDays(13), true);
    QVERIFY(csv.contains(QStringList{QStringLiteral("Total Cartão: R$"), QStringLiteral("20.00")}));
    QVERIFY(csv.contains(QStringList{QStringLiteral("Total PIX: R$"), QStringLiteral("1235.50")}));
    QVERIFY(filho<QTableView>(t.get(), "tableView_sat")->isHidden());

    // No cash session is seeded; the three rows come from the payments that name a cashier, one
    // row for each day. The pointer is used again after the cashier is changed, so the screen has
    // to refill this model and not replace it.
    QSqlQueryModel *sessoes = t->modelFechamentos;
    QCOMPARE(sessoes->rowCount(), 3);
    QCOMPARE(sessoes->columnCount(), 6);
    QCOMPARE(sessoes->index(0, 0).data().toString(), QStringLiteral("02/03/2026"));
    QCOMPARE(sessoes->index(0, 1).data().toString(), QStringLiteral("Segunda"));
    // 10 + 20 + 1234 + 0.50, ana and joana in one row. The group comma is why the sums below go
    // through somaDaColuna().
    QCOMPARE(sessoes->index(0, 5).data().toString(), QStringLiteral("1,264.50"));
    QCOMPARE(sessoes->index(1, 0).data().toString(), QStringLiteral("03/03/2026"));
    QCOMPARE(sessoes->index(1, 5).data().toString(), QStringLiteral("1.00"));
    QCOMPARE(sessoes->index(2, 0).data().toString(), QStringLiteral("09/03/2026"));
    QCOMPARE(sessoes->headerData(4, Qt::Horizontal).toString(), QStringLiteral("Venda Pix (R$)"));
    QVERIFY(botao(t.get(), "pushButton_csvdiario")->isEnabled());
    QVERIFY(botao(t.get(), "pushButton_diariotelegram")->isEnabled());

    // Every total above the list is the sum of its rows, of every cashier
    // or of the one chosen; the weekdays follow the cashier too.
    const auto totaisDasLinhas = [&] {
        QCOMPARE(centavosDoRotulo(t.get(), "label_totalCartao"),
                 somaDaColuna(sessoes, QStringLiteral("Venda Cartão (R$)")));
        QCOMPARE(centavosDoRotulo(t.get(), "label_totalDinheiro"),
                 somaDaColuna(sessoes, QStringLiteral("Venda Dinheiro (R$)")));
        QCOMPARE(centavosDoRotulo(t.get(), "label_pixDiario"),
                 somaDaColuna(sessoes, QStringLiteral("Venda Pix (R$)")));
        QCOMPARE(centavosDoRotulo(t.get(), "label_totalCartao")
                     + centavosDoRotulo(t.get(), "label_totalDinheiro")
                     + centavosDoRotulo(t.get(), "label_pixDiario"),
                 somaDaColuna(sessoes, QStringLiteral("Total (R$)")));
    };
    totaisDasLinhas();
    // With one cashier the list gains the name in column 2 and the total moves from 5 to 6.
    // Joana's 0.50 goes, so the first day is 1,264.00. The 7 and the 12, which have no cashier,
    // leave the weekdays too: Tuesday keeps 1.00 and Wednesday nothing.
    escolherDado(filho<QComboBox>(t.get(), "comboBox_caixaDiario"), QStringLiteral("ana"));
    QCOMPARE(sessoes->rowCount(), 3);
    QCOMPARE(sessoes->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Caixa"));
    QCOMPARE(sessoes->index(0, 0).data().toString(), QStringLiteral("02/03/2026"));
    QCOMPARE(sessoes->index(0, 2).data().toString(), QStringLiteral("Ana Caixa"));
    QCOMPARE(sessoes->index(0, 6).data().toString(), QStringLiteral("1,264.00"));
    QCOMPARE(sessoes->index(1, 0).data().toString(), QStringLiteral("03/03/2026"));
    totaisDasLinhas();
    QCOMPARE(textoDe(t.get(), "label_totalCartao"), QStringLiteral("Total Cartão R$20.00"));
    QCOMPARE(textoDe(t.get(), "label_totalDinheiro"), QStringLiteral("Total Dinheiro R$15.00"));
    QCOMPARE(textoDe(t.get(), "label_pixDiario"), QStringLiteral("Total PIX R$1235.00"));
    QCOMPARE(semana->index(0, 1).data().toString(), QStringLiteral("1269.00"));
    QCOMPARE(semana->index(1, 1).data().toString(), QStringLiteral("1.00"));
    QCOMPARE(semana->index(2, 1).data().toString(), QStringLiteral("0.00"));
    escolherDado(filho<QComboBox>(t.get(), "comboBox_caixaDiario"), QString());
    totaisDasLinhas();
    QCOMPARE(textoDe(t.get(), "label_pixDiario"), QStringLiteral("Total PIX R$1235.50"));

    // A period with a SAT sale shows the SAT list again.
    clicarAba(t.get(), "tabWidget", 0);
    // The screen went back to tab 0 because the date buttons are off on the daily tab. The new end
    // reaches the coupon's day, and the daily buttons go off until that tab is opened again, so
    // they cannot send figures of the old period.
    QVERIFY(escolherDataNoBotao(t.get(), "pushButton_dataFinal", kSegunda.addDays(15)));
    QVERIFY(!botao(t.get(), "pushButton_csvdiario")->isEnabled());
    QVERIFY(!botao(t.get(), "pushButton_diariotelegram")->isEnabled());
    clicarAba(t.get(), "tabWidget", 1);
    QVERIFY(!filho<QTableView>(t.get(), "tableView_sat")->isHidden());
    // The seeded coupon carries no amount: the 70 is the total of order 500.
    QCOMPARE(textoDe(t.get(), "label_totalSat"), QStringLiteral("Total S@T R$70.00"));
    QCOMPARE(textoDe(t.get(), "label_pixDiario"), QStringLiteral("Total PIX R$1235.50"));
}

void TstAnaliseVendasFiguras::caixaAberto_data()
{
    QTest::addColumn<int>("estado");   // 0 opened, 1 counted before the sales, 2 signed off
    QTest::addColumn<bool>("aberto");
    QTest::newRow("aberto, sem contagem") << 0 << true;
    QTest::newRow("contado antes das vendas, sem assinatura") << 1 << true;
    QTest::newRow("assinado") << 2 << false;
}

// The day of a session still open: its row counts the sales so far, as the
// cash review does, says so, and agrees with the totals above it; once the
// session is signed off the row is the same without the mark.
void TstAnaliseVendasFiguras::caixaAberto()
{
    QFETCH(int, estado);
    QFETCH(bool, aberto);
    const qint64 abertura = segundos(kDiaPedidos, QTime(8, 0));
    // Id 0 makes a new session, whose number is then read back, since states 1 and 2 write to that
    // same session.
    QVERIFY(QueryUtility::GravarFechamentoCaixa(0, 1, 100, 0, 0, 0, 0, abertura, 0, 0));
    const int sessao = QueryUtility::LerFechamentoAberto(1, nullptr);
    QVERIFY(sessao > 0);
    // A count saved before the sales, 5 in each field, which matches none of the amounts expected
    // below. If the list took the stored count instead of adding up payments, this state would
    // show it.
    if (estado == 1)
        QVERIFY(QueryUtility::GravarFechamentoCaixa(sessao, 1, 100, 5, 5, 5, 5, abertura, 5, 5));
    const qint64 h = segundos(kDiaPedidos, QTime(9, 0));
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("insert into pedido (id_pedido, total, status, horario) values "
                       "(1,30,16,%1),(2,50,16,%1),(3,20,16,%1)").arg(h),
        QStringLiteral("insert into formapagto (id_pedido, id_caixa, valor, modopagto, id_bandeira, data)"
                       " values (1,1,30,1,0,%1),(2,1,50,2,1,%1),(3,1,20,2,3,%1)").arg(h)}));
    if (estado == 2) {
        // Here the stored count agrees with the sales: 50, 30 and 20. The clock stands at 11:00
        // for the signing, after the sales at 9:00; abrir() then moves it to noon.
        QVERIFY(QueryUtility::GravarFechamentoCaixa(sessao, 1, 100, 50, 50, 30, 30, abertura, 20, 20));
        Relogio::fixar(QDateTime(kDiaPedidos, QTime(11, 0)));
        QVERIFY(QueryUtility::UpdateFechamentoGerente(sessao, 1, QStringLiteral("ana")));
    }
    auto t = abrir(kDiaPedidos);
    clicarAba(t.get(), "tabWidget", 1);

    QSqlQueryModel *sessoes = t->modelFechamentos;
    QCOMPARE(sessoes->rowCount(), 1);
    const QString marca = aberto ? QStringLiteral(" (caixa aberto)") : QString();
    QCOMPARE(sessoes->index(0, 0).data().toString(), QStringLiteral("10/03/2026") + marca);
    // Card, cash, PIX and their sum, in the order of the columns. They start at column 2 in the
    // list of all cashiers and at column 3 when one is chosen, where the mark also moves from the
    // date to the name.
    const QStringList vendas{QStringLiteral("50.00"), QStringLiteral("30.00"), QStringLiteral("20.00"),
                             QStringLiteral("100.00")};
    for (int c = 0; c < vendas.size(); ++c)
        QCOMPARE(sessoes->index(0, 2 + c).data().toString(), vendas.at(c));

    // The totals above: card payments (PIX apart), cash, the sessions' PIX.
    QCOMPARE(textoDe(t.get(), "label_totalCartao"), QStringLiteral("Total Cartão R$50.00"));
    QCOMPARE(textoDe(t.get(), "label_totalDinheiro"), QStringLiteral("Total Dinheiro R$30.00"));
    QCOMPARE(textoDe(t.get(), "label_pixDiario"), QStringLiteral("Total PIX R$20.00"));
    QCOMPARE(sessoes->index(0, 5).data().toString(), dinheiro(t->resumo.vendas()));

    escolherDado(filho<QComboBox>(t.get(), "comboBox_caixaDiario"), QStringLiteral("ana"));
    QCOMPARE(sessoes->rowCount(), 1);
    QCOMPARE(sessoes->index(0, 0).data().toString(), QStringLiteral("10/03/2026"));
    QCOMPARE(sessoes->index(0, 2).data().toString(), QStringLiteral("Ana Caixa") + marca);
    for (int c = 0; c < vendas.size(); ++c)
        QCOMPARE(sessoes->index(0, 3 + c).data().toString(), vendas.at(c));
}

// A weekday outside a shorter period counts no day.
void TstAnaliseVendasFiguras::semanaCurta()
{
    QVERIFY(m_db->exec(QStringLiteral("insert into formapagto (valor, modopagto, data) values (8,1,%1)")
                           .arg(segundos(kSegunda.addDays(1), QTime(20, 0)))));
    auto t = abrir(kSegunda);
    QVERIFY(escolherDataNoBotao(t.get(), "pushButton_dataFinal", kSegunda.addDays(1)));
    clicarAba(t.get(), "tabWidget", 1);
    QJsonTableModel *semana = t->modelDiaSemana;
    // The period has one Monday, without a payment, and one Tuesday with 8. Wednesday does not
    // occur in it, so its average has to read 0.00 instead of dividing by zero days.
    QCOMPARE(semana->index(0, 3).data().toInt(), 1);
    QCOMPARE(semana->index(1, 1).data().toString(), QStringLiteral("8.00"));
    QCOMPARE(semana->index(1, 2).data().toString(), QStringLiteral("8.00"));
    QCOMPARE(semana->index(2, 1).data().toString(), QStringLiteral("0.00"));
    QCOMPARE(semana->index(2, 2).data().toString(), QStringLiteral("0.00"));
    QCOMPARE(semana->index(2, 3).data().toInt(), 0);
}

// Two million with cents keeps its cents.
void TstAnaliseVendasFiguras::milhoes()
{
    const qint64 h = segundos(kDiaPedidos, QTime(15, 0));
    // The sum is 2000000.37. At this size a single-precision number moves in steps of 0.125, and
    // the six significant digits QString::number() gives by default would drop the cents, so both
    // labels fail if either slips in on the way.
    QVERIFY(m_db->exec(QStringLiteral("insert into formapagto (valor, modopagto, data) values "
                                      "(1999999.99,1,%1),(0.38,1,%1)").arg(h)));
    auto t = abrir(kDiaPedidos);
    clicarAba(t.get(), "tabWidget", 1);
    QCOMPARE(textoDe(t.get(), "label_totalDinheiro"), QStringLiteral("Total Dinheiro R$2000000.37"));
    QCOMPARE(textoDe(t.get(), "label_totalfaturamento"), QStringLiteral("R$2000000.37"));
}

// A clothing store has no delivery columns, labels or courier filter.
void TstAnaliseVendasFiguras::vestuario()
{
    gTipoLoja = 1;
    auto t = abrir(kDiaPedidos);
    auto *v = filho<QTableView>(t.get(), "tableView_diario");
    QVERIFY(v->isColumnHidden(2));
    QVERIFY(v->isColumnHidden(4));
    QVERIFY(!v->isColumnHidden(3));
    // isHidden() is about the widget itself, so a label on a tab that is not current is not
    // mistaken for a hidden one. They are looked up as QWidget because the names mix labels and a
    // combo box.
    for (const char *nome : {"label_entregas", "label_total_entrega_sel", "comboBox_entrega",
                             "label_lbltotalentregas", "label_total_entregas"})
        QVERIFY2(t->findChild<QWidget *>(QLatin1String(nome))->isHidden(), nome);

    gTipoLoja = 0;
    auto outra = abrir(kDiaPedidos);
    QVERIFY(!filho<QTableView>(outra.get(), "tableView_diario")->isColumnHidden(2));
    QVERIFY(!outra->findChild<QWidget *>(QStringLiteral("comboBox_entrega"))->isHidden());
}

void TstAnaliseVendasFiguras::cabeNaTela_data()
{
    QTest::addColumn<QString>("caixa");
    QTest::newRow("todos os caixas") << QString();
    // The list for one cashier is the wider case, with its extra name column.
    QTest::newRow("um caixa") << "ana";
}

// The screen fits a 1366×768 screen with no sideways scrolling and no
// caption cut on any tab, and the daily lists show their titles whole.
void TstAnaliseVendasFiguras::cabeNaTela()
{
    QFETCH(QString, caixa);
    const qint64 h = segundos(kDiaPedidos, QTime(9, 0));
    // Gives all three daily lists at least one row: payments for the sessions and weekdays, and a
    // coupon for the SAT list, which is hidden when the period has none. The 1234.5 makes for a
    // wide cell with a group comma.
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("insert into fechamentocaixa (id_usuario, hor_abertura, horario, venda_cartao,"
                       " venda_dinheiro, vendapix) values (1,%1,%1+3600,1234.5,20,10.25)").arg(h),
        QStringLiteral("insert into pedido (id_pedido, total, status, horario) values (500,70,16,%1)").arg(h),
        QStringLiteral("insert into formapagto (id_pedido, valor, modopagto, id_bandeira, id_caixa, data)"
                       " values (500,1234.5,2,1,1,%1),(500,20,1,0,1,%1),(500,10.25,2,3,1,%1)").arg(h),
        QStringLiteral("insert into sat_venda (pedido, timestamp) values (500,%1)").arg(h)}));
    // Created before the screen and kept until the test ends, so that building and measuring both
    // happen under it.
    CabeNaTela::FonteDeMesa fonte;
    auto t = abrir(kDiaPedidos);
    // abrir() shows the screen at its own size; it is hidden so that foraDaArea() can check it
    // before mostrar() puts it up again.
    t->hide();
    const QStringList fora = CabeNaTela::foraDaArea(t.get());
    QVERIFY2(fora.isEmpty(), qPrintable(fora.join(QLatin1Char('\n'))));
    QVERIFY(CabeNaTela::mostrar(t.get()));
    auto *rolagem = filho<QScrollArea>(t.get(), "scrollArea");
    auto *abas = filho<QTabWidget>(t.get(), "tabWidget");
    for (int i = 0; i < abas->count(); ++i) {
        clicarAba(t.get(), "tabWidget", i);
        if (i == 1 && !caixa.isEmpty())
            escolherDado(filho<QComboBox>(t.get(), "comboBox_caixaDiario"), caixa);
        // Lets pending layout events run first, since positions measured right after a tab change
        // could still be the old ones.
        QCoreApplication::processEvents();
        const QStringList cortados = CabeNaTela::textosCortados(t.get());
        QVERIFY2(cortados.isEmpty(),
                 qPrintable(abas->tabText(i) + QLatin1Char('\n') + cortados.join(QLatin1Char('\n'))));
        QVERIFY2(!rolagem->horizontalScrollBar()->isVisible(), qPrintable(abas->tabText(i)));
        if (i != 1)
            continue;
        for (const char *lista : {"tableView_selecao", "tableView_sat", "tableView_diaSemana"}) {
            auto *v = filho<QTableView>(t.get(), lista);
            // A hidden or empty list would make the title check below prove nothing.
            QVERIFY2(v->isVisible() && v->model()->rowCount() > 0, lista);
            const QStringList titulos = CabeNaTela::titulosCortados(v->horizontalHeader());
            QVERIFY2(titulos.isEmpty(), qPrintable(QLatin1String(lista) + QLatin1Char('\n')
                                                   + titulos.join(QLatin1Char('\n'))));
        }
    }
}

// The class is declared in a .cpp file, so its generated meta-object code has to be included here,
// after the class.
QTEST_MAIN(TstAnaliseVendasFiguras)
#include "tst_analisevendasfiguras.moc"
