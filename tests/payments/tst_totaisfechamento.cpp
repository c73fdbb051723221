#include "payments/totaisfechamento.h"

#include <QTest>

class TstTotaisFechamento : public QObject
{
    Q_OBJECT
private slots:
    void totais_data();
    void totais();
};

namespace {
EntradaTotais entrada(int tipo, double valor)
{
    EntradaTotais e;
    e.tipo = tipo;
    e.valor = valor;
    return e;
}
} // namespace

Q_DECLARE_METATYPE(EntradaTotais)

void TstTotaisFechamento::totais_data()
{
    QTest::addColumn<EntradaTotais>("e");
    QTest::addColumn<double>("total");
    QTest::addColumn<double>("troco");
    QTest::addColumn<double>("pagamento");

    EntradaTotais e = entrada(0, 100);
    e.servico = 10;
    QTest::newRow("mesa com serviço") << e << 110.0 << -110.0 << 0.0;
    e.antecipado = 30;
    QTest::newRow("mesa com antecipado") << e << 80.0 << -80.0 << 0.0;
    e.servicoDispensado = 10;
    QTest::newRow("mesa serviço dispensado") << e << 70.0 << -70.0 << 0.0;
    e = entrada(0, 100);
    e.desconto = 130;
    e.antecipado = 30;
    e.servico = 10;
    e.couvert = 15;
    // The discount takes the items only; the 25.00 of fee and cover were paid.
    QTest::newRow("mesa desconto acima dos itens") << e << 0.0 << 0.0 << 0.0;
    // What was paid comes off the bill, never off its voucher: 100 - 20 + 10 - 60.
    e = entrada(0, 100);
    e.voucher = 20;
    e.servico = 10;
    e.antecipado = 60;
    QTest::newRow("mesa com voucher e antecipado") << e << 30.0 << -30.0 << 0.0;
    // A voucher past what is left comes off up to it, never dropped whole.
    e = entrada(0, 100);
    e.voucher = 150;
    QTest::newRow("mesa voucher acima do resto vai até o resto") << e << 0.0 << 0.0 << 0.0;
    // Items 33.33, a 10 % discount (3.33) and a voucher of the 30.00 left:
    // the fee of 3.33 is what is due.
    e = entrada(0, 33.33);
    e.desconto = 3.33;
    e.voucher = 30;
    e.servico = 3.33;
    QTest::newRow("mesa desconto por taxa e voucher") << e << 3.33 << -3.33 << 0.0;
    e = entrada(0, 100);
    e.voucher = 20;
    e.servico = 10;
    e.dadoCombo = 2;
    QTest::newRow("mesa no cartão paga o total") << e << 90.0 << 0.0 << 90.0;
    e = entrada(0, 80);
    e.valorPagamento = 50;
    e.dadoCombo = 1;
    QTest::newRow("mesa dinheiro abaixo") << e << 80.0 << -30.0 << 50.0;

    e = entrada(2, 50);
    e.percentual = 10;
    e.valorPagamento = 60;
    QTest::newRow("parcela com multa") << e << 55.0 << 5.0 << 60.0;
    // 10 % of 10.05 is 1.005: the fine is 1.01, shown and written.
    e = entrada(2, 10.05);
    e.percentual = 10;
    QTest::newRow("parcela com multa de meio centavo") << e << 11.06 << -11.06 << 0.0;
    e = entrada(6, 200);
    e.percentual = 2;
    QTest::newRow("várias parcelas com multa") << e << 204.0 << -204.0 << 0.0;

    e = entrada(7, 200);
    e.percentual = 10;
    e.voucher = 20;
    QTest::newRow("contas com desconto e voucher") << e << 160.0 << -160.0 << 0.0;
    e = entrada(7, 200);
    e.voucher = 250;
    QTest::newRow("contas voucher acima do valor") << e << 0.0 << 0.0 << 0.0;

    e = entrada(3, 85);
    e.dadoCombo = 1;
    e.valorPagamento = 100;
    e.valorEntrada = 85;
    e.valorParcela = 85;
    // "Total(R$)" is the bill, not the cash tendered.
    QTest::newRow("venda em dinheiro") << e << 85.0 << 15.0 << 100.0;
    e.dadoCombo = 2;
    QTest::newRow("venda no cartão") << e << 85.0 << 0.0 << 85.0;
    // A customer's credit of 10,00 on a sale of 6,00: nothing to pay, no
    // change handed from the till.
    e = entrada(3, 6);
    e.dadoCombo = 1;
    e.valorEntrada = -4;
    e.valorParcela = -4;
    QTest::newRow("venda com crédito acima da venda") << e << 0.0 << 0.0 << 0.0;

    e = entrada(1, 120);
    e.modoPagto = 128;
    e.valorBase = 0;
    e.totalPagar = 7;
    QTest::newRow("consignado carnê") << e << 120.0 << 0.0 << 0.0;
    e = entrada(9, 120);
    e.totalPagar = 7;
    QTest::newRow("tipo desconhecido mantém") << e << 7.0 << 0.0 << 0.0;
}

void TstTotaisFechamento::totais()
{
    QFETCH(EntradaTotais, e);
    QFETCH(double, total);
    QFETCH(double, troco);
    QFETCH(double, pagamento);
    const ResultadoTotais r = calcularTotais(e);
    QCOMPARE(r.totalPagar, total);
    QCOMPARE(r.troco, troco);
    QCOMPARE(r.valorPagamento, pagamento);
}

QTEST_APPLESS_MAIN(TstTotaisFechamento)
#include "tst_totaisfechamento.moc"
