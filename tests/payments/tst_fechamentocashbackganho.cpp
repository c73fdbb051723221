// The credit a table's bill earns, through the real dialog: printed again or
// closed after the customer spent part of it elsewhere, the bill changes the
// credit only by what changed, on what is still unspent; a customer picked
// twice counts once. A counter sale whose credit is larger than the sale
// shows nothing to pay and no change.

#include "core/relogio.h"
#include "data/queryutility_mesas.h"
#include "data/queryutility_vouchers.h"
#include "payments/fechamentoconta.h"
#include "support/fechamentofixture.h"
#include "support/filho.h"
#include "support/modaldriver.h"
#include "support/respostasdialogos.h"
#include "support/testdatabase.h"

#include <QLabel>
#include <QSqlDatabase>
#include <QSqlQueryModel>
#include <QTest>

#include <memory>

namespace {
const QString kHost = QStringLiteral("CAIXA1");
// The counter sale that spends the table's credit.
const int kVendaBalcao = 900;
}

class TstFechamentoCashbackGanho : public TesteFechamento
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void creditoDaMesaSoMudaNoQueMudou_data();
    void creditoDaMesaSoMudaNoQueMudou();
    void clienteEscolhidoDuasVezes();
    void creditoMaiorQueAVenda_data();
    void creditoMaiorQueAVenda();

private:
    // Table 12 with an order of `total` (10 % service); its id.
    int abrirMesa(double total);
    // The table's bill opened on the open tables' list, paid by cheque, and
    // `botao` pressed; the box telling the customer's credit is answered
    // when `avisoCredito`.
    bool conta(const char *botao, bool avisoCredito, QString *relatorio);
    double soma(const QString &onde)
    {
        return m_db->valor(QStringLiteral("select coalesce(sum(valor), 0) from cashback where ")
                           + onde)
            .toDouble();
    }
};

void TstFechamentoCashbackGanho::initTestCase()
{
    QString erro;
    QVERIFY2(abrirFechamento(QDateTime(QDate(2026, 6, 12), QTime(21, 0)), false, &erro),
             qPrintable(erro));
}

void TstFechamentoCashbackGanho::init()
{
    QVERIFY(prepararFechamento(*m_db, 10, kHost));
    QVERIFY(gravarConfigTeste(*m_db, 22, QStringLiteral("0")));
    QVERIFY(gravarConfigTeste(*m_db, 73, QStringLiteral("1")));
    QVERIFY(gravarConfigTeste(*m_db, 74, QStringLiteral("30")));
    QVERIFY(gravarConfigTeste(*m_db, 75, QStringLiteral("10")));
}

int TstFechamentoCashbackGanho::abrirMesa(double total)
{
    return abrirContaMesaTeste(*m_db, 12, total);
}

bool TstFechamentoCashbackGanho::conta(const char *botao, bool avisoCredito, QString *relatorio)
{
    auto *lista = new QSqlQueryModel;
    m_modelo.reset(lista);
    QueryUtility::LerMesas(nullptr, lista, 0);
    ModalDriver driver;
    if (avisoCredito)
        driver.responder(QMessageBox::Ok);
    auto d = std::make_unique<FechamentoTeste>();
    d->IniciarTela(0, lista, TipoFechamento::Mesa, 0, 0, QString(), false);
    d->show();
    escolherFormaPagamento(d.get(), 4);
    clicarBotao(d.get(), botao);
    const bool ok = driver.aguardar() && driver.ok();
    *relatorio = driver.relatorio() + driver.textos().join(QLatin1Char('|'));
    return ok;
}

void TstFechamentoCashbackGanho::creditoDaMesaSoMudaNoQueMudou_data()
{
    QTest::addColumn<double>("gasto");      // of the 10.00 earned, at the counter
    QTest::addColumn<double>("total");      // of the order when it is closed or printed again
    QTest::addColumn<QString>("botao");
    QTest::addColumn<double>("livre");      // the customer's unspent credit after it
    QTest::addColumn<double>("usado");
    const char *fechar = "pushButton_fecharconta";
    const char *imprimir = "pushButton_imprimirrecibo";
    QTest::newRow("3 gastos, fechada") << 3.0 << 100.0 << fechar << 7.0 << 3.0;
    QTest::newRow("7 gastos, fechada") << 7.0 << 100.0 << fechar << 3.0 << 7.0;
    QTest::newRow("3 gastos, impressa de novo") << 3.0 << 100.0 << imprimir << 7.0 << 3.0;
    QTest::newRow("7 gastos, impressa de novo") << 7.0 << 100.0 << imprimir << 3.0 << 7.0;
    // The bill grew: only the 2.00 more is credited.
    QTest::newRow("3 gastos, conta de 120 fechada") << 3.0 << 120.0 << fechar << 9.0 << 3.0;
    // The bill shrank below what was spent: the unspent part goes, what was
    // spent stays spent.
    QTest::newRow("7 gastos, conta de 50 impressa") << 7.0 << 50.0 << imprimir << 0.0 << 7.0;
}

// Table 12, a bill of 100, customer 1 picked, cashback 10 %: "Imprimir conta"
// earns 10.00; part of it is spent at the counter; the bill is then closed or
// printed again.
void TstFechamentoCashbackGanho::creditoDaMesaSoMudaNoQueMudou()
{
    QFETCH(double, gasto);
    QFETCH(double, total);
    QFETCH(QString, botao);
    QFETCH(double, livre);
    QFETCH(double, usado);
    const int idPedido = abrirMesa(100);
    QVERIFY(idPedido > 0);
    QVERIFY(m_db->exec(QStringLiteral("insert into clienteCash (hostname, idPedido, idCliente)"
                                      " values ('%1', %2, 1)").arg(kHost).arg(idPedido)));
    QString relatorio;
    QVERIFY2(conta("pushButton_imprimirrecibo", false, &relatorio), qPrintable(relatorio));
    QCOMPARE(soma(QStringLiteral("idCliente=1 and dataUso=0")), 10.0);

    // The counter sale's save spends it as it does every credit.
    QSqlDatabase db = QSqlDatabase::database();
    QVERIFY(db.transaction());
    QCOMPARE(QueryUtility::GastarCashback(QStringLiteral("30"), {1}, QStringLiteral("1"), 10.0,
                                          gasto, nullptr, kVendaBalcao),
             QueryUtility::GastoCashback::Gasto);
    QVERIFY(db.commit());
    QCOMPARE(soma(QStringLiteral("idCliente=1 and dataUso=0")), 10.0 - gasto);

    QVERIFY(m_db->exec(QStringLiteral("update pedido set total=%1 where id_pedido=%2")
                           .arg(total)
                           .arg(idPedido)));
    QVERIFY2(conta(qPrintable(botao), false, &relatorio), qPrintable(relatorio));
    QCOMPARE(soma(QStringLiteral("idCliente=1 and dataUso=0")), livre);
    QCOMPARE(soma(QStringLiteral("idCliente=1 and dataUso<>0 and idPedidoUso=%1")
                      .arg(kVendaBalcao)),
             usado);
    // Every row is still the table's order's, none below zero.
    QCOMPARE(m_db->contar(QStringLiteral("cashback"),
                          QStringLiteral("idPedido<>%1 or valor<0").arg(idPedido)),
             0);
}

// Two picked rows of one customer: her credit is read, spent and earned once,
// and the closing goes through.
void TstFechamentoCashbackGanho::clienteEscolhidoDuasVezes()
{
    const int idPedido = abrirMesa(100);
    QVERIFY(idPedido > 0);
    const qint64 criacao = Relogio::agoraSegundos() - 3600;
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("insert into clienteCash (hostname, idPedido, idCliente) values"
                       " ('%1', %2, 1), ('%1', %2, 1)").arg(kHost).arg(idPedido),
        QStringLiteral("insert into cashback (idCliente, idPedido, valor, dataCriacao, dataUso)"
                       " values (1, 50, 3, %1, 0)").arg(criacao)}));
    QString relatorio;
    QVERIFY2(conta("pushButton_fecharconta", true, &relatorio), qPrintable(relatorio));
    QCOMPARE(m_db->valor(QStringLiteral("select status from pedido where id_pedido=%1")
                             .arg(idPedido))
                 .toInt(),
             16);
    QCOMPARE(m_db->valor(QStringLiteral("select concat(desconto, '') from pedido where"
                                        " id_pedido=%1").arg(idPedido))
                 .toString(),
             QStringLiteral("3.00"));
    QCOMPARE(soma(QStringLiteral("idPedido=50 and dataUso<>0 and idPedidoUso=%1").arg(idPedido)),
             3.0);
    QCOMPARE(soma(QStringLiteral("idPedido=%1 and dataUso=0").arg(idPedido)), 10.0);
    QCOMPARE(m_db->contar(QStringLiteral("cashback"), QStringLiteral("idPedido=%1").arg(idPedido)),
             1);
}

void TstFechamentoCashbackGanho::creditoMaiorQueAVenda_data()
{
    QTest::addColumn<double>("credito");
    QTest::addColumn<int>("forma");
    QTest::addColumn<QString>("digitado");   // cash tendered
    QTest::addColumn<QString>("desconto");
    QTest::addColumn<QString>("total");
    QTest::addColumn<QString>("pagamento");
    QTest::addColumn<QString>("troco");
    QTest::newRow("crédito de 10, dinheiro 0") << 10.0 << 1 << "0" << "6.00" << "0.00" << "0.00"
                                               << "0.00";
    QTest::newRow("crédito de 10, cheque") << 10.0 << 4 << "" << "6.00" << "0.00" << "0.00"
                                           << "0.00";
    QTest::newRow("crédito de 3, dinheiro 5") << 3.0 << 1 << "5" << "3.00" << "3.00" << "5.00"
                                              << "2.00";
}

// A counter sale of 6.00 for customer 1, who has a credit: what the window
// shows to pay and to give back.
void TstFechamentoCashbackGanho::creditoMaiorQueAVenda()
{
    QFETCH(double, credito);
    QFETCH(int, forma);
    QFETCH(QString, digitado);
    QFETCH(QString, desconto);
    QFETCH(QString, total);
    QFETCH(QString, pagamento);
    QFETCH(QString, troco);
    QVERIFY(m_db->exec(QStringLiteral("insert into cashback (idCliente, idPedido, valor,"
                                      " dataCriacao, dataUso) values (1, 50, %1, %2, 0)")
                           .arg(credito)
                           .arg(Relogio::agoraSegundos() - 3600)));
    m_modelo.reset(new QSqlQueryModel);
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);   // the credit the customer has, when told
    auto d = std::make_unique<FechamentoTeste>();
    d->IniciarTela(0, m_modelo.data(), TipoFechamento::Venda, 6, 1, QString(), false);
    d->show();
    if (forma == 1)
        driver.responderDialogo(digitarKeypad(digitado));
    escolherFormaPagamento(d.get(), forma);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    for (const char *nome : {"label_desconto", "label_total", "label_pagamento", "label_troco"})
        QVERIFY2(filho<QLabel>(d.get(), nome)->isVisible(), nome);
    QCOMPARE(textoDe(d.get(), "label_desconto"), desconto);
    QCOMPARE(textoDe(d.get(), "label_total"), total);
    QCOMPARE(textoDe(d.get(), "label_pagamento"), pagamento);
    QCOMPARE(textoDe(d.get(), "label_troco"), troco);
}

QTEST_MAIN(TstFechamentoCashbackGanho)
#include "tst_fechamentocashbackganho.moc"
