// A waiter's launch on a table whose bill another station closes or adds to:
// the save holds the bill as the closing does, so it never writes onto a bill
// closed meanwhile, and the total it writes is the one it read while holding it.

#include "core/dinheiro.h"
#include "core/globais.h"
#include "data/queryutility_mesas.h"
#include "sales/gravacaopedido.h"
#include "sales/regrascarrinho.h"
#include "support/gravacaoconcorrente.h"
#include "support/gravacaopedidoteste.h"
#include "support/testdatabase.h"

#include <QSqlQuery>
#include <QTest>

#include <memory>

using namespace GravacaoTeste;

namespace {
// What the other station does on table 7's bill (order 500, 100.00).
enum Outra {
    Fecha,     // closes it: 100.00 + 10.00 service paid by cheque
    Cancela,   // cancels it
    Lanca      // adds an item of 30.00
};
} // namespace

class TstGravacaoPedidoMesa : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void outraEstacaoNaConta_data();
    void outraEstacaoNaConta();
    void fracoesSomamAConta_data();
    void fracoesSomamAConta();

private:
    // The order, its lines, its payments and the table's closing.
    QString estado();

    std::unique_ptr<TestDatabase> m_db;
};

void TstGravacaoPedidoMesa::initTestCase()
{
    m_db.reset(new TestDatabase);
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
    QString erro;
    QVERIFY2(iniciarBanco(*m_db, &erro), qPrintable(erro));
}

void TstGravacaoPedidoMesa::init()
{
    QVERIFY(iniciarVenda(*m_db));
    QVERIFY(m_db->exec(QStringList{
        "insert into mesa (id_mesa, num_mesa, abertura_mesa, fechamento_mesa, num_pessoas)"
        " values (90, 7, 1, 0, 2)",
        "insert into pedido (id_pedido, id_mesa, status, total, horario, limite)"
        " values (500, 90, 1, 100, 0, 0)",
        "insert into pedido_detalhe (id_pedido, id_cardapio, hora, qtde, preco, fracao,"
        " valorItem) values (500, 1, 500, 1, 100, 1, 100)"}));
}

void TstGravacaoPedidoMesa::cleanup()
{
    encerrarVenda();
}

QString TstGravacaoPedidoMesa::estado()
{
    return m_db
        ->valor("select concat_ws('|', p.status, p.total, p.servico,"
                " (select count(*) from pedido_detalhe d where d.id_pedido=p.id_pedido),"
                " (select coalesce(sum(valor), 0) from formapagto f where f.id_pedido=p.id_pedido),"
                " m.fechamento_mesa<>0, (select count(*) from pedido))"
                " from pedido p join mesa m on m.id_mesa=p.id_mesa where p.id_pedido=500")
        .toString();
}

// The other station's write is committed before the launch or, "em curso",
// while the launch waits on the bill it holds. A bill closed or cancelled is
// refused with nothing written (the items stay in the cart); an item the
// other station added is counted in the total the launch writes.
void TstGravacaoPedidoMesa::outraEstacaoNaConta_data()
{
    QTest::addColumn<int>("outra");
    QTest::addColumn<bool>("emCurso");
    QTest::addColumn<QString>("aviso");   // empty: saved
    QTest::addColumn<QString>("final");   // estado() after the launch

    const QString fechada = QStringLiteral("A conta desta mesa já foi fechada em outra estação.\n"
                                           "Os itens não foram lançados na mesa 7: nada foi "
                                           "gravado, eles continuam no carrinho.");
    const QString cancelada = QStringLiteral("A conta desta mesa foi cancelada em outra estação."
                                             "\nOs itens não foram lançados na mesa 7: nada foi "
                                             "gravado, eles continuam no carrinho.");
    QTest::newRow("fechada antes") << int(Fecha) << false << fechada
                                   << "16|100.00|10.00|1|110.00|1|1";
    QTest::newRow("fechada durante o lançamento") << int(Fecha) << true << fechada
                                                  << "16|100.00|10.00|1|110.00|1|1";
    QTest::newRow("cancelada durante o lançamento") << int(Cancela) << true << cancelada
                                                    << "32|100.00|0.00|1|0.00|0|1";
    QTest::newRow("item lançado antes") << int(Lanca) << false << QString()
                                        << "1|188.00|0.00|5|0.00|0|1";
    QTest::newRow("item lançado durante o lançamento") << int(Lanca) << true << QString()
                                                       << "1|188.00|0.00|5|0.00|0|1";
}

void TstGravacaoPedidoMesa::outraEstacaoNaConta()
{
    QFETCH(int, outra);
    QFETCH(bool, emCurso);
    QFETCH(QString, aviso);
    QFETCH(QString, final);

    QVERIFY(pizza(*m_db));
    const qlonglong sessao = m_db->valor("select connection_id()").toLongLong();
    GravacaoConcorrente estacao(*m_db, [outra](QSqlDatabase &db) {
        if (QueryUtility::TravarContaMesa(500, 90, db) != QueryUtility::ContaMesa::Aberta)
            return false;
        QStringList sqls;
        switch (outra) {
        case Fecha:
            sqls << "update pedido set status=16, servico=10, pagamento=4 where id_pedido=500"
                 << "update mesa set fechamento_mesa=1000, block=1 where id_mesa=90"
                 << "insert into formapagto (id_pedido, valor, modopagto) values (500, 110, 4)";
            break;
        case Cancela:
            sqls << "update pedido set status=32 where id_pedido=500";
            break;
        default:
            sqls << "insert into pedido_detalhe (id_pedido, id_cardapio, hora, qtde, preco,"
                    " fracao, valorItem) values (500, 2, 600, 1, 30, 1, 30)"
                 << "update pedido set total=130 where id_pedido=500";
            break;
        }
        QSqlQuery q(db);
        for (const QString &sql : qAsConst(sqls)) {
            if (!q.exec(sql))
                return false;
        }
        return true;
    });
    QVERIFY2(estacao.iniciar(emCurso ? sessao : 0), qPrintable(estacao.erro()));

    DadosVenda d = balcao();
    d.tela = 2;
    d.idMesa = 90;   // the table the waiter chose
    d.numMesa = 7;
    d.modoPagto = 0;
    d.linhas = lerCarrinho();
    ServicosTeste s;
    GravacaoPedido g(nullptr, d, &s);
    const GravacaoPedido::Resultado r = g.gravar();
    QVERIFY2(estacao.terminar(), qPrintable(estacao.erro()));

    QCOMPARE(g.avisoConta(), aviso);
    if (aviso.isEmpty()) {
        QCOMPARE(int(r), int(GravacaoPedido::Gravado));
        QCOMPARE(m_db->contar("cart"), 1);   // another user's line stays
        // Each launched line carries the moment of its launch.
        QCOMPARE(m_db->contar("pedido_detalhe", QStringLiteral("id_pedido=500 and lancamento=%1")
                                                     .arg(kAgora.toSecsSinceEpoch())),
                 3);
    } else {
        QCOMPARE(int(r), int(GravacaoPedido::Falhou));
        QCOMPARE(g.falha(), GravacaoPedido::ContaFechada);
        QCOMPARE(m_db->contar("cart"), 4);
        QCOMPARE(m_db->contar("fila_impressao"), 0);
    }
    QCOMPARE(estado(), final);
}

void TstGravacaoPedidoMesa::fracoesSomamAConta_data()
{
    QTest::addColumn<double>("preco");   // of the one flavour
    QTest::addColumn<int>("fracao");
    QTest::addColumn<int>("pizzas");     // each its own item
    QTest::addColumn<int>("qtde");
    QTest::addColumn<QString>("itens");  // what the launch adds to the bill

    QTest::newRow("terços de 10.00") << 10.0 << 3 << 1 << 1 << "10.00";
    QTest::newRow("metades de 10.05") << 10.05 << 2 << 1 << 1 << "10.05";
    QTest::newRow("metades de 33.33") << 33.33 << 2 << 1 << 1 << "33.33";
    QTest::newRow("duas pizzas em terços de 43.37") << 43.37 << 3 << 2 << 1 << "86.74";
    QTest::newRow("duas em metades de 40.23") << 40.23 << 2 << 1 << 2 << "80.46";
    QTest::newRow("duas pizzas em metades de 16.95") << 16.95 << 2 << 2 << 1 << "33.90";
}

// Pizzas of one flavour's price split in thirds or halves, launched on the
// table: the lines as written add up to the bill's total to the cent.
void TstGravacaoPedidoMesa::fracoesSomamAConta()
{
    QFETCH(double, preco);
    QFETCH(int, fracao);
    QFETCH(int, pizzas);
    QFETCH(int, qtde);
    QFETCH(QString, itens);

    for (int p = 0; p < pizzas; ++p) {
        for (int f = 0; f < fracao; ++f)
            QVERIFY(m_db->exec(QStringLiteral("insert into cart (id_usuario, id_cardapio, qde,"
                                              " obs, hora, preco, hostname, vendafrac) values"
                                              " (3, 1, %1, '', %2, %3, 'caixa-1', 1)")
                                   .arg(qtde)
                                   .arg(2000 + p)
                                   .arg(preco)));
    }
    DadosVenda d = balcao();
    d.tela = 2;
    d.idMesa = 90;
    d.numMesa = 7;
    d.modoPagto = 0;
    d.linhas = lerCarrinho();
    // The cart's sum, as the sales screen hands it over.
    QVector<LinhaCarrinho> carrinho;
    for (const LinhaVenda &l : qAsConst(d.linhas))
        carrinho << LinhaCarrinho{l.tipomenu, l.hora, l.qde, l.preco};
    d.valorItens = totalCarrinho(carrinho, false);
    QCOMPARE(dinheiro(d.valorItens), itens);
    ServicosTeste s;
    GravacaoPedido g(nullptr, d, &s);
    QCOMPARE(int(g.gravar()), int(GravacaoPedido::Gravado));

    QCOMPARE(m_db->valor("select concat(sum(valorItem), '') from pedido_detalhe"
                         " where id_pedido=500 and hora>=2000").toString(),
             itens);
    // The bill's total is its lines as written.
    QCOMPARE(m_db->valor("select concat(total, '') from pedido where id_pedido=500").toString(),
             m_db->valor("select concat(sum(valorItem), '') from pedido_detalhe"
                         " where id_pedido=500").toString());
    QCOMPARE(m_db->valor("select concat(total, '') from pedido where id_pedido=500").toString(),
             dinheiro(100 + lerDinheiro(itens)));
}

QTEST_MAIN(TstGravacaoPedidoMesa)
#include "tst_gravacaopedidomesa.moc"
