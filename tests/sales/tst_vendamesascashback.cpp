// "Apagar Mesa" and a table's credit: a printed bill earned nothing the
// customer can spend yet, so clearing it takes nothing from her and gives back
// what came off it; a bill closed, paid in part or cancelled meanwhile at
// another station is never cleared.

#include "core/globais.h"
#include "data/queryutility_vouchers.h"
#include "sales/venda.h"
#include "support/fechamentofixture.h"
#include "support/gravacaoconcorrente.h"
#include "support/mesasvenda.h"
#include "support/modaldriver.h"
#include "support/vendateste.h"

#include <QSqlDatabase>
#include <QTest>
#include <QTimer>

namespace {
const QString kDias = QStringLiteral("30");
const QString kLigado = QStringLiteral("1");
}

class TstVendaMesasCashback : public TesteMesasVenda
{
    Q_OBJECT
private slots:
    void apagarDepoisDeImpressa_data();
    void apagarDepoisDeImpressa();
    void apagarContaMudadaNoMeio_data();
    void apagarContaMudadaNoMeio();

private:
    // Cashback on at 10 %; customer 1 ("Ana Cliente") with `credito` earned by
    // order 600 (a paid counter sale), picked on this station for order 700.
    bool prepararCashback(double credito);
    double gastavel() { return QueryUtility::LerValorCashback(kDias, {1}, kLigado); }
};

bool TstVendaMesasCashback::prepararCashback(double credito)
{
    return gravarConfigTeste(*m_db, 22, QStringLiteral("0"))
           && gravarConfigTeste(*m_db, 73, kLigado) && gravarConfigTeste(*m_db, 74, kDias)
           && gravarConfigTeste(*m_db, 75, QStringLiteral("10"))
           && m_db->exec(QStringList{
               "delete from cashback", "delete from clienteCash",
               "delete from pedido where id_pedido=600",
               "insert into cliente (id_cliente, nome) values (1, 'Ana Cliente')"
               " on duplicate key update nome=nome",
               "insert into pedido (id_pedido, total, status) values (600, 100, 16)",
               QString("insert into cashback (idCliente, idPedido, valor, dataCriacao, dataUso)"
                       " select 1, 600, %1, unix_timestamp() - 3600, 0 from dual where %1 > 0")
                   .arg(credito),
               QString("insert into clienteCash (hostname, idPedido, idCliente) values"
                       " ('%1', 700, 1)")
                   .arg(gHostName)});
}

void TstVendaMesasCashback::apagarDepoisDeImpressa_data()
{
    QTest::addColumn<double>("credito");   // the customer's credit before the print
    QTest::newRow("sem crédito") << 0.0;
    QTest::newRow("crédito usado na conta") << 10.0;
}

// Table 2 (order 700, 66.00) printed with customer 1 picked: the bill shows
// what it will earn (6.60) but she can spend none of it, and what came off the
// bill is spent. The table then cleared: she has her credit back as before.
void TstVendaMesasCashback::apagarDepoisDeImpressa()
{
    QFETCH(double, credito);
    auto v = abrir();
    QVERIFY(prepararCashback(credito));
    clicarBotao(v.get(), "pushButton_lermesas");
    clicarMesa(v.get(), 1);
    {
        ModalDriver driver;
        if (credito > 0)
            driver.responder(QMessageBox::Ok);   // the credit the bill takes off
        driver.responderDialogo([](QWidget *w) {
            escolherFormaPagamento(w, 4);
            QTimer::singleShot(0, w, [w] { clicarBotao(w, "pushButton_imprimirrecibo"); });
        });
        duploCliqueMesa(v.get(), 1);
        QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    }
    QCOMPARE(m_db->contar("cashback", "idPedidoUso=700"), credito > 0 ? 1 : 0);
    QCOMPARE(gastavel(), 0.0);

    clicarBotao(v.get(), "pushButton_lermesas");
    clicarMesa(v.get(), 1);
    ModalDriver driver;
    driver.responderTexto(QStringLiteral("Sim"));
    driver.responder(QMessageBox::Ok);
    clicarBotao(v.get(), "pushButton_apagarMesa");
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.textos(), (QStringList{"Confirma Apagar mesa?", "Mesa Apagada!"}));
    QCOMPARE(m_db->contar("pedido", "id_pedido=700"), 0);
    QCOMPARE(m_db->contar("cashback", "idPedido=700 or idPedidoUso=700"), 0);
    QCOMPARE(gastavel(), credito);
}

void TstVendaMesasCashback::apagarContaMudadaNoMeio_data()
{
    // What the other station writes on order 700 while "Confirma Apagar
    // mesa?" is open; what this one is told; the payments and the credit
    // customer 1 can spend once it is over.
    QTest::addColumn<QStringList>("outraEstacao");
    QTest::addColumn<QString>("aviso");
    QTest::addColumn<int>("pagamentos");
    QTest::addColumn<double>("credito");
    const QString naoFeito = QStringLiteral("\nA mesa não foi apagada: nada foi gravado.");
    // Closed: the 10.00 of credit came off, 6.60 earned, 54.00 paid.
    QTest::newRow("fechada")
        << QStringList{"update pedido set status=16, pagamento=1, desconto=12"
                       " where id_pedido=700",
                       "update mesa set fechamento_mesa=unix_timestamp() where id_mesa=70",
                       "insert into formapagto (id_pedido, valor, troco, modopagto)"
                       " values (700, 54, 0, 1)",
                       "update cashback set dataUso=unix_timestamp(), idPedidoUso=700"
                       " where idPedido=600",
                       "insert into cashback (idCliente, idPedido, valor, dataCriacao, dataUso)"
                       " values (1, 700, 6.6, unix_timestamp(), 0)"}
        << QStringLiteral("A conta desta mesa já foi fechada em outra estação.") + naoFeito
        << 1 << 6.6;
    QTest::newRow("pagamento parcial")
        << QStringList{"insert into formapagto (id_pedido, valor, troco, modopagto)"
                       " values (700, 20, 0, 1)"}
        << QStringLiteral("Esta conta já tem pagamento (R$ 20.00, parcial ou antecipado): uma "
                          "conta com pagamento não é apagada.")
               + naoFeito
        << 1 << 10.0;
    QTest::newRow("cancelada")
        << QStringList{"update pedido set status=32, oldstatus=1 where id_pedido=700"}
        << QStringLiteral("A conta desta mesa foi cancelada em outra estação.") + naoFeito << 0
        << 10.0;
}

void TstVendaMesasCashback::apagarContaMudadaNoMeio()
{
    QFETCH(QStringList, outraEstacao);
    QFETCH(QString, aviso);
    QFETCH(int, pagamentos);
    QFETCH(double, credito);
    auto v = abrir();
    QVERIFY(prepararCashback(10));
    clicarBotao(v.get(), "pushButton_lermesas");
    clicarMesa(v.get(), 1);
    const qlonglong sessao = m_db->valor(QStringLiteral("select connection_id()")).toLongLong();
    GravacaoConcorrente outra(*m_db, QStringList{QStringLiteral("select status from pedido"
                                                                " where id_pedido=700 for update")}
                                         + outraEstacao);
    QVERIFY2(outra.iniciar(sessao), qPrintable(outra.erro()));
    ModalDriver driver;
    driver.responderTexto(QStringLiteral("Sim"));
    driver.responder(QMessageBox::Ok);
    clicarBotao(v.get(), "pushButton_apagarMesa");
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QVERIFY2(outra.terminar(), qPrintable(outra.erro()));
    QCOMPARE(driver.textos(), (QStringList{"Confirma Apagar mesa?", aviso}));
    QCOMPARE(driver.titulos().last(), QStringLiteral("Apagar mesas"));
    QCOMPARE(m_db->contar("pedido", "id_pedido=700"), 1);
    QCOMPARE(m_db->contar("pedido_detalhe", "id_pedido=700"), 4);
    QCOMPARE(m_db->contar("mesa", "id_mesa=70"), 1);
    QCOMPARE(m_db->contar("formapagto", "id_pedido=700"), pagamentos);
    QCOMPARE(gastavel(), credito);
}

QTEST_MAIN(TstVendaMesasCashback)
#include "tst_vendamesascashback.moc"
