// The credit a table's bill earns, through the real dialog: printed, it shows
// what the bill will earn but the customer can spend none of it; changed and
// closed, the bill earns on what it was paid for; picked again at the closing,
// the customer takes nothing of the bill's own credit off it; a customer
// picked twice counts once. A counter sale whose credit is larger than the sale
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
    void ganhoSobreOPago_data();
    void ganhoSobreOPago();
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
    d->cliente.idCliente = 1;
    if (qstrcmp(botao, "pushButton_aberto") == 0)
        driver.responderTexto(QStringLiteral("Sim"));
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
    QTest::addColumn<double>("total");      // of the order when it is closed or printed again
    QTest::addColumn<QString>("botao");
    QTest::addColumn<bool>("deNovo");       // the customer picked again for the closing
    QTest::addColumn<double>("gastavel");   // what the customer can spend after it
    QTest::addColumn<double>("ganho");      // what the order's credit is after it
    const char *fechar = "pushButton_fecharconta";
    const char *imprimir = "pushButton_imprimirrecibo";
    QTest::newRow("fechada") << 100.0 << fechar << false << 10.0 << 10.0;
    QTest::newRow("impressa de novo") << 100.0 << imprimir << false << 0.0 << 10.0;
    QTest::newRow("conta de 120 fechada") << 120.0 << fechar << false << 12.0 << 12.0;
    QTest::newRow("conta de 50 impressa") << 50.0 << imprimir << false << 0.0 << 5.0;
    QTest::newRow("conta de 50 fechada") << 50.0 << fechar << false << 5.0 << 5.0;
    QTest::newRow("escolhida de novo e fechada") << 100.0 << fechar << true << 10.0 << 10.0;
}

// Table 12, a bill of 100, customer 1 picked, cashback 10 %: "Imprimir conta"
// writes the 10.00 the bill will earn, which the counter cannot spend; the
// bill is then changed and closed or printed again.
void TstFechamentoCashbackGanho::creditoDaMesaSoMudaNoQueMudou()
{
    QFETCH(double, total);
    QFETCH(QString, botao);
    QFETCH(bool, deNovo);
    QFETCH(double, gastavel);
    QFETCH(double, ganho);
    const int idPedido = abrirMesa(100);
    QVERIFY(idPedido > 0);
    const QString escolher = QStringLiteral("insert into clienteCash (hostname, idPedido,"
                                            " idCliente) values ('%1', %2, 1)")
                                 .arg(kHost)
                                 .arg(idPedido);
    QVERIFY(m_db->exec(escolher));
    QString relatorio;
    QVERIFY2(conta("pushButton_imprimirrecibo", false, &relatorio), qPrintable(relatorio));
    QCOMPARE(soma(QStringLiteral("idPedido=%1 and dataUso=0").arg(idPedido)), 10.0);
    QCOMPARE(QueryUtility::LerValorCashback(QStringLiteral("30"), {1}, QStringLiteral("1")), 0.0);

    // A counter sale that read 10.00 of credit finds none to spend.
    QSqlDatabase db = QSqlDatabase::database();
    QVERIFY(db.transaction());
    QCOMPARE(QueryUtility::GastarCashback(QStringLiteral("30"), {1}, QStringLiteral("1"), 10.0,
                                          10.0, nullptr, kVendaBalcao),
             QueryUtility::GastoCashback::Mudou);
    db.rollback();

    QVERIFY(m_db->exec(QStringLiteral("update pedido set total=%1 where id_pedido=%2")
                           .arg(total)
                           .arg(idPedido)));
    if (deNovo)
        QVERIFY(m_db->exec(escolher));
    // No "CashBack no valor de" box: the bill's own credit is not offered.
    QVERIFY2(conta(qPrintable(botao), false, &relatorio), qPrintable(relatorio));
    QCOMPARE(QueryUtility::LerValorCashback(QStringLiteral("30"), {1}, QStringLiteral("1")),
             gastavel);
    QCOMPARE(soma(QStringLiteral("idPedido=%1 and dataUso=0").arg(idPedido)), ganho);
    QCOMPARE(m_db->contar(QStringLiteral("cashback"), QStringLiteral("dataUso<>0")), 0);
    if (botao == QLatin1String("pushButton_fecharconta"))
        QCOMPARE(m_db->valor(QStringLiteral("select sum(valor) from formapagto where"
                                            " id_pedido=%1").arg(idPedido))
                     .toDouble(),
                 total + total / 10);
    // Every row is still the table's order's, none below zero.
    QCOMPARE(m_db->contar(QStringLiteral("cashback"),
                          QStringLiteral("idPedido<>%1 or valor<0").arg(idPedido)),
             0);
}

void TstFechamentoCashbackGanho::ganhoSobreOPago_data()
{
    QTest::addColumn<QString>("botao");
    QTest::newRow("fechada") << "pushButton_fecharconta";
    QTest::newRow("na conta do cliente") << "pushButton_aberto";
    QTest::newRow("impressa") << "pushButton_imprimirrecibo";
}

// A table's bill of 40.00 with its 10.00 voucher, at 10 %: it earns 3.00,
// not 4.00 (nor anything on its 4.00 of service fee), however it is paid.
void TstFechamentoCashbackGanho::ganhoSobreOPago()
{
    QFETCH(QString, botao);
    const int idPedido = abrirMesa(40);
    QVERIFY(idPedido > 0);
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("update pedido set desconto=10, voucher=10 where id_pedido=%1")
            .arg(idPedido),
        QStringLiteral("insert into clienteCash (hostname, idPedido, idCliente) values"
                       " ('%1', %2, 1)")
            .arg(kHost)
            .arg(idPedido)}));
    QString relatorio;
    QVERIFY2(conta(qPrintable(botao), false, &relatorio), qPrintable(relatorio));
    QCOMPARE(soma(QStringLiteral("idPedido=%1").arg(idPedido)), 3.0);
}

// Two picked rows of one customer: her credit is read, spent and earned once
// (on what was paid), and the closing goes through.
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
    // 10 % of the 97.00 paid for the items: the credit spent earns none.
    QCOMPARE(soma(QStringLiteral("idPedido=%1 and dataUso=0").arg(idPedido)), 9.7);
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
