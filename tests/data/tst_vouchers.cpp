/*
 * Runs the cashback and voucher functions of QueryUtility against a real test database and checks
 * both their return values and the rows they leave behind. One database and one fixed instant
 * serve the whole run, so dates written by the code can be compared to the second. Before each
 * test the tables are emptied and the same four customers and one user are put back, after which
 * the test adds its own credits or vouchers. The cashback tests cover the on/off setting, the
 * window of days, the sharing of credits and their spending; the later ones cover voucher lookup
 * by customer and by text.
 */
#include "core/globais.h"
#include "core/relogio.h"
#include "data/queryutility_vouchers.h"
#include "support/testdatabase.h"

#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTest>

// Qt Test runs the private slots as tests and feeds each one the rows of the slot with the same
// name plus _data. The helpers in the plain private section are not picked up as tests.
class TstVouchers : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void cashbackDesligadoNaoExecuta_data();
    void cashbackDesligadoNaoExecuta();
    void creditoDivididoEntreClientes();
    void saldoSomadoPorCliente();
    void janelaDeDias_data();
    void janelaDeDias();
    void usoGastaSoAJanela();
    void gastoConfereOLido_data();
    void gastoConfereOLido();
    void gastoSoDoQueSaiu_data();
    void gastoSoDoQueSaiu();
    void clientesDaEstacao();

    void voucherAbertoEUsado();
    void voucherPorNomeOuFone_data();
    void voucherPorNomeOuFone();
    void voucherPorNomeLimite();

private:
    // Seconds since the epoch for the fixed instant moved back by whole days, then by extra
    // seconds, so a larger segundos means an older moment.
    qint64 diasAtras(int dias, qint64 segundos = 0) const;
    // Inserts one credit row; uso is its spending time in epoch seconds, and the default 0 marks
    // it as unspent.
    bool credito(int cliente, const QString &valor, qint64 criacao, qint64 uso = 0);

    QScopedPointer<TestDatabase> m_db;
    // The instant Relogio is fixed to. Expected timestamps are computed from it, so the two must
    // stay equal.
    QDateTime m_agora;
};

// Runs once before the tests. A failed check here makes Qt Test skip them all, so no test has to
// check the connection again.
void TstVouchers::initTestCase()
{
    m_db.reset(new TestDatabase);
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
    m_agora = QDateTime(QDate(2024, 3, 15), QTime(12, 0, 0));
    Relogio::fixar(m_agora);
    // Station rows are matched by host name: clientesDaEstacao inserts rows for 'caixa1' and for
    // another station and expects only the former to be read or deleted.
    gHostName = QStringLiteral("caixa1");
}

void TstVouchers::cleanupTestCase()
{
    Relogio::liberar();
}

// Qt Test calls this before every test function and again before every data row, so no row sees
// what another one spent. The tables that refer to customers are emptied before cliente, because a
// cashback row with an unknown customer breaks a foreign key.
void TstVouchers::init()
{
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("delete from cashback"), QStringLiteral("delete from clienteCash"),
        QStringLiteral("delete from voucher"), QStringLiteral("delete from cliente"),
        QStringLiteral("delete from usuario"),
        // Two customers share a name: balances must not merge.
        QStringLiteral("insert into cliente (id_cliente, nome, fone, celular) values"
                       " (1, 'Ana Silva', '1133334444', '11999990001'),"
                       " (2, 'Bruno Costa', '1122225555', '11988880002'),"
                       " (3, 'Ana Silva', '1144446666', '11977770003'),"
                       " (4, 'Carla d''Avila', '1155557777', '11966660004')"),
        QStringLiteral("insert into usuario (id_usuario, username, nome) values (7, 'op', 'Operador')")}));
}

qint64 TstVouchers::diasAtras(int dias, qint64 segundos) const
{
    // With the clock at noon on 15 March 2024, diasAtras(0, 3600) is 11:00 that day and
    // diasAtras(30, 1) is one second earlier than exactly 30 days ago.
    return m_agora.addDays(-dias).toSecsSinceEpoch() - segundos;
}

bool TstVouchers::credito(int cliente, const QString &valor, qint64 criacao, qint64 uso)
{
    // valor goes in as text, so the decimal literal reaches the database as written. Order 900 is
    // shared by all these credits, and gastoSoDoQueSaiu filters on it.
    return m_db->exec(QStringLiteral("insert into cashback (idCliente, idPedido, valor, dataCriacao,"
                                     " dataUso) values (%1, 900, %2, %3, %4)")
                          .arg(cliente).arg(valor).arg(criacao).arg(uso));
}

void TstVouchers::cashbackDesligadoNaoExecuta_data()
{
    QTest::addColumn<QString>("ativo");
    QTest::addColumn<bool>("ligado");
    // Only "1" turns cashback on; other text, such as "sim", counts as off.
    QTest::newRow("zero") << "0" << false;
    QTest::newRow("vazio") << "" << false;
    QTest::newRow("texto") << "sim" << false;
    QTest::newRow("ligado") << "1" << true;
}

// Readers answer from rows that are there; writers run against tables that
// are not: only a function that runs no statement can still succeed.
void TstVouchers::cashbackDesligadoNaoExecuta()
{
    QFETCH(QString, ativo);
    QFETCH(bool, ligado);
    QVERIFY(credito(1, QStringLiteral("5.00"), diasAtras(1)));
    QVERIFY(m_db->exec(QStringLiteral(
        "insert into clienteCash (hostname, idPedido, idCliente) values ('caixa1', 0, 1)")));

    // Matching rows exist at this point, so an empty answer or 0.0 can only come from the setting
    // being off.
    QCOMPARE(QueryUtility::LerClienteCash(0, ativo).isEmpty(), !ligado);
    QCOMPARE(QueryUtility::LerValorCashback(QStringLiteral("30"), {1}, ativo), ligado ? 5.0 : 0.0);
    QCOMPARE(QueryUtility::LerSaldoCashback(QStringLiteral("30"), {1}, ativo).isEmpty(), !ligado);

    // With the tables renamed, a statement that touches them fails, which separates a writer that
    // returned early from one that reached the database.
    QVERIFY(m_db->exec(QStringList{QStringLiteral("rename table cashback to cashback_fora"),
                                   QStringLiteral("rename table clienteCash to clienteCash_fora")}));
    // Results are kept in variables and compared later. A failing QCOMPARE returns from the test
    // at once, which would leave the tables renamed for every test after it.
    const bool uso = QueryUtility::UpdateCashbackUso(QStringLiteral("30"), {1}, ativo);
    const bool insert = QueryUtility::InsertCashback(10, 9, {1, 2}, ativo);
    const bool update = QueryUtility::UpdateCashback(10, 9, ativo);
    const bool apagar = QueryUtility::apagarEntradaCash(0, ativo);
    const QueryUtility::GastoCashback gasto =
        QueryUtility::GastarCashback(QStringLiteral("30"), {1}, ativo, 5.0, 5.0);
    QVERIFY(m_db->exec(QStringList{QStringLiteral("rename table cashback_fora to cashback"),
                                   QStringLiteral("rename table clienteCash_fora to clienteCash")}));
    QCOMPARE(uso, !ligado);
    QCOMPARE(insert, !ligado);
    QCOMPARE(update, !ligado);
    QCOMPARE(apagar, !ligado);
    // Off, no credit can be spent: what the bill took off is refused.
    QCOMPARE(int(gasto), int(ligado ? QueryUtility::GastoCashback::Erro
                                    : QueryUtility::GastoCashback::Mudou));
    // The seeded credit is still unspent and the station row still there, whichever way the
    // setting was.
    QCOMPARE(m_db->contar(QStringLiteral("cashback"), QStringLiteral("dataUso=0")), 1);
    QCOMPARE(m_db->contar(QStringLiteral("clienteCash")), 1);
}

void TstVouchers::creditoDivididoEntreClientes()
{
    // 9 among three customers gives three rows of 3.00, each created at the fixed instant and
    // unspent.
    QVERIFY(QueryUtility::InsertCashback(50, 9, {1, 2, 3}, QStringLiteral("1")));
    QCOMPARE(m_db->contar(QStringLiteral("cashback"),
                          QStringLiteral("idPedido=50 and valor=3.00 and dataUso=0 and dataCriacao=%1")
                              .arg(m_agora.toSecsSinceEpoch())),
             3);
    QCOMPARE(m_db->contar(QStringLiteral("cashback"),
                          QStringLiteral("idCliente in (1,2,3) and idPedido=50")), 3);

    // An empty customer list is a success that writes nothing, not an error.
    QVERIFY(QueryUtility::InsertCashback(51, 9, {}, QStringLiteral("1")));
    QCOMPARE(m_db->contar(QStringLiteral("cashback"), QStringLiteral("idPedido=51")), 0);

    // The new amount is shared among the order's rows.
    QVERIFY(QueryUtility::UpdateCashback(50, 4.5, QStringLiteral("1")));
    // 4.5 over the three existing rows makes 1.50 in each.
    QCOMPARE(m_db->contar(QStringLiteral("cashback"), QStringLiteral("idPedido=50 and valor=1.50")), 3);

    // A customer that does not exist breaks the foreign key: the writer says so.
    QVERIFY(!QueryUtility::InsertCashback(52, 2, {2, 99}, QStringLiteral("1")));
}

void TstVouchers::saldoSomadoPorCliente()
{
    QVERIFY(credito(1, QStringLiteral("2.50"), diasAtras(2)));
    QVERIFY(credito(1, QStringLiteral("1.25"), diasAtras(0, 60)));
    QVERIFY(credito(1, QStringLiteral("10.00"), diasAtras(1), diasAtras(0)));   // spent
    QVERIFY(credito(1, QStringLiteral("7.00"), diasAtras(40)));                 // too old
    QVERIFY(credito(3, QStringLiteral("5.00"), diasAtras(3)));
    QVERIFY(credito(4, QStringLiteral("1.00"), diasAtras(3)));                  // not listed

    // Customer 1 keeps 2.50 + 1.25 = 3.75, since the spent 10.00 and the 40-day-old 7.00 do not
    // count.
    const QMap<int, QueryUtility::SaldoCashback> saldos =
        QueryUtility::LerSaldoCashback(QStringLiteral("30"), {1, 2, 3}, QStringLiteral("1"));
    // Customer 2 was asked for but has no credit, so it must be absent from the map instead of
    // present with zero.
    QCOMPARE(saldos.keys(), (QList<int>{1, 3}));
    QCOMPARE(saldos.value(1).nome, QStringLiteral("Ana Silva"));
    QCOMPARE(saldos.value(1).valor, 3.75);
    QCOMPARE(saldos.value(3).nome, QStringLiteral("Ana Silva"));
    QCOMPARE(saldos.value(3).valor, 5.0);

    // The single total is the sum of the per-customer balances: 3.75 + 5.00 = 8.75.
    QCOMPARE(QueryUtility::LerValorCashback(QStringLiteral("30"), {1, 2, 3}, QStringLiteral("1")),
             8.75);
}

void TstVouchers::janelaDeDias_data()
{
    QTest::addColumn<QString>("dias");
    QTest::addColumn<double>("valor");
    // A window of 0 days starts now, so even the credit from an hour ago falls outside it.
    QTest::newRow("0") << "0" << 0.0;
    QTest::newRow("1") << "1" << 4.0;
    // 4.00 + 1.00: the start of the window is inclusive, so a credit exactly 30 days old counts
    // while the 2.00 one second older does not. It comes in at 31 days, making 7.00.
    QTest::newRow("30 inclui o inicio") << "30" << 5.0;
    QTest::newRow("31") << "31" << 7.0;
    // Text that is not a number yields no balance instead of an unlimited window.
    QTest::newRow("nao numero") << "trinta" << 0.0;
}

void TstVouchers::janelaDeDias()
{
    QFETCH(QString, dias);
    QFETCH(double, valor);
    QVERIFY(credito(2, QStringLiteral("4.00"), diasAtras(0, 3600)));
    QVERIFY(credito(2, QStringLiteral("1.00"), diasAtras(30)));
    QVERIFY(credito(2, QStringLiteral("2.00"), diasAtras(30, 1)));
    QCOMPARE(QueryUtility::LerValorCashback(dias, {2}, QStringLiteral("1")), valor);
}

void TstVouchers::usoGastaSoAJanela()
{
    QVERIFY(credito(1, QStringLiteral("2.00"), diasAtras(5)));
    QVERIFY(credito(1, QStringLiteral("3.00"), diasAtras(45)));
    QVERIFY(credito(2, QStringLiteral("4.00"), diasAtras(5)));

    QVERIFY(QueryUtility::UpdateCashbackUso(QStringLiteral("30"), {1}, QStringLiteral("1")));
    QCOMPARE(m_db->contar(QStringLiteral("cashback"),
                          QStringLiteral("idCliente=1 and valor=2.00 and dataUso=%1")
                              .arg(m_agora.toSecsSinceEpoch())), 1);
    // The two left unspent are customer 1's 45-day-old credit, outside the window, and customer
    // 2's, which was not in the list.
    QCOMPARE(m_db->contar(QStringLiteral("cashback"), QStringLiteral("dataUso=0")), 2);
    // Only customer 2's 4.00 remains: the 2.00 is spent and the 3.00 is too old.
    QCOMPARE(QueryUtility::LerValorCashback(QStringLiteral("30"), {1, 2}, QStringLiteral("1")), 4.0);
    QVERIFY(QueryUtility::UpdateCashbackUso(QStringLiteral("30"), {}, QStringLiteral("1")));
}

void TstVouchers::gastoConfereOLido_data()
{
    using G = QueryUtility::GastoCashback;
    QTest::addColumn<QString>("ativo");
    QTest::addColumn<QList<int>>("clientes");
    QTest::addColumn<double>("lido");
    // The enum travels as an int, a type test columns accept without registration.
    QTest::addColumn<int>("resultado");
    QTest::addColumn<double>("atual");
    QTest::addColumn<int>("gastos");   // credits spent now
    QTest::newRow("um cliente") << "1" << QList<int>{1} << 2.0 << int(G::Gasto) << 2.0 << 1;
    QTest::newRow("dois clientes") << "1" << QList<int>{1, 2} << 6.0 << int(G::Gasto) << 6.0 << 2;
    // Listing a customer twice must not count its credit twice: the sum stays 2.00 and one row is
    // spent.
    QTest::newRow("cliente repetido") << "1" << QList<int>{1, 1} << 2.0 << int(G::Gasto) << 2.0
                                      << 1;
    // Customer 1 does have 2.00 available, yet reading nothing and spending nothing succeeds,
    // reports 0.0 and touches no credit.
    QTest::newRow("nada lido") << "1" << QList<int>{1} << 0.0 << int(G::Gasto) << 0.0 << 0;
    QTest::newRow("lido a mais") << "1" << QList<int>{1} << 3.0 << int(G::Mudou) << 2.0 << 0;
    QTest::newRow("lido a menos") << "1" << QList<int>{1, 2} << 2.0 << int(G::Mudou) << 6.0 << 0;
    // 5.0 is 2.00 plus the 45-day-old 3.00, so this row would match if the window were ignored.
    QTest::newRow("fora da janela não conta") << "1" << QList<int>{1} << 5.0 << int(G::Mudou)
                                              << 2.0 << 0;
    QTest::newRow("sem clientes") << "1" << QList<int>{} << 2.0 << int(G::Mudou) << 0.0 << 0;
    QTest::newRow("desligado") << "0" << QList<int>{1} << 2.0 << int(G::Mudou) << 0.0 << 0;
    QTest::newRow("desligado, nada lido") << "0" << QList<int>{1} << 0.0 << int(G::Gasto) << 0.0
                                          << 0;
}

// The credits are spent only while they still sum to what the bill read.
void TstVouchers::gastoConfereOLido()
{
    QFETCH(QString, ativo);
    QFETCH(QList<int>, clientes);
    QFETCH(double, lido);
    QFETCH(int, resultado);
    QFETCH(double, atual);
    QFETCH(int, gastos);
    QVERIFY(credito(1, QStringLiteral("2.00"), diasAtras(5)));
    QVERIFY(credito(1, QStringLiteral("3.00"), diasAtras(45)));
    QVERIFY(credito(1, QStringLiteral("1.00"), diasAtras(4), diasAtras(1)));   // spent before
    QVERIFY(credito(2, QStringLiteral("4.00"), diasAtras(5)));

    // No sum of credits can be -1, so the comparison below proves that the function filled it in,
    // on refusal as well as on success.
    double achado = -1;
    // The amount read is also passed as the amount to spend, so a match spends everything; partial
    // spending is left to gastoSoDoQueSaiu.
    QCOMPARE(int(QueryUtility::GastarCashback(QStringLiteral("30"), clientes, ativo, lido, lido,
                                                 &achado)),
             resultado);
    QCOMPARE(achado, atual);
    QCOMPARE(m_db->contar(QStringLiteral("cashback"),
                          QStringLiteral("dataUso=%1").arg(m_agora.toSecsSinceEpoch())),
             gastos);
    // The credit spent a day earlier keeps its own date and must not be stamped again.
    QCOMPARE(m_db->contar(QStringLiteral("cashback"),
                          QStringLiteral("dataUso=%1").arg(diasAtras(1))),
             1);
}

void TstVouchers::gastoSoDoQueSaiu_data()
{
    QTest::addColumn<double>("gasto");        // what came off the bill
    QTest::addColumn<QString>("gastos");      // credits spent now: value@age in days
    QTest::addColumn<QString>("restantes");   // credits left unspent: value@age in days
    QTest::newRow("nada saiu") << 0.0 << "" << "2.00@5 3.00@3";
    // 1.25 out of the 2.00 credit splits it into 1.25 spent and 0.75 unspent, both still 5 days
    // old.
    QTest::newRow("parte do mais antigo") << 1.25 << "1.25@5" << "0.75@5 3.00@3";
    QTest::newRow("o mais antigo inteiro") << 2.0 << "2.00@5" << "3.00@3";
    // 4.5 uses up the 2.00 first and takes 2.50 from the 3.00, leaving 0.50.
    QTest::newRow("um inteiro e parte do outro") << 4.5 << "2.00@5 2.50@3" << "0.50@3";
    QTest::newRow("todos") << 5.0 << "2.00@5 3.00@3" << "";
    // Asking for 7.0 spends just the 5.00 that was read.
    QTest::newRow("nunca além do lido") << 7.0 << "2.00@5 3.00@3" << "";
}

// What came off the bill is spent, oldest credit first; the credit spent in
// part keeps its rest unspent with its own date and order, beside the part
// written spent.
void TstVouchers::gastoSoDoQueSaiu()
{
    QFETCH(double, gasto);
    QFETCH(QString, gastos);
    QFETCH(QString, restantes);
    // The newer credit is inserted first on purpose to the check: spending in insertion order
    // instead of by creation date would give the wrong lists.
    QVERIFY(credito(1, QStringLiteral("3.00"), diasAtras(3)));
    QVERIFY(credito(1, QStringLiteral("2.00"), diasAtras(5)));
    QVERIFY(credito(2, QStringLiteral("4.00"), diasAtras(5)));

    double achado = -1;
    QCOMPARE(int(QueryUtility::GastarCashback(QStringLiteral("30"), {1}, QStringLiteral("1"), 5.0,
                                              gasto, &achado)),
             int(QueryUtility::GastoCashback::Gasto));
    if (gasto > 0)
        QCOMPARE(achado, 5.0);
    // Lists customer 1's matching credits as value@days, oldest first, in the format of the data
    // columns. The filter on order 900 means that a split credit whose parts lost their order
    // number would drop out of the list.
    auto creditos = [this](const QString &condicao) {
        QSqlQuery q;
        q.exec(QStringLiteral("select valor, dataCriacao from cashback where idCliente=1 and %1"
                              " and idPedido=900 order by dataCriacao, valor desc")
                   .arg(condicao));
        QStringList lista;
        while (q.next())
            lista << QStringLiteral("%1@%2")
                         .arg(q.value(0).toDouble(), 0, 'f', 2)
                         .arg((m_agora.toSecsSinceEpoch() - q.value(1).toLongLong()) / 86400);
        return lista.join(QLatin1Char(' '));
    };
    QCOMPARE(creditos(QStringLiteral("dataUso=%1").arg(m_agora.toSecsSinceEpoch())), gastos);
    QCOMPARE(creditos(QStringLiteral("dataUso=0")), restantes);
    // Nothing else written: the other customer's credit as it was, and the
    // customer's credits still add up to what was earned.
    QCOMPARE(m_db->valor(QStringLiteral("select sum(valor) from cashback where idCliente=1"))
                 .toDouble(),
             5.0);
    QCOMPARE(m_db->contar(QStringLiteral("cashback"), QStringLiteral("idCliente=2 and dataUso=0")),
             1);
    // The readable balance falls by what was spent, down to zero at most: after 1.25 it is 3.75,
    // and after the request for 7.0 it is 0.
    QCOMPARE(QueryUtility::LerValorCashback(QStringLiteral("30"), {1}, QStringLiteral("1")),
             5.0 - qMin(gasto, 5.0));
}

void TstVouchers::clientesDaEstacao()
{
    QVERIFY(m_db->exec(QStringLiteral(
        "insert into clienteCash (hostname, idPedido, idCliente) values"
        " ('caixa1', 0, 2), ('caixa1', 0, 1), ('caixa2', 0, 3), ('caixa1', 7, 4)")));
    // Customers come back in the order they were inserted, 2 before 1, not sorted by id; the other
    // station's customer 3 is left out.
    QCOMPARE(QueryUtility::LerClienteCash(0, QStringLiteral("1")), (QList<int>{2, 1}));
    QCOMPARE(QueryUtility::LerClienteCash(7, QStringLiteral("1")), (QList<int>{4}));

    QVERIFY(QueryUtility::apagarEntradaCash(0, QStringLiteral("1")));
    // The delete needs both host name and order to match: the row left for order 0 belongs to
    // 'caixa2', and this station's row for order 7 also survives.
    QCOMPARE(m_db->contar(QStringLiteral("clienteCash"), QStringLiteral("idPedido=0")), 1);
    QCOMPARE(m_db->contar(QStringLiteral("clienteCash"), QStringLiteral("hostname='caixa2'")), 1);
    QCOMPARE(m_db->contar(QStringLiteral("clienteCash"), QStringLiteral("idPedido=7")), 1);
}

void TstVouchers::voucherAbertoEUsado()
{
    QVERIFY(m_db->exec(QStringLiteral(
        "insert into voucher (idVoucher, idCliente, data, uso, valor, usuario) values"
        " (11, 1, '01/03/24 10:00', '02/03/24 12:00', 20.00, 7),"
        " (12, 1, '05/03/24 10:00', '', 15.50, 7),"
        " (13, 2, '05/03/24 10:00', '06/03/24 19:30', 9.00, 7)")));
    // Starting at 99 shows that the function writes the value itself, including the 0.0 that goes
    // with id 0 when the customer has no open voucher.
    double valor = 99;
    QCOMPARE(QueryUtility::lerVoucherbyId(1, &valor), 12);
    QCOMPARE(valor, 15.5);

    valor = 99;
    QCOMPARE(QueryUtility::lerVoucherbyId(2, &valor), 0);
    QCOMPARE(valor, 0.0);

    // Redeemed the way the bill closing does it.
    QVERIFY(m_db->exec(QStringLiteral("update voucher set uso='15/03/24 12:00' where idVoucher=12")));
    valor = 99;
    QCOMPARE(QueryUtility::lerVoucherbyId(1, &valor), 0);
    QCOMPARE(valor, 0.0);
}

void TstVouchers::voucherPorNomeOuFone_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QList<int>>("vouchers");
    // Both customers with this name must be found, from lower-case words in reverse order.
    QTest::newRow("palavras em qualquer ordem") << "silva ana" << QList<int>{21, 23};
    QTest::newRow("parte do fone") << "2222" << QList<int>{22};
    QTest::newRow("parte do celular") << "977770" << QList<int>{23};
    // The quote in the search text must reach the database as data and not end the SQL string.
    QTest::newRow("aspas") << "d'avila" << QList<int>{24};
    QTest::newRow("nada") << "Zeca" << QList<int>{};
}

void TstVouchers::voucherPorNomeOuFone()
{
    QFETCH(QString, texto);
    QFETCH(QList<int>, vouchers);
    // Voucher 24 carries user 0, which init() does not create, and is still expected in the
    // results, so the search cannot depend on a matching usuario row.
    QVERIFY(m_db->exec(QStringLiteral(
        "insert into voucher (idVoucher, idCliente, data, uso, valor, usuario) values"
        " (21, 1, '01/03/24 10:00', '', 20.00, 7), (22, 2, '01/03/24 10:00', 'x', 5.00, 7),"
        " (23, 3, '01/03/24 10:00', '', 3.00, 7), (24, 4, '01/03/24 10:00', '', 1.00, 0)")));
    QSqlQueryModel model;
    QVERIFY(QueryUtility::LerVoucherbyNome(nullptr, texto, &model));
    QList<int> lidos;
    for (int i = 0; i < model.rowCount(); ++i)
        lidos << model.record(i).value(0).toInt();
    // Result order is not part of this check, so the ids are sorted before comparing.
    std::sort(lidos.begin(), lidos.end());
    QCOMPARE(lidos, vouchers);
    // Holds for the search without matches too: the query still yields its seven columns with no
    // rows.
    QCOMPARE(model.columnCount(), 7);
    if (texto == QLatin1String("2222"))
        QCOMPARE(model.record(0).value(5).toString(), QStringLiteral("x"));
}

void TstVouchers::voucherPorNomeLimite()
{
    QStringList valores;
    for (int i = 0; i < 25; ++i)
        valores << QStringLiteral("(2, '01/03/24 10:00', '', 1.00, 7)");
    // idVoucher is left out, so the database numbers the 25 vouchers itself.
    QVERIFY(m_db->exec(QStringLiteral("insert into voucher (idCliente, data, uso, valor, usuario)"
                                      " values ") + valores.join(QLatin1Char(','))));
    QSqlQueryModel model;
    QVERIFY(QueryUtility::LerVoucherbyNome(nullptr, QStringLiteral("bruno"), &model));
    // All 25 vouchers match, but the search returns at most 20.
    QCOMPARE(model.rowCount(), 20);
    // The last column shows the user's nome, not the username 'op'.
    QCOMPARE(model.record(0).value(6).toString(), QStringLiteral("Operador"));
}

// Supplies main() and runs the class. The moc output is included below because a Q_OBJECT class
// defined in a .cpp file needs its generated code in the same translation unit.
QTEST_MAIN(TstVouchers)
#include "tst_vouchers.moc"
