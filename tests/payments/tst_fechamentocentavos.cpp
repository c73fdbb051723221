// A table bill's figures are taken to the cent once, by one rule (half a
// cent goes up, worked on the exact product): the fee and a discount by rate
// shown by the closing are the ones it writes, the printed bill prints and
// the bill's worth counts; a voucher comes off up to what is left and never
// drops out of the total.

#include "board/passagemconta.h"
#include "board/totalmesa.h"
#include "core/dinheiro.h"
#include "core/globais.h"
#include "core/relogio.h"
#include "data/queryutility_impressao.h"
#include "data/queryutility_leiturapedidos.h"
#include "data/tiposimpressao.h"
#include "orders/itenspedido.h"
#include "payments/fechamentoconta.h"
#include "payments/totaisfechamento.h"
#include "printing/ticketpedido.h"
#include "support/fechamentofixture.h"
#include "support/filho.h"
#include "support/impressorateste.h"
#include "support/modaldriver.h"
#include "support/respostasdialogos.h"
#include "support/testdatabase.h"

#include <QRegularExpression>
#include <QSqlQueryModel>
#include <QStandardItemModel>
#include <QTest>

namespace {
const QString kHost = QStringLiteral("CAIXA1");
} // namespace

class TstFechamentoCentavos : public TesteFechamento
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void cadaCentavo();
    void regra_data();
    void regra();
    void valorDaLinha_data();
    void valorDaLinha();
    void fechamento_data();
    void fechamento();
    void fracoes_data();
    void fracoes();

private:
    // The closing dialog on the list m_modelo, paid by cheque, the discount
    // (in %) and the voucher typed when given (the keypads through `driver`).
    FechamentoTeste *abrirComAbatimentos(ModalDriver &driver, const QString &desconto,
                                         const QString &voucher);
};

void TstFechamentoCentavos::initTestCase()
{
    QString erro;
    QVERIFY2(abrirFechamento(QDateTime(QDate(2026, 3, 10), QTime(21, 0)), false, &erro),
             qPrintable(erro));
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("insert into tipo (id_tipo, tipo) values (1,'Pratos')"),
        QStringLiteral("insert into tamanho (id_tamanho, tamanho) values (1,'Único')"),
        // On the bill's printer.
        QStringLiteral("insert into item (id_item, id_tipo, item_nome, cean) values"
                       " (1,1,'Prato','1')"),
        QStringLiteral("insert into preco (id_preco, id_item, id_tamanho, id, preco) values"
                       " (1,1,1,'101',10)"),
        // Up to three flavours an item.
        QStringLiteral("insert into menu (id_menu, itemmenu, tipomenu, opcoes) values"
                       " (1,'Pratos',1,3)"),
        QStringLiteral("insert into cardapio (id_cardapio, id_menu, id_preco) values (1,1,1)")}));
}

void TstFechamentoCentavos::init()
{
    const QByteArray teste(QTest::currentTestFunction());
    if (teste != "fechamento" && teste != "fracoes")
        return;
    QVERIFY(prepararFechamento(*m_db, 10, kHost));
    QVERIFY(gravarConfigTeste(*m_db, 22, QStringLiteral("0")));
    QVERIFY(m_db->exec(QStringLiteral("delete from pedido_detalhe")));
}

// Every amount from 0.01 to 500.00 at the rates a store uses: the fee is the
// exact product rounded to the nearest cent, half a cent up; the total the
// closing works out from it is the items plus that fee, and the figure reads
// back from its text unchanged (what is shown is what is written).
void TstFechamentoCentavos::cadaCentavo()
{
    for (const int taxa : {5, 10, 12, 15}) {
        for (qint64 c = 1; c <= 50000; ++c) {
            const qint64 servico = centavosPercentual(c, taxa);
            // 100 x fee - items x rate: within half a cent, a half only upwards.
            const qint64 erro = 100 * servico - c * taxa;
            if (erro > 50 || erro <= -50)
                QFAIL(qPrintable(QStringLiteral("%1 a %2 %: %3")
                                     .arg(dinheiro(deCentavos(c)))
                                     .arg(taxa)
                                     .arg(servico)));
            const double valor = deCentavos(c);
            const double figura = valorPercentual(valor, taxa);
            if (centavos(figura) != servico || lerDinheiro(dinheiro(figura)) != figura)
                QFAIL(qPrintable(QStringLiteral("%1 a %2 %: mostrado %3")
                                     .arg(dinheiro(valor))
                                     .arg(taxa)
                                     .arg(dinheiro(figura))));
            EntradaTotais e;
            e.valor = valor;
            e.servico = figura;
            if (centavos(calcularTotais(e).totalPagar) != c + servico)
                QFAIL(qPrintable(QStringLiteral("%1 a %2 %: total").arg(dinheiro(valor)).arg(taxa)));
        }
    }
}

void TstFechamentoCentavos::regra_data()
{
    QTest::addColumn<double>("valor");
    QTest::addColumn<double>("percentual");
    QTest::addColumn<QString>("esperado");

    QTest::newRow("10.05 a 10 %") << 10.05 << 10.0 << "1.01";
    QTest::newRow("2.85 a 10 %") << 2.85 << 10.0 << "0.29";
    QTest::newRow("33.33 a 10 %") << 33.33 << 10.0 << "3.33";
    QTest::newRow("0.10 a 5 %") << 0.10 << 5.0 << "0.01";
    QTest::newRow("0.09 a 5 %") << 0.09 << 5.0 << "0.00";
    QTest::newRow("taxa com decimais") << 100.0 << 12.5 << "12.50";
    QTest::newRow("1.01 a 12.5 %") << 1.01 << 12.5 << "0.13";
    QTest::newRow("sem taxa") << 80.0 << 0.0 << "0.00";
    QTest::newRow("toda a conta") << 73.19 << 100.0 << "73.19";
}

void TstFechamentoCentavos::regra()
{
    QFETCH(double, valor);
    QFETCH(double, percentual);
    QFETCH(QString, esperado);
    QCOMPARE(dinheiro(valorPercentual(valor, percentual)), esperado);
}

void TstFechamentoCentavos::valorDaLinha_data()
{
    QTest::addColumn<double>("preco");
    QTest::addColumn<double>("qtde");
    QTest::addColumn<int>("fracao");
    QTest::addColumn<QString>("esperado");

    QTest::newRow("inteira") << 10.0 << 5.0 << 1 << "50.00";
    QTest::newRow("meia de 0.05") << 0.05 << 1.0 << 2 << "0.03";
    QTest::newRow("terço") << 10.0 << 1.0 << 3 << "3.33";
    QTest::newRow("pesado") << 39.90 << 0.375 << 1 << "14.96";
    QTest::newRow("sem fração") << 10.0 << 2.0 << 0 << "0.00";
}

void TstFechamentoCentavos::valorDaLinha()
{
    QFETCH(double, preco);
    QFETCH(double, qtde);
    QFETCH(int, fracao);
    QFETCH(QString, esperado);
    QCOMPARE(dinheiro(valorLinha(preco, qtde, fracao)), esperado);
}

FechamentoTeste *TstFechamentoCentavos::abrirComAbatimentos(ModalDriver &driver,
                                                            const QString &desconto,
                                                            const QString &voucher)
{
    auto *d = new FechamentoTeste;
    d->IniciarTela(0, m_modelo.data(), TipoFechamento::Mesa, 0, 0, QString(), false);
    d->show();
    escolherFormaPagamento(d, 4);
    if (!desconto.isEmpty()) {
        driver.responderDialogo(digitarKeypad(desconto));
        clicarBotao(d, "pushButton_desconto");
    }
    if (!voucher.isEmpty()) {
        driver.responderDialogo(digitarKeypad(voucher));
        clicarBotao(d, "pushButton_voucher");
    }
    return d;
}

void TstFechamentoCentavos::fechamento_data()
{
    QTest::addColumn<double>("itens");
    QTest::addColumn<int>("taxa");
    QTest::addColumn<QString>("desconto");   // typed in %; empty: none
    QTest::addColumn<QString>("voucher");    // typed; empty: none
    QTest::addColumn<QString>("servico");    // shown
    QTest::addColumn<QString>("descontoVisto");
    QTest::addColumn<QString>("voucherVisto");
    QTest::addColumn<QString>("total");      // shown, paid and the bill's worth less what came off
    QTest::addColumn<QString>("gravado");    // total|desconto|voucher|servico of the order

    QTest::newRow("10.05 a 10 %") << 10.05 << 10 << "" << "" << "1.01" << "0.00" << "0.00"
                                  << "11.06" << "10.05|0.00|0.00|1.01";
    QTest::newRow("2.85 a 10 %") << 2.85 << 10 << "" << "" << "0.29" << "0.00" << "0.00"
                                 << "3.14" << "2.85|0.00|0.00|0.29";
    QTest::newRow("27.04 a 12 %") << 27.04 << 12 << "" << "" << "3.24" << "0.00" << "0.00"
                                  << "30.28" << "27.04|0.00|0.00|3.24";
    QTest::newRow("10.10 a 15 %") << 10.10 << 15 << "" << "" << "1.52" << "0.00" << "0.00"
                                  << "11.62" << "10.10|0.00|0.00|1.52";
    QTest::newRow("desconto de meio centavo") << 10.05 << 10 << "10" << "" << "1.01" << "1.01"
                                              << "0.00" << "10.05" << "10.05|1.01|0.00|1.01";
    // The voucher comes off what the discount left (30.00), the fee is due.
    QTest::newRow("desconto por taxa e voucher")
        << 33.33 << 10 << "10" << "100" << "3.33" << "3.33" << "30.00" << "3.33"
        << "33.33|33.33|30.00|3.33";
    QTest::newRow("voucher dentro da conta") << 33.33 << 10 << "10" << "20" << "3.33" << "3.33"
                                             << "20.00" << "13.33" << "33.33|23.33|20.00|3.33";
}

void TstFechamentoCentavos::fechamento()
{
    QFETCH(double, itens);
    QFETCH(int, taxa);
    QFETCH(QString, desconto);
    QFETCH(QString, voucher);
    QFETCH(QString, servico);
    QFETCH(QString, descontoVisto);
    QFETCH(QString, voucherVisto);
    QFETCH(QString, total);
    QFETCH(QString, gravado);

    QVERIFY(m_db->exec(QStringLiteral("update loja set taxa_servico=%1").arg(taxa)));
    int idMesa = 0;
    const int idPedido = abrirContaMesaTeste(*m_db, 9, itens, &idMesa);
    QVERIFY(idPedido > 0);
    QVERIFY(m_db->exec(QStringLiteral("insert into pedido_detalhe (id_pedido, id_cardapio, hora,"
                                      " qtde, preco, fracao, lancamento) values (%1, 1, %2, 1,"
                                      " %3, 1, %2)")
                           .arg(idPedido)
                           .arg(Relogio::agoraSegundos() - 600)
                           .arg(itens)));
    m_modelo.reset(modeloFixo({{idMesa, 9, 0, 2, idPedido, itens, 0.0, "", 0, 0.0}}));
    ModalDriver driver;
    QScopedPointer<FechamentoTeste> d(abrirComAbatimentos(driver, desconto, voucher));
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(textoDe(d.data(), "label_servico"), servico);
    QCOMPARE(textoDe(d.data(), "label_desconto"), descontoVisto);
    QCOMPARE(textoDe(d.data(), "label_voucher"), voucherVisto);
    QCOMPARE(textoDe(d.data(), "label_total"), total);

    // A voucher past what is left is used so (the question answered).
    if (centavos(voucher.toDouble()) > centavos(lerDinheiro(voucherVisto)))
        driver.responderTexto(QStringLiteral("Usar o voucher"));
    clicarBotao(d.data(), "pushButton_fecharconta");
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QVERIFY(d->getContaFechada());

    QCOMPARE(m_db->valor(QStringLiteral("select concat_ws('|', total, desconto, voucher, servico)"
                                        " from pedido where id_pedido=%1")
                             .arg(idPedido))
                 .toString(),
             gravado);
    // Paid what was shown; the bill is worth that much, not a cent more or less.
    double pago = 0, valor = 0;
    bool lido = false;
    QVERIFY(contaCobrePago(idPedido, &pago, &valor, &lido));
    QVERIFY(lido);
    QCOMPARE(dinheiro(pago), total);
    QCOMPARE(dinheiro(valor), total);
}

void TstFechamentoCentavos::fracoes_data()
{
    QTest::addColumn<double>("preco");       // of the one flavour
    QTest::addColumn<int>("fracao");         // flavours of each pizza
    QTest::addColumn<int>("pizzas");         // each launched on its own
    QTest::addColumn<int>("qtde");           // of each
    QTest::addColumn<int>("taxa");
    QTest::addColumn<QString>("desconto");   // typed in %; empty: none
    QTest::addColumn<QString>("voucher");    // typed; empty: none
    QTest::addColumn<double>("credito");     // the customer's
    QTest::addColumn<QString>("itens");      // shown, printed, written and listed
    QTest::addColumn<QString>("servico");
    QTest::addColumn<QString>("total");

    QTest::newRow("terços de 43.38 a 12 %")
        << 43.38 << 3 << 1 << 1 << 12 << "" << "" << 0.0 << "43.38" << "5.21" << "48.59";
    QTest::newRow("metades de 10.05 a 10 %")
        << 10.05 << 2 << 1 << 1 << 10 << "" << "" << 0.0 << "10.05" << "1.01" << "11.06";
    QTest::newRow("terços de 10.00 a 10 %")
        << 10.0 << 3 << 1 << 1 << 10 << "" << "" << 0.0 << "10.00" << "1.00" << "11.00";
    QTest::newRow("metades de 33.33 a 12 %, desconto de 10 %")
        << 33.33 << 2 << 1 << 1 << 12 << "10" << "" << 0.0 << "33.33" << "4.00" << "34.00";
    QTest::newRow("duas pizzas em terços de 43.37 a 12 %, voucher de 5")
        << 43.37 << 3 << 2 << 1 << 12 << "" << "5" << 0.0 << "86.74" << "10.41" << "92.15";
    QTest::newRow("duas em terços de 66.66 a 12 %")
        << 66.66 << 3 << 1 << 2 << 12 << "" << "" << 0.0 << "133.32" << "16.00" << "149.32";
    QTest::newRow("metades de 40.23 a 10 %, crédito de 3")
        << 40.23 << 2 << 1 << 1 << 10 << "" << "" << 3.0 << "40.23" << "4.02" << "41.25";
    QTest::newRow("duas pizzas em metades de 16.95 a 12 %, desconto e voucher")
        << 16.95 << 2 << 2 << 1 << 12 << "10" << "5" << 0.0 << "33.90" << "4.07" << "29.58";
}

// Pizzas of one flavour's price in thirds or halves on table 9: the bill is
// the sum of its lines to the cent, on screen, on paper, in its rows and in
// the order's items window, and the fee is that sum's by the one rule.
void TstFechamentoCentavos::fracoes()
{
    QFETCH(double, preco);
    QFETCH(int, fracao);
    QFETCH(int, pizzas);
    QFETCH(int, qtde);
    QFETCH(int, taxa);
    QFETCH(QString, desconto);
    QFETCH(QString, voucher);
    QFETCH(double, credito);
    QFETCH(QString, itens);
    QFETCH(QString, servico);
    QFETCH(QString, total);

    gLojaConfig = 0;
    QVERIFY(m_db->exec(QStringLiteral("update loja set taxa_servico=%1").arg(taxa)));
    int idMesa = 0;
    const int idPedido = abrirContaMesaTeste(*m_db, 9, 0, &idMesa);
    QVERIFY(idPedido > 0);
    for (int p = 0; p < pizzas; ++p) {
        for (int f = 0; f < fracao; ++f)
            QVERIFY(m_db->exec(QStringLiteral("insert into pedido_detalhe (id_pedido,"
                                              " id_cardapio, hora, qtde, preco, fracao,"
                                              " lancamento) values (%1, 1, %2, %3, %4, %5, %2)")
                                   .arg(idPedido)
                                   .arg(Relogio::agoraSegundos() - 600 + p)
                                   .arg(qtde)
                                   .arg(preco)
                                   .arg(fracao)));
    }
    // The table's click puts its total and its lines right, as they are.
    bool mudou = false;
    QCOMPARE(int(corrigirTotalContaMesa(idPedido, idMesa, &mudou)),
             int(QueryUtility::ContaMesa::Aberta));
    QVERIFY(mudou);
    if (credito > 0) {
        QVERIFY(gravarConfigTeste(*m_db, 73, QStringLiteral("1")));
        QVERIFY(gravarConfigTeste(*m_db, 74, QStringLiteral("30")));
        QVERIFY(gravarConfigTeste(*m_db, 75, QStringLiteral("0")));
        QVERIFY(creditoNaContaTeste(*m_db, kHost, idPedido, credito));
    }

    // The bill on paper.
    QVERIFY(QueryUtility::InsertFilaImpressao(nullptr, 1, idPedido, QString(),
                                              TipoImpressao::ContaMesa, 9, 0, QString()));
    QSqlQueryModel fila;
    QVERIFY(QueryUtility::LerFilaImpressao(nullptr, kHost, &fila));
    QCOMPARE(fila.rowCount(), 1);
    QByteArray papel;
    QVERIFY(montarTicketPedido(nullptr, 0, &fila, QStringLiteral("Loja Teste"),
                               fila.index(0, 10).data().toString(), 1, &papel, false, QString(),
                               QString(), QString()));
    QVERIFY(m_db->exec(QStringLiteral("delete from fila_impressao")));
    const QStringList linhas = linhasTicket(papel);
    QVERIFY2(contemLinhas(linhas, {"Soma dos itens: R$ " + itens,
                                   "Taxa de servicos: R$ " + servico}),
             qPrintable(mostrarLinhas(linhas)));

    // On screen, closed.
    m_modelo.reset(modeloFixo({{idMesa, 9, 0, 2, idPedido, lerDinheiro(itens), 0.0, "", 0, 0.0}}));
    ModalDriver driver;
    if (credito > 0)
        driver.responder(QMessageBox::Ok);   // "CashBack no valor de R$…"
    QScopedPointer<FechamentoTeste> d(abrirComAbatimentos(driver, desconto, voucher));
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(textoDe(d.data(), "label_valor"), itens);
    QCOMPARE(textoDe(d.data(), "label_servico"), servico);
    QCOMPARE(textoDe(d.data(), "label_total"), total);
    clicarBotao(d.data(), "pushButton_fecharconta");
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QVERIFY(d->getContaFechada());

    // In its rows: the order, each line's value, what was paid.
    QCOMPARE(m_db->valor(QStringLiteral("select concat_ws('|', total, servico) from pedido"
                                        " where id_pedido=%1").arg(idPedido)).toString(),
             itens + QLatin1Char('|') + servico);
    QCOMPARE(m_db->valor(QStringLiteral("select concat(sum(valorItem), '') from pedido_detalhe"
                                        " where id_pedido=%1").arg(idPedido)).toString(),
             itens);
    double pago = 0, valor = 0;
    bool lido = false;
    QVERIFY(contaCobrePago(idPedido, &pago, &valor, &lido));
    QVERIFY(lido);
    QCOMPARE(dinheiro(pago), total);

    // In the order's items window.
    QSqlQueryModel modeloItens;
    QueryUtility::LerItensPedido(idPedido, &modeloItens);
    QStandardItemModel grade;
    montaDetalhePedido(&modeloItens, &grade);
    QCOMPARE(grade.rowCount(), pizzas * fracao);
    SomaDinheiro soma;
    for (int r = 0; r < grade.rowCount(); ++r)
        soma += lerDinheiro(grade.index(r, 5).data().toString());
    QCOMPARE(dinheiro(soma.total()), itens);
}

QTEST_MAIN(TstFechamentoCentavos)
#include "tst_fechamentocentavos.moc"
