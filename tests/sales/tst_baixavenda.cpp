#include "data/queryutility_estoque.h"
#include "sales/baixavenda.h"
#include "support/cardapiofixture.h"
#include "support/testdatabase.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

using Linhas = QList<QPair<int, double>>;

// The order's stock, decided in one read and written in one statement, gives
// what selling the lines one by one gives: the same rows, the same names.
class TstBaixaVenda : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void igualLinhaALinha_data();
    void igualLinhaALinha();
    void comandos();
    void outraEstacaoNoMeio_data();
    void outraEstacaoNoMeio();

private:
    struct Estado
    {
        QStringList faltas;
        QString estoque;
        QString ativos;
    };
    void gravarPedido(const QList<QPair<int, double>> &linhas);
    Estado pelaBaixa(bool *ok);
    Estado linhaALinha(const QList<QPair<int, double>> &linhas);
    Estado estado(const QStringList &faltas);

    QScopedPointer<TestDatabase> m_db;
    QHash<int, QString> m_nomes;
    qint64 m_primeira = 0;
};

void TstBaixaVenda::initTestCase()
{
    m_db.reset(new TestDatabase);
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
}

void TstBaixaVenda::init()
{
    QString erro;
    QVERIFY2(carregarCardapioFicticio(&erro), qPrintable(erro));
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("insert into item (id_item, item_nome, id_tipo) values (10,'Queijo',1),(11,'Tomate',1),"
                       " (12,'Massa',1)"),
        QStringLiteral("insert into preco (id_preco, id_item, id_tamanho, preco, ativo) values"
                       " (10,10,1,0,1),(11,11,1,0,1),(12,12,1,0,1)"),
        QStringLiteral("insert into consumivel (id_consumivel, id_precoitem) values (1,10),(2,11),(3,12)"),
        QStringLiteral("insert into quant_ingrediente (id_quantingr, id_consumivel, quant) values"
                       " (1,1,0.200),(2,2,0.150),(3,3,1.000),(4,1,0.050)"),
        // Calabresa: cheese twice (0.25 in all), tomato; Mussarela: cheese and dough.
        QStringLiteral("insert into relacaoconsumiveis (id_preco, id_quantingr) values"
                       " (1,1),(1,2),(1,4),(3,1),(3,3)"),
        // The cheese and the can have a second row that the sale must not
        // touch; the dough is not controlled; the can is sold from its own stock.
        QStringLiteral("delete from estoque"),
        QStringLiteral("insert into estoque (id_estoque, id_preco, quant, controle) values"
                       " (10,10,5,1),(11,11,5,1),(12,12,0,0),(13,10,999,1),(20,5,2,1),(21,2,3,0),"
                       " (22,5,999,1)"),
        QStringLiteral("delete from pedido"),
    }));
    m_nomes = {{1, QStringLiteral("Pizza Calabresa")}, {2, QStringLiteral("Pizza Calabresa B")},
               {3, QStringLiteral("Pizza Mussarela")}, {5, QStringLiteral("Coca-Cola")}};
}

void TstBaixaVenda::gravarPedido(const QList<QPair<int, double>> &linhas)
{
    // A line of an earlier round of the order, written off then: not again.
    QVERIFY(m_db->exec(QStringLiteral("insert into pedido (id_pedido, horario) values (900, 1)")));
    QVERIFY(m_db->exec(QStringLiteral("insert into pedido_detalhe (id_pedido, id_cardapio, qtde, fracao)"
                                      " values (900, 5, 1, 1)")));
    m_primeira = m_db->valor("select max(id_pedidodetalhe) from pedido_detalhe").toLongLong() + 1;
    for (const auto &l : linhas)
        QVERIFY(m_db->exec(QStringLiteral("insert into pedido_detalhe (id_pedido, id_cardapio, qtde, fracao)"
                                          " values (900, %1, %2, 1)")
                               .arg(l.first)
                               .arg(l.second)));
}

TstBaixaVenda::Estado TstBaixaVenda::estado(const QStringList &faltas)
{
    Estado e;
    e.faltas = faltas;
    e.estoque = m_db->valor("select group_concat(id_estoque, '=', quant order by id_estoque) from estoque")
                    .toString();
    e.ativos = m_db->valor("select group_concat(id_preco, '=', ativo order by id_preco) from preco").toString();
    return e;
}

TstBaixaVenda::Estado TstBaixaVenda::pelaBaixa(bool *ok)
{
    QSqlDatabase::database().transaction();
    BaixaEstoqueVenda baixa(900, m_primeira, m_nomes);
    const BaixaEstoqueVenda::Resultado r = baixa.baixar();
    *ok = r == BaixaEstoqueVenda::Baixado;
    const Estado e = estado(baixa.faltas());
    QSqlDatabase::database().rollback();
    return e;
}

// As the save did it before: every line's recipe, then every line's own stock.
TstBaixaVenda::Estado TstBaixaVenda::linhaALinha(const QList<QPair<int, double>> &linhas)
{
    QSqlDatabase::database().transaction();
    QStringList faltas;
    auto nomear = [&](int idCardapio) {
        if (!faltas.contains(m_nomes.value(idCardapio)))
            faltas << m_nomes.value(idCardapio);
    };
    for (const auto &l : linhas) {
        int nivel = 3;
        QList<QueryUtility::BaixaIngrediente> baixas;
        if (!QueryUtility::VerificarEstoqueIngredientes(l.first, double(l.second), &nivel, &baixas)
            || !QueryUtility::BaixarEstoqueIngredientes(baixas))
            nomear(l.first);
    }
    for (const auto &l : linhas)
        if (!QueryUtility::atualizaEstoquefromCart(l.first, double(l.second)))
            nomear(l.first);
    const Estado e = estado(faltas);
    QSqlDatabase::database().rollback();
    return e;
}

void TstBaixaVenda::igualLinhaALinha_data()
{
    QTest::addColumn<Linhas>("linhas");
    QTest::addColumn<QString>("ajuste");      // stock set before the sale
    QTest::addColumn<QStringList>("faltas");
    using L = Linhas;
    QTest::newRow("receitas e lata") << L{{1, 1}, {3, 2}, {5, 1}} << QString() << QStringList{};
    QTest::newRow("queijo falta na segunda linha")
        << L{{1, 1}, {3, 2}} << QStringLiteral("update estoque set quant=0.3 where id_estoque=10")
        << QStringList{"Pizza Mussarela"};
    QTest::newRow("queijo exato") << L{{1, 1}, {3, 1}}
                                  << QStringLiteral("update estoque set quant=0.45 where id_estoque=10")
                                  << QStringList{};
    QTest::newRow("repetido na mesma receita")
        << L{{1, 1}} << QStringLiteral("update estoque set quant=0.24 where id_estoque=10")
        << QStringList{"Pizza Calabresa"};
    QTest::newRow("lata esgota e sai do cardápio") << L{{5, 1}, {5, 1}} << QString() << QStringList{};
    QTest::newRow("lata falta") << L{{5, 1}, {5, 1}, {5, 1}} << QString() << QStringList{"Coca-Cola"};
    QTest::newRow("sem controle") << L{{2, 5}, {3, 4}} << QString() << QStringList{};
    QTest::newRow("receita e lata faltam")
        << L{{5, 3}, {1, 30}} << QString() << QStringList{"Pizza Calabresa", "Coca-Cola"};
}

void TstBaixaVenda::igualLinhaALinha()
{
    QFETCH(Linhas, linhas);
    QFETCH(QString, ajuste);
    QFETCH(QStringList, faltas);
    if (!ajuste.isEmpty())
        QVERIFY(m_db->exec(ajuste));
    gravarPedido(linhas);
    bool ok = false;
    const Estado novo = pelaBaixa(&ok);
    const Estado antigo = linhaALinha(linhas);
    QCOMPARE(novo.faltas, faltas);
    QCOMPARE(antigo.faltas, faltas);
    QCOMPARE(ok, faltas.isEmpty());
    if (ok) {
        QCOMPARE(novo.estoque, antigo.estoque);
        QCOMPARE(novo.ativos, antigo.ativos);
    } else {
        // Nothing is written when a line falls short.
        QCOMPARE(novo.estoque, estado({}).estoque);
    }
}

// A read and a write, whatever the number of lines.
void TstBaixaVenda::comandos()
{
    gravarPedido({{1, 1}, {3, 2}, {1, 1}, {3, 1}, {2, 1}, {4, 1}});
    auto questoes = [] {
        QSqlQuery q;
        q.exec(QStringLiteral("show session status like 'Questions'"));
        return q.next() ? q.value(1).toInt() : -1;
    };
    QSqlDatabase::database().transaction();
    const int antes = questoes();
    BaixaEstoqueVenda baixa(900, m_primeira, m_nomes);
    QCOMPARE(baixa.baixar(), BaixaEstoqueVenda::Baixado);
    QCOMPARE(questoes() - antes - 1, 2);
    QSqlDatabase::database().rollback();
}

// Another station takes stock after this one read it: the write goes by the
// stock as it stands then, refuses a row that would go below zero, and the
// order fails whole.
void TstBaixaVenda::outraEstacaoNoMeio_data()
{
    QTest::addColumn<Linhas>("linhas");
    QTest::addColumn<QString>("outra");       // what the other station writes meanwhile
    QTest::addColumn<QStringList>("faltas");
    QTest::addColumn<QString>("estoque");     // after this station's commit or rollback
    QTest::newRow("queijo levado")
        << Linhas{{1, 1}, {3, 2}} << QStringLiteral("update estoque set quant=0.5 where id_estoque=10")
        << QStringList{"Pizza Calabresa", "Pizza Mussarela"}
        << QStringLiteral("10=0.500,11=5.000,12=0.000,13=999.000,20=2.000,21=3.000,22=999.000");
    QTest::newRow("queijo deixado exato")
        << Linhas{{1, 1}, {3, 2}} << QStringLiteral("update estoque set quant=0.65 where id_estoque=10")
        << QStringList{}
        << QStringLiteral("10=0.000,11=4.850,12=0.000,13=999.000,20=2.000,21=3.000,22=999.000");
    // The refused statement does not tell which row fell short: every line it
    // wrote to is named; the pizza's ingredients are back after the rollback.
    QTest::newRow("lata levada")
        << Linhas{{1, 1}, {5, 1}} << QStringLiteral("update estoque set quant=0.5 where id_estoque=20")
        << QStringList{"Pizza Calabresa", "Coca-Cola"}
        << QStringLiteral("10=5.000,11=5.000,12=0.000,13=999.000,20=0.500,21=3.000,22=999.000");
}

void TstBaixaVenda::outraEstacaoNoMeio()
{
    QFETCH(Linhas, linhas);
    QFETCH(QString, outra);
    QFETCH(QStringList, faltas);
    QFETCH(QString, estoque);
    gravarPedido(linhas);
    const QString estacao = QStringLiteral("outra_estacao");
    if (!QSqlDatabase::contains(estacao))
        QVERIFY(!m_db->abrirOutraConexao(estacao).isEmpty());

    QSqlDatabase db = QSqlDatabase::database();
    QVERIFY(db.transaction());
    // From this read on, this transaction reads the stock as it was here.
    QSqlQuery vista;
    QVERIFY(vista.exec(QStringLiteral("select count(*) from estoque")) && vista.next());
    {
        QSqlQuery q(QSqlDatabase::database(estacao));
        QVERIFY2(q.exec(outra), qPrintable(q.lastError().text()));
    }
    BaixaEstoqueVenda baixa(900, m_primeira, m_nomes);
    const BaixaEstoqueVenda::Resultado r = baixa.baixar();
    const QStringList nomes = baixa.faltas();
    if (r == BaixaEstoqueVenda::Baixado)
        QVERIFY(db.commit());
    else
        db.rollback();
    QCOMPARE(int(r), int(faltas.isEmpty() ? BaixaEstoqueVenda::Baixado : BaixaEstoqueVenda::Faltou));
    QCOMPARE(nomes, faltas);
    QCOMPARE(estado({}).estoque, estoque);
}

QTEST_GUILESS_MAIN(TstBaixaVenda)
#include "tst_baixavenda.moc"
