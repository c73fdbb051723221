/*
 * Checks the customer searches, block list, document counts and order lookups of QueryUtility
 * against a small fixed set of customers. The base rows are loaded once and there is no clean-up
 * between tests, so the rows added by the last two tests remain and use ids of their own. Results
 * are read from a QSqlQueryModel by column position or name, mostly through ids(), which makes the
 * comparison independent of row order. Several tests reuse a filled model on purpose, because the
 * functions differ in what they leave in it when they find nothing or fail.
 */
#include "data/queryutility_clientes.h"
#include "support/testdatabase.h"

#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTest>

// Customers 1 to 6; ids are fixed so that the tables below can name them.
class TstClientes : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void buscaPorPalavras_data();
    void buscaPorPalavras();
    void buscaComLimite();
    void buscaQueFalha();
    void bloqueados();
    void verificarBloqueado_data();
    void verificarBloqueado();
    void documentos_data();
    void documentos();
    void procurarCliente();
    void detalhesCliente();
    void clientePedido();
    void entregaPedido();

private:
    // One database for the whole run, made in initTestCase(). A new test that changes the
    // customers would alter the lists expected by the others.
    QScopedPointer<TestDatabase> m_db;
};

namespace {

// Collects the integer ids of one column, sorted and with repeats kept, so {1, 1, 3} still shows a
// customer listed twice. The column is a parameter because ProcurarCliente returns the id in
// column 3 and the other searches in column 0.
QList<int> ids(const QSqlQueryModel &model, int coluna = 0)
{
    QList<int> lista;
    for (int i = 0; i < model.rowCount(); ++i)
        lista << model.index(i, coluna).data().toInt();
    std::sort(lista.begin(), lista.end());
    return lista;
}

} // namespace

// The rows are picked for the edge cases below: customers 2 and 6 share the cpf 222, customer 2
// has an empty rg where others have null, and the block of customer 3 names user 99, who is not in
// usuario.
void TstClientes::initTestCase()
{
    m_db.reset(new TestDatabase);
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("insert into cliente (id_cliente, nome, fone, celular, rg, cpf) values"
                       " (1, 'Ana Paula Souza', '1133334444', '11988887777', '12.345', '111'),"
                       " (2, 'Paula Ana Lima', '', '11977776666', '', '222'),"
                       " (3, 'Ana Maria Costa', '1922221111', '', null, null),"
                       " (4, 'José D''Avila', '', '', null, '333'),"
                       " (5, 'Rita Back\\\\slash', '', '', null, null),"
                       " (6, 'Avila Santos', '', '', null, '222')"),
        QStringLiteral("insert into usuario (id_usuario, username, nome) values (3, 'op', 'Operadora')"),
        QStringLiteral("insert into bloqueados (idCliente, data, motivo, usuario) values"
                       " (1, 100, 'cheque', 3), (1, 200, 'calote', 3), (3, 300, 'trote', 99)"),
    }));
    // Four backslashes in the C++ source are two in the SQL text and one in the stored name. If
    // the server did not read the backslash as an escape, two would be stored and the backslash
    // searches below would test something else.
    QCOMPARE(m_db->valor(QStringLiteral("select nome from cliente where id_cliente=5")).toString(),
             QStringLiteral("Rita Back\\slash"));
}

// Every word must occur, in any order and without regard to case. "paula ana" therefore finds
// customers 1 and 2, while customer 3 has "Ana" but no "Paula".
void TstClientes::buscaPorPalavras_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QList<int>>("esperados");
    QTest::newRow("vazio lista todos") << "" << QList<int>{1, 2, 3, 4, 5, 6};
    QTest::newRow("duas palavras") << "ana paula" << QList<int>{1, 2};
    QTest::newRow("ordem inversa") << "paula ana" << QList<int>{1, 2};
    QTest::newRow("brancos a mais") << "  ana   maria " << QList<int>{3};
    // The text is also looked for inside the phone numbers: 3333 is part of 1133334444.
    QTest::newRow("fixo") << "3333" << QList<int>{1};
    QTest::newRow("celular") << "7777666" << QList<int>{2};
    QTest::newRow("apostrofo") << "D'Avila" << QList<int>{4};
    // The search text is k\s, which occurs in "Back\slash". The backslash has to reach the match
    // as an ordinary character.
    QTest::newRow("barra invertida") << "k\\s" << QList<int>{5};
    // In a LIKE pattern a backslash just before the closing % would turn that % into a plain
    // character, so a trailing backslash needs its own escaping.
    QTest::newRow("barra no fim") << "back\\" << QList<int>{5};
    // The underscore keeps its LIKE meaning of any one character: "an_" matches "Ana", and "p"
    // then leaves out customer 3.
    QTest::newRow("coringa") << "an_ p" << QList<int>{1, 2};
    // Quotes and comment marks are part of the text searched for. No customer contains them, so
    // the list must be empty instead of holding everybody.
    QTest::newRow("aspas e comentario") << "x') or 1=1 -- " << QList<int>{};
    QTest::newRow("aspas duplas") << "\" or \"\"=\"" << QList<int>{};
}

void TstClientes::buscaPorPalavras()
{
    QFETCH(QString, texto);
    QFETCH(QList<int>, esperados);

    QSqlQueryModel clientes;
    QVERIFY(QueryUtility::LerClientebyNome(nullptr, texto, &clientes));
    QCOMPARE(clientes.columnCount(), 9);
    QCOMPARE(ids(clientes), esperados);

    // A fresh model, so that rows from the first search cannot pass for the result of this one.
    // The limit of 20 is above the six customers and cuts nothing, so both functions must agree.
    QSqlQueryModel limitados;
    QueryUtility::LerClientesbyNomeLimite(texto, &limitados, 20);
    QCOMPARE(ids(limitados), esperados);
}

// Empty text matches all six customers, so only the limit can bring the count down to 2. Which two
// are returned is left open.
void TstClientes::buscaComLimite()
{
    QSqlQueryModel model;
    QueryUtility::LerClientesbyNomeLimite(QString(), &model, 2);
    QCOMPARE(model.rowCount(), 2);
}

void TstClientes::buscaQueFalha()
{
    QSqlQueryModel model;
    QVERIFY(QueryUtility::LerClientebyNome(nullptr, QString(), &model));
    QVERIFY(model.rowCount() > 0);
    QVERIFY(m_db->exec(QStringLiteral("rename table cliente to cliente_fora")));
    // The result is kept and checked only after the table is renamed back. A failed check returns
    // at once, and the remaining tests would otherwise have no cliente table.
    const bool ok = QueryUtility::LerClientebyNome(nullptr, QString(), &model);
    QVERIFY(m_db->exec(QStringLiteral("rename table cliente_fora to cliente")));
    QVERIFY(!ok);
    QCOMPARE(model.rowCount(), 0);   // the old rows do not stay behind
}

// "ana" matches customers 1, 2 and 3 by name, but customer 2 has no block and is absent. Customer
// 1 has two blocks and appears twice.
void TstClientes::bloqueados()
{
    QSqlQueryModel model;
    QVERIFY(QueryUtility::LerBloqueadobyNome(nullptr, QStringLiteral("ana"), &model));
    QCOMPARE(model.columnCount(), 13);
    QCOMPARE(ids(model), (QList<int>{1, 1, 3}));   // one row per block
    for (int i = 0; i < model.rowCount(); ++i) {
        const QSqlRecord linha = model.record(i);
        // The block of customer 3 was made by user 99. The row must still be listed, with a null
        // name, and not be dropped for want of a matching user.
        if (linha.value(0).toInt() == 3)
            QVERIFY(linha.value(11).isNull());   // blocking user no longer exists
        else
            QCOMPARE(linha.value(11).toString(), QStringLiteral("Operadora"));
    }
    QVERIFY(QueryUtility::LerBloqueadobyNome(nullptr, QStringLiteral("1922"), &model));
    QCOMPARE(ids(model), QList<int>{3});
    QCOMPARE(model.record(0).value(10).toString(), QStringLiteral("trote"));
}

void TstClientes::verificarBloqueado_data()
{
    QTest::addColumn<int>("idCliente");
    QTest::addColumn<bool>("bloqueado");
    QTest::newRow("dois bloqueios") << 1 << true;
    QTest::newRow("um bloqueio") << 3 << true;
    QTest::newRow("sem bloqueio") << 2 << false;
    QTest::newRow("inexistente") << 999 << false;
}

void TstClientes::verificarBloqueado()
{
    QFETCH(int, idCliente);
    QFETCH(bool, bloqueado);
    QCOMPARE(QueryUtility::VerificarBloqueado(idCliente), bloqueado);
}

// The last three columns are numbers of customers, not ids. The search by both documents counts
// customers with either one.
void TstClientes::documentos_data()
{
    QTest::addColumn<QString>("rg");
    QTest::addColumn<QString>("cpf");
    QTest::addColumn<int>("porRg");
    QTest::addColumn<int>("porCpf");
    QTest::addColumn<int>("porDocumento");
    QTest::newRow("rg existente") << "12.345" << "999" << 1 << 0 << 1;
    QTest::newRow("cpf repetido") << "novo" << "222" << 0 << 2 << 2;
    // The rg belongs to customer 1 and the cpf to customer 4, hence 2. In the next row both belong
    // to customer 1, who is counted once.
    QTest::newRow("rg de um, cpf de outro") << "12.345" << "333" << 1 << 1 << 2;
    QTest::newRow("mesmo cliente") << "12.345" << "111" << 1 << 1 << 1;
    QTest::newRow("vazio conta vazios, nao nulos") << "" << "" << 1 << 0 << 1;
    QTest::newRow("aspas") << "1' or '1'='1" << "x\\" << 0 << 0 << 0;
}

void TstClientes::documentos()
{
    QFETCH(QString, rg);
    QFETCH(QString, cpf);
    QFETCH(int, porRg);
    QFETCH(int, porCpf);
    QFETCH(int, porDocumento);
    QCOMPARE(QueryUtility::ExisteClienteRg(rg), porRg);
    QCOMPARE(QueryUtility::ExisteClienteCpf(cpf), porCpf);
    QCOMPARE(QueryUtility::ExisteClienteDocumento(rg, cpf), porDocumento);
}

void TstClientes::procurarCliente()
{
    QSqlQueryModel model;
    QVERIFY(!QueryUtility::ProcurarCliente(QStringLiteral("ninguém"), &model));
    QCOMPARE(model.rowCount(), 0);
    QVERIFY(QueryUtility::ProcurarCliente(QStringLiteral("Ana Maria"), &model));
    QCOMPARE(ids(model, 3), QList<int>{3});
    // Nothing found: the previous list stays.
    QVERIFY(!QueryUtility::ProcurarCliente(QStringLiteral("ninguém"), &model));
    QCOMPARE(ids(model, 3), QList<int>{3});
}

void TstClientes::detalhesCliente()
{
    QSqlQueryModel model;
    QVERIFY(QueryUtility::LerDetalhesCliente(2, &model));
    QCOMPARE(model.record(0).value(0).toString(), QStringLiteral("Paula Ana Lima"));
    QVERIFY(!QueryUtility::LerDetalhesCliente(999, &model));
    // Not finding customer 999 leaves the model as it was, so it still shows customer 2.
    QCOMPARE(model.record(0).value(3).toInt(), 2);
}

void TstClientes::clientePedido()
{
    // Three kinds of order: 50 goes to an address on a condominium street, 51 to an ordinary
    // address (id_ruacondo 0), and 52 has no address.
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("insert into condominio (id_condominio, nome_condo) values (1, 'Vila Serena')"),
        QStringLiteral("insert into rua_condominio (id_ruacondo, id_condominio, nomerua) values (4, 1, 'Alameda Um')"),
        QStringLiteral("insert into endereco (id_endereco, id_cliente, rua, numero, id_ruacondo, numruacondo)"
                       " values (10, 1, 'Rua A', '12', 4, '7'), (11, 2, 'Rua B', '30', 0, '')"),
        QStringLiteral("insert into pedido (id_pedido, id_endereco) values (50, 10), (51, 11), (52, 0)"),
    }));
    QSqlQueryModel model;
    QVERIFY(QueryUtility::LerClientePedido(nullptr, 50, &model));
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(model.record(0).value(QStringLiteral("nome_condo")).toString(), QStringLiteral("Vila Serena"));
    QCOMPARE(model.record(0).value(QStringLiteral("nomerua")).toString(), QStringLiteral("Alameda Um"));

    QVERIFY(QueryUtility::LerClientePedido(nullptr, 51, &model));
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(model.record(0).value(0).toString(), QStringLiteral("Paula Ana Lima"));
    // A missing condominium must not remove the order's row; its columns are just null.
    QVERIFY(model.record(0).value(QStringLiteral("nome_condo")).isNull());

    // True here means that the query ran, not that a customer was found, so callers have to look
    // at the row count too.
    QVERIFY(QueryUtility::LerClientePedido(nullptr, 52, &model));   // counter order: no address
    QCOMPARE(model.rowCount(), 0);
}

// Unlike LerClientePedido, this reading starts from the order. One without an address still gives
// a row with its total and null customer fields, and only an unknown order number returns false.
void TstClientes::entregaPedido()
{
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("insert into endereco (id_endereco, id_cliente, rua, cep) values (20, 3, 'Rua C', '19990001')"),
        QStringLiteral("insert into pedido (id_pedido, id_endereco, total, entrega) values (60, 20, 42.5, 6), (61, 0, 10, 0)"),
    }));
    QSqlQueryModel model;
    QVERIFY(QueryUtility::LerEntregaPedido(nullptr, 60, &model));
    QCOMPARE(model.columnCount(), 17);
    QCOMPARE(model.record(0).value(0).toString(), QStringLiteral("Ana Maria Costa"));
    QCOMPARE(model.record(0).value(14).toString(), QStringLiteral("19990001"));
    QCOMPARE(model.record(0).value(11).toDouble(), 42.5);

    QVERIFY(QueryUtility::LerEntregaPedido(nullptr, 61, &model));   // counter order
    QVERIFY(model.record(0).value(0).isNull());
    QCOMPARE(model.record(0).value(11).toDouble(), 10.0);

    QVERIFY(!QueryUtility::LerEntregaPedido(nullptr, 999, &model));
}

// Runs with a QCoreApplication, which is enough for models and SQL and needs no display.
QTEST_GUILESS_MAIN(TstClientes)
#include "tst_clientes.moc"
