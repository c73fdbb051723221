/*
 * Checks the cash register queries of QueryUtility: sales totals by kind, the summary by payment
 * mode, vouchers, and the life of a session in fechamentocaixa from opening through counting to
 * the manager's sign-off. initTestCase() loads users, brands, payments and orders once, with times
 * relative to m_inicio, and the expected sums follow from those rows. init() empties only
 * fechamentocaixa and sets the clock one hour after m_inicio. A test that touches another table,
 * or renames one, therefore has to undo it before its checks can fail.
 */
#include "core/relogio.h"
#include "data/queryutility_caixa.h"
#include "support/testdatabase.h"

#include <QSqlQueryModel>
#include <QTest>

// Cashier 5 works from m_inicio with a mix of payments; cashier 6 has one of
// her own. Brands: VISA, PIX, ELO (no code) and a second PIX-coded row.
class TstCaixa : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void totaisPorTipo_data();
    void totaisPorTipo();
    void resumoPorModo();
    void voucherDoCaixa();

    void sessaoAbreContaEFecha();
    void ultimoFechamentoSemSessaoAberta();
    void verificarCaixaComFalhaContaComoAberto();
    void gravarSobreSessaoInexistente();
    void pagamentosDeSessaoAbertaAteAgora();

private:
    // Reads one column straight from the table, so that what was stored is checked without going
    // through the QueryUtility readers.
    QVariant campo(const QString &coluna, int idFechamento);

    QScopedPointer<TestDatabase> m_db;
    // Built from local time, so the number depends on the machine's time zone. Fixture and
    // expectations therefore use offsets from it and no absolute seconds.
    const qint64 m_inicio = QDateTime(QDate(2024, 3, 4), QTime(8, 0)).toSecsSinceEpoch();
};

void TstCaixa::initTestCase()
{
    m_db.reset(new TestDatabase);
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
    // arg() replaces each %1 in a statement with this same number, and the database works out sums
    // such as %1 + 60.
    const QString t = QString::number(m_inicio);
    // Cashier 5 has a payment exactly at m_inicio, which must count, and two large ones a second
    // earlier, which must not: 999.00 or 888.00 leaking into a total is easy to spot. Cashiers 6
    // and 7 have no row in caixa, and 7 has no payments either. Changing an amount here means
    // changing the sums expected in several tests.
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("insert into usuario (id_usuario, username, nome, tipo) values"
                       " (5, 'ana', 'Ana Caixa', 4), (6, 'bia', 'Bia Caixa', 4),"
                       " (9, 'gerente', 'Gerente', 2), (7, 'sem', 'Sem Sessao', 4),"
                       " (10, 'dup', 'Duas Linhas', 4)"),
        QStringLiteral("insert into caixa (id_usuario, data, valor_abertura) values (5, %1, 150.00)").arg(t),
        // Two cash rows of one cashier (two stations opened the cash at once).
        QStringLiteral("insert into caixa (id_usuario, data, valor_abertura) values (10, %1, 10.00),"
                       " (10, %1, 10.00)").arg(t),
        QStringLiteral("insert into bandeira_cartaocredito (id_bandeira, nomebandeira, codigo) values"
                       " (1, 'VISA', 'VISA'), (2, 'PIX', 'PIX'), (3, 'ELO', NULL), (4, 'PIX BANCO', 'PIX')"),
        // modopagto: 1 cash, 2 card, 4 cheque, 32 online.
        QStringLiteral("insert into formapagto (id_pedido, valor, modopagto, id_bandeira, id_caixa, data) values"
                       " (101, 50.00, 1, 0, 5, %1),"        // cash
                       " (102, 20.50, 1, 0, 5, %1 + 60),"   // cash
                       " (103, 30.00, 2, 1, 5, %1 + 120),"  // VISA
                       " (104, 40.00, 2, 3, 5, %1 + 180),"  // ELO, brand without code
                       " (105, 25.00, 2, 2, 5, %1 + 240),"  // PIX
                       " (106, 5.00, 2, 4, 5, %1 + 250),"   // PIX under another brand name
                       " (107, 15.00, 32, 0, 5, %1 + 300)," // online, no brand
                       " (108, 12.00, 4, 0, 5, %1 + 320),"  // cheque
                       " (90, 999.00, 1, 0, 5, %1 - 1),"    // before the session
                       " (91, 888.00, 2, 1, 5, %1 - 1),"
                       " (92, 77.00, 1, 0, 6, %1 + 10),"    // another cashier
                       " (93, 33.00, 1, 0, 10, %1 + 20),"
                       " (94, 44.00, 2, 1, 10, %1 + 30)")
            .arg(t),
        QStringLiteral("insert into pedido (id_pedido, id_caixa, horario, voucher, status) values"
                       " (101, 5, %1, 10.00, 16), (102, 5, %1 + 60, 2.50, 16),"
                       " (90, 5, %1 - 1, 40.00, 16), (92, 6, %1 + 10, 8.00, 16),"
                       " (190, 5, %1 + 90, 7.00, 32)")
            .arg(t),
    }));
}

void TstCaixa::init()
{
    QVERIFY(m_db->exec(QStringLiteral("delete from fechamentocaixa")));
    // Closing times and the end of an open session are checked against this hour: m_inicio + 3600.
    Relogio::fixar(QDateTime::fromSecsSinceEpoch(m_inicio + 3600));
}

void TstCaixa::cleanupTestCase()
{
    Relogio::liberar();
}

QVariant TstCaixa::campo(const QString &coluna, int idFechamento)
{
    // The column name becomes part of the SQL text, since an identifier cannot be bound as a
    // value. Pass literals only.
    return m_db->valor(QStringLiteral("select %1 from fechamentocaixa where id_fechacaixa=%2")
                           .arg(coluna)
                           .arg(idFechamento));
}

void TstCaixa::totaisPorTipo_data()
{
    // These kinds are not the modopagto codes: here 2 is PIX and 3 is card, while in formapagto
    // both are stored as mode 2 and told apart by the brand.
    QTest::addColumn<int>("tipo");
    QTest::addColumn<int>("caixa");
    QTest::addColumn<double>("total");
    // 50.00 + 20.50; the cheque and the online payment belong to none of the three kinds.
    QTest::newRow("dinheiro") << 1 << 5 << 70.5;
    // 25.00 + 5.00, from two brands that share the code PIX. Matching on the brand name would lose
    // the second. For cards the sum is VISA 30.00 + ELO 40.00, and as ELO's code is NULL, a bare
    // "codigo <> 'PIX'" in SQL would drop it and give 30.
    QTest::newRow("pix") << 2 << 5 << 30.0;
    // Every brand but PIX, also one without a code; payments without a brand stay out.
    QTest::newRow("cartao") << 3 << 5 << 70.0;
    QTest::newRow("dinheiro de outro caixa") << 1 << 6 << 77.0;
    QTest::newRow("cartao sem pagamentos") << 3 << 6 << 0.0;
    // Each payment once, however many cash rows the cashier has.
    QTest::newRow("dinheiro, caixa com duas linhas") << 1 << 10 << 33.0;
    // Joining caixa without care would double this to 88, and the cash row before it to 66.
    QTest::newRow("cartao, caixa com duas linhas") << 3 << 10 << 44.0;
    // A sum over no rows is NULL in SQL and has to come back as 0.
    QTest::newRow("caixa sem pagamentos") << 1 << 7 << 0.0;
    QTest::newRow("tipo desconhecido") << 7 << 5 << 0.0;
}

void TstCaixa::totaisPorTipo()
{
    QFETCH(int, tipo);
    QFETCH(int, caixa);
    QFETCH(double, total);
    // The cast is lossless, as seconds for 2024 still fit in 32 bits. QCOMPARE on doubles is
    // tolerant in relation to their size, so an expected 0.0 has to be met exactly.
    QCOMPARE(QueryUtility::LerTotalCaixa(tipo, caixa, int(m_inicio)), total);
}

void TstCaixa::resumoPorModo()
{
    QSqlQueryModel model;
    QueryUtility::LerResumoCaixa(5, &model, int(m_inicio));
    QMap<int, double> porModo;
    for (int linha = 0; linha < model.rowCount(); ++linha) {
        // The opening amount is repeated on each row of the summary, beside the mode and its sum.
        QCOMPARE(model.index(linha, 0).data().toDouble(), 150.0);
        porModo[model.index(linha, 1).data().toInt()] = model.index(linha, 2).data().toDouble();
    }
    // Mode 2 holds cards and PIX together: 30 + 40 + 25 + 5 = 100, the same as kinds 3 and 2 of
    // LerTotalCaixa() added up (70 + 30). If a mode came back split over two rows, the later one
    // would overwrite the first in the map and the compare would fail.
    const QMap<int, double> esperado{{1, 70.5}, {2, 100.0}, {4, 12.0}, {32, 15.0}};
    QCOMPARE(porModo, esperado);
    QCOMPARE(QueryUtility::LerAberturaCaixa(5), 150.0);
    QCOMPARE(QueryUtility::LerAberturaCaixa(6), 0.0);
}

void TstCaixa::voucherDoCaixa()
{
    // 10.00 + 2.50 from orders 101 and 102. Order 90 is a second too early, 92 is another
    // cashier's, and 190, with status 32 and no payment, does not count although its time fits.
    QCOMPARE(QueryUtility::LerSomaVoucherCaixa(5, m_inicio), 12.5);
    QCOMPARE(QueryUtility::LerSomaVoucherCaixa(7, m_inicio), 0.0);
}

// Walks one session through its states in order; each step works on the row left by the one
// before, so the blocks cannot be rearranged.
void TstCaixa::sessaoAbreContaEFecha()
{
    QCOMPARE(QueryUtility::VerificarCaixaAberto(5), 0);

    // Opening: the session starts at m_inicio with the cashier's float.
    const double abertura = QueryUtility::LerAberturaCaixa(5);
    // An id of 0 inserts a new session; any other id updates that row. The opening time goes into
    // both horario and hor_abertura.
    QVERIFY(QueryUtility::GravarFechamentoCaixa(0, 5, abertura, 0, 0, 0, 0, m_inicio, 0, 0));
    QSqlQueryModel model;
    const int id = QueryUtility::LerFechamentoAberto(5, &model);
    QVERIFY(id > 0);
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(QueryUtility::VerificarCaixaAberto(5), 1);
    QCOMPARE(QueryUtility::VerificarCaixaAberto(6), 0);
    QCOMPARE(QueryUtility::leCaixaAberto(5), QStringLiteral("leCAixaAberto: %1").arg(id));
    QCOMPARE(campo(QStringLiteral("horario"), id).toLongLong(), m_inicio);
    QCOMPARE(campo(QStringLiteral("hor_abertura"), id).toLongLong(), m_inicio);
    QCOMPARE(campo(QStringLiteral("id_gerente"), id).toInt(), 0);
    QCOMPARE(campo(QStringLiteral("user_gerente"), id).toString(), QString(""));
    QCOMPARE(campo(QStringLiteral("abertura"), id).toDouble(), 150.0);

    // Counting: the typed amounts beside the computed sales; times stay.
    const double cartao = QueryUtility::LerTotalCaixa(3, 5, int(m_inicio));
    const double dinheiro = QueryUtility::LerTotalCaixa(1, 5, int(m_inicio));
    const double pix = QueryUtility::LerTotalCaixa(2, 5, int(m_inicio));
    // Counted and computed amounts differ in each pair (71.0 and 70.0, 220.0 and 70.5, 29.5 and
    // 30.0), so swapped arguments or columns would show. The time passed, m_inicio + 999, must be
    // ignored on an update: horario is checked below to be still m_inicio.
    QVERIFY(QueryUtility::GravarFechamentoCaixa(id, 5, abertura, 71.0, cartao, 220.0, dinheiro,
                                                m_inicio + 999, 29.5, pix));
    QCOMPARE(QueryUtility::LerUltimoFechamento(5, &model), id);
    QCOMPARE(campo(QStringLiteral("total_cartao"), id).toDouble(), 71.0);
    QCOMPARE(campo(QStringLiteral("venda_cartao"), id).toDouble(), 70.0);
    QCOMPARE(campo(QStringLiteral("total_dinheiro"), id).toDouble(), 220.0);
    QCOMPARE(campo(QStringLiteral("venda_dinheiro"), id).toDouble(), 70.5);
    QCOMPARE(campo(QStringLiteral("totalpix"), id).toDouble(), 29.5);
    QCOMPARE(campo(QStringLiteral("vendapix"), id).toDouble(), 30.0);
    QCOMPARE(campo(QStringLiteral("horario"), id).toLongLong(), m_inicio);

    // Sign-off, also over an earlier approval: closed at the clock's time, not approved.
    QVERIFY(m_db->exec(QStringLiteral("update fechamentocaixa set aprovado=1")));
    QVERIFY(QueryUtility::UpdateFechamentoGerente(id, 9, QStringLiteral("gerente")));
    QCOMPARE(campo(QStringLiteral("id_gerente"), id).toInt(), 9);
    QCOMPARE(campo(QStringLiteral("user_gerente"), id).toString(), QStringLiteral("gerente"));
    // The sign-off moves horario from the opening to the closing time, and hor_abertura is what
    // keeps the start.
    QCOMPARE(campo(QStringLiteral("horario"), id).toLongLong(), m_inicio + 3600);
    QCOMPARE(campo(QStringLiteral("hor_abertura"), id).toLongLong(), m_inicio);
    QCOMPARE(campo(QStringLiteral("aprovado"), id).toInt(), 0);
    // With a manager recorded, the session no longer counts as open in any of the three lookups.
    // leCaixaAberto() answers with its error text when it finds no open session.
    QCOMPARE(QueryUtility::VerificarCaixaAberto(5), 0);
    QCOMPARE(QueryUtility::LerFechamentoAberto(5, &model), 0);
    QCOMPARE(QueryUtility::leCaixaAberto(5), QStringLiteral("leCaixaAberto: erro de query!"));

    // The report readers see the signed session.
    QVERIFY(QueryUtility::LerFechamentoCaixa(id, &model));
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(model.index(0, 0).data().toString(), QStringLiteral("ana"));
    QCOMPARE(model.index(0, 7).data().toString(), QStringLiteral("gerente"));
    QCOMPARE(model.index(0, 10).data().toDouble(), 30.0);
    QVERIFY(QueryUtility::LerResumoFechamento(id, &model));
    QCOMPARE(model.index(0, 0).data().toString(), QStringLiteral("Ana Caixa"));
    QCOMPARE(model.index(0, 8).data().toDouble(), 29.5);
}

void TstCaixa::ultimoFechamentoSemSessaoAberta()
{
    QSqlQueryModel model;
    QCOMPARE(QueryUtility::LerUltimoFechamento(7, &model), 0);
    QCOMPARE(model.rowCount(), 0);

    // Two signed sessions: the model shows the newest by horario.
    QVERIFY(m_db->exec(QStringLiteral(
        "insert into fechamentocaixa (id_fechacaixa, id_usuario, horario, hor_abertura, id_gerente)"
        " values (40, 5, %1, %2, 9), (41, 5, %3, %4, 9)")
                           .arg(m_inicio + 500).arg(m_inicio)
                           .arg(m_inicio - 100).arg(m_inicio - 900)));
    // The return value and the model answer different questions: 0 says that no session is open,
    // while the model still holds the latest one. Session 40 ends at +500 and 41 at -100, so
    // ordering by id would wrongly show 41.
    QCOMPARE(QueryUtility::LerUltimoFechamento(5, &model), 0);
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(model.index(0, 0).data().toInt(), 40);
}

void TstCaixa::verificarCaixaComFalhaContaComoAberto()
{
    // Taking the table away makes the query fail for real. Both results are kept in variables and
    // the table is renamed back before they are compared, because a failing check returns at once
    // and would leave later tests without it.
    QVERIFY(m_db->exec(QStringLiteral("rename table fechamentocaixa to fechamento_guardado")));
    const int resultado = QueryUtility::VerificarCaixaAberto(5);
    const double total = QueryUtility::LerTotalCaixa(1, 5, int(m_inicio));
    QVERIFY(m_db->exec(QStringLiteral("rename table fechamento_guardado to fechamentocaixa")));
    // -1 keeps a failed query apart from 0, no open session, so a caller testing for non-zero
    // treats the cashier as still open.
    QCOMPARE(resultado, -1);
    QCOMPARE(total, 70.5);   // payments do not depend on the session table
}

void TstCaixa::gravarSobreSessaoInexistente()
{
    // An update that matches no row still reports success, and it does not fall back to inserting
    // one.
    QVERIFY(QueryUtility::GravarFechamentoCaixa(777, 5, 1, 2, 3, 4, 5, m_inicio, 6, 7));
    QCOMPARE(m_db->contar(QStringLiteral("fechamentocaixa")), 0);
}

void TstCaixa::pagamentosDeSessaoAbertaAteAgora()
{
    QVERIFY(QueryUtility::GravarFechamentoCaixa(0, 5, 150, 0, 0, 0, 0, m_inicio, 0, 0));
    // The model is optional here; without it the call just gives the id.
    const int id = QueryUtility::LerFechamentoAberto(5, nullptr);
    QVERIFY(id > 0);
    // The clock stands between the cheque (m_inicio + 320) and the online payment,
    // which is moved after it.
    QVERIFY(m_db->exec(QStringLiteral("update formapagto set data=%1 where id_pedido=107")
                           .arg(m_inicio + 4000)));
    QSqlQueryModel model;
    // An open session has its opening time in both bounds. Taken literally they would admit just
    // payment 101; the end has to be the clock's time, m_inicio + 3600, which leaves out 107 at +
    // 4000.
    QVERIFY(QueryUtility::LerPagamentosFechamento(5, id, &model, m_inicio, m_inicio));
    // init() does not reload formapagto, so 107 gets its time back before the rows are checked.
    QVERIFY(m_db->exec(QStringLiteral("update formapagto set data=%1 where id_pedido=107")
                           .arg(m_inicio + 300)));

    QMap<int, QVariant> tipoPorPedido;
    QMap<int, double> valorPorPedido;
    for (int linha = 0; linha < model.rowCount(); ++linha) {
        tipoPorPedido[model.index(linha, 0).data().toInt()] = model.index(linha, 1).data();
        valorPorPedido[model.index(linha, 0).data().toInt()] = model.index(linha, 6).data().toDouble();
    }
    QCOMPARE(valorPorPedido[102], 20.5);
    // QMap returns its keys sorted, so row order plays no part. This has to come before the
    // lookups in tipoPorPedido: operator[] adds a missing key with a null value, and the isNull()
    // check for 108 would then pass without the row.
    QCOMPARE(tipoPorPedido.keys(), (QList<int>{101, 102, 103, 104, 105, 106, 108}));
    QCOMPARE(tipoPorPedido[101].toString(), QStringLiteral("Dinheiro"));
    QCOMPARE(tipoPorPedido[103].toString(), QStringLiteral("Cartão"));
    QVERIFY(tipoPorPedido[108].isNull());   // cheque has no name here
    // Ordered by payment kind.
    QCOMPARE(model.index(0, 1).data().toString(), QStringLiteral("Dinheiro"));
}

QTEST_MAIN(TstCaixa)
#include "tst_caixa.moc"
