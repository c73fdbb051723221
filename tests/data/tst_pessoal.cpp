/*
 * Checks the QueryUtility queries about staff money against a test database: cash withdrawals,
 * salary advances and payments to couriers. initTestCase loads one set of rows for the whole run,
 * placed a few seconds around m_inicio, so a row from before the start or from another user would
 * show up as a wrong sum or row count. The withdrawal and courier tests read those shared rows,
 * while the advance tests empty and refill vale themselves. Nothing reloads the shared rows
 * between tests, so a test that adds to them has to remove what it added.
 */
#include "core/relogio.h"
#include "data/queryutility_pessoal.h"
#include "support/testdatabase.h"

#include <QSqlQueryModel>
#include <QTest>

class TstPessoal : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void somaRetiradasPorMascara_data();
    void somaRetiradasPorMascara();
    void listaRetiradasPorTipo();
    void retiradaGravaHoraDoRelogio();

    void adiantamentosDoMes_data();
    void adiantamentosDoMes();
    void adiantamentosSemSalario();

    void pagamentosAEntregadores();

private:
    QScopedPointer<TestDatabase> m_db;
    // Local time. The queries take it as an int, which holds seconds since 1970 only up to January
    // 2038.
    const qint64 m_inicio = QDateTime(QDate(2024, 6, 3), QTime(9, 0)).toSecsSinceEpoch();
};

void TstPessoal::initTestCase()
{
    m_db.reset(new TestDatabase);
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
    const QString t = QString::number(m_inicio);
    // Times are offsets from m_inicio: the 100.00 withdrawal and the payment of 99 fall before it
    // and must stay out of every total counted from there.
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("insert into usuario (id_usuario, username, nome, tipo) values"
                       " (5, 'ana', 'Ana Caixa', 4), (6, 'bia', 'Bia Caixa', 4),"
                       " (7, 'caio', 'Caio Entregador', 16), (8, 'davi', 'Davi Garcom', 32)"),
        // Kinds: 1 from the withdrawal screen, 2 counted by the cash screen, 4 neither.
        QStringLiteral("insert into retirada (id_user, valor, data, modo, descricao) values"
                       " (5, 10.00, %1, 1, 'troco'),"
                       " (5, 5.50, %1 + 10, 2, 'tipo dois'),"
                       " (5, 3.00, %1 + 20, 4, 'tipo quatro'),"
                       " (5, 100.00, %1 - 1, 1, 'ontem'),"
                       " (6, 7.00, %1 + 30, 1, 'outra')")
            .arg(t),
        QStringLiteral("insert into salario (id_user, salario) values (7, 1500.00)"),
        QStringLiteral("insert into pagtoentregador (id_pagtoentregador, id_entregador, id_caixa,"
                       " user_caixa, horario, valor) values"
                       " (1, 7, 5, 'ana', %1 + 5, 30), (2, 8, 5, 'ana', %1 + 6, 12.5),"
                       " (3, 7, 5, 'ana', %1 - 5, 99), (4, 7, 6, 'bia', %1 + 7, 8),"
                       " (5, 77, 5, 'ana', %1 + 8, 4)")   // courier no longer registered
            .arg(t),
    }));
}

void TstPessoal::cleanupTestCase()
{
    Relogio::liberar();
}

// Kinds are bits and the mask selects them. For user 5, mask 3 takes kinds 1 and 2, 10.00 + 5.50 =
// 15.5, and mask 7 adds kind 4 for 18.5. No match gives 0.0.
void TstPessoal::somaRetiradasPorMascara_data()
{
    QTest::addColumn<int>("usuario");
    QTest::addColumn<int>("mascara");
    QTest::addColumn<double>("soma");
    QTest::newRow("tela de retirada") << 5 << 1 << 10.0;
    QTest::newRow("tela do caixa") << 5 << 3 << 15.5;
    QTest::newRow("so tipo dois") << 5 << 2 << 5.5;
    QTest::newRow("todos") << 5 << 7 << 18.5;
    QTest::newRow("outro caixa") << 6 << 3 << 7.0;
    QTest::newRow("sem retiradas") << 7 << 3 << 0.0;
    QTest::newRow("mascara vazia") << 5 << 0 << 0.0;
}

void TstPessoal::somaRetiradasPorMascara()
{
    QFETCH(int, usuario);
    QFETCH(int, mascara);
    QFETCH(double, soma);
    QCOMPARE(QueryUtility::LerSomaRetiradasUsuario(usuario, int(m_inicio), mascara), soma);
}

void TstPessoal::listaRetiradasPorTipo()
{
    QSqlQueryModel model;
    QVERIFY(QueryUtility::LerRetirada(5, int(m_inicio), &model, 1));
    QCOMPARE(model.rowCount(), 1);
    // The name comes from usuario, since retirada holds only the user's id.
    QCOMPARE(model.index(0, 2).data().toString(), QStringLiteral("Ana Caixa"));
    QCOMPARE(model.index(0, 3).data().toString(), QStringLiteral("troco"));
    // All users together: 10.00 + 5.50 from user 5 and 7.00 from user 6.
    QCOMPARE(QueryUtility::LerSomaRetiradas(int(m_inicio), 3), 22.5);

    // The end is inclusive: the row at +10 seconds is listed with the one at the start, while
    // those at -1, +20 and +30 are not.
    QVERIFY(QueryUtility::RelatorioRetirada(nullptr, int(m_inicio), int(m_inicio + 10), &model));
    QCOMPARE(model.rowCount(), 2);
}

// The stored time has to come from Relogio, so the clock is fixed and the column compared with it
// to the second. It stays fixed for the tests that follow, until cleanupTestCase.
void TstPessoal::retiradaGravaHoraDoRelogio()
{
    const QDateTime agora(QDate(2024, 6, 3), QTime(22, 15, 7));
    Relogio::fixar(agora);
    QVERIFY(QueryUtility::inserirRetirada(6, QStringLiteral("sangria"), 42.25, 1));
    // Takes the highest id as the new row, which holds while ids grow and nothing else inserts.
    const int id = m_db->valor(QStringLiteral("select max(id_retirada) from retirada")).toInt();
    QCOMPARE(m_db->valor(QStringLiteral("select data from retirada where id_retirada=%1").arg(id))
                 .toLongLong(),
             agora.toSecsSinceEpoch());
    QCOMPARE(m_db->valor(QStringLiteral("select valor from retirada where id_retirada=%1").arg(id))
                 .toDouble(),
             42.25);
    QVERIFY(QueryUtility::DeleteRetirada(id));
    QCOMPARE(m_db->contar(QStringLiteral("retirada"), QStringLiteral("id_retirada=%1").arg(id)), 0);
}

void TstPessoal::adiantamentosDoMes_data()
{
    // Start of the period and the first instant of the next one, in local time.
    QTest::addColumn<QDateTime>("inicio");
    QTest::addColumn<QDateTime>("fim");
    // The period lasts one calendar month, cut to the last day of a shorter one: 31 January at
    // 10:00 leads to 29 February in 2024 and to the 28th in 2023.
    QTest::newRow("fim de janeiro, ano bissexto")
        << QDateTime(QDate(2024, 1, 31), QTime(10, 0)) << QDateTime(QDate(2024, 2, 29), QTime(10, 0));
    QTest::newRow("fim de janeiro")
        << QDateTime(QDate(2023, 1, 31), QTime(10, 0)) << QDateTime(QDate(2023, 2, 28), QTime(10, 0));
    QTest::newRow("primeiro dia, virada de ano")
        << QDateTime(QDate(2023, 12, 1), QTime(0, 0)) << QDateTime(QDate(2024, 1, 1), QTime(0, 0));
}

void TstPessoal::adiantamentosDoMes()
{
    QFETCH(QDateTime, inicio);
    QFETCH(QDateTime, fim);
    const qint64 a = inicio.toSecsSinceEpoch();
    const qint64 b = fim.toSecsSinceEpoch();
    // Rows sit on both edges: 1 at a, 2 at b - 1, 3 at b, 4 at a - 1, and 5 at a but for user 8.
    // The delete comes first because the same ids are inserted again for each data row.
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("delete from vale"),
        QStringLiteral("insert into vale (id_vale, id_usuario, id_caixa, data, valor, modo) values"
                       " (1, 7, 5, %1, 10, 0), (2, 7, 5, %2, 20, 1), (3, 7, 5, %3, 40, 0),"
                       " (4, 7, 5, %4, 80, 0), (5, 8, 5, %1, 160, 0)")
            .arg(a).arg(b - 1).arg(b).arg(a - 1),
    }));
    QSqlQueryModel model;
    QVERIFY(QueryUtility::LerAdiantamentoUsuarios(7, int(a), &model));
    // At the start it counts; at the end it belongs to the next month.
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.index(0, 0).data().toInt(), 1);
    QCOMPARE(model.index(1, 0).data().toInt(), 2);
    QCOMPARE(model.index(0, 5).data().toDouble(), 1500.0);
}

void TstPessoal::adiantamentosSemSalario()
{
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("delete from vale"),
        QStringLiteral("insert into vale (id_usuario, id_caixa, data, valor, modo) values (8, 5, %1, 25, 0)")
            .arg(m_inicio)}));
    QSqlQueryModel model;
    QVERIFY(QueryUtility::LerAdiantamentoUsuarios(8, int(m_inicio), &model));
    QCOMPARE(model.rowCount(), 1);
    // User 8 has no row in salario. The advance must still be listed, with a null salary; an inner
    // join would drop it.
    QVERIFY(model.index(0, 5).data().isNull());

    // Read the id before the next call, which refills the same model.
    const int idVale = model.index(0, 0).data().toInt();
    QVERIFY(QueryUtility::LerValeUsuario(idVale, &model));
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(model.index(0, 1).data().toInt(), 8);
    QCOMPARE(model.index(0, 4).data().toDouble(), 25.0);
}

void TstPessoal::pagamentosAEntregadores()
{
    // Cashier 5 paid 30 + 12.5 + 4 = 46.5. The 4 counts although courier 77 is not in usuario; the
    // 8 belongs to cashier 6.
    QCOMPARE(QueryUtility::LerSomaPagtoEntregador(5, int(m_inicio)), 46.5);
    QCOMPARE(QueryUtility::LerSomaPagtoEntregador(9, int(m_inicio)), 0.0);

    QSqlQueryModel model;
    QVERIFY(QueryUtility::LerPagtoEntregador(2, &model));
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(model.index(0, 1).data().toString(), QStringLiteral("davi"));
    QCOMPARE(model.index(0, 6).data().toDouble(), 12.5);
    // The receipt of a payment whose user is gone finds nothing.
    QVERIFY(QueryUtility::LerPagtoEntregador(5, &model));
    // The call still returned true, so a caller has to look at the row count to know whether a
    // receipt was found.
    QCOMPARE(model.rowCount(), 0);
}

// The .moc include that follows is needed because the Q_OBJECT class is defined in a source file,
// not in a header.
QTEST_MAIN(TstPessoal)
#include "tst_pessoal.moc"
