/*
 * Tests the Historico window against a test database: which orders it lists, how many, and what it
 * shows for a clicked order. The database and the street data are set up once, while init rebuilds
 * the menu, two customers and the clock before each test. A test inserts its orders first and only
 * then opens the window through abrir, reading the results from the models of the two table views.
 * Order times come from mesesAtras, which counts back from the fixed clock, so the clock has to be
 * set before any order is made.
 */
#include "core/globais.h"
#include "core/relogio.h"
#include "customers/historico.h"
#include "data/configtags.h"
#include "data/queryutility_config.h"
#include "support/cardapiofixture.h"
#include "support/colunamodelo.h"
#include "support/filho.h"
#include "support/ruasfixture.h"
#include "support/testdatabase.h"
#include "widgets/delegates.h"

#include <QRadioButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>

#include <memory>

class TstHistorico : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void periodos();
    void limite();
    void registroCep();
    void linhas();

private:
    std::unique_ptr<Historico> abrir(int idCliente);
    int pedido(int idCliente, qint64 horario, int idEndereco = 0);
    qint64 mesesAtras(int meses, int dias = 0) const;

    // Opened once in initTestCase and shared by the tests, so rows written by one test stay until
    // init deletes them.
    std::unique_ptr<TestDatabase> db;
    // Ids of the two customers, read again by init because it deletes and reinserts their rows
    // each time.
    int ana = 0;
    int bia = 0;
};

void TstHistorico::initTestCase()
{
    db = std::make_unique<TestDatabase>();
    QVERIFY2(db->ok(), qPrintable(db->erro()));
    QString erro;
    QVERIFY2(carregarRuasFicticias(&erro), qPrintable(erro));
}

void TstHistorico::init()
{
    QString erro;
    QVERIFY2(carregarCardapioFicticio(&erro), qPrintable(erro));
    // Orders and addresses carry a customer id, so they are deleted before the customers they
    // refer to.
    QVERIFY(db->exec({QStringLiteral("delete from pedido"), QStringLiteral("delete from endereco"),
                      QStringLiteral("delete from cliente"), QStringLiteral("delete from config where tag=63")}));
    QVERIFY(db->exec(QStringLiteral("insert into cliente (nome) values ('ANA'), ('BIA')")));
    ana = db->valor(QStringLiteral("select id_cliente from cliente where nome='ANA'")).toInt();
    bia = db->valor(QStringLiteral("select id_cliente from cliente where nome='BIA'")).toInt();
    // Fixed at noon on 15 July 2024 so that the period limits fall on known dates; cleanup
    // releases the clock again.
    Relogio::fixar(QDateTime(QDate(2024, 7, 15), QTime(12, 0)));
    gTipoLoja = 0;
}

void TstHistorico::cleanup()
{
    Relogio::liberar();
    QSqlQuery q;
    // Undoes the rename made by registroCep. It stands here because cleanup also runs when a test
    // stops at a failed check. After the other tests there is no table to rename back, so the
    // result is ignored.
    q.exec(QStringLiteral("rename table log_bairro_guardado to log_bairro"));
}

// The customer is set before the window is shown. The window has no parent, so the returned
// pointer is its only owner and destroys it when the test ends.
std::unique_ptr<Historico> TstHistorico::abrir(int idCliente)
{
    auto tela = std::make_unique<Historico>(nullptr);
    tela->SetarCliente(idCliente);
    tela->show();
    return tela;
}

// Returns the id of the new order, or 0 if the insert fails. Without an address argument the order
// is stored with id_endereco 0.
int TstHistorico::pedido(int idCliente, qint64 horario, int idEndereco)
{
    QSqlQuery q;
    q.prepare(QStringLiteral("insert into pedido (id_cliente, id_endereco, horario, total, user_entrada)"
                             " values (:c, :e, :h, 12.5, 'caio')"));
    q.bindValue(QStringLiteral(":c"), idCliente);
    q.bindValue(QStringLiteral(":e"), idEndereco);
    q.bindValue(QStringLiteral(":h"), horario);
    return q.exec() ? q.lastInsertId().toInt() : 0;
}

// A negative dias goes further back: with the clock at 15 July 2024, (6, 0) gives 15 January and
// (6, -1) gives 14 January, both at noon.
qint64 TstHistorico::mesesAtras(int meses, int dias) const
{
    return Relogio::agora().addMonths(-meses).addDays(dias).toSecsSinceEpoch();
}

void TstHistorico::periodos()
{
    const int recente = pedido(ana, mesesAtras(1));
    // Exactly six months old, which must still count as inside the period; the next order, one day
    // older, must not.
    const int noLimite = pedido(ana, mesesAtras(6));
    const int antigo = pedido(ana, mesesAtras(6, -1));
    pedido(ana, mesesAtras(13));
    pedido(bia, mesesAtras(1));
    const int ultimo = pedido(ana, mesesAtras(0));

    auto tela = abrir(ana);
    QCOMPARE(tela->windowTitle(), QStringLiteral("Histórico Cliente "));
    QCOMPARE(tela->size(), QSize(712, 427));
    QVERIFY(filho<QRadioButton>(tela.get(), "radioButton_6meses")->isChecked());
    QCOMPARE(filho<QRadioButton>(tela.get(), "radioButton_12meses")->text(), QStringLiteral("Últimos 12 meses"));
    auto *pedidos = filho<QTableView>(tela.get(), "tableView_pedidos");
    // The rows run by descending id, not by date: noLimite comes before recente although it is
    // five months older, because it was inserted later. BIA's order must not appear.
    QCOMPARE(colunaInt(*pedidos->model(), 0), (QList<int>{ultimo, noLimite, recente}));
    QCOMPARE(pedidos->model()->columnCount(), 29);
    // Only columns 0, 2, 5 and 8 are visible; the other 25 stay in the model but are hidden.
    for (int c = 0; c < 29; ++c)
        QCOMPARE(pedidos->isColumnHidden(c), !(c == 0 || c == 2 || c == 5 || c == 8));
    QCOMPARE(pedidos->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Pedido"));
    QCOMPARE(pedidos->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Entrada"));
    QCOMPARE(pedidos->model()->headerData(5, Qt::Horizontal).toString(), QStringLiteral("Valor (R$)"));
    QCOMPARE(pedidos->model()->headerData(8, Qt::Horizontal).toString(), QStringLiteral("Data"));
    QVERIFY(qobject_cast<NumeroPedidoDelegate *>(pedidos->itemDelegateForColumn(0)));
    QVERIFY(qobject_cast<NumberFormatDelegate *>(pedidos->itemDelegateForColumn(5)));
    QVERIFY(qobject_cast<DateFormatDelegate *>(pedidos->itemDelegateForColumn(8)));

    QTest::mouseClick(filho<QRadioButton>(tela.get(), "radioButton_12meses"), Qt::LeftButton);
    // The wider period brings in antigo, while the order from 13 months ago stays out.
    QCOMPARE(colunaInt(*pedidos->model(), 0), (QList<int>{ultimo, antigo, noLimite, recente}));
}

void TstHistorico::limite()
{
    // seq_1_to_501 is a MariaDB sequence table that yields 501 rows, one more than the window may
    // list.
    QVERIFY(db->exec(QStringLiteral("insert into pedido (id_cliente, horario, total) select %1, %2, 1"
                                    " from seq_1_to_501").arg(ana).arg(mesesAtras(1))));
    const int maior = db->valor(QStringLiteral("select max(id_pedido) from pedido")).toInt();
    auto tela = abrir(ana);
    auto *model = filho<QTableView>(tela.get(), "tableView_pedidos")->model();
    // A model that loads in batches counts only the rows fetched so far, so everything is fetched
    // before rowCount is compared.
    while (model->canFetchMore(QModelIndex()))
        model->fetchMore(QModelIndex());
    QCOMPARE(model->rowCount(), 500);
    QCOMPARE(model->index(0, 0).data().toInt(), maior);
    // The rows kept are the newest: ids from maior down to maior - 499. The oldest order, maior -
    // 500, is the one cut off.
    QCOMPARE(model->index(499, 0).data().toInt(), maior - 499);
}

// A store on the CEP register has no DNE neighbourhood table: the history
// takes the neighbourhood from the address.
void TstHistorico::registroCep()
{
    QVERIFY(db->exec(QStringLiteral("insert into endereco (id_cliente, rua, numero, bairro) values (%1, 'Rua A', '1', 'Centro Novo')").arg(ana)));
    const int end = db->valor(QStringLiteral("select max(id_endereco) from endereco")).toInt();
    const int id = pedido(ana, mesesAtras(1), end);
    QueryUtility::GravarConfig(TagConfig::bancoCep, QStringLiteral("CEPNOVO"));
    // With the table out of the way, a history query that still used log_bairro would fail and
    // leave the list without this order.
    QVERIFY(db->exec(QStringLiteral("rename table log_bairro to log_bairro_guardado")));
    auto tela = abrir(ana);
    auto *model = filho<QTableView>(tela.get(), "tableView_pedidos")->model();
    QCOMPARE(model->rowCount(), 1);
    QCOMPARE(model->index(0, 0).data().toInt(), id);
    // Columns 10 and 11 are hidden from the user but can still be read through the model.
    QCOMPARE(model->index(0, 10).data().toString(), QStringLiteral("ANA"));
    QCOMPARE(model->index(0, 11).data().toString(), QStringLiteral("Centro Novo"));
}

void TstHistorico::linhas()
{
    QVERIFY(db->exec(QStringLiteral("update menu set opcoes=2 where id_menu=1")));
    const int primeiro = pedido(ana, mesesAtras(1));
    const int segundo = pedido(ana, mesesAtras(2));
    const qint64 h = mesesAtras(1);
    // The first two lines are halves of one pizza, with the same hora and fracao 2: the dearer
    // costs 30, so each shows 30 / 2 = 15.00. The third line shows 2 x 12.5 = 25.00. The line of
    // the second order must not turn up among the three.
    QVERIFY(db->exec(QStringLiteral(
        "insert into pedido_detalhe (id_pedido, id_cardapio, hora, qtde, obs, preco, fracao) values"
        " (%1, 1, %2, 1, 'sem cebola', 22.5, 2), (%1, 2, %2, 1, '', 30, 2), (%1, 5, %3, 2, '', 12.5, 1),"
        " (%4, 5, %2, 1, '', 6, 1)").arg(primeiro).arg(h).arg(h + 2).arg(segundo)));
    QVERIFY(db->exec(QStringLiteral("update menu set opcoes=1 where id_menu=2")));
    auto tela = abrir(ana);
    auto *pedidos = filho<QTableView>(tela.get(), "tableView_pedidos");
    auto *detalhes = filho<QTableView>(tela.get(), "tableView_detalhes");
    // Finds the row by id, so the test does not depend on the order of the list.
    const int linha = pedidos->model()->index(0, 0).data().toInt() == primeiro ? 0 : 1;
    // Column 2 is one of the visible ones; a hidden column has no rectangle to click on.
    const QModelIndex idx = pedidos->model()->index(linha, 2);
    QTest::mouseClick(pedidos->viewport(), Qt::LeftButton, Qt::NoModifier, pedidos->visualRect(idx).center());
    QAbstractItemModel *m = detalhes->model();
    QVERIFY(m);
    QCOMPARE(m->rowCount(), 3);
    QCOMPARE(m->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Descrição"));
    QCOMPARE(m->headerData(5, Qt::Horizontal).toString(), QStringLiteral("Preço (R$)"));
    QCOMPARE(textosColuna(*m, 1), (QStringList{QStringLiteral("1/2 Pizza Calabresa"),
                                              QStringLiteral("1/2 Pizza Calabresa"),
                                              QStringLiteral("Coca-Cola")}));
    QCOMPARE(textosColuna(*m, 2), (QStringList{QStringLiteral("Pizzas"), QStringLiteral("Pizzas"),
                                              QStringLiteral("Bebidas")}));
    QCOMPARE(textosColuna(*m, 3).at(0), QStringLiteral("Grande"));
    QCOMPARE(textosColuna(*m, 4).at(0), QStringLiteral("sem cebola"));
    // A half-and-half pizza: each flavour its share of the dearest one's price.
    QCOMPARE(textosColuna(*m, 5), (QStringList{QStringLiteral("15.00"), QStringLiteral("15.00"),
                                              QStringLiteral("25.00")}));

    // Switching the period keeps the lines shown.
    QTest::mouseClick(filho<QRadioButton>(tela.get(), "radioButton_12meses"), Qt::LeftButton);
    // Asks the view for its model again instead of using m, so the comparison holds for whatever
    // model the view has now.
    QCOMPARE(detalhes->model()->rowCount(), 3);
}

QTEST_MAIN(TstHistorico)
#include "tst_historico.moc"
