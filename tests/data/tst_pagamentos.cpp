/*
 * Checks how payments and instalments are written, summed, listed and reported, against a live
 * database. init() rebuilds one fixture before each run, with eight instalments placed around a
 * clock frozen at 15/03/2026 14:00, and many expected sums and id lists are worked out from it, so
 * changing one of its rows shifts results in several tests. GravaFormaPagto and GravaParcelamento
 * take parallel lists, one entry per row. Some tests make a row invalid or rename a table to see
 * what remains stored and how the failure is reported.
 */
#include "core/globais.h"
#include "core/relogio.h"
#include "data/queryutility_pagamentos.h"
#include "support/colunamodelo.h"
#include "support/testdatabase.h"

#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTest>

#include <cmath>

namespace {

// "Now" for every test: 15/03/2026 14:00 local time.
const QDateTime agora(QDate(2026, 3, 15), QTime(14, 0));

// Day comes before month, the year is 2026 and noon is the default hour. The result is epoch
// seconds in local time like agora, so the two can be compared; em(16, 3, 0) - 1 is the last
// second of 15/03.
qint64 em(int dia, int mes, int hora = 12)
{
    return QDateTime(QDate(2026, mes, dia), QTime(hora, 0)).toSecsSinceEpoch();
}

} // namespace

class TstPagamentos : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void gravaFormaPagto_data();
    void gravaFormaPagto();
    void gravaFormaPagtoDentroDaTransacao();
    void gravaParcelamento();
    void gravaParcelamentoFalha();
    void pagarParcela();

    void somasParcelas_data();
    void somasParcelas();
    void somasComFalha();
    void clientesEmAtraso_data();
    void clientesEmAtraso();

    void listasDeParcelas_data();
    void listasDeParcelas();
    void parcelasDoPedidoSemEndereco();
    void parcelasPagasNoPeriodo();

    void leituraDePagamentos();
    void faturamento();

private:
    QScopedPointer<TestDatabase> m_db;
};

void TstPagamentos::initTestCase()
{
    m_db.reset(new TestDatabase);
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
    // The failing-row cases rely on the server refusing bad values.
    QVERIFY(m_db->exec(QStringLiteral("set session sql_mode='STRICT_TRANS_TABLES'")));
    gHostName = QStringLiteral("CAIXA1");
    gPastaLog.clear();
}

void TstPagamentos::cleanupTestCase()
{
    Relogio::liberar();
    gAuditoria = false;
}

void TstPagamentos::init()
{
    // Both are set again for each test because pagarParcela advances the clock and
    // gravaParcelamentoFalha switches auditing off.
    Relogio::fixar(agora);
    gAuditoria = true;
    // parcelamento is emptied before cliente and filled after it, because the database refuses an
    // instalment of an unknown customer, as gravaParcelamentoFalha relies on. Open amounts come to
    // 300 for Ana (2, 3, 4), 140 for Bruno (5, 6) and 40 for Carla (7); paid are 50 (1) and 40
    // (8). Davi has no instalments, for the empty cases.
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("delete from parcelamento"),
        QStringLiteral("delete from formapagto"),
        QStringLiteral("delete from judicial"),
        QStringLiteral("delete from pedido"),
        QStringLiteral("delete from endereco"),
        QStringLiteral("delete from cliente"),
        QStringLiteral("delete from modo_pag"),
        QStringLiteral("delete from bandeira_cartaocredito"),
        QStringLiteral("delete from usuario"),
        QStringLiteral("delete from auditoria"),
        QStringLiteral("insert into cliente (id_cliente, nome, fone, celular) values"
                       " (1,'Ana Lima','1111','9111'),(2,'Bruno Reis','2222','9222'),"
                       " (3,'Carla Dias','3333','9333'),(4,'Davi Sem Parcelas','4444','9444')"),
        QStringLiteral("insert into endereco (id_endereco, id_cliente, rua) values (1,1,'Rua A')"),
        // Order 12 is a counter sale: no address.
        QStringLiteral("insert into pedido (id_pedido, id_cliente, id_endereco, total, horario,"
                       " status, pagamento) values (10,1,1,300,%1,16,128),(11,2,0,140,%2,16,128),"
                       " (12,3,0,80,%3,16,128),(123,4,0,20,%3,16,1)")
            .arg(em(15, 1)).arg(em(10, 1)).arg(em(1, 2)),
        QStringLiteral("insert into modo_pag (modo_pagamento, mask) values"
                       " ('DINHEIRO',1),('CARTÃO',2),('CARNE',128)"),
        QStringLiteral("insert into bandeira_cartaocredito (id_bandeira, nomebandeira, taxa)"
                       " values (1,'VISA',2),(2,'MASTER',4)"),
        QStringLiteral("insert into usuario (id_usuario, username, nome) values (7,'caixa','Paula')"),
        QStringLiteral("insert into judicial (idCliente, data) values (2, %1)").arg(em(1, 3)),
        // Ana: one overdue, one due today at 10:00, one due next month, one paid.
        // Bruno (judicial): one overdue, one future. Carla: one overdue, one paid.
        QStringLiteral("insert into parcelamento (id_parcela, id_cliente, id_pedido, numparcela,"
                       " parcela, data, pago, modopagto, id_caixa) values"
                       " (1,1,10,1,50,%1,1,1,7),(2,1,10,2,100,%2,0,0,0),(3,1,10,3,100,%3,0,0,0),"
                       " (4,1,10,4,100,%4,0,0,0),(5,2,11,1,70,%5,0,0,0),(6,2,11,2,70,%6,0,0,0),"
                       " (7,3,12,1,40,%7,0,0,0),(8,3,12,2,40,%8,1,2,7)")
            .arg(em(15, 1)).arg(em(15, 2)).arg(em(15, 3, 10)).arg(em(15, 4))
            .arg(em(10, 1)).arg(em(10, 5)).arg(em(1, 3)).arg(em(14, 3, 9)),
    }));
}

// ---- Writers ----

void TstPagamentos::gravaFormaPagto_data()
{
    QTest::addColumn<QVariantList>("valores");
    QTest::addColumn<QVariantList>("modos");
    QTest::addColumn<bool>("resultado");
    QTest::addColumn<int>("linhas");
    QTest::addColumn<bool>("auditado");

    // Empty lists are a success that writes nothing.
    QTest::newRow("vazio") << QVariantList() << QVariantList() << true << 0 << false;
    QTest::newRow("tres") << QVariantList{10.5, 20.0, 30.25} << QVariantList{1, 2, 2}
                          << true << 3 << false;
    // The first row is stored, "abc" is refused and the valid 30.25 after it is not stored either,
    // so one row remains; undoing it is left to the caller's transaction.
    QTest::newRow("segunda falha") << QVariantList{10.5, QStringLiteral("abc"), 30.25}
                                   << QVariantList{1, 2, 2} << false << 1 << true;
    // A list shorter than the amounts would leave a row without its mode.
    QTest::newRow("lista curta") << QVariantList{10.5, 20.0} << QVariantList{1}
                                 << false << 0 << true;
}

void TstPagamentos::gravaFormaPagto()
{
    QFETCH(QVariantList, valores);
    QFETCH(QVariantList, modos);
    QFETCH(bool, resultado);
    QFETCH(int, linhas);
    QFETCH(bool, auditado);

    // The other lists are built as long as valores, so only modos can be short and cause the
    // refusal in the last case.
    QVariantList trocos, bandeiras, caixas, datas;
    for (int i = 0; i < valores.size(); ++i) {
        trocos << 50.0;
        bandeiras << (i == 0 ? 0 : 1);
        caixas << 7;
        datas << em(15, 3, 13) + i;
    }
    QCOMPARE(QueryUtility::GravaFormaPagto(nullptr, 12, 99, valores, trocos, modos, bandeiras,
                                           caixas, datas),
             resultado);
    QCOMPARE(m_db->contar(QStringLiteral("formapagto")), linhas);
    QCOMPARE(m_db->contar(QStringLiteral("formapagto"), QStringLiteral("id_pedido=12")), linhas);
    if (linhas > 0) {
        // Joining the columns into one string checks the whole first row at once. The text follows
        // the column types, which is why 10.5 is expected as 10.50.
        QCOMPARE(m_db->valor(QStringLiteral("select concat(valor,'|',troco,'|',modopagto,'|',"
                                            "id_bandeira,'|',id_caixa,'|',data) from formapagto"
                                            " order by id_formapagto limit 1"))
                     .toString(),
                 QStringLiteral("10.50|50.00|1|0|7|%1").arg(em(15, 3, 13)));
    }
    QCOMPARE(m_db->contar(QStringLiteral("auditoria"),
                          QStringLiteral("descricao like 'GravaFormaPagto %'")),
             auditado ? 1 : 0);
    if (resultado)
        QCOMPARE(m_db->contar(QStringLiteral("auditoria")), 0);
}

void TstPagamentos::gravaFormaPagtoDentroDaTransacao()
{
    // The caller rolls back after a failure: nothing of the sale stays, audit row included.
    QVERIFY(QSqlDatabase::database().transaction());
    QVERIFY(!QueryUtility::GravaFormaPagto(nullptr, 12, 2, {10.0, QStringLiteral("x")}, {0, 0},
                                           {1, 1}, {0, 0}, {7, 7}, {1, 2}));
    // The 10.0 is still there inside the open transaction, so the function did not undo its own
    // work; had it committed, the count after the rollback would stay 1.
    QCOMPARE(m_db->contar(QStringLiteral("formapagto")), 1);
    QVERIFY(QSqlDatabase::database().rollback());
    QCOMPARE(m_db->contar(QStringLiteral("formapagto")), 0);
}

void TstPagamentos::gravaParcelamento()
{
    const qint64 vencimento = em(15, 4);
    // Position i of the lists makes one instalment. The second one holds 15.5, due 15/04, unpaid
    // and with mode 0.
    QVERIFY(QueryUtility::GravaParcelamento({123, 123, 123}, {4, 4, 4}, {20.0, 15.5, 15.5},
                                            {em(15, 3), vencimento, em(15, 5)}, {1, 0, 0},
                                            {1, 2, 3}, {1, 0, 0}));
    QCOMPARE(m_db->contar(QStringLiteral("parcelamento"),
                          QStringLiteral("id_pedido=123 and id_cliente=4")), 3);
    QCOMPARE(m_db->valor(QStringLiteral("select concat(parcela,'|',data,'|',pago,'|',modopagto)"
                                        " from parcelamento where id_pedido=123 and numparcela=2"))
                 .toString(),
             QStringLiteral("15.5|%1|0|0").arg(vencimento));
    // The paid 20.0 does not count: 15.5 + 15.5 = 31.0.
    QCOMPARE(QueryUtility::LerDebitoCliente(4), 31.0);

    QVERIFY(QueryUtility::GravaParcelamento({}, {}, {}, {}, {}, {}, {}));
}

void TstPagamentos::gravaParcelamentoFalha()
{
    // The second instalment names a customer that does not exist.
    QVERIFY(!QueryUtility::GravaParcelamento({123, 123, 123}, {4, 999, 4}, {10.0, 10.0, 10.0},
                                             {1, 2, 3}, {0, 0, 0}, {1, 2, 3}, {0, 0, 0}));
    // Only the instalment before the refused one is stored; the third, valid in itself, is not. As
    // with GravaFormaPagto, removing the first is up to the caller.
    QCOMPARE(m_db->contar(QStringLiteral("parcelamento"), QStringLiteral("id_pedido=123")), 1);
    QCOMPARE(m_db->contar(QStringLiteral("auditoria"),
                          QStringLiteral("descricao like 'GravaParcelamento: %'"
                                         " and hostname='CAIXA1'")),
             1);

    // With auditing off the failure leaves no row.
    gAuditoria = false;
    QVERIFY(!QueryUtility::GravaParcelamento({123}, {999}, {1.0}, {1}, {0}, {1}, {0}));
    QCOMPARE(m_db->contar(QStringLiteral("auditoria")), 1);
}

void TstPagamentos::pagarParcela()
{
    // Paying instalment 2 replaces its amount (100 by 95.5) and writes the payment time over the
    // due date in data, so for a paid instalment that column no longer says when it was due.
    QVERIFY(QueryUtility::UpdateParcela(2, 1, 95.5, 2, 7));
    QCOMPARE(m_db->valor(QStringLiteral("select concat(pago,'|',parcela,'|',data,'|',modopagto,"
                                        "'|',id_caixa) from parcelamento where id_parcela=2"))
                 .toString(),
             QStringLiteral("1|95.5|%1|2|7").arg(agora.toSecsSinceEpoch()));
    // Ana's open 300 less the full 100 of instalment 2, which leaves 3 and 4; the 95.5 actually
    // paid plays no part.
    QCOMPARE(QueryUtility::LerDebitoCliente(1), 200.0);

    QSqlQueryModel recibo;
    QVERIFY(QueryUtility::LerPagtoParcela(2, &recibo));
    QCOMPARE(recibo.rowCount(), 1);
    QCOMPARE(recibo.index(0, 0).data().toDouble(), 95.5);
    QCOMPARE(recibo.index(0, 1).data().toDouble(), 300.0);
    QCOMPARE(recibo.index(0, 2).data().toString(), QStringLiteral("CARTÃO"));

    Relogio::avancar(60);
    QVERIFY(QueryUtility::UpdateParcelaPaga(3, 100.0));
    QCOMPARE(m_db->valor(QStringLiteral("select concat(pago,'|',data) from parcelamento"
                                        " where id_parcela=3")).toString(),
             QStringLiteral("1|%1").arg(agora.toSecsSinceEpoch() + 60));

    QVERIFY(m_db->exec(QStringLiteral("insert into formapagto (id_pedido, valor, modopagto)"
                                      " values (11,70,1),(11,70,2),(12,5,1)")));
    // The order id is the filter: both payments of order 11 get id_caixa 7 and the one of order 12
    // keeps its own value, so the count is 2.
    QVERIFY(QueryUtility::UpdateFormaPagtoCaixa(11, 7));
    QCOMPARE(m_db->contar(QStringLiteral("formapagto"), QStringLiteral("id_caixa=7")), 2);
}

// ---- Sums and overdue figures ----

void TstPagamentos::somasParcelas_data()
{
    QTest::addColumn<QString>("funcao");
    QTest::addColumn<int>("cliente");
    QTest::addColumn<double>("esperado");

    // Due before today 00:00 and open; Ana's instalment due today at 10:00 is not yet overdue.
    QTest::newRow("atraso geral sem judicial") << "atraso" << 0 << 140.0;
    // The sum over everybody leaves out customers found in judicial: 100 (Ana) + 40 (Carla) = 140,
    // without Bruno's 70. Asked for by customer id, Bruno is counted, so his overdue sum is 70.
    QTest::newRow("atraso de cliente judicial") << "atrasoCliente" << 2 << 70.0;
    QTest::newRow("atraso de cliente") << "atrasoCliente" << 1 << 100.0;
    QTest::newRow("atraso sem parcelas") << "atrasoCliente" << 4 << 0.0;
    QTest::newRow("abertas sem judicial") << "abertas" << 0 << 340.0;
    QTest::newRow("debito de cliente judicial") << "debito" << 2 << 140.0;
    QTest::newRow("debito sem parcelas") << "debito" << 4 << 0.0;
    QTest::newRow("soma abertas") << "soma0" << 1 << 300.0;
    QTest::newRow("soma pagas") << "soma1" << 3 << 40.0;
    QTest::newRow("soma de cliente judicial") << "soma0" << 2 << 140.0;
    QTest::newRow("soma sem parcelas") << "soma0" << 4 << 0.0;
}

void TstPagamentos::somasParcelas()
{
    QFETCH(QString, funcao);
    QFETCH(int, cliente);
    QFETCH(double, esperado);

    // An unknown funcao runs no query and leaves -1, which is no expected value, so a misspelt
    // name in the data fails instead of passing.
    double valor = -1;
    if (funcao == QLatin1String("atraso"))
        valor = QueryUtility::LerSomaParcelasAtraso();
    else if (funcao == QLatin1String("atrasoCliente"))
        valor = QueryUtility::LerSomaParcelasAtrasoCliente(cliente);
    else if (funcao == QLatin1String("abertas"))
        valor = QueryUtility::LerSomaParcelasAbertas();
    else if (funcao == QLatin1String("debito"))
        valor = QueryUtility::LerDebitoCliente(cliente);
    else if (funcao == QLatin1String("soma0"))
        valor = QueryUtility::LerSomaParcelasCliente(cliente, 0);
    else if (funcao == QLatin1String("soma1"))
        valor = QueryUtility::LerSomaParcelasCliente(cliente, 1);
    QCOMPARE(valor, esperado);
}

void TstPagamentos::somasComFalha()
{
    // Overdue sums answer NaN on failure so callers can tell it from "nothing overdue".
    QVERIFY(m_db->exec(QStringLiteral("rename table judicial to judicial_fora")));
    // The sums over everybody read judicial, so hiding it is enough to make them fail. The answers
    // are kept until the table is back, because a failing QVERIFY returns at once and would leave
    // it renamed.
    const double atraso = QueryUtility::LerSomaParcelasAtraso();
    const double abertas = QueryUtility::LerSomaParcelasAbertas();
    QVERIFY(m_db->exec(QStringLiteral("rename table judicial_fora to judicial")));
    QVERIFY(std::isnan(atraso));
    // Unlike the overdue sums, the open sum and LerDebitoCliente answer 0.0 on failure, which
    // looks the same as no debt.
    QCOMPARE(abertas, 0.0);

    QVERIFY(m_db->exec(QStringLiteral("rename table parcelamento to parcelamento_fora")));
    const double atrasoCliente = QueryUtility::LerSomaParcelasAtrasoCliente(1);
    const double debito = QueryUtility::LerDebitoCliente(1);
    QVERIFY(m_db->exec(QStringLiteral("rename table parcelamento_fora to parcelamento")));
    QVERIFY(std::isnan(atrasoCliente));
    QCOMPARE(debito, 0.0);
}

void TstPagamentos::clientesEmAtraso_data()
{
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QList<int>>("clientes");
    QTest::addColumn<QList<int>>("totais");

    // Compared with now (14:00), Ana's instalment due at 10:00 today already counts.
    QTest::newRow("todos") << "" << QList<int>{1, 3} << QList<int>{200, 40};
    // The 200 above is Ana's instalments 2 and 3. LerSomaParcelasAtraso would count just 100 for
    // her, as it compares with midnight. Here part of a name is enough: Car finds Carla Dias.
    QTest::newRow("por nome") << "Car" << QList<int>{3} << QList<int>{40};
    QTest::newRow("judicial fora") << "Bruno" << QList<int>{} << QList<int>{};
    // Quotes must be matched as part of the name; pasted into the SQL, the second condition would
    // be true for other customers too and rows would come back.
    QTest::newRow("aspas") << "Ana' or '1'='1" << QList<int>{} << QList<int>{};
}

void TstPagamentos::clientesEmAtraso()
{
    QFETCH(QString, nome);
    QFETCH(QList<int>, clientes);
    QFETCH(QList<int>, totais);

    QSqlQueryModel model;
    QVERIFY(QueryUtility::listarClientesAtraso(&model, nome));
    QCOMPARE(colunaInt(model, 5), clientes);
    QCOMPARE(colunaInt(model, 1), totais);
}

// ---- Instalment lists ----

void TstPagamentos::listasDeParcelas_data()
{
    QTest::addColumn<QString>("funcao");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("pago");
    QTest::addColumn<QList<int>>("parcelas");

    // From today 00:00 on without a search; every date with one.
    QTest::newRow("carne sem busca") << "carne" << "" << 0 << QList<int>{3, 4, 6};
    // The search lifts the date limit, so instalment 2, due 15/02, joins 3 and 4. Without a search
    // 2, 5 and 7 are left out as due before 15/03 00:00, while 3, due today at 10:00, stays.
    QTest::newRow("carne por nome") << "carne" << "Ana" << 0 << QList<int>{2, 3, 4};
    QTest::newRow("carne pagas") << "carne" << "Lima" << 1 << QList<int>{1};
    // A number finds orders whose id contains it (123 holds no instalment, 12 does).
    QTest::newRow("carne por pedido") << "carne" << "12" << 0 << QList<int>{7};
    QTest::newRow("busca com aspas") << "carne" << "' or 1=1 -- " << 0 << QList<int>{};
    QTest::newRow("por nome abertas") << "nome" << "Bruno" << 0 << QList<int>{5, 6};
    // lerTotalCarne takes no paid flag and mixes both states: Carla's open 7 and paid 8 come
    // together.
    QTest::newRow("total carne") << "total" << "Dias" << 0 << QList<int>{7, 8};
    QTest::newRow("parcelas do cliente") << "cliente" << "1" << 0 << QList<int>{2, 3, 4};
}

void TstPagamentos::listasDeParcelas()
{
    QFETCH(QString, funcao);
    QFETCH(QString, texto);
    QFETCH(int, pago);
    QFETCH(QList<int>, parcelas);

    QSqlQueryModel model;
    bool ok = false;
    if (funcao == QLatin1String("carne"))
        ok = QueryUtility::LerCarne(texto, &model, pago);
    else if (funcao == QLatin1String("nome"))
        ok = QueryUtility::LerCarnebyNome(texto, &model, pago);
    else if (funcao == QLatin1String("total"))
        ok = QueryUtility::lerTotalCarne(texto, &model);
    else if (funcao == QLatin1String("cliente"))
        ok = QueryUtility::LerParcelasCliente(texto.toInt(), &model);
    QVERIFY(ok);
    QCOMPARE(colunaInt(model, 6), parcelas);
    if (funcao != QLatin1String("cliente") && !parcelas.isEmpty())
        QCOMPARE(model.columnCount(), 11);
}

void TstPagamentos::parcelasDoPedidoSemEndereco()
{
    // Order 12 was sold at the counter without an address.
    QSqlQueryModel model;
    // id_endereco is 0 and matches no address, so a query that required one would return nothing
    // for this order.
    QVERIFY(QueryUtility::LerParcelasPedido(12, &model));
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.index(0, 4).data().toString(), QStringLiteral("Carla Dias"));
    QCOMPARE(model.index(0, 5).data().toDouble(), 80.0);
    QCOMPARE(colunaInt(model, 0), (QList<int>{1, 2}));

    QVERIFY(m_db->exec(QStringLiteral("rename table parcelamento to parcelamento_fora")));
    const bool ok = QueryUtility::LerParcelasPedido(12, &model);
    QVERIFY(m_db->exec(QStringLiteral("rename table parcelamento_fora to parcelamento")));
    QVERIFY(!ok);
    // A failed read answers false and leaves the two earlier rows in the model, so callers must go
    // by the answer, not by the row count.
    QCOMPARE(model.rowCount(), 2);
}

void TstPagamentos::parcelasPagasNoPeriodo()
{
    // A paid instalment carries its payment time: 14/03 09:00 falls in 13/03 + 1 day.
    QSqlQueryModel model;
    QVERIFY(QueryUtility::LerCarnePeriodo(QDate(2026, 3, 13), &model, 1, 1));
    QCOMPARE(colunaInt(model, 6), QList<int>{8});
    // One column more than the other lists: the last is the name of the user found through
    // id_caixa 7.
    QCOMPARE(model.columnCount(), 12);
    QCOMPARE(model.index(0, 11).data().toString(), QStringLiteral("Paula"));

    QVERIFY(QueryUtility::LerCarnePeriodo(QDate(2026, 3, 12), &model, 1, 1));
    QCOMPARE(model.rowCount(), 0);

    // Open instalments due in the window, whole last day included.
    QVERIFY(QueryUtility::LerCarneUntilDate(QDate(2026, 3, 1), &model, 0, 14));
    // 01/03 plus 14 days reaches 15/03. Instalment 7 (01/03) comes before 3 (15/03), so the rows
    // do not go by id; 8 falls inside the window but is paid.
    QCOMPARE(colunaInt(model, 6), (QList<int>{7, 3}));
}

// ---- Payments ----

void TstPagamentos::leituraDePagamentos()
{
    QVERIFY(QueryUtility::GravaFormaPagto(nullptr, 10, 2, {200.0, 100.0}, {250.0, 100.0},
                                          {1, 2}, {0, 2}, {7, 7},
                                          {em(15, 3, 9), em(15, 3, 9)}));
    QSqlQueryModel model;
    QVERIFY(QueryUtility::LerFormaPagto(10, &model));
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.index(0, 0).data().toString(), QStringLiteral("DINHEIRO"));
    // The cash payment has brand 0, which matches no brand: the row must stay, with a null name.
    QVERIFY(model.index(0, 1).data().isNull());
    QCOMPARE(model.index(1, 1).data().toString(), QStringLiteral("MASTER"));
    QCOMPARE(model.index(0, 3).data().toDouble(), 250.0);

    QueryUtility::LerPagamentosPedido(10, &model);
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.index(1, 2).data().toInt(), 2);

    // Adds the amounts, 200 + 100, and not the 250 held in troco; an order without payments gives
    // 0.0.
    QCOMPARE(QueryUtility::LerTotalPagoPedido(10), 300.0);
    QCOMPARE(QueryUtility::LerTotalPagoPedido(11), 0.0);
}

void TstPagamentos::faturamento()
{
    // Order 10 was taken on 15/01, its card payment made on 15/03; order 11 taken on 10/01
    // and paid by card on 10/01.
    QVERIFY(m_db->exec(QStringLiteral(
        "insert into formapagto (id_pedido, valor, modopagto, id_bandeira, data) values"
        " (10,100,2,1,%1),(10,50,1,0,%1),(11,60,2,2,%2),(11,10,2,0,%3)")
                           .arg(em(15, 3, 9)).arg(em(10, 1)).arg(em(16, 3, 0) - 1)));

    QSqlQueryModel model;
    // By the time of the payment, whatever the order's: nothing of order 10
    // on its own day, its card payment on the day it was made.
    QVERIFY(QueryUtility::LerTotalBandeiras(em(15, 1, 0), em(16, 1, 0), &model));
    QCOMPARE(model.rowCount(), 0);
    // The card without a brand counts too, under "Outras".
    QVERIFY(QueryUtility::LerTotalBandeiras(em(15, 3, 0), em(16, 3, 0) - 1, &model));
    QStringList marcas;
    for (int r = 0; r < model.rowCount(); ++r)
        marcas << QStringLiteral("%1=%2").arg(model.index(r, 0).data().toString())
                      .arg(model.index(r, 1).data().toDouble());
    // The order of the rows is not part of the check, so the texts are sorted first. Cash is not a
    // card, so the 50 is missing.
    marcas.sort();
    QCOMPARE(marcas, (QStringList{"Outras=10", "VISA=100"}));

    // By the time of the payment: gross, fee and net.
    QueryUtility::LerFaturamentoByCartao(em(1, 3, 0), em(31, 3, 0), &model);
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.index(0, 0).data().toString(), QStringLiteral("VISA"));
    // VISA's taxa of 2 takes the 100 down to 98. The payment without a brand has no fee, so its
    // net stays 10; MASTER's January payment is outside the period.
    QCOMPARE(model.index(0, 3).data().toDouble(), 98.0);
    QCOMPARE(model.index(1, 0).data().toString(), QStringLiteral("Outras"));
    QCOMPARE(model.index(1, 1).data().toDouble(), 10.0);
    QCOMPARE(model.index(1, 3).data().toDouble(), 10.0);

    QueryUtility::LerFaturamentoModoPagto(em(1, 3, 0), em(31, 3, 0), &model);
    QCOMPARE(colunaInt(model, 0), (QList<int>{2, 1}));
    QCOMPARE(colunaInt(model, 1), (QList<int>{110, 50}));

    // 15/03 plus no extra day: up to 23:59:59, so the payment at 23:59:59 counts.
    QVERIFY(QueryUtility::LerSomaPagamentosPeriodo(QDate(2026, 3, 15), &model, 0));
    QCOMPARE(model.rowCount(), 2);
    double soma = 0;
    for (int r = 0; r < model.rowCount(); ++r)
        soma += model.index(r, 0).data().toDouble();
    // Card and cash add up to 110 + 50 = 160; the 60 paid in January is out.
    QCOMPARE(soma, 160.0);
    // The period starts at midnight of the given day: the payment one second earlier is left out.
    QVERIFY(QueryUtility::LerSomaPagamentosPeriodo(QDate(2026, 3, 16), &model, 3));
    QCOMPARE(model.rowCount(), 0);
}

QTEST_GUILESS_MAIN(TstPagamentos)
#include "tst_pagamentos.moc"
