/*
 * Runs the order and order-line writers of QueryUtility against a real test database and reads the
 * tables back to check what each call stored. Every test starts from emptied order, line and audit
 * tables and a clock fixed at m_agora, which init() sets up again before each test function and
 * each data row. A test creates its orders through novoPedido() or InsertPedido, adds lines
 * through inserirLinhas() or InsertDetalhe, calls the writer under test, then compares columns
 * through linha() or m_db. Several tests keep a second order beside the first to show that a write
 * stays within its own id. The last test runs the schema upgrade instead of a writer.
 */
#include "core/globais.h"
#include "core/relogio.h"
#include "data/atualizacao.h"
#include "data/queryutility_pedidos.h"
#include "support/testdatabase.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTest>

// Qt Test calls the private slots as tests, and a slot ending in _data supplies the rows for the
// slot of the same name without that ending. The helpers below sit under plain private so that
// they are not taken for tests.
class TstPedidos : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void insertPedido();
    void insertPedidoDadosUser_data();
    void insertPedidoDadosUser();
    void insertPedidoFalha();
    void updatePedidoRegraDoCaixa_data();
    void updatePedidoRegraDoCaixa();
    void updatePedidoDescontoEVoucher();
    void updatePedidoCliente();
    void escritoresDeUmaColuna();
    void updatePedidosStatus();
    void updateStatusCorrelationId_data();
    void updateStatusCorrelationId();
    void insertDetalhe();
    void insertDetalheFalhaDeixaAuditoria_data();
    void insertDetalheFalhaDeixaAuditoria();
    void updateDetalhe();
    void updateDetalhesGrupo_data();
    void updateDetalhesGrupo();
    void linhasSemLancamentoNaAtualizacao();

private:
    // An horario of 0 stands for m_agora, so this helper cannot create an order whose time is
    // really 0. It returns the id from InsertPedido, which is 0 when the insert fails.
    int novoPedido(int status = 1, qint64 horario = 0);
    // Reads the whole row fresh at each call, so a map taken before an update serves as a snapshot
    // and must be fetched again to see the change.
    QVariantMap linha(int idPedido);
    // Adds one line for each entry in horas, all alike apart from that time.
    void inserirLinhas(int idPedido, const QList<qint64> &horas);
    // Created in initTestCase() and shared by all tests; init() empties the tables but keeps the
    // same database.
    QScopedPointer<TestDatabase> m_db;
    // Seconds since the epoch. Expected times are written as offsets from it, which works only
    // while Relogio is fixed to the same instant.
    const qint64 m_agora = 1750000000;
};

void TstPedidos::initTestCase()
{
    // When this slot fails, Qt Test skips the test functions, so none of them has to check that
    // m_db is usable.
    m_db.reset(new TestDatabase);
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
}

void TstPedidos::init()
{
    // The tests count rows in whole tables, so a row left by an earlier test or data row would
    // change their totals.
    QVERIFY(m_db->exec(QStringList{QStringLiteral("delete from pedido"),
                                   QStringLiteral("delete from pedido_detalhe"),
                                   QStringLiteral("delete from pedido_detalhe_acrescimo"),
                                   QStringLiteral("delete from auditoria")}));
    // Launch times are compared to the exact second, so the clock must stand still. Fixing it here
    // also undoes a test that moved it and stopped halfway.
    Relogio::fixar(QDateTime::fromSecsSinceEpoch(m_agora));
    // insertDetalheFalhaDeixaAuditoria() switches this global on and does not restore it; the
    // reset here keeps that from reaching the next test.
    gAuditoria = false;
    gPastaLog.clear();
    // The audit test expects this name in the hostname column, whatever machine runs the tests.
    gHostName = QStringLiteral("CAIXA1");
}

void TstPedidos::cleanupTestCase()
{
    // The fixed clock is global state, so it is released once the last test is done.
    Relogio::liberar();
    gAuditoria = false;
}

int TstPedidos::novoPedido(int status, qint64 horario)
{
    // Values later tests rely on: total 30, payment 0, no discount, no cashier and entry id 4. The
    // limit counts from m_agora even when another horario is given.
    return QueryUtility::InsertPedido(
        QStringLiteral("joao"), QString(), QString(), QString(), 0, 0, 0, 30, horario ? horario : m_agora,
        m_agora + 1800, status, 0, 0, 0, QString(), QString(), 0, 0, 4, 0, 0, 0, QString(), 0,
        QStringLiteral("BALCAO"), QString(), QString(), QJsonDocument());
}

QVariantMap TstPedidos::linha(int idPedido)
{
    // Given no connection, QSqlQuery runs on Qt's default one, so the test database has to be that
    // connection.
    QSqlQuery q(QStringLiteral("select * from pedido where id_pedido=%1").arg(idPedido));
    // An id without a row gives an empty map, whose values read as 0, empty text or null. A check
    // that expects such a value proves something only when the row is known to exist, which is why
    // tests check the id first or compare a non-zero column too.
    QVariantMap m;
    if (q.next()) {
        const QSqlRecord r = q.record();
        // The keys are the names the server returns and QMap is case-sensitive, so a lookup must
        // spell dadosUser exactly.
        for (int i = 0; i < r.count(); ++i)
            m.insert(r.fieldName(i), q.value(i));
    }
    return m;
}

void TstPedidos::inserirLinhas(int idPedido, const QList<qint64> &horas)
{
    // One list per column: position i of all nine lists together makes up line i, so each pass of
    // the loop must append to every list.
    QVariantList ped, card, hora, qtde, obs, preco, fracao, comanda, usuario;
    for (qint64 h : horas) {
        ped << idPedido;
        card << 7;
        hora << h;
        qtde << 1;
        // A null string, expected to be stored as NULL: updateDetalhesGrupo() recognises untouched
        // lines by "obs is null".
        obs << QString();
        // With quantity 1 and one part, each line is worth 10.0, so a changed line should be worth
        // quantity x 10.
        preco << 10.0;
        fracao << 1;
        comanda << 0;
        usuario << 2;
    }
    // A failing QVERIFY returns from this helper only and the calling test runs on, with the
    // failure recorded.
    QVERIFY(QueryUtility::InsertDetalhe(ped, card, hora, qtde, obs, preco, fracao, comanda, usuario));
}

void TstPedidos::insertPedido()
{
    // Nearly every argument has its own non-default value, so two swapped columns would show up.
    // The text "nao gravado" and the numbers 777, 888 and 999 are passed in but matched to no
    // column below.
    const int id = QueryUtility::InsertPedido(
        QStringLiteral("maria"), QStringLiteral("caixa"), QStringLiteral("coz"),
        QStringLiteral("moto"), 12, 1.5, 6.0, 80.25, m_agora, m_agora + 2400, 2, 3, 20.0, 34,
        QStringLiteral("nao gravado"), QStringLiteral("gerente"), 56, 777, 8, 9, 888, 1,
        QStringLiteral("sem sal"), 999, QStringLiteral("Balcão 2"), QStringLiteral("12345678909"),
        QStringLiteral("abc-123"), QJsonDocument());
    QVERIFY(id > 0);
    const QVariantMap p = linha(id);
    QCOMPARE(p.value("user_entrada").toString(), QStringLiteral("maria"));
    QCOMPARE(p.value("user_caixa").toString(), QStringLiteral("caixa"));
    QCOMPARE(p.value("user_cozinha").toString(), QStringLiteral("coz"));
    QCOMPARE(p.value("user_entrega").toString(), QStringLiteral("moto"));
    QCOMPARE(p.value("id_endereco").toInt(), 12);
    QCOMPARE(p.value("desconto").toDouble(), 1.5);
    QCOMPARE(p.value("entrega").toDouble(), 6.0);
    QCOMPARE(p.value("total").toDouble(), 80.25);
    QCOMPARE(p.value("horario").toLongLong(), m_agora);
    QCOMPARE(p.value("limite").toLongLong(), m_agora + 2400);
    QCOMPARE(p.value("status").toInt(), 2);
    QCOMPARE(p.value("pagamento").toInt(), 3);
    QCOMPARE(p.value("troco").toDouble(), 20.0);
    QCOMPARE(p.value("id_cliente").toInt(), 34);
    QCOMPARE(p.value("user_admin").toString(), QStringLiteral("gerente"));
    QCOMPARE(p.value("id_mesa").toInt(), 56);
    QCOMPARE(p.value("id_entrada").toInt(), 8);
    QCOMPARE(p.value("id_caixa").toInt(), 9);
    QCOMPARE(p.value("embalagem").toInt(), 1);
    QCOMPARE(p.value("obsfinal").toString(), QStringLiteral("sem sal"));
    QCOMPARE(p.value("nickname").toString(), QStringLiteral("Balcão 2"));
    QCOMPARE(p.value("cpf").toString(), QStringLiteral("12345678909"));
    QCOMPARE(p.value("correlationid").toString(), QStringLiteral("abc-123"));
    // Never written from the arguments.
    QCOMPARE(p.value("servico").toDouble(), 0.0);
    // 0 here although the call above passed non-zero numbers in the positions that no column is
    // checked against.
    QCOMPARE(p.value("id_entrega").toInt(), 0);
    QCOMPARE(p.value("id_admin").toInt(), 0);
    // The null QJsonDocument passed last must become NULL, not an empty text.
    QVERIFY(p.value("dadosUser").isNull());
}

void TstPedidos::insertPedidoDadosUser_data()
{
    QTest::addColumn<QJsonDocument>("dados");
    QJsonObject cliente;
    // The accented letters make the comparison below cover the UTF-8 path into the column and
    // back.
    cliente.insert(QStringLiteral("nome"), QStringLiteral("José da Conceição"));
    cliente.insert(QStringLiteral("fone"), QStringLiteral("11 99999-0000"));
    QTest::newRow("objeto") << QJsonDocument(cliente);
    // A default-constructed QJsonDocument is null, which is a different thing from an empty
    // object.
    QTest::newRow("nulo") << QJsonDocument();
}

void TstPedidos::insertPedidoDadosUser()
{
    QFETCH(QJsonDocument, dados);
    const int id = QueryUtility::InsertPedido(
        QStringLiteral("PRATOLIVRE"), QString(), QString(), QString(), 0, 0, 0, 10, m_agora,
        m_agora, 128, 32, 0, 0, QString(), QString(), 0, 0, 0, 0, 0, 0, QString(), 0, QString(),
        QString(), QStringLiteral("pl-1"), dados);
    // Needed before the null check: with no row, linha() would give an empty map and the "nulo"
    // case would pass for the wrong reason.
    QVERIFY(id > 0);
    const QVariant gravado = linha(id).value("dadosUser");
    if (dados.isNull()) {
        QVERIFY(gravado.isNull());
    } else {
        // The stored text must equal the indented form character for character, so switching the
        // writer to compact JSON would fail here even though the parsed document stays the same.
        QCOMPARE(gravado.toString(), QString::fromUtf8(dados.toJson(QJsonDocument::Indented)));
        QCOMPARE(QJsonDocument::fromJson(gravado.toString().toUtf8()), dados);
    }
}

void TstPedidos::insertPedidoFalha()
{
    // A tax number longer than its column is refused by the server.
    const int id = QueryUtility::InsertPedido(
        QStringLiteral("joao"), QString(), QString(), QString(), 0, 0, 0, 0, m_agora, m_agora, 1,
        0, 0, 0, QString(), QString(), 0, 0, 0, 0, 0, 0, QString(), 0, QString(),
        QString(40, QLatin1Char('9')), QString(), QJsonDocument());
    // 0 is how InsertPedido reports a refused insert, so callers have to test the id before they
    // use it.
    QCOMPARE(id, 0);
    QCOMPARE(m_db->contar(QStringLiteral("pedido")), 0);
}

void TstPedidos::updatePedidoRegraDoCaixa_data()
{
    QTest::addColumn<int>("status");
    // True where the new status must store the cashier given in the call, false where the cashier
    // columns must end up cleared.
    QTest::addColumn<bool>("comCaixa");
    QTest::newRow("ENTRADA") << 1 << false;
    QTest::newRow("COZINHA") << 2 << false;
    QTest::newRow("FINALIZADO") << 16 << true;
    QTest::newRow("CANCELADO") << 32 << false;
    QTest::newRow("CARNE") << 256 << true;
    QTest::newRow("2048") << 2048 << true;
    QTest::newRow("AGENDAMENTO") << 1024 << false;
}

void TstPedidos::updatePedidoRegraDoCaixa()
{
    QFETCH(int, status);
    QFETCH(bool, comCaixa);
    // The order starts with a cashier already stored, id 5 and "velho". Without that, a cleared
    // column could not be told from one that was never written.
    const int id = novoPedido(16);
    QVERIFY(QueryUtility::UpdatePedidoCaixa(id, 5, QStringLiteral("velho")));
    // With status 16 the row ends with "carla" and 7; with status 2 the same call must replace
    // "velho" and 5 by an empty name and 0.
    QVERIFY(QueryUtility::UpdatePedido(id, 0, 0, 30, 1, status, 7, QStringLiteral("carla"), 0, 0));
    QVariantMap p = linha(id);
    QCOMPARE(p.value("status").toInt(), status);
    // QString treats null and empty text as equal, so a cleared name may be stored as either.
    QCOMPARE(p.value("user_caixa").toString(), comCaixa ? QStringLiteral("carla") : QString(""));
    QCOMPARE(p.value("id_caixa").toInt(), comCaixa ? 7 : 0);

    // The same rule through the customer variant.
    QVERIFY(QueryUtility::UpdatePedidoCaixa(id, 5, QStringLiteral("velho")));
    // The old cashier was put back just before, so the result comes from this call and not from
    // UpdatePedido. Different values, 8 and "rui", keep the two apart.
    QVERIFY(QueryUtility::UpdatePedidoCliente(id, 0, 0, 30, 1, status, 8, QStringLiteral("rui"),
                                              0, 1, 1));
    p = linha(id);
    QCOMPARE(p.value("user_caixa").toString(), comCaixa ? QStringLiteral("rui") : QString(""));
    QCOMPARE(p.value("id_caixa").toInt(), comCaixa ? 8 : 0);
}

void TstPedidos::updatePedidoDescontoEVoucher()
{
    const int id = novoPedido();
    // A bystander order: its discount must still be 0 after the update, which fails if the
    // statement is not limited to one id.
    const int outro = novoPedido();
    QVERIFY(QueryUtility::UpdatePedido(id, 5.0, 3.3, 61.0, 2, 16, 7, QStringLiteral("carla"),
                                       2.0, 12.0));
    const QVariantMap p = linha(id);
    // The voucher is added to the discount: 5.0 + 2.0 = 7.0. The same sum goes to merchantvalor,
    // while the voucher column keeps its own 2.0.
    QCOMPARE(p.value("desconto").toDouble(), 7.0);
    QCOMPARE(p.value("merchantvalor").toDouble(), 7.0);
    QCOMPARE(p.value("voucher").toDouble(), 2.0);
    QCOMPARE(p.value("target").toString(), QStringLiteral("CART"));
    QCOMPARE(p.value("servico").toDouble(), 3.3);
    QCOMPARE(p.value("total").toDouble(), 61.0);
    QCOMPARE(p.value("pagamento").toInt(), 2);
    QCOMPARE(p.value("couvert").toDouble(), 12.0);
    QCOMPARE(linha(outro).value("desconto").toDouble(), 0.0);

    // The sum lies above both ids, so no order matches, and the call still returns true. The
    // result says that the statement ran, not that a row was changed.
    QVERIFY(QueryUtility::UpdatePedido(id + outro + 100, 1, 0, 1, 1, 1, 0, QString(), 0, 0));
}

void TstPedidos::updatePedidoCliente()
{
    const int id = novoPedido();
    QVERIFY(QueryUtility::UpdatePedidoCliente(id, 5.0, 1.0, 40.0, 1, 16, 7,
                                              QStringLiteral("carla"), 2.0, 33, 44));
    const QVariantMap p = linha(id);
    QCOMPARE(p.value("desconto").toDouble(), 5.0);   // the voucher is not added here
    QCOMPARE(p.value("voucher").toDouble(), 2.0);
    // Stays at 0 although a voucher was given, unlike after UpdatePedido, which stores discount
    // plus voucher here.
    QCOMPARE(p.value("merchantvalor").toDouble(), 0.0);
    QCOMPARE(p.value("id_cliente").toInt(), 33);
    QCOMPARE(p.value("id_endereco").toInt(), 44);
    QCOMPARE(p.value("servico").toDouble(), 1.0);
    QCOMPARE(p.value("total").toDouble(), 40.0);
}

void TstPedidos::escritoresDeUmaColuna()
{
    const int id = novoPedido();
    const int outro = novoPedido();
    // Full snapshot of the second order, compared after all the writers have run, so a stray write
    // to any column shows up.
    const QVariantMap antes = linha(outro);

    QVERIFY(QueryUtility::UpdatePedidoCpf(id, QStringLiteral("98765432100")));
    QVERIFY(QueryUtility::UpdatePedidoPagamento(id, 2));
    QCOMPARE(linha(id).value("cpf").toString(), QStringLiteral("98765432100"));
    QCOMPARE(linha(id).value("pagamento").toInt(), 2);

    // The writers run one after another on the same order, and each passes values that differ from
    // those already there: payment goes 0, 2, 5 and status 1, 2, 4, 8. A call that wrote nothing
    // would therefore leave an old value and fail its check.
    QVERIFY(QueryUtility::UpdatePedidoPagamentoCaixa(id, 6, QStringLiteral("bia"), 5));
    QVariantMap p = linha(id);
    QCOMPARE(p.value("pagamento").toInt(), 5);
    QCOMPARE(p.value("id_caixa").toInt(), 6);
    QCOMPARE(p.value("user_caixa").toString(), QStringLiteral("bia"));

    QVERIFY(QueryUtility::UpdatePedidoStatusEntrada(id, 2, 11));
    p = linha(id);
    QCOMPARE(p.value("status").toInt(), 2);
    QCOMPARE(p.value("id_entrada").toInt(), 11);

    QVERIFY(QueryUtility::UpdatePedidoStatus(id, 4));
    QCOMPARE(linha(id).value("status").toInt(), 4);

    QVERIFY(QueryUtility::UpdatePedidoCaixa(id, 12, QStringLiteral("edu")));
    p = linha(id);
    QCOMPARE(p.value("id_caixa").toInt(), 12);
    QCOMPARE(p.value("user_caixa").toString(), QStringLiteral("edu"));

    QVERIFY(QueryUtility::UpdatePedidoUsuarios(QStringLiteral("IFOOD"), id, 8, m_agora + 99,
                                               QStringLiteral("moto"), 50.0));
    p = linha(id);
    QCOMPARE(p.value("user_entrada").toString(), QStringLiteral("IFOOD"));
    QCOMPARE(p.value("status").toInt(), 8);
    QCOMPARE(p.value("limite").toLongLong(), m_agora + 99);
    QCOMPARE(p.value("user_entrega").toString(), QStringLiteral("moto"));
    // The 50.0 passed to UpdatePedidoUsuarios does not reach the total, which keeps the 30 set by
    // novoPedido().
    QCOMPARE(p.value("total").toDouble(), 30.0);

    // QVariantMap equality covers every column of the row, including the ones no writer here is
    // meant to set.
    QCOMPARE(linha(outro), antes);

    // A value the column cannot take is a failure.
    QVERIFY(!QueryUtility::UpdatePedidoCpf(id, QString(40, QLatin1Char('1'))));
}

void TstPedidos::updatePedidosStatus()
{
    const int a = novoPedido(1);
    const int b = novoPedido(1);
    const int c = novoPedido(1);
    // Statuses come first and ids second, paired by position: a gets 2 and c gets 16. The order
    // between them, b, is left out and must keep 1.
    QVERIFY(QueryUtility::UpdatePedidosStatus({2, 16}, {a, c}));
    QCOMPARE(linha(a).value("status").toInt(), 2);
    QCOMPARE(linha(b).value("status").toInt(), 1);
    QCOMPARE(linha(c).value("status").toInt(), 16);
    // Nothing to update counts as success.
    QVERIFY(QueryUtility::UpdatePedidosStatus({}, {}));

    // Failures are reported, not hidden.
    QVERIFY(!QueryUtility::UpdatePedidosStatus({4, QStringLiteral("pronto")}, {a, b}));
    // One status for two ids: lists of unequal length are a failure as well.
    QVERIFY(!QueryUtility::UpdatePedidosStatus({4}, {a, b}));
}

void TstPedidos::updateStatusCorrelationId_data()
{
    QTest::addColumn<int>("statusAntes");
    // Age of the order in seconds, subtracted from m_agora to give its horario.
    QTest::addColumn<qint64>("idade");
    // The id passed to the update. The order itself is always stored as "ext-9", so any other text
    // matches nothing.
    QTest::addColumn<QString>("procurado");
    QTest::addColumn<int>("novo");
    QTest::addColumn<bool>("resultado");
    QTest::addColumn<int>("statusDepois");
    // Expected oldstatus afterwards: the earlier status where the change was made and 0 where the
    // order was left alone.
    QTest::addColumn<int>("oldstatus");
    // The ordinary case: an order one hour old goes from 2 to 4 and its earlier status, 2, is kept
    // in oldstatus.
    QTest::newRow("recente") << 2 << qint64(3600) << "ext-9" << 4 << true << 4 << 2;
    // An order at 32 refuses an ordinary new status, and here the refusal is reported as false.
    QTest::newRow("cancelado") << 32 << qint64(60) << "ext-9" << 4 << false << 32 << 0;
    // At 90000 seconds old the order is left as it is, yet the call returns true. A caller cannot
    // conclude from true that the status changed.
    QTest::newRow("25 horas") << 2 << qint64(25 * 3600) << "ext-9" << 4 << true << 2 << 0;
    // No order carries this id, so the result is false; the status checks then show that the
    // "ext-9" order was not touched.
    QTest::newRow("desconhecido") << 2 << qint64(60) << "ext-0" << 4 << false << 2 << 0;
    // A customer's request: its status before is kept; a cancelled order, or
    // one asked already, stays as it is, and that is no failure.
    QTest::newRow("pedido de cancelamento") << 16 << qint64(60) << "ext-9" << 8192 << true << 8192 << 16;
    QTest::newRow("pedido depois do cancelamento do iFood") << 32384 << qint64(60) << "ext-9" << 8192
                                                           << true << 32384 << 0;
    // Same starting status as "cancelado", but asking for 8192 returns true where asking for 4
    // returns false. The row stays unchanged in both.
    QTest::newRow("pedido depois do cancelamento na loja") << 32 << qint64(60) << "ext-9" << 8192
                                                          << true << 32 << 0;
    // oldstatus stays 0: a repeated request must not overwrite it with 8192, which would lose the
    // status from before the first request.
    QTest::newRow("pedido de novo") << 8192 << qint64(60) << "ext-9" << 8192 << true << 8192 << 0;
    // A cancel never goes through here (cancelarPedido takes its money).
    QTest::newRow("cancelamento") << 16 << qint64(60) << "ext-9" << 32384 << false << 16 << 0;
}

void TstPedidos::updateStatusCorrelationId()
{
    QFETCH(int, statusAntes);
    QFETCH(qint64, idade);
    QFETCH(QString, procurado);
    QFETCH(int, novo);
    QFETCH(bool, resultado);
    QFETCH(int, statusDepois);
    QFETCH(int, oldstatus);
    // Inserted directly, not through novoPedido(), because the age, the starting status and the
    // correlation id all matter here.
    const int id = QueryUtility::InsertPedido(
        QStringLiteral("IFOOD"), QString(), QString(), QString(), 0, 0, 0, 10, m_agora - idade,
        m_agora, statusAntes, 32, 0, 0, QString(), QString(), 0, 0, 0, 0, 0, 0, QString(), 0,
        QString(), QString(), QStringLiteral("ext-9"), QJsonDocument());
    QVERIFY(id > 0);
    QCOMPARE(QueryUtility::UpdateStatusCorrelationId(procurado, novo), resultado);
    const QVariantMap p = linha(id);
    QCOMPARE(p.value("status").toInt(), statusDepois);
    QCOMPARE(p.value("oldstatus").toInt(), oldstatus);
}

void TstPedidos::insertDetalhe()
{
    const int id = novoPedido();
    // Nine parallel lists, one entry per line in each. The two lines differ in quantity, parts and
    // note, so values mixed up between lines would be noticed.
    QVERIFY(QueryUtility::InsertDetalhe({id, id}, {7, 8}, {m_agora, m_agora}, {2, 0.5},
                                        {QStringLiteral("bem passado"), QVariant()}, {12.5, 30.0},
                                        {1, 2}, {4, 4}, {3, 3}));
    QSqlQuery q(QStringLiteral("select id_pedido, id_cardapio, hora, qtde, obs, preco, fracao,"
                               " comanda, id_usuario, valorItem from pedido_detalhe"
                               " order by id_pedidodetalhe"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), id);
    QCOMPARE(q.value(1).toInt(), 7);
    QCOMPARE(q.value(2).toLongLong(), m_agora);
    QCOMPARE(q.value(3).toDouble(), 2.0);
    QCOMPARE(q.value(4).toString(), QStringLiteral("bem passado"));
    QCOMPARE(q.value(5).toDouble(), 12.5);
    QCOMPARE(q.value(6).toInt(), 1);
    QCOMPARE(q.value(7).toInt(), 4);
    QCOMPARE(q.value(8).toInt(), 3);
    // The line's value, price x quantity / parts, as the items report sums it.
    QCOMPARE(q.value(9).toDouble(), 25.0);
    QVERIFY(q.next());
    QCOMPARE(q.value(1).toInt(), 8);
    QCOMPARE(q.value(3).toDouble(), 0.5);
    // An invalid QVariant as the note is stored as NULL.
    QVERIFY(q.value(4).isNull());
    QCOMPARE(q.value(6).toInt(), 2);
    // Half a unit of an item split in two parts: 30.0 x 0.5 / 2 = 7.5.
    QCOMPARE(q.value(9).toDouble(), 7.5);
    QVERIFY(!q.next());
    // Launched as written, whatever the cart's time of the item.
    QCOMPARE(m_db->contar(QStringLiteral("pedido_detalhe"),
                          QStringLiteral("lancamento=%1").arg(m_agora)),
             2);

    // Empty lists succeed and write nothing, so the count below stays at 2.
    QVERIFY(QueryUtility::InsertDetalhe({}, {}, {}, {}, {}, {}, {}, {}, {}));
    QCOMPARE(m_db->contar(QStringLiteral("pedido_detalhe")), 2);
    QCOMPARE(m_db->contar(QStringLiteral("auditoria")), 0);
}

void TstPedidos::insertDetalheFalhaDeixaAuditoria_data()
{
    QTest::addColumn<bool>("auditoria");
    QTest::newRow("auditoria ligada") << true;
    QTest::newRow("auditoria desligada") << false;
}

void TstPedidos::insertDetalheFalhaDeixaAuditoria()
{
    QFETCH(bool, auditoria);
    // Set after init() has switched auditing off, so each data row decides for itself.
    gAuditoria = auditoria;
    const int id = novoPedido();
    // The second line carries a time the column refuses: the first stays, the third is not tried.
    QVERIFY(!QueryUtility::InsertDetalhe({id, id, id}, {7, 8, 9},
                                         {m_agora, QStringLiteral("ontem"), m_agora}, {1, 1, 1},
                                         {QString(), QString(), QString()}, {1, 1, 1}, {1, 1, 1},
                                         {0, 0, 0}, {0, 0, 0}));
    QCOMPARE(m_db->contar(QStringLiteral("pedido_detalhe")), 1);
    // Item 7 is the survivor, which shows that the lines are written in list order and that a
    // failure does not take back the earlier ones.
    QCOMPARE(m_db->contar(QStringLiteral("pedido_detalhe"), QStringLiteral("id_cardapio=7")), 1);

    // Without auditing the false result is the only trace of the failure, and there is no audit
    // row to inspect.
    if (!auditoria) {
        QCOMPARE(m_db->contar(QStringLiteral("auditoria")), 0);
        return;
    }
    // One audit row for the failed call, though it was given three lines.
    QCOMPARE(m_db->contar(QStringLiteral("auditoria")), 1);
    QSqlQuery q(QStringLiteral("select hostname, hora, descricao from auditoria"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("CAIXA1"));
    const QString descricao = q.value(2).toString();
    QVERIFY2(descricao.startsWith(QStringLiteral("QueryUtility::InsertDetalhe:")), qPrintable(descricao));
    // The description must also mention the refused column, so that the entry tells what went
    // wrong.
    QVERIFY2(descricao.contains(QStringLiteral("hora")), qPrintable(descricao));
}

void TstPedidos::updateDetalhe()
{
    const int id = novoPedido();
    // Two identical lines: only id_pedidodetalhe tells them apart, so an update that matched on
    // item and time would change both.
    inserirLinhas(id, {m_agora, m_agora});
    QSqlQueryModel model;
    // UpdateDetalhe gets its line as a row of this model, so the query must select the columns it
    // reads. id_pedidodetalhe comes last, at column 10.
    model.setQuery(QStringLiteral(
        "select id_pedido, id_cardapio, hora, qtde, obs, preco, fracao, comanda, id_usuario,"
        " valorItem, id_pedidodetalhe from pedido_detalhe order by id_pedidodetalhe"));
    QCOMPARE(model.rowCount(), 2);
    const int primeira = model.index(0, 10).data().toInt();
    const int segunda = model.index(1, 10).data().toInt();

    // Ten minutes later, so units added now carry a launch time different from that of the line
    // itself.
    Relogio::fixar(QDateTime::fromSecsSinceEpoch(m_agora + 600));
    QVERIFY(QueryUtility::UpdateDetalhe(1, &model, 3, QStringLiteral("dupla")));
    Relogio::fixar(QDateTime::fromSecsSinceEpoch(m_agora));
    QCOMPARE(m_db->valor(QStringLiteral("select qtde from pedido_detalhe where id_pedidodetalhe=%1")
                             .arg(segunda)).toInt(), 3);
    // The value follows the quantity; the two units added are launched then.
    QCOMPARE(m_db->valor(QStringLiteral("select valorItem from pedido_detalhe where"
                                        " id_pedidodetalhe=%1").arg(segunda)).toDouble(), 30.0);
    // From 1 to 3 adds 2 units, kept in a row of their own with the later time, while the first
    // unit keeps the line's launch. The text "2.000" reflects the three decimals of the column.
    QCOMPARE(m_db->valor(QStringLiteral("select concat_ws('|', qtde, lancamento) from"
                                        " pedido_detalhe_acrescimo where id_pedidodetalhe=%1")
                             .arg(segunda)).toString(),
             QStringLiteral("2.000|%1").arg(m_agora + 600));
    // Lowered: the latest units go first.
    QVERIFY(QueryUtility::UpdateDetalhe(1, &model, 2, QStringLiteral("dupla")));
    // 2 units x 10.0 = 20.00. The test has not queried the model again since the quantity was
    // raised to 3.
    QCOMPARE(m_db->valor(QStringLiteral("select concat_ws('|', qtde, valorItem) from"
                                        " pedido_detalhe where id_pedidodetalhe=%1")
                             .arg(segunda)).toString(),
             QStringLiteral("2.000|20.00"));
    // Of the 2 added units one is left, still with its original launch time.
    QCOMPARE(m_db->valor(QStringLiteral("select concat_ws('|', qtde, lancamento) from"
                                        " pedido_detalhe_acrescimo where id_pedidodetalhe=%1")
                             .arg(segunda)).toString(),
             QStringLiteral("1.000|%1").arg(m_agora + 600));
    // Back to the first quantity, so the added row has to disappear, not stay behind with 0.
    QVERIFY(QueryUtility::UpdateDetalhe(1, &model, 1, QStringLiteral("dupla")));
    QCOMPARE(m_db->contar(QStringLiteral("pedido_detalhe_acrescimo")), 0);
    // Raised again so that there are added units for the deletion at the end of the test to
    // remove.
    QVERIFY(QueryUtility::UpdateDetalhe(1, &model, 3, QStringLiteral("dupla")));
    QCOMPARE(m_db->valor(QStringLiteral("select obs from pedido_detalhe where id_pedidodetalhe=%1")
                             .arg(segunda)).toString(), QStringLiteral("dupla"));
    // The identical first line was never chosen and keeps quantity 1.
    QCOMPARE(m_db->valor(QStringLiteral("select qtde from pedido_detalhe where id_pedidodetalhe=%1")
                             .arg(primeira)).toInt(), 1);

    // Quantity 0 deletes the line. The test keeps using the same model afterwards, so row 1 must
    // go on meaning the second line although row 0 is gone from the table.
    QVERIFY(QueryUtility::UpdateDetalhe(0, &model, 0, QString()));
    QCOMPARE(m_db->contar(QStringLiteral("pedido_detalhe")), 1);
    QCOMPARE(m_db->contar(QStringLiteral("pedido_detalhe"),
                          QStringLiteral("id_pedidodetalhe=%1").arg(segunda)), 1);
    // A line deleted takes what was added to it along.
    QVERIFY(QueryUtility::UpdateDetalhe(1, &model, 0, QString()));
    QCOMPARE(m_db->contar(QStringLiteral("pedido_detalhe_acrescimo")), 0);
}

void TstPedidos::updateDetalhesGrupo_data()
{
    QTest::addColumn<int>("linhaEscolhida");
    QTest::addColumn<int>("qtde");
    // Lines left in the whole table, counting both orders; the test starts with 5.
    QTest::addColumn<int>("restantes");
    // Lines that must carry the new note, quantity and value.
    QTest::addColumn<int>("alteradas");
    // Lines 0-2 were added together, 3 a second later, 4 on another order.
    QTest::newRow("apaga o grupo") << 1 << 0 << 2 << 0;
    // All 5 lines stay, and the 3 of the group get quantity 4 and value 4 x 10 = 40.
    QTest::newRow("altera o grupo") << 2 << 4 << 5 << 3;
    QTest::newRow("grupo de uma linha") << 3 << 0 << 4 << 0;
}

void TstPedidos::updateDetalhesGrupo()
{
    QFETCH(int, linhaEscolhida);
    QFETCH(int, qtde);
    QFETCH(int, restantes);
    QFETCH(int, alteradas);
    const int id = novoPedido();
    const int outro = novoPedido();
    // Within this order the lines differ only in their time, so the time alone separates the group
    // from the last line.
    inserirLinhas(id, {m_agora, m_agora, m_agora, m_agora + 1});
    inserirLinhas(outro, {m_agora});

    QSqlQueryModel model;
    // Filtered by order and sorted by id, so that model rows 0 to 3 match the line numbers used in
    // the data rows.
    model.setQuery(QStringLiteral(
        "select id_pedido, id_cardapio, hora, qtde, obs, preco, fracao, comanda, id_usuario,"
        " valorItem, id_pedidodetalhe from pedido_detalhe where id_pedido=%1"
        " order by id_pedidodetalhe").arg(id));
    QCOMPARE(model.rowCount(), 4);

    QVERIFY(QueryUtility::UpdateDetalhesGrupo(linhaEscolhida, &model, qtde, QStringLiteral("nova")));
    QCOMPARE(m_db->contar(QStringLiteral("pedido_detalhe")), restantes);
    QCOMPARE(m_db->contar(QStringLiteral("pedido_detalhe"),
                          QStringLiteral("obs='nova' and qtde=%1 and valorItem=%2")
                              .arg(qtde)
                              .arg(qtde * 10)),
             alteradas);
    // The other order's line of the same second is never touched.
    QCOMPARE(m_db->contar(QStringLiteral("pedido_detalhe"),
                          QStringLiteral("id_pedido=%1 and qtde=1 and obs is null").arg(outro)),
             1);
    // Valid rows end at rowCount() - 1; the row just past the end is refused with false.
    QVERIFY(!QueryUtility::UpdateDetalhesGrupo(model.rowCount(), &model, 1, QString()));
}

namespace {
// The upgrade needs a notifier, but this test judges it by falhas() and by the table, so the
// messages are dropped.
class SemAvisos : public NotificadorAtualizacao
{
public:
    void informar(const QString &, const QString &) override {}
};
} // namespace

// Lines written without a launch time (imports, returns, older counter
// orders) get one from the upgrade: the second their launch was saved, else
// their cart time, else the order's; a line that has one keeps it.
void TstPedidos::linhasSemLancamentoNaAtualizacao()
{
    const int id = novoPedido();
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("update pedido set horario=%1, id_mesa=0 where id_pedido=%2")
            .arg(m_agora - 900)
            .arg(id),
        QStringLiteral("insert into pedido_detalhe (id_pedido, id_cardapio, hora, comanda,"
                       " lancamento) values (%1, 7, %2, %3, 0), (%1, 7, %2, 101, 0),"
                       " (%1, 7, 1, 0, 0), (%1, 7, %2, %3, %4)")
            .arg(id)
            .arg(m_agora - 600)
            .arg(m_agora - 300)
            .arg(m_agora - 60),
        QStringLiteral("delete from atualizacao where numero=296")}));
    SemAvisos avisos;
    AtualizacaoEsquema rotina(avisos);
    rotina.executar();
    // Checked before the values, so that a failed upgrade step is reported as such and not as a
    // wrong time.
    QVERIFY(rotina.falhas().isEmpty());
    // Sorted by id, so the positions follow the insert: comanda's time (-300), the cart time
    // because 101 is no time (-600), the order's time because a cart time of 1 does not count
    // (-900), and the existing launch kept (-60).
    QCOMPARE(m_db->valor(QStringLiteral("select group_concat(lancamento order by"
                                        " id_pedidodetalhe separator ';') from pedido_detalhe"))
                 .toString(),
             QStringLiteral("%1;%2;%3;%4")
                 .arg(m_agora - 300)
                 .arg(m_agora - 600)
                 .arg(m_agora - 900)
                 .arg(m_agora - 60));
}

// Supplies main() and runs the slots. The generated moc file has to be included after it because
// the Q_OBJECT class is defined in a .cpp file, not in a header.
QTEST_MAIN(TstPedidos)
#include "tst_pedidos.moc"
