/*
 * Checks the printed texts of a closing against literal expected strings. One customer with three
 * orders is written once to a test database, and the data rows pair an order and its printed
 * number with the booklet expected and the count of open instalments. The booklet is then built by
 * two routes, from the order id and from a model of its instalments, and both must give the same
 * text. The receipt check needs no rows.
 */
#include "core/globais.h"
#include "data/queryutility_pagamentos.h"
#include "payments/textosfechamento.h"
#include "support/testdatabase.h"

#include <QDateTime>
#include <QSqlQueryModel>
#include <QTest>

#include <memory>

// The instalment booklet as each of its callers prints it: the sale's save and
// the crediário list (number cut to five digits), the bill closing (the same,
// printed only when an instalment is open) and the old-account registration
// (the whole number).
class TstTextosFechamento : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void carne_data();
    void carne();
    void reciboContas();

private:
    std::unique_ptr<TestDatabase> m_db;
};

namespace {
// Local midnight in epoch seconds, the form in which parcelamento.data is seeded.
qint64 meiaNoite(int ano, int mes, int dia)
{
    return QDateTime(QDate(ano, mes, dia), QTime(0, 0)).toSecsSinceEpoch();
}

// One open instalment as printed. The total of three is fixed in the text, so an order seeded with
// another number of instalments would not match. The last two arguments are passed due date first,
// to suit %4 and %5.
QString bloco(const QString &numero, const QString &total, int parcela, const QString &valor,
              const QString &vencimento)
{
    return QStringLiteral("Cliente: Maria Silva\nPedido: %1   Valor: R$%2    Parcela: %3/3\n\n"
                          "Vencimento: %4\n\nValor/Parcela: R$ %5\n\n")
               .arg(numero, total, QString::number(parcela), vencimento, valor)
           + QString(75, QLatin1Char('-')) + QStringLiteral("\n\n");
}
} // namespace

void TstTextosFechamento::initTestCase()
{
    m_db = std::make_unique<TestDatabase>();
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
    gLojaNome = QStringLiteral("Pizzaria Central");
    // Order 123456 is wholly open, 2002 has its first instalment paid and 2003 has all three paid.
    // Each %n is replaced wherever it occurs, so the three dates serve all the orders.
    QVERIFY(m_db->exec(QStringList{
        "insert into cliente (id_cliente, nome) values (7, 'Maria Silva')",
        "insert into pedido (id_pedido, id_cliente, total, status) values"
        " (123456, 7, 100.01, 16), (2002, 7, 1234.5, 16), (2003, 7, 90, 16)",
        QStringLiteral("insert into parcelamento (id_cliente, id_pedido, parcela, data, pago,"
                       " numparcela, modopagto) values"
                       " (7, 123456, 33.33, %1, 0, 1, 0), (7, 123456, 33.34, %2, 0, 2, 0),"
                       " (7, 123456, 33.34, %3, 0, 3, 0),"
                       " (7, 2002, 411.5, %1, 1, 1, 1), (7, 2002, 411.5, %2, 0, 2, 0),"
                       " (7, 2002, 411.5, %3, 0, 3, 0),"
                       " (7, 2003, 30, %1, 1, 1, 1), (7, 2003, 30, %2, 1, 2, 1),"
                       " (7, 2003, 30, %3, 1, 3, 1)")
            .arg(meiaNoite(2026, 1, 31))
            .arg(meiaNoite(2026, 2, 28))
            .arg(meiaNoite(2026, 3, 31))}));
}

void TstTextosFechamento::carne_data()
{
    QTest::addColumn<int>("pedido");
    QTest::addColumn<QString>("numero");
    QTest::addColumn<QString>("esperado");
    QTest::addColumn<int>("abertas");

    const QString loja = QStringLiteral("Pizzaria Central\n\n");
    const QString todas = bloco("23456", "100.01", 1, "33.33", "31/01/26")
                          + bloco("23456", "100.01", 2, "33.34", "28/02/26")
                          + bloco("23456", "100.01", 3, "33.34", "31/03/26");
    QTest::newRow("venda, cinco dígitos") << 123456 << "23456" << loja + todas << 3;
    // The paid instalment drops out, but the others keep their own numbers, 2/3 and 3/3.
    QTest::newRow("fechamento, primeira paga")
        << 2002 << "2002"
        << loja + bloco("2002", "1234.50", 2, "411.50", "28/02/26")
               + bloco("2002", "1234.50", 3, "411.50", "31/03/26")
        << 2;
    // The closing prints nothing then; the other callers print the store name.
    QTest::newRow("todas pagas") << 2003 << "2003" << loja << 0;
    // replace() changes the string in place, so it works on a copy of the const text.
    QTest::newRow("conta antiga, número inteiro")
        << 123456 << "123456" << loja + QString(todas).replace("Pedido: 23456", "Pedido: 123456") << 3;
    QTest::newRow("pedido sem parcelas") << 999 << "999" << loja << 0;
}

void TstTextosFechamento::carne()
{
    QFETCH(int, pedido);
    QFETCH(QString, numero);
    QFETCH(QString, esperado);
    QFETCH(int, abertas);

    // Starts at -1 so that an expected count of 0 passes only if the function writes it.
    int contadas = -1;
    QCOMPARE(textoCarnePedido(pedido, numero, &contadas), esperado);
    QCOMPARE(contadas, abertas);
    QSqlQueryModel parcelas;
    QVERIFY(QueryUtility::LerParcelasPedido(pedido, &parcelas));
    QCOMPARE(textoCarne(gLojaNome, numero, &parcelas), esperado);
}

void TstTextosFechamento::reciboContas()
{
    // The receipt is compared as bytes, with CRLF line ends, two decimals and a two-digit year.
    QCOMPARE(textoReciboContas(QStringLiteral("Loja"), 1250.5, QDate(2026, 3, 9)),
             QByteArray("Loja\r\n\r\nPagamento efetuado: R$1250.50\r\nData:09/03/26\r\n\r\n"));
}

QTEST_MAIN(TstTextosFechamento)
#include "tst_textosfechamento.moc"
