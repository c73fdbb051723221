// The customers' cashback taken off a counter or phone sale: the sale's own
// save spends exactly the credits the bill read, with the order, and only
// while they are still unused and still that amount. Two sales of the same
// customer whose bills were read before either was saved spend the credit
// once: the second is refused whole and, read again, saved without it.

#include "core/globais.h"
#include "data/queryutility_config.h"
#include "data/queryutility_vouchers.h"
#include "sales/gravacaopedido.h"
#include "support/estacaoconcorrente.h"
#include "support/gravacaopedidoteste.h"
#include "support/testdatabase.h"

#include <QTest>

#include <memory>

using namespace GravacaoTeste;

namespace {

const QString kDias = QStringLiteral("30");
const QString kLigado = QStringLiteral("1");

} // namespace

class TstGravacaoPedidoCashback : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void cashbackComAVenda_data();
    void cashbackComAVenda();

private:
    // A sale of 58 for customer 40 (0: the customers picked on the station)
    // taking `cashback` off, of the lines in the cart now.
    DadosVenda venda(int tela, int idCliente, double cashback);
    // Everything a sale writes, and the cart.
    int linhas() { return contarTudo(*m_db) + m_db->contar("cart"); }
    double gasto() { return m_db->valor("select coalesce(sum(valor), 0) from cashback"
                                        " where dataUso<>0").toDouble(); }

    std::unique_ptr<TestDatabase> m_db;
};

void TstGravacaoPedidoCashback::initTestCase()
{
    m_db.reset(new TestDatabase);
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
    QString erro;
    QVERIFY2(iniciarBanco(*m_db, &erro), qPrintable(erro));
    QVERIFY(m_db->exec("insert into cliente (id_cliente, nome) values (40, 'Ana Lima'),"
                       " (41, 'Beto Reis')"));
}

void TstGravacaoPedidoCashback::init()
{
    QVERIFY(iniciarVenda(*m_db));
    QVERIFY(QueryUtility::GravarConfig(73, kLigado));
    QVERIFY(QueryUtility::GravarConfig(74, kDias));
    QVERIFY(QueryUtility::GravarConfig(75, "10"));
    // Ana's credit of 3.00 from five days ago; Beto's of 1.50.
    const qint64 antes = kAgora.addDays(-5).toSecsSinceEpoch();
    QVERIFY(m_db->exec(QStringList{
        "delete from clienteCash",
        QString("insert into cashback (idCashback, idCliente, idPedido, valor, dataCriacao,"
                " dataUso) values (1, 40, 901, 3.00, %1, 0), (2, 41, 902, 1.50, %1, 0)")
            .arg(antes)}));
    QVERIFY(GravacaoTeste::pizza(*m_db));
}

void TstGravacaoPedidoCashback::cleanup()
{
    encerrarVenda();
    m_db->exec("set session innodb_lock_wait_timeout=default");
}

DadosVenda TstGravacaoPedidoCashback::venda(int tela, int idCliente, double cashback)
{
    DadosVenda d = balcao();
    d.tela = tela;
    d.idCliente = idCliente;
    d.idEndereco = tela == 0 ? 41 : 0;
    d.cashback = cashback;
    d.desconto = cashback;
    d.formapagtoValor = {58.0 - cashback};
    d.linhas = lerCarrinho();
    return d;
}

void TstGravacaoPedidoCashback::cashbackComAVenda_data()
{
    QTest::addColumn<int>("tela");
    QTest::addColumn<int>("idCliente");    // 0: Ana and Beto picked on the station
    QTest::addColumn<QString>("caso");      // what happens between the bill's read and the save
    QTest::addColumn<int>("falha");         // of the save (Nenhuma: saved)
    QTest::addColumn<double>("lido");       // what the bill read and took off

    const int nenhuma = GravacaoPedido::Nenhuma;
    const int usado = GravacaoPedido::CashbackUsado;
    QTest::newRow("balcão") << 1 << 40 << "" << nenhuma << 3.0;
    QTest::newRow("telefone") << 0 << 40 << "" << nenhuma << 3.0;
    QTest::newRow("clientes escolhidos") << 1 << 0 << "" << nenhuma << 4.5;
    // Read before the credit existed: nothing taken off, nothing spent.
    QTest::newRow("nada lido") << 1 << 40 << "zero" << nenhuma << 0.0;
    QTest::newRow("outra venda gastou antes") << 1 << 40 << "venda" << usado << 3.0;
    QTest::newRow("outra venda por telefone gastou antes") << 0 << 40 << "venda" << usado << 3.0;
    QTest::newRow("outra estação gastou o de um cliente") << 1 << 0 << "gasto 41" << usado
                                                          << 4.5;
    QTest::newRow("crédito lançado em outra estação") << 1 << 40 << "lançado" << usado << 3.0;
    QTest::newRow("crédito preso em outra estação") << 1 << 40 << "preso"
                                                    << int(GravacaoPedido::ErroBanco) << 3.0;
}

// The bill of a sale is read; something may happen before the save; the save
// spends what the bill took off or is refused with nothing of it written and
// the cart kept. Refused, the sale read again is saved: over every sale kept,
// the credits spent are what was taken off.
void TstGravacaoPedidoCashback::cashbackComAVenda()
{
    QFETCH(int, tela);
    QFETCH(int, idCliente);
    QFETCH(QString, caso);
    QFETCH(int, falha);
    QFETCH(double, lido);

    QList<int> clientes{idCliente};
    if (idCliente == 0) {
        QVERIFY(m_db->exec("insert into clienteCash (hostname, idPedido, idCliente) values"
                           " ('caixa-1', 0, 40), ('caixa-1', 0, 41)"));
        clientes = {40, 41};
    }
    if (caso != "zero")
        QCOMPARE(QueryUtility::LerValorCashback(kDias, clientes, kLigado), lido);
    double descontado = 0;   // taken off by the sales kept

    ServicosTeste s;
    std::unique_ptr<EstacaoConcorrente> outra;
    if (caso == "venda") {
        // Another sale of the same customer, whose bill read the same credit, is saved first.
        GravacaoPedido primeira(nullptr, venda(tela, idCliente, lido), &s);
        QCOMPARE(int(primeira.gravar()), int(GravacaoPedido::Gravado));
        descontado += lido;
        QVERIFY(GravacaoTeste::pizza(*m_db));
    } else if (caso == "gasto 41") {
        QVERIFY(m_db->exec("update cashback set dataUso=100 where idCashback=2"));
        descontado += 1.5;
    } else if (caso == "lançado") {
        QVERIFY(m_db->exec(QString("insert into cashback (idCliente, idPedido, valor,"
                                   " dataCriacao, dataUso) values (40, 909, 2.00, %1, 0)")
                               .arg(kAgora.toSecsSinceEpoch())));
    } else if (caso == "preso") {
        QVERIFY(m_db->exec("set session innodb_lock_wait_timeout=0"));
        outra.reset(new EstacaoConcorrente(*m_db, "select valor from cashback where idCashback=1"
                                                  " for update"));
        QVERIFY2(outra->iniciar(m_db->valor("select connection_id()").toLongLong()),
                 qPrintable(outra->erro()));
    }

    const DadosVenda d = venda(tela, idCliente, lido);
    const int antes = linhas();
    GravacaoPedido g(nullptr, d, &s);
    const GravacaoPedido::Resultado r = g.gravar();
    if (outra)
        QVERIFY2(outra->terminar(), qPrintable(outra->erro()));
    QVERIFY(m_db->exec("set session innodb_lock_wait_timeout=default"));

    QCOMPARE(int(g.falha()), falha);
    if (falha == GravacaoPedido::Nenhuma) {
        QCOMPARE(int(r), int(GravacaoPedido::Gravado));
        descontado += lido;
        QCOMPARE(gasto(), descontado);
        // The credits the bill read are spent now; a credit not read stays.
        QCOMPARE(m_db->contar("cashback", QString("dataUso=%1").arg(kAgora.toSecsSinceEpoch())),
                 caso == "zero" ? 0 : clientes.size());
        // The order earns its share, among its customers.
        QCOMPARE(m_db->valor(QString("select sum(valor) from cashback where idPedido=%1"
                                     " and dataUso=0").arg(g.idPedido())).toDouble(),
                 5.8);
        QCOMPARE(m_db->contar("clienteCash"), 0);
        QVERIFY(g.avisoCashback().isEmpty());
        return;
    }

    // Refused whole: nothing of the sale, the credits as they were, the cart kept.
    QCOMPARE(int(r), int(GravacaoPedido::Falhou));
    QCOMPARE(linhas(), antes);
    QCOMPARE(gasto(), descontado);
    QCOMPARE(m_db->contar("clienteCash"), idCliente == 0 ? 2 : 0);
    if (falha == GravacaoPedido::CashbackUsado)
        QCOMPARE(g.avisoCashback(),
                 QStringLiteral("O cashback de R$%1 do cliente foi usado ou mudou em outra "
                                "estação.\nA venda não foi gravada: nada foi gravado. Feche o "
                                "pedido de novo.")
                     .arg(lido, 0, 'f', 2));
    else
        QVERIFY(g.avisoCashback().isEmpty());
    QVERIFY(g.avisoVoucher().isEmpty());

    // Closed again: the bill reads what is left now, and the sale spends that.
    const double denovo = QueryUtility::LerValorCashback(kDias, clientes, kLigado);
    GravacaoPedido outraVez(nullptr, venda(tela, idCliente, denovo), &s);
    QCOMPARE(int(outraVez.gravar()), int(GravacaoPedido::Gravado));
    descontado += denovo;
    QCOMPARE(gasto(), descontado);
    QCOMPARE(m_db->contar("clienteCash"), 0);
    // Every credit of its customers from before the sales is spent, once.
    QStringList ids;
    for (int c : clientes)
        ids << QString::number(c);
    QCOMPARE(m_db->contar("cashback", QString("idPedido>900 and dataUso=0 and idCliente in (%1)")
                                          .arg(ids.join(','))),
             0);
}

QTEST_MAIN(TstGravacaoPedidoCashback)
#include "tst_gravacaopedidocashback.moc"
