#include "stock/consumoestoque.h"
#include "support/estoquefixture.h"
#include "support/gatilhofalha.h"
#include "support/linhasconsulta.h"
#include "support/testdatabase.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

// The stock consumption run over the order lines saved since the last one.
// Store: the large calabresa (entry 1, price line 1, sold at 45.00, stock 10)
// uses 0.2 of grated mozzarella (consumable 2, price line 9 at 30.00, package
// 2, stock 5) per portion.
class TstConsumoEstoque : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void consumo_data();
    void consumo();
    void falhaDesfazTudo_data();
    void falhaDesfazTudo();
    void vendaEmOutraEstacaoMantida();
    void transacaoAbertaEspera();

private:
    static QString estoques()
    {
        return textosConsulta(QStringLiteral("select concat(id_estoque,'=',quant) from estoque"
                                             " where id_estoque in (1,3) order by id_estoque"))
            .join(QLatin1Char(' '));
    }

    QScopedPointer<TestDatabase> m_db;
};

using Linhas = QList<QPair<int, int>>;   // (qtde, fracao) per order line, oldest first

void TstConsumoEstoque::initTestCase()
{
    m_db.reset(new TestDatabase);
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
}

void TstConsumoEstoque::init()
{
    QString erro;
    QVERIFY2(carregarConsumiveisFicticios(&erro), qPrintable(erro));
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("delete from pedido_detalhe"),
        QStringLiteral("delete from relatorio_itens"),
        QStringLiteral("delete from relatorio_ingredientes"),
        QStringLiteral("update consumivel set embalagem=2 where id_consumivel=2"),
        QStringLiteral("insert into estoque (id_estoque, id_preco, quant) values (3,9,5)"),
        QStringLiteral("insert into quant_ingrediente (id_quantingr, id_consumivel, quant) values (2,2,0.2)"),
        QStringLiteral("insert into relacaoconsumiveis (id_preco, id_quantingr) values (1,2)")}));
}

void TstConsumoEstoque::consumo_data()
{
    QTest::addColumn<Linhas>("novas");
    QTest::addColumn<double>("embalagem");
    QTest::addColumn<QString>("estoque");
    QTest::addColumn<QStringList>("itens");         // horaitem id_preco qtde preco
    QTest::addColumn<QStringList>("ingredientes");  // hora id_consumivel qtde_item preco

    QTest::newRow("duas linhas de uma porção") << Linhas{{1, 1}, {1, 1}} << 2.0 << "1=8.000 3=4.600"
        << QStringList{"1001 1 1.000 45.00", "1001 1 1.000 45.00"}
        << QStringList{"1001 2 0.200 3.00", "1001 2 0.200 3.00"};
    QTest::newRow("meio a meio") << Linhas{{1, 2}} << 2.0 << "1=9.500 3=4.900"
        << QStringList{"1000 1 0.500 22.50"} << QStringList{"1000 2 0.100 1.50"};
    QTest::newRow("fração zero é uma porção") << Linhas{{1, 0}} << 2.0 << "1=9.000 3=4.800"
        << QStringList{"1000 1 1.000 45.00"} << QStringList{"1000 2 0.200 3.00"};
    QTest::newRow("embalagem zero não tem valor") << Linhas{{2, 1}} << 0.0 << "1=8.000 3=4.600"
        << QStringList{"1000 1 2.000 90.00"} << QStringList{"1000 2 0.400 0.00"};
    QTest::newRow("sem linhas novas") << Linhas{} << 2.0 << "1=10.000 3=5.000" << QStringList{}
                                      << QStringList{};
}

void TstConsumoEstoque::consumo()
{
    QFETCH(Linhas, novas);
    QFETCH(double, embalagem);
    QFETCH(QString, estoque);
    QFETCH(QStringList, itens);
    QFETCH(QStringList, ingredientes);
    QVERIFY(m_db->exec(QStringLiteral("update consumivel set embalagem=%1 where id_consumivel=2")
                           .arg(embalagem)));
    // A line consumed by an earlier run (its mark is 900) and one at the mark itself.
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("insert into relatorio_itens (horaitem, id_preco, qtde, preco) values (900,1,1,45)"),
        QStringLiteral("insert into pedido_detalhe (id_pedido, id_cardapio, hora, qtde, fracao, preco)"
                       " values (1,1,800,1,1,45),(1,1,900,1,1,45)")}));
    for (int i = 0; i < novas.size(); ++i) {
        QVERIFY(m_db->exec(QStringLiteral("insert into pedido_detalhe (id_pedido, id_cardapio, hora,"
                                          " qtde, fracao, preco) values (2,1,%1,%2,%3,45)")
                               .arg(1000 + i).arg(novas.at(i).first).arg(novas.at(i).second)));
    }

    calcularConsumoEstoque(nullptr);
    QCOMPARE(estoques(), estoque);
    const QString logItens = QStringLiteral(
        "select concat_ws(' ',horaitem,id_preco,qtde,preco) from relatorio_itens"
        " where horaitem>900 order by id_controleitens");
    const QString logIngredientes = QStringLiteral(
        "select concat_ws(' ',hora,id_consumivel,qtde_item,preco) from relatorio_ingredientes"
        " order by id_relingredientes");
    QCOMPARE(textosConsulta(logItens), itens);
    QCOMPARE(textosConsulta(logIngredientes), ingredientes);

    // A second run finds nothing newer than its own mark.
    calcularConsumoEstoque(nullptr);
    QCOMPARE(estoques(), estoque);
    QCOMPARE(textosConsulta(logItens), itens);
    QCOMPARE(textosConsulta(logIngredientes), ingredientes);
}

void TstConsumoEstoque::falhaDesfazTudo_data()
{
    QTest::addColumn<QString>("tabela");
    QTest::addColumn<QString>("momento");
    QTest::newRow("estoque do ingrediente") << "estoque" << "before update";
    QTest::newRow("registro de itens") << "relatorio_itens" << "before insert";
    QTest::newRow("registro de ingredientes") << "relatorio_ingredientes" << "before insert";
}

void TstConsumoEstoque::falhaDesfazTudo()
{
    QFETCH(QString, tabela);
    QFETCH(QString, momento);
    QVERIFY(m_db->exec(QStringLiteral("insert into pedido_detalhe (id_pedido, id_cardapio, hora, qtde,"
                                      " fracao, preco) values (1,1,1000,1,1,45),(1,1,1001,1,1,45)")));
    GatilhosFalha gatilhos(*m_db);
    // The stock trigger fails the consumable's row only: the item's row is written first.
    QVERIFY(tabela == QLatin1String("estoque")
                ? gatilhos.criar(tabela, momento, QStringLiteral("NEW.id_estoque = 3"))
                : gatilhos.criar(tabela, momento));
    ConsumoEstoque consumo;
    QVERIFY(consumo.ler());
    QVERIFY(!consumo.gravar());
    QCOMPARE(estoques(), QStringLiteral("1=10.000 3=5.000"));
    QCOMPARE(m_db->contar(QStringLiteral("relatorio_itens")), 0);
    QCOMPARE(m_db->contar(QStringLiteral("relatorio_ingredientes")), 0);
    QCOMPARE(m_db->valor(QStringLiteral("select @@in_transaction")).toInt(), 0);
}

// Another station sells between the reading and the writing: its sale stays.
void TstConsumoEstoque::vendaEmOutraEstacaoMantida()
{
    QVERIFY(m_db->exec(QStringLiteral("insert into pedido_detalhe (id_pedido, id_cardapio, hora, qtde,"
                                      " fracao, preco) values (1,1,1000,2,1,45)")));
    const QString outra = m_db->abrirOutraConexao(QStringLiteral("outra estação"));
    QVERIFY(!outra.isEmpty());
    ConsumoEstoque consumo;
    QVERIFY(consumo.ler());
    QSqlQuery venda(QSqlDatabase::database(outra));
    QVERIFY(venda.exec(QStringLiteral("update estoque set quant=quant-3 where id_estoque=1")));
    QVERIFY(consumo.gravar());
    QCOMPARE(estoques(), QStringLiteral("1=5.000 3=4.600"));
}

// A sale saving on this station holds a transaction: the run writes nothing
// and leaves that transaction alone; the next run consumes the lines.
void TstConsumoEstoque::transacaoAbertaEspera()
{
    QVERIFY(m_db->exec(QStringLiteral("insert into pedido_detalhe (id_pedido, id_cardapio, hora, qtde,"
                                      " fracao, preco) values (1,1,1000,1,1,45)")));
    QSqlDatabase db = QSqlDatabase::database();
    QVERIFY(db.transaction());
    QVERIFY(m_db->exec(QStringLiteral("update estoque set quant=7 where id_estoque=1")));
    calcularConsumoEstoque(nullptr);
    QCOMPARE(m_db->valor(QStringLiteral("select @@in_transaction")).toInt(), 1);
    QVERIFY(db.rollback());
    QCOMPARE(estoques(), QStringLiteral("1=10.000 3=5.000"));
    QCOMPARE(m_db->contar(QStringLiteral("relatorio_itens")), 0);
    calcularConsumoEstoque(nullptr);
    QCOMPARE(estoques(), QStringLiteral("1=9.000 3=4.800"));
}

QTEST_MAIN(TstConsumoEstoque)
#include "tst_consumoestoque.moc"
