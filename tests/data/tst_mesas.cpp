/*
 * Checks against a live database how tables are prepared, occupied, billed and closed, and how
 * orders move onto them. A mesa row is one occupancy: abertura_mesa 0 means prepared but unused,
 * fechamento_mesa 0 not yet closed, and its pedido row points to it through id_mesa. A typical
 * test calls AbrirMesa, gets the occupancy from LerIdMesaAberta and its order from LerPedidoMesa,
 * acts on them, then compares the functions' answers and the stored rows. init() restores empty
 * tables, zeroed globals and a frozen clock before each run, while the database set up by
 * initTestCase() is shared.
 */
#include "core/globais.h"
#include "core/relogio.h"
#include "data/queryutility_mesas.h"
#include "support/gravacaoconcorrente.h"
#include "support/testdatabase.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTest>

class TstMesas : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void abrirMesasPreparaMesasEComandas();
    void prepararDuasVezesNaoDeixaPedidosOrfaos();
    void abrirMesaJaPreparadaNaoInsere();
    void abrirMesaDesfazOcupacaoQuandoPedidoFalha();
    void cicloDaOcupacao();
    void lerMesasSemPedido();
    void lerMesasLivresInformaFalha();
    void insertMesa();
    void transferirParaMesaPreparada();
    void transferirParaMesaEmUso();
    void transferirNomeDesconhecido();
    void transferirPedidoSemLinhas();
    void moverPedidoParaOProprioPedidoDaMesa();
    void moverComOutraEstacaoNaConta_data();
    void moverComOutraEstacaoNaConta();
    void taxaServicoDoPedido_data();
    void taxaServicoDoPedido();

private:
    // Returns the id of an order tied to no table (id_mesa 0), or 0 when the insert fails, so
    // callers can test the id before using it.
    int inserirPedidoAvulso(double total);
    void inserirLinha(int idPedido, qint64 hora, int comanda);
    QScopedPointer<TestDatabase> m_db;
    const qint64 m_agora = 1750000000;
};

void TstMesas::initTestCase()
{
    m_db.reset(new TestDatabase);
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
}

void TstMesas::init()
{
    QVERIFY(m_db->exec(QStringList{QStringLiteral("delete from mesa"),
                                   QStringLiteral("delete from pedido"),
                                   QStringLiteral("delete from pedido_detalhe"),
                                   QStringLiteral("delete from defmesa")}));
    // AbrirMesas works from these three numbers, so a test that calls it sets them first;
    // AbrirMesa takes its table number as an argument and works with them at zero.
    gQtdeMesas = 0;
    gComandaBase = 0;
    gComandaQtde = 0;
    gUsername = QStringLiteral("ana");
    Relogio::fixar(QDateTime::fromSecsSinceEpoch(m_agora));
}

void TstMesas::cleanupTestCase()
{
    Relogio::liberar();
}

int TstMesas::inserirPedidoAvulso(double total)
{
    QSqlQuery q;
    q.prepare(QStringLiteral(
        "insert into pedido (user_entrada, status, total, horario, limite, id_mesa, pagamento)"
        " values ('PRATOLIVRE', 128, :total, :horario, :horario, 0, 32)"));
    q.bindValue(QStringLiteral(":total"), total);
    // The named value :horario fills both horario and limite, one minute before the frozen now, so
    // a test can tell a time taken from this order from one set at the move.
    q.bindValue(QStringLiteral(":horario"), m_agora - 60);
    return q.exec() ? q.lastInsertId().toInt() : 0;
}

void TstMesas::inserirLinha(int idPedido, qint64 hora, int comanda)
{
    // A failing QVERIFY returns from this helper only: the failed insert is recorded, but the
    // calling test carries on with its next line.
    QVERIFY(m_db->exec(QStringLiteral(
        "insert into pedido_detalhe (id_pedido, id_cardapio, hora, qtde, preco, fracao, comanda)"
        " values (%1, 7, %2, 1, 10.00, 1, %3)").arg(idPedido).arg(hora).arg(comanda)));
}

void TstMesas::abrirMesasPreparaMesasEComandas()
{
    // Three tables and two comandas starting at 100 give the numbers 1, 2, 3, 100 and 101, thus
    // five occupancies and five orders.
    gQtdeMesas = 3;
    gComandaBase = 100;
    gComandaQtde = 2;
    QueryUtility::AbrirMesas();

    QSqlQuery q(QStringLiteral("select num_mesa, abertura_mesa, fechamento_mesa from mesa"
                               " order by num_mesa"));
    QList<int> numeros;
    while (q.next()) {
        numeros << q.value(0).toInt();
        QCOMPARE(q.value(1).toLongLong(), 0);
        QCOMPARE(q.value(2).toLongLong(), 0);
    }
    QCOMPARE(numeros, (QList<int>{1, 2, 3, 100, 101}));
    // Each occupancy owns exactly one empty order.
    QCOMPARE(m_db->contar(QStringLiteral("pedido")), 5);
    QCOMPARE(m_db->contar(QStringLiteral("pedido"),
                          QStringLiteral("status=0 and horario=0 and total=0 and id_mesa in"
                                         " (select id_mesa from mesa)")),
             5);
    // Five orders spread over five different id_mesa values means no occupancy has two orders and
    // none goes without.
    QCOMPARE(m_db->valor(QStringLiteral("select count(distinct id_mesa) from pedido")).toInt(), 5);
}

void TstMesas::prepararDuasVezesNaoDeixaPedidosOrfaos()
{
    gQtdeMesas = 2;
    gComandaBase = 50;
    gComandaQtde = 1;
    QueryUtility::AbrirMesas();

    // Table 1 in use with a line, and an older occupancy of table 2 closed unused.
    const int idMesa1 = QueryUtility::LerIdMesaAberta(1);
    const int idPedido1 = QueryUtility::LerPedidoMesa(idMesa1);
    QVERIFY(QueryUtility::UpdateMesaAbertura(idMesa1, 2));
    inserirLinha(idPedido1, m_agora, 0);

    // Each round drops the unused occupancies of 2 and 50 and prepares them again, while
    // AbrirMesas finds table 1 open and skips it. If the delete left the orders behind, two would
    // be orphaned per round and pedido would hold 7 rows instead of 3.
    for (int vez = 0; vez < 2; ++vez) {
        QVERIFY(QueryUtility::DeleteMesasVazias());
        QueryUtility::AbrirMesas();
    }

    QCOMPARE(m_db->contar(QStringLiteral("mesa")), 3);
    QCOMPARE(m_db->contar(QStringLiteral("pedido")), 3);
    QCOMPARE(m_db->contar(QStringLiteral("pedido"),
                          QStringLiteral("id_mesa not in (select id_mesa from mesa)")),
             0);
    // The table in use kept its occupancy, its order and its line.
    QCOMPARE(QueryUtility::LerIdMesaAberta(1), idMesa1);
    QCOMPARE(QueryUtility::LerPedidoMesa(idMesa1), idPedido1);
    QCOMPARE(m_db->contar(QStringLiteral("pedido_detalhe")), 1);
}

void TstMesas::abrirMesaJaPreparadaNaoInsere()
{
    QVERIFY(QueryUtility::AbrirMesa(4));
    const int idMesa = QueryUtility::LerIdMesaAberta(4);
    QVERIFY(idMesa > 0);
    // A second call answers true although it inserts nothing: true means the table is ready, not
    // that a row was added.
    QVERIFY(QueryUtility::AbrirMesa(4));
    QCOMPARE(m_db->contar(QStringLiteral("mesa")), 1);
    QCOMPARE(m_db->contar(QStringLiteral("pedido")), 1);
    QCOMPARE(QueryUtility::LerIdMesaAberta(4), idMesa);
}

void TstMesas::abrirMesaDesfazOcupacaoQuandoPedidoFalha()
{
    // Hiding pedido means the table's order cannot be stored, so AbrirMesa must not leave an
    // occupancy without one.
    QVERIFY(m_db->exec(QStringLiteral("rename table pedido to pedido_fora")));
    // The answer is kept and checked after the table has its name back, because a failing QVERIFY
    // returns at once and would leave pedido renamed for the tests that follow.
    const bool aberta = QueryUtility::AbrirMesa(9);
    QVERIFY(m_db->exec(QStringLiteral("rename table pedido_fora to pedido")));
    QVERIFY(!aberta);
    QCOMPARE(m_db->contar(QStringLiteral("mesa")), 0);
    // The next try prepares the table properly.
    QVERIFY(QueryUtility::AbrirMesa(9));
    QVERIFY(QueryUtility::LerPedidoMesa(QueryUtility::LerIdMesaAberta(9)) > 0);
}

void TstMesas::cicloDaOcupacao()
{
    QVERIFY(m_db->exec(QStringLiteral(
        "insert into defmesa (numero, nummesa, apelido) values (5, 'Varanda 5', '5')")));
    QVERIFY(QueryUtility::AbrirMesa(5));
    const int idMesa = QueryUtility::LerIdMesaAberta(5);
    const int idPedido = QueryUtility::LerPedidoMesa(idMesa);
    QVERIFY(idPedido > 0);
    QVERIFY(QueryUtility::ExisteMesaAberta(nullptr, 5));

    QSqlQueryModel lista;
    QVERIFY(QueryUtility::LerMesas(nullptr, &lista, 0));
    QCOMPARE(lista.rowCount(), 0);   // prepared only
    QSqlQueryModel livres;
    QVERIFY(QueryUtility::LerMesasLivres(nullptr, &livres));
    QCOMPARE(livres.rowCount(), 1);
    QCOMPARE(livres.index(0, 1).data().toInt(), 5);

    // Moving the clock separates the time of opening from that of preparing: abertura_mesa must
    // become m_agora + 30, the time at which UpdateMesaAbertura is called.
    Relogio::avancar(30);
    QVERIFY(QueryUtility::UpdateMesaAbertura(idMesa, 4));
    QCOMPARE(m_db->valor(QStringLiteral("select abertura_mesa from mesa")).toLongLong(),
             m_agora + 30);
    QCOMPARE(m_db->valor(QStringLiteral("select num_pessoas from mesa")).toInt(), 4);
    QVERIFY(QueryUtility::LerMesas(nullptr, &lista, 0));
    QCOMPARE(lista.rowCount(), 1);
    QCOMPARE(lista.index(0, 4).data().toInt(), idPedido);
    QCOMPARE(lista.index(0, 10).data().toString(), QStringLiteral("ABERTA"));
    QCOMPARE(lista.index(0, 11).data().toString(), QStringLiteral("Varanda 5"));
    QVERIFY(QueryUtility::LerMesasLivres(nullptr, &livres));
    QCOMPARE(livres.rowCount(), 0);

    QVERIFY(!QueryUtility::LerTaxaServicoMesa(idMesa));
    // The flags go in the order block, service charge, couvert. With 1, 1, 0 the first two readers
    // answer true and the third false, and the blocked table is listed as FECHADA although it has
    // not been closed yet.
    QVERIFY(QueryUtility::UpdateMesa(idMesa, 1, 1, 0));
    QVERIFY(QueryUtility::LerBlockMesa(idMesa));
    QVERIFY(QueryUtility::LerTaxaServicoMesa(idMesa));
    QVERIFY(!QueryUtility::LerCouvertMesa(idMesa));
    QVERIFY(QueryUtility::LerMesas(nullptr, &lista, 0));
    QCOMPARE(lista.index(0, 10).data().toString(), QStringLiteral("FECHADA"));
    // Reopening the bill clears all three flags.
    QVERIFY(QueryUtility::UpdateMesa(idMesa, 0, 0, 1));
    QVERIFY(!QueryUtility::LerBlockMesa(idMesa));
    QVERIFY(QueryUtility::LerCouvertMesa(idMesa));

    Relogio::avancar(3600);
    // Closing stamps the time, 30 + 3600 = 3630 seconds after m_agora, and from then on lookups by
    // table number no longer find the occupancy: LerIdMesaAberta answers 0.
    QVERIFY(QueryUtility::UpdateMesaFechamento(nullptr, idMesa));
    QCOMPARE(m_db->valor(QStringLiteral("select fechamento_mesa from mesa")).toLongLong(),
             m_agora + 3630);
    QCOMPARE(QueryUtility::LerIdMesaAberta(5), 0);
    QVERIFY(!QueryUtility::ExisteMesaAberta(nullptr, 5));
    QVERIFY(QueryUtility::LerMesas(nullptr, &lista, 0));
    QCOMPARE(lista.rowCount(), 0);

    // The closed occupancy stays with its order; the next one is a new row.
    QVERIFY(QueryUtility::AbrirMesa(5));
    QVERIFY(QueryUtility::LerIdMesaAberta(5) != idMesa);
    // DeleteMesasVazias takes away the freshly prepared row and keeps the closed one, which was
    // used; its order can still be read by occupancy id.
    QVERIFY(QueryUtility::DeleteMesasVazias());
    QCOMPARE(m_db->contar(QStringLiteral("mesa")), 1);
    QCOMPARE(QueryUtility::LerPedidoMesa(idMesa), idPedido);
}

void TstMesas::lerMesasSemPedido()
{
    QVERIFY(QueryUtility::AbrirMesa(2));
    const int idMesa = QueryUtility::LerIdMesaAberta(2);
    QVERIFY(QueryUtility::UpdateMesaAbertura(idMesa, 1));
    // An occupancy in use without an order is forced here. LerMesas must still return the table,
    // with a null order id, and procurarMesa must still find it; an inner join on pedido would
    // drop it from both.
    QVERIFY(m_db->exec(QStringLiteral("delete from pedido")));
    QSqlQueryModel lista;
    QVERIFY(QueryUtility::LerMesas(nullptr, &lista, 0));
    QCOMPARE(lista.rowCount(), 1);
    QCOMPARE(lista.index(0, 0).data().toInt(), idMesa);
    QVERIFY(lista.index(0, 4).data().isNull());
    QSqlQueryModel busca;
    QVERIFY(QueryUtility::procurarMesa(2, &busca));
    QCOMPARE(busca.rowCount(), 1);
    QCOMPARE(QueryUtility::LerPedidoMesa(idMesa), 0);
}

void TstMesas::lerMesasLivresInformaFalha()
{
    QVERIFY(QueryUtility::AbrirMesa(1));
    QSqlQueryModel livres;
    QVERIFY(QueryUtility::LerMesasLivres(nullptr, &livres));
    QCOMPARE(livres.rowCount(), 1);
    QVERIFY(m_db->exec(QStringLiteral("rename table mesa to mesa_fora")));
    // Both calls run on a model already holding one row while mesa is missing. Their answers are
    // stored first and checked once the table is back, so a failed check cannot leave it renamed.
    const bool lidas = QueryUtility::LerMesasLivres(nullptr, &livres);
    const bool listadas = QueryUtility::LerMesas(nullptr, &livres, 0);
    QVERIFY(m_db->exec(QStringLiteral("rename table mesa_fora to mesa")));
    QVERIFY(!lidas);
    QVERIFY(!listadas);
    QCOMPARE(livres.rowCount(), 1);   // the model keeps what it had
}

void TstMesas::insertMesa()
{
    // InsertMesa stores an occupancy already in use, with table, party size and opening time as
    // given, and returns its id. Unlike AbrirMesa it creates no order, hence the count of 0 at the
    // end.
    const int id = QueryUtility::InsertMesa(12, 3, m_agora);
    QVERIFY(id > 0);
    QSqlQuery q(QStringLiteral("select num_mesa, abertura_mesa, num_pessoas, fechamento_mesa"
                               " from mesa where id_mesa=%1").arg(id));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 12);
    QCOMPARE(q.value(1).toLongLong(), m_agora);
    QCOMPARE(q.value(2).toInt(), 3);
    QCOMPARE(q.value(3).toLongLong(), 0);
    QCOMPARE(m_db->contar(QStringLiteral("pedido")), 0);
}

void TstMesas::transferirParaMesaPreparada()
{
    QVERIFY(m_db->exec(QStringLiteral(
        "insert into defmesa (numero, nummesa, apelido) values (7, 'Mesa Sete', '7')")));
    QVERIFY(QueryUtility::AbrirMesa(7));
    const int idMesa = QueryUtility::LerIdMesaAberta(7);
    const int idMesaPedido = QueryUtility::LerPedidoMesa(idMesa);
    const int idOnline = inserirPedidoAvulso(42.5);
    QVERIFY(idOnline > 0);
    inserirLinha(idOnline, m_agora - 60, 31);
    inserirLinha(idOnline, m_agora - 60, 31);
    // A second order with its own line and payment serves as a control: a move that forgot to
    // filter by order id would carry these along too.
    const int outro = inserirPedidoAvulso(1);
    inserirLinha(outro, m_agora - 60, 0);
    // Paid online: the payment follows the order onto the table's bill.
    QVERIFY(m_db->exec(QStringLiteral(
        "insert into formapagto (id_pedido, valor, troco, modopagto, id_bandeira, id_caixa, data)"
        " values (%1, 42.5, 0, 32, 0, 0, %2), (%3, 1, 0, 1, 0, 0, %2)")
                           .arg(idOnline)
                           .arg(m_agora)
                           .arg(outro)));

    int idNovo = -1;
    qint64 comanda = -1;
    // The target is given by its defmesa name and resolved to table 7. The lines, the payment and
    // the total go to the order the table already has, so idNovo is that order's id, and comanda
    // is the 31 found on the lines.
    QVERIFY(QueryUtility::TransferirPedidoMesa(idOnline, QStringLiteral("Mesa Sete"), 42.5,
                                               idNovo, comanda));
    QCOMPARE(m_db->valor(QStringLiteral("select group_concat(concat(id_pedido, ':', valor)"
                                        " order by id_pedido) from formapagto"))
                 .toString(),
             QStringLiteral("%1:42.50,%2:1.00").arg(idMesaPedido).arg(outro));
    QCOMPARE(idNovo, idMesaPedido);
    QCOMPARE(comanda, 31);

    QSqlQuery m(QStringLiteral("select num_pessoas, abertura_mesa from mesa where id_mesa=%1")
                    .arg(idMesa));
    QVERIFY(m.next());
    QCOMPARE(m.value(0).toInt(), 1);
    QCOMPARE(m.value(1).toLongLong(), m_agora);

    QSqlQuery p(QStringLiteral("select status, user_entrada, user_entrega, horario, limite, total"
                               " from pedido where id_pedido=%1").arg(idMesaPedido));
    QVERIFY(p.next());
    // The table's order is no longer blank: status goes from 0 to 1 and the total from 0 to 42.5,
    // while limite takes the time of the move rather than the moved order's own.
    QCOMPARE(p.value(0).toInt(), 1);
    QCOMPARE(p.value(1).toString(), QStringLiteral("ana"));
    QCOMPARE(p.value(2).toString(), QStringLiteral("Mesa 7"));
    // The bill counts on the day of the order it took in.
    QCOMPARE(p.value(3).toLongLong(), m_agora - 60);
    QCOMPARE(p.value(4).toLongLong(), m_agora);
    QCOMPARE(p.value(5).toDouble(), 42.5);

    QCOMPARE(m_db->contar(QStringLiteral("pedido"), QStringLiteral("id_pedido=%1").arg(idOnline)), 0);
    QCOMPARE(m_db->contar(QStringLiteral("pedido_detalhe"),
                          QStringLiteral("id_pedido=%1").arg(idMesaPedido)),
             2);
    QCOMPARE(m_db->contar(QStringLiteral("pedido_detalhe"), QStringLiteral("id_pedido=%1").arg(outro)),
             1);

    // The table is in use now: the next sales screen keeps it.
    QVERIFY(QueryUtility::DeleteMesasVazias());
    QCOMPARE(QueryUtility::LerIdMesaAberta(7), idMesa);
}

void TstMesas::transferirParaMesaEmUso()
{
    QVERIFY(QueryUtility::AbrirMesa(3));
    const int idMesa = QueryUtility::LerIdMesaAberta(3);
    const int idMesaPedido = QueryUtility::LerPedidoMesa(idMesa);
    QVERIFY(QueryUtility::UpdateMesaAbertura(idMesa, 6));
    // Its bill opened two hours ago, before the order moved onto it.
    QVERIFY(m_db->exec(QStringLiteral("update pedido set total=20, status=1, horario=%1"
                                      " where id_pedido=%2")
                           .arg(m_agora - 7200)
                           .arg(idMesaPedido)));
    inserirLinha(idMesaPedido, m_agora - 600, 0);
    // Two minutes pass so that an occupancy opened a second time would show m_agora + 120 instead
    // of m_agora.
    Relogio::avancar(120);

    const int idVelho = inserirPedidoAvulso(15);
    inserirLinha(idVelho, m_agora, 0);
    // MoverPedidoMesa takes the table number where TransferirPedidoMesa takes a name. The amount
    // is added to the bill, 20 + 15 = 35, not written over it.
    QVERIFY(QueryUtility::MoverPedidoMesa(idVelho, 3, 15));

    QSqlQuery m(QStringLiteral("select num_pessoas, abertura_mesa from mesa where id_mesa=%1")
                    .arg(idMesa));
    QVERIFY(m.next());
    QCOMPARE(m.value(0).toInt(), 6);
    QCOMPARE(m.value(1).toLongLong(), m_agora);   // opened before the move
    QCOMPARE(m_db->valor(QStringLiteral("select total from pedido where id_pedido=%1")
                             .arg(idMesaPedido)).toDouble(),
             35.0);
    // The bill keeps its opening, and the day it counts on.
    QCOMPARE(m_db->valor(QStringLiteral("select horario from pedido where id_pedido=%1")
                             .arg(idMesaPedido)).toLongLong(),
             m_agora - 7200);
    QCOMPARE(m_db->contar(QStringLiteral("pedido_detalhe"),
                          QStringLiteral("id_pedido=%1").arg(idMesaPedido)),
             2);
    QCOMPARE(m_db->contar(QStringLiteral("pedido")), 1);
}

void TstMesas::transferirNomeDesconhecido()
{
    QVERIFY(m_db->exec(QStringLiteral(
        "insert into defmesa (numero, nummesa, apelido) values (7, 'Mesa Sete', '7')")));
    QVERIFY(QueryUtility::AbrirMesa(7));
    const int idVelho = inserirPedidoAvulso(10);
    inserirLinha(idVelho, m_agora, 4);
    int idNovo = 0;
    qint64 comanda = 0;
    QVERIFY(!QueryUtility::TransferirPedidoMesa(idVelho, QStringLiteral("Mesa Oito"), 10, idNovo,
                                                comanda));
    // The quotes have to be compared as part of the name. Pasted into the SQL text, this condition
    // would be true for the row of table 7 and the order would move there.
    QVERIFY(!QueryUtility::TransferirPedidoMesa(idVelho, QStringLiteral("' or '1'='1"), 10,
                                                idNovo, comanda));
    QCOMPARE(m_db->contar(QStringLiteral("pedido"), QStringLiteral("id_pedido=%1").arg(idVelho)), 1);
    QCOMPARE(m_db->contar(QStringLiteral("pedido_detalhe"),
                          QStringLiteral("id_pedido=%1").arg(idVelho)),
             1);
    QCOMPARE(m_db->valor(QStringLiteral("select abertura_mesa from mesa")).toLongLong(), 0);
}

void TstMesas::transferirPedidoSemLinhas()
{
    QVERIFY(m_db->exec(QStringLiteral(
        "insert into defmesa (numero, nummesa, apelido) values (2, 'Dois', '2')")));
    QVERIFY(QueryUtility::AbrirMesa(2));
    const int idVelho = inserirPedidoAvulso(0);
    int idNovo = 0;
    // 99 is a value the call has to overwrite: with no line to read a comanda from, the answer is
    // 0, and the move still succeeds and deletes the empty order.
    qint64 comanda = 99;
    QVERIFY(QueryUtility::TransferirPedidoMesa(idVelho, QStringLiteral("Dois"), 0, idNovo,
                                               comanda));
    QCOMPARE(comanda, 0);
    QCOMPARE(idNovo, QueryUtility::LerPedidoMesa(QueryUtility::LerIdMesaAberta(2)));
    QCOMPARE(m_db->contar(QStringLiteral("pedido"), QStringLiteral("id_pedido=%1").arg(idVelho)), 0);
}

void TstMesas::moverPedidoParaOProprioPedidoDaMesa()
{
    // Moving the table's own order onto its table must not delete it.
    QVERIFY(QueryUtility::AbrirMesa(6));
    const int idMesaPedido = QueryUtility::LerPedidoMesa(QueryUtility::LerIdMesaAberta(6));
    inserirLinha(idMesaPedido, m_agora, 0);
    QVERIFY(!QueryUtility::MoverPedidoMesa(idMesaPedido, 6, 0));
    QCOMPARE(m_db->contar(QStringLiteral("pedido")), 1);
    QCOMPARE(m_db->contar(QStringLiteral("pedido_detalhe")), 1);
}

// An order moved onto table 3 (its bill of 20.00) while another station
// closes that bill or adds 30.00 to it, the move waiting on the bill: a
// closed bill is left as closed and nothing moves; otherwise the total
// written counts what the other station added.
void TstMesas::moverComOutraEstacaoNaConta_data()
{
    QTest::addColumn<bool>("fecha");
    QTest::addColumn<bool>("movido");
    QTest::addColumn<QString>("conta");   // status|total of the table's order
    QTest::newRow("conta fechada") << true << false << "16|20.00";
    // 50 + 15 = 65. A move that used the total it could read before waiting would write 20 + 15 =
    // 35 and lose the other station's 30.
    QTest::newRow("item lançado") << false << true << "1|65.00";
}

void TstMesas::moverComOutraEstacaoNaConta()
{
    QFETCH(bool, fecha);
    QFETCH(bool, movido);
    QFETCH(QString, conta);
    QVERIFY(QueryUtility::AbrirMesa(3));
    const int idMesa = QueryUtility::LerIdMesaAberta(3);
    const int idMesaPedido = QueryUtility::LerPedidoMesa(idMesa);
    QVERIFY(QueryUtility::UpdateMesaAbertura(idMesa, 2));
    QVERIFY(m_db->exec(QStringLiteral("update pedido set total=20, status=1 where id_pedido=%1")
                           .arg(idMesaPedido)));
    const int idVelho = inserirPedidoAvulso(15);
    inserirLinha(idVelho, m_agora, 0);

    const qlonglong sessao = m_db->valor(QStringLiteral("select connection_id()")).toLongLong();
    // Runs on the connection handed in as db. It must first get the bill through TravarContaMesa
    // and find it open, then it writes; the && chain stops at the first failure. The ids and fecha
    // are captured by value, so the function keeps its own copies.
    GravacaoConcorrente outra(*m_db, [=](QSqlDatabase &db) {
        QSqlQuery q(db);
        return QueryUtility::TravarContaMesa(idMesaPedido, idMesa, db)
                   == QueryUtility::ContaMesa::Aberta
               && q.exec(fecha ? QStringLiteral("update pedido set status=16 where id_pedido=%1")
                                     .arg(idMesaPedido)
                               : QStringLiteral("update pedido set total=50 where id_pedido=%1")
                                     .arg(idMesaPedido))
               && (!fecha
                   || q.exec(QStringLiteral("update mesa set fechamento_mesa=5 where id_mesa=%1")
                                 .arg(idMesa)));
    });
    QVERIFY2(outra.iniciar(sessao), qPrintable(outra.erro()));
    QSqlDatabase db = QSqlDatabase::database();
    // The move runs in a transaction opened by its caller, which chooses the ending from the
    // answer: commit if it moved, roll back if not, so a refused move leaves nothing half done.
    QVERIFY(db.transaction());
    const bool ok = QueryUtility::MoverPedidoMesa(idVelho, 3, 15);
    QVERIFY(ok ? db.commit() : db.rollback());
    QVERIFY2(outra.terminar(), qPrintable(outra.erro()));

    QCOMPARE(ok, movido);
    QCOMPARE(m_db->valor(QStringLiteral("select concat_ws('|', status, total) from pedido"
                                        " where id_pedido=%1").arg(idMesaPedido))
                 .toString(),
             conta);
    QCOMPARE(m_db->contar(QStringLiteral("pedido"), QStringLiteral("id_pedido=%1").arg(idVelho)),
             movido ? 0 : 1);
    QCOMPARE(m_db->contar(QStringLiteral("pedido_detalhe"),
                          QStringLiteral("id_pedido=%1").arg(idMesaPedido)),
             movido ? 1 : 0);
}

void TstMesas::taxaServicoDoPedido_data()
{
    QTest::addColumn<bool>("mesa");
    QTest::addColumn<int>("taxa");
    QTest::addColumn<bool>("esperado");
    QTest::newRow("mesa com taxa") << true << 1 << true;
    QTest::newRow("mesa sem taxa") << true << 0 << false;
    QTest::newRow("balcao") << false << 0 << false;
}

void TstMesas::taxaServicoDoPedido()
{
    QFETCH(bool, mesa);
    QFETCH(int, taxa);
    QFETCH(bool, esperado);
    int idPedido = 0;
    if (mesa) {
        QVERIFY(QueryUtility::AbrirMesa(8));
        const int idMesa = QueryUtility::LerIdMesaAberta(8);
        // The charge is a flag of the occupancy, not of the order, so LerTaxaServicoPedido has to
        // go from the order to its mesa row. A stand-alone order has id_mesa 0 and answers false.
        QVERIFY(QueryUtility::UpdateMesa(idMesa, 0, taxa, 0));
        idPedido = QueryUtility::LerPedidoMesa(idMesa);
    } else {
        idPedido = inserirPedidoAvulso(5);
    }
    QVERIFY(idPedido > 0);
    QCOMPARE(QueryUtility::LerTaxaServicoPedido(idPedido), esperado);
    // An order id that does not exist also answers false; adding 1000 gets clear of the ids in
    // use.
    QVERIFY(!QueryUtility::LerTaxaServicoPedido(idPedido + 1000));
}

QTEST_MAIN(TstMesas)
#include "tst_mesas.moc"
