// An order's credits over a sequence of prints, closings, spends and undone
// orders: each customer's unspent credit is what paid orders that stand
// earned minus what came off bills that stand, whatever the order.

#include "core/relogio.h"
#include "data/cancelamentopedido.h"
#include "data/queryutility_vouchers.h"
#include "support/gravacaoconcorrente.h"
#include "support/testdatabase.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

namespace {
const QString kLigado = QStringLiteral("1");
const QString kDias = QStringLiteral("30");
// The order that earns (a table's bill, customers 1 and 2) and two that spend.
const int kMesa = 50;
const qint64 kVendaAntiga = 1781000000;   // when order 902 was saved (its table closed)
}

class TstCreditoCashback : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void sequencia_data();
    void sequencia();
    void desligadoNaoMudaCredito();
    void ganhadorMudaNoMeio_data();
    void ganhadorMudaNoMeio();
    void gastoSemRegistro_data();
    void gastoSemRegistro();

private:
    double soma(int cliente, bool usado)
    {
        return m_db->valor(QStringLiteral("select coalesce(sum(valor), 0) from cashback where"
                                          " idCliente=%1 and dataUso%2")
                               .arg(cliente)
                               .arg(usado ? QStringLiteral("<>0") : QStringLiteral("=0")))
            .toDouble();
    }

    QScopedPointer<TestDatabase> m_db;
};

void TstCreditoCashback::initTestCase()
{
    m_db.reset(new TestDatabase);
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
    Relogio::fixar(QDateTime(QDate(2026, 6, 12), QTime(20, 0)));
}

void TstCreditoCashback::cleanupTestCase()
{
    Relogio::liberar();
}

void TstCreditoCashback::init()
{
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("delete from cashback"), QStringLiteral("delete from pedido"),
        QStringLiteral("delete from cliente"),
        QStringLiteral("insert into cliente (id_cliente, nome) values (1, 'Ana'), (2, 'Beto')"),
        QStringLiteral("insert into pedido (id_pedido, total, status, id_mesa) values"
                       " (50, 100, 1, 5), (51, 60, 1, 6), (900, 10, 16, 0), (901, 10, 16, 0)")}));
}

void TstCreditoCashback::sequencia_data()
{
    // Steps: "ganho V" the table's bill printed with a credit of V for
    // customers 1 and 2; "fecha P V" table order P closed (paid) with a credit
    // of V; "gasto C V P" customer C spends V at order P ("!" first: refused,
    // the credit read is not there to spend); "desfaz P" order P deleted;
    // "cancela P" order P cancelled (its status, then undone); "junta" table
    // 50's lines moved into table 51 (order 50 left with no lines, unpaid).
    QTest::addColumn<QStringList>("passos");
    QTest::addColumn<double>("livre1");
    QTest::addColumn<double>("usado1");
    QTest::addColumn<double>("livre2");
    QTest::addColumn<double>("jaUsado");        // told by the last undo
    QTest::addColumn<double>("naoDevolvido");   // told by the last undo
    QTest::addColumn<double>("gastavel1");      // what customer 1 can spend
    QTest::newRow("fechada de novo, igual")
        << QStringList{"fecha 50 10", "gasto 1 3 900", "ganho 10"} << 2.0 << 3.0 << 5.0 << 0.0
        << 0.0 << 2.0;
    QTest::newRow("fechada de novo, maior")
        << QStringList{"fecha 50 10", "gasto 1 3 900", "ganho 14"} << 4.0 << 3.0 << 7.0 << 0.0
        << 0.0 << 4.0;
    QTest::newRow("fechada de novo, menor que o gasto")
        << QStringList{"fecha 50 10", "gasto 1 5 900", "ganho 4"} << 0.0 << 5.0 << 2.0 << 0.0
        << 0.0 << 0.0;
    QTest::newRow("gasto em duas vendas, fechada de novo")
        << QStringList{"fecha 50 10", "gasto 1 1 900", "gasto 1 2 901", "ganho 10"}
        << 2.0 << 3.0 << 5.0 << 0.0 << 0.0 << 2.0;
    QTest::newRow("venda que gastou desfeita")
        << QStringList{"fecha 50 10", "gasto 1 3 900", "desfaz 900", "ganho 10"}
        << 5.0 << 0.0 << 5.0 << 0.0 << 0.0 << 5.0;
    QTest::newRow("pedido que ganhou desfeito, parte gasta")
        << QStringList{"fecha 50 10", "gasto 1 3 900", "desfaz 50"} << 0.0 << 3.0 << 0.0 << 3.0
        << 0.0 << 0.0;
    QTest::newRow("desfeito duas vezes")
        << QStringList{"fecha 50 10", "desfaz 50", "desfaz 50"} << 0.0 << 0.0 << 0.0 << 0.0
        << 0.0 << 0.0;
    // The credit spent came from an order cancelled or deleted since: it is
    // not given back, and the cashier is told.
    QTest::newRow("gasto de um pedido cancelado depois")
        << QStringList{"fecha 50 10", "gasto 1 3 900", "cancela 50", "desfaz 900"}
        << 0.0 << 0.0 << 0.0 << 0.0 << 3.0 << 0.0;
    QTest::newRow("gasto de um pedido apagado depois")
        << QStringList{"fecha 50 10", "gasto 1 3 900", "desfaz 50", "apaga 50", "desfaz 900"}
        << 0.0 << 0.0 << 0.0 << 0.0 << 3.0 << 0.0;
    // A printed bill's credit is not the customer's until the bill is paid.
    QTest::newRow("impressa: nada a gastar")
        << QStringList{"ganho 15", "!gasto 1 3 900"} << 7.5 << 0.0 << 7.5 << 0.0 << 0.0 << 0.0;
    QTest::newRow("impressa, mudada e fechada")
        << QStringList{"ganho 15", "!gasto 1 6 900", "fecha 50 10"} << 5.0 << 0.0 << 5.0 << 0.0
        << 0.0 << 5.0;
    QTest::newRow("impressa e apagada")
        << QStringList{"ganho 15", "!gasto 1 6 900", "desfaz 50", "apaga 50", "desfaz 900"}
        << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0;
    QTest::newRow("impressa, juntada e fechada na outra mesa")
        << QStringList{"ganho 6.6", "junta", "fecha 51 6.6"} << 6.6 << 0.0 << 6.6 << 0.0 << 0.0
        << 3.3;
    QTest::newRow("fechada e cancelada")
        << QStringList{"fecha 50 10", "cancela 50"} << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0;
    // A customer added after the first spent her whole share: the order's
    // credits stay within its rate.
    QTest::newRow("cliente novo depois do gasto")
        << QStringList{"fecha1 50 10", "gasto 1 10 900", "ganho 10"} << 0.0 << 10.0 << 0.0
        << 0.0 << 0.0 << 0.0;
}

void TstCreditoCashback::sequencia()
{
    QFETCH(QStringList, passos);
    QFETCH(double, livre1);
    QFETCH(double, usado1);
    QFETCH(double, livre2);
    QFETCH(double, jaUsado);
    QFETCH(double, naoDevolvido);
    QFETCH(double, gastavel1);
    QSqlDatabase db = QSqlDatabase::database();
    QueryUtility::CashbackDesfeito avisado;
    for (QString passo : qAsConst(passos)) {
        const bool recusado = passo.startsWith(QLatin1Char('!'));
        passo.remove(QLatin1Char('!'));
        const QStringList p = passo.split(QLatin1Char(' '));
        QVERIFY(db.transaction());
        QSqlQuery sql;
        bool ok = false;
        if (p[0] == "ganho") {
            ok = QueryUtility::UpdateCashback(kMesa, p[1].toDouble(), kLigado, {1, 2});
        } else if (p[0] == "fecha" || p[0] == "fecha1") {
            const QList<int> clientes = p[0] == "fecha1" ? QList<int>{1} : QList<int>{1, 2};
            ok = sql.exec(QStringLiteral("update pedido set status=16 where id_pedido=%1")
                              .arg(p[1].toInt()))
                 && QueryUtility::UpdateCashback(p[1].toInt(), p[2].toDouble(), kLigado,
                                                 clientes);
        } else if (p[0] == "gasto") {
            const int cliente = p[1].toInt();
            const double lido = QueryUtility::LerValorCashback(kDias, {cliente}, kLigado);
            const QueryUtility::GastoCashback g = QueryUtility::GastarCashback(
                kDias, {cliente}, kLigado, recusado ? p[2].toDouble() : lido, p[2].toDouble(),
                nullptr, p[3].toInt());
            ok = g == (recusado ? QueryUtility::GastoCashback::Mudou
                                : QueryUtility::GastoCashback::Gasto);
            if (recusado) {
                QVERIFY2(ok, qPrintable(passo));
                QCOMPARE(lido, 0.0);
                db.rollback();
                continue;
            }
        } else if (p[0] == "cancela") {
            ok = sql.exec(QStringLiteral("update pedido set status=32 where id_pedido=%1")
                              .arg(p[1].toInt()))
                 && QueryUtility::DesfazerCashback(p[1].toInt(), &avisado);
        } else if (p[0] == "apaga") {
            ok = sql.exec(QStringLiteral("delete from pedido where id_pedido=%1").arg(p[1]));
        } else if (p[0] == "junta") {
            ok = sql.exec(QStringLiteral("update pedido set total=0 where id_pedido=50"));
        } else {
            ok = QueryUtility::DesfazerCashback(p[1].toInt(), &avisado);
        }
        QVERIFY2(ok, qPrintable(passo));
        QVERIFY(db.commit());
    }
    QCOMPARE(soma(1, false), livre1);
    QCOMPARE(soma(1, true), usado1);
    QCOMPARE(soma(2, false), livre2);
    QCOMPARE(avisado.jaUsado, jaUsado);
    QCOMPARE(avisado.naoDevolvido, naoDevolvido);
    QCOMPARE(QueryUtility::LerValorCashback(kDias, {1}, kLigado), gastavel1);
    QCOMPARE(QueryUtility::LerSaldoCashback(kDias, {1}, kLigado).value(1).valor, gastavel1);
    QCOMPARE(m_db->contar(QStringLiteral("cashback"), QStringLiteral("valor<=0")), 0);
}

// With cashback off a print writes no credit, and an order undone still
// undoes the credit it has.
void TstCreditoCashback::desligadoNaoMudaCredito()
{
    QVERIFY(QueryUtility::UpdateCashback(kMesa, 10, kLigado, {1}));
    QVERIFY(QueryUtility::UpdateCashback(kMesa, 20, QStringLiteral("0"), {1, 2}));
    QCOMPARE(soma(1, false), 10.0);
    QCOMPARE(soma(2, false), 0.0);
    QueryUtility::CashbackDesfeito avisado;
    avisado.jaUsado = -1;
    QVERIFY(QueryUtility::DesfazerCashback(kMesa, &avisado));
    QCOMPARE(avisado.jaUsado, 0.0);
    QCOMPARE(m_db->contar(QStringLiteral("cashback")), 0);
}

// Order 50 (paid) earned customer 1's 10.00; sale 900 spent 3.00 of it. While
// sale 900 is being cancelled, another station cancels or deletes order 50:
// the cancellation waits for it and gives nothing back.
void TstCreditoCashback::ganhadorMudaNoMeio_data()
{
    QTest::addColumn<QStringList>("outraEstacao");
    QTest::newRow("cancelado") << QStringList{
        "select status from pedido where id_pedido=50 for update",
        "update pedido set status=32, oldstatus=16 where id_pedido=50",
        "delete from cashback where idPedido=50 and dataUso=0"};
    QTest::newRow("apagado") << QStringList{
        "select status from pedido where id_pedido=50 for update",
        "delete from cashback where idPedido=50 and dataUso=0",
        "delete from pedido where id_pedido=50"};
}

void TstCreditoCashback::ganhadorMudaNoMeio()
{
    QFETCH(QStringList, outraEstacao);
    QSqlDatabase db = QSqlDatabase::database();
    QVERIFY(m_db->exec(QStringLiteral("update pedido set status=16 where id_pedido=50")));
    QVERIFY(QueryUtility::UpdateCashback(kMesa, 10, kLigado, {1}));
    QVERIFY(db.transaction());
    QCOMPARE(QueryUtility::GastarCashback(kDias, {1}, kLigado, 10, 3, nullptr, 900),
             QueryUtility::GastoCashback::Gasto);
    QVERIFY(db.commit());
    const qlonglong sessao = m_db->valor(QStringLiteral("select connection_id()")).toLongLong();

    GravacaoConcorrente outra(*m_db, outraEstacao);
    QVERIFY2(outra.iniciar(sessao), qPrintable(outra.erro()));
    CancelamentoPedido c;
    c.idPedido = 900;
    const ResultadoCancelamento r = cancelarPedido(c);
    QVERIFY2(outra.terminar(), qPrintable(outra.erro()));
    QCOMPARE(r.estado, ResultadoCancelamento::Cancelado);
    QCOMPARE(r.avisoCashback,
             QStringLiteral("R$ 3.00 do cashback usado neste pedido não voltou para o cliente: "
                            "foi ganho com um pedido cancelado ou apagado."));
    QCOMPARE(soma(1, false), 0.0);
    QCOMPARE(QueryUtility::LerValorCashback(kDias, {1}, kLigado), 0.0);
}

// Credit spent on an order before the spending order was recorded (no
// order named on the row) cannot be given back when that order is
// cancelled: the cashier is told the amount.
void TstCreditoCashback::gastoSemRegistro_data()
{
    QTest::addColumn<qint64>("horario");     // the order's time
    QTest::addColumn<qint64>("fechamento");  // its table closed (0: no table)
    QTest::addColumn<QString>("aviso");
    const QString doze = QStringLiteral(
        "R$ 12.00 de cashback foi usado neste pedido antes de o sistema registrar em que "
        "pedido o cashback é usado: esse valor não voltou para o cliente.");
    QTest::newRow("venda no balcão") << kVendaAntiga << qint64(0) << doze;
    QTest::newRow("mesa fechada") << kVendaAntiga - 7200 << kVendaAntiga << doze;
    QTest::newRow("outro momento") << kVendaAntiga - 7200 << qint64(0) << QString();
}

void TstCreditoCashback::gastoSemRegistro()
{
    QFETCH(qint64, horario);
    QFETCH(qint64, fechamento);
    QFETCH(QString, aviso);
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("delete from mesa"),
        QStringLiteral("insert into mesa (id_mesa, num_mesa, abertura_mesa, fechamento_mesa)"
                       " values (8, 8, %1, %2)").arg(horario).arg(fechamento),
        QStringLiteral("insert into pedido (id_pedido, total, status, horario, id_mesa)"
                       " values (902, 20, 16, %1, %2)").arg(horario).arg(fechamento ? 8 : 0),
        // 15.00 earned by order 901; 12.00 of it spent on 902, its row naming no order.
        QStringLiteral("insert into cashback (idCliente, idPedido, valor, dataCriacao, dataUso,"
                       " idPedidoUso) values (1, 901, 3, %1, 0, 0), (1, 901, 12, %1, %2, 0)")
            .arg(kVendaAntiga - 86400).arg(kVendaAntiga + 1)}));
    CancelamentoPedido c;
    c.idPedido = 902;
    const ResultadoCancelamento r = cancelarPedido(c);
    QCOMPARE(r.estado, ResultadoCancelamento::Cancelado);
    QCOMPARE(r.avisoCashback, aviso);
    QCOMPARE(soma(1, false), 3.0);
    QCOMPARE(soma(1, true), 12.0);
}

QTEST_MAIN(TstCreditoCashback)
#include "tst_creditocashback.moc"
