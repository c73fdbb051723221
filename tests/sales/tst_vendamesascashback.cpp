// A table whose bill was printed (its customer's credit earned) and then
// cleared with "Apagar Mesa": the credit goes with the order, but for what the
// customer already spent of it, which the cashier is told of.

#include "core/globais.h"
#include "data/queryutility_vouchers.h"
#include "sales/venda.h"
#include "support/fechamentofixture.h"
#include "support/mesasvenda.h"
#include "support/modaldriver.h"
#include "support/vendateste.h"

#include <QSqlDatabase>
#include <QTest>
#include <QTimer>

class TstVendaMesasCashback : public TesteMesasVenda
{
    Q_OBJECT
private slots:
    void apagarDepoisDeImpressa_data();
    void apagarDepoisDeImpressa();
};

void TstVendaMesasCashback::apagarDepoisDeImpressa_data()
{
    QTest::addColumn<double>("usadoFora");   // of the credit earned, spent at a counter sale
    QTest::addColumn<QStringList>("textos");
    QTest::newRow("impressa e apagada")
        << 0.0 << QStringList{"Confirma Apagar mesa?", "Mesa Apagada!"};
    QTest::newRow("parte do crédito já usada")
        << 2.0
        << QStringList{"Confirma Apagar mesa?",
                       "O cliente já usou R$ 2.00 do cashback ganho com este pedido: esse valor "
                       "não foi retirado.",
                       "Mesa Apagada!"};
}

// Table 2 (order 700, 66.00), customer 1 picked, cashback 10 %: "Imprimir
// conta" earns 6.60; the table is then cleared.
void TstVendaMesasCashback::apagarDepoisDeImpressa()
{
    QFETCH(double, usadoFora);
    QFETCH(QStringList, textos);
    auto v = abrir();
    QVERIFY(gravarConfigTeste(*m_db, 22, QStringLiteral("0")));
    QVERIFY(gravarConfigTeste(*m_db, 73, QStringLiteral("1")));
    QVERIFY(gravarConfigTeste(*m_db, 74, QStringLiteral("30")));
    QVERIFY(gravarConfigTeste(*m_db, 75, QStringLiteral("10")));
    QVERIFY(m_db->exec(QStringList{
        "insert into cliente (id_cliente, nome) values (1, 'Ana Cliente')"
        " on duplicate key update nome=nome",
        QString("insert into clienteCash (hostname, idPedido, idCliente) values ('%1', 700, 1)")
            .arg(gHostName)}));
    clicarBotao(v.get(), "pushButton_lermesas");
    clicarMesa(v.get(), 1);
    {
        ModalDriver driver;
        driver.responderDialogo([](QWidget *w) {
            escolherFormaPagamento(w, 4);
            QTimer::singleShot(0, w, [w] { clicarBotao(w, "pushButton_imprimirrecibo"); });
        });
        duploCliqueMesa(v.get(), 1);
        QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    }
    QCOMPARE(m_db->valor("select sum(valor) from cashback where idPedido=700 and dataUso=0")
                 .toDouble(),
             6.6);
    if (usadoFora > 0) {
        QSqlDatabase db = QSqlDatabase::database();
        QVERIFY(db.transaction());
        QCOMPARE(QueryUtility::GastarCashback(QStringLiteral("30"), {1}, QStringLiteral("1"), 6.6,
                                              usadoFora, nullptr, 900),
                 QueryUtility::GastoCashback::Gasto);
        QVERIFY(db.commit());
    }

    clicarBotao(v.get(), "pushButton_lermesas");
    clicarMesa(v.get(), 1);
    ModalDriver driver;
    driver.responderTexto(QStringLiteral("Sim"));
    for (int i = 1; i < textos.size(); ++i)
        driver.responder(QMessageBox::Ok);
    clicarBotao(v.get(), "pushButton_apagarMesa");
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.textos(), textos);
    QCOMPARE(m_db->contar("pedido", "id_pedido=700"), 0);
    QCOMPARE(m_db->contar("cashback", "idPedido=700 and dataUso=0"), 0);
    QCOMPARE(m_db->valor("select coalesce(sum(valor), 0) from cashback where idCliente=1")
                 .toDouble(),
             usadoFora);
}

QTEST_MAIN(TstVendaMesasCashback)
#include "tst_vendamesascashback.moc"
