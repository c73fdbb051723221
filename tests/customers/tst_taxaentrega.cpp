/*
 * Checks the delivery fee worked out from a distance and the splitting of a one-line address into
 * its fields. Each _data slot fills a table of rows, and Qt Test runs the slot of the same name
 * once per row, fetching the columns by name.
 */
#include "customers/taxaentrega.h"

#include <QTest>

class TstTaxaEntrega : public QObject
{
    Q_OBJECT
private slots:
    void distancia_data();
    void distancia();
    void destino_data();
    void destino();
};

void TstTaxaEntrega::distancia_data()
{
    QTest::addColumn<double>("km");
    QTest::addColumn<int>("arredondamento");
    QTest::addColumn<double>("faixa");
    QTest::addColumn<double>("taxa");
    // R$ 1.50 per km, minimum R$ 5.00.
    QTest::newRow("meio 4.2") << 4.2 << 1 << -1.0 << 6.5;
    // Rounding acts on the amount, not on the kilometres: 4.2 km gives 6.30, which goes up to 6.50
    // in halves (code 1) and to 7.00 in whole units (code 0). Here 3.0 km gives 4.50, which is
    // lifted to the minimum.
    QTest::newRow("meio 3.0 mínimo") << 3.0 << 1 << -1.0 << 5.0;
    QTest::newRow("meio 3.4") << 3.4 << 1 << -1.0 << 5.5;
    QTest::newRow("inteiro 3.4") << 3.4 << 0 << -1.0 << 6.0;
    QTest::newRow("inteiro 4.0 exato") << 4.0 << 0 << -1.0 << 6.0;
    QTest::newRow("inteiro 4.2") << 4.2 << 0 << -1.0 << 7.0;
    QTest::newRow("sem config 2") << 2.0 << 5 << -1.0 << 5.0;
    // A band price above zero replaces the calculation and is not lifted to the minimum, as the
    // 4.00 rows show.
    QTest::newRow("faixa 6 km") << 4.2 << 1 << 7.0 << 7.0;
    QTest::newRow("faixa 3 km") << 2.0 << 1 << 4.0 << 4.0;
    QTest::newRow("faixa no limite") << 3.0 << 1 << 4.0 << 4.0;
    QTest::newRow("além das faixas") << 6.5 << 1 << -1.0 << 10.0;
    QTest::newRow("além das faixas inteiro") << 6.5 << 0 << -1.0 << 10.0;
    QTest::newRow("faixa de preço 0") << 4.2 << 1 << 0.0 << 6.5;
    // An unknown distance, -1, comes back as -1 even when a band price is given.
    QTest::newRow("sem distância") << -1.0 << 1 << 4.0 << -1.0;
}

void TstTaxaEntrega::distancia()
{
    QFETCH(double, km);
    QFETCH(int, arredondamento);
    QFETCH(double, faixa);
    QFETCH(double, taxa);
    PrecoKm preco;
    preco.precoKm = 1.5;
    preco.kmMinimo = 5.0;
    preco.arredondamento = arredondamento;
    QCOMPARE(taxaPorDistancia(km, preco, faixa), taxa);
}

void TstTaxaEntrega::destino_data()
{
    QTest::addColumn<QString>("destino");
    QTest::addColumn<QStringList>("partes");   // rua, número, bairro, cidade, estado, CEP
    QTest::newRow("cinco partes") << "Rua X, 10 - Centro, Cidade - SP, 01310-100, Brasil"
                                  << QStringList{"Rua X", "10", "Centro", "Cidade", "SP", "01310100"};
    // A CEP is kept as eight digits without the hyphen, so a five-digit one is filled with zeros
    // on the right.
    QTest::newRow("CEP de cinco dígitos") << "Rua X, 10 - Centro, Cidade - SP, 01310, Brasil"
                                          << QStringList{"Rua X", "10", "Centro", "Cidade", "SP", "01310000"};
    QTest::newRow("cinco sem número") << "Rua X, Centro, SP, 01310-100, Brasil"
                                      << QStringList{"Rua X", "", "Centro", "", "SP", "01310100"};
    QTest::newRow("três partes") << "Rua Y - Vila, Cidade - MG, Brasil"
                                 << QStringList{"Rua Y", "", "Vila", "Cidade", "MG", ""};
    QTest::newRow("três sem hífen") << "Rua Y, Cidade, Brasil"
                                    << QStringList{"Rua Y", "", "", "Cidade", "", ""};
    QTest::newRow("quatro partes") << "Rua Z - Bairro, Cidade - RJ, 20000-000, Brasil"
                                   << QStringList{"Rua Z", "", "Bairro", "Cidade", "RJ", "20000000"};
    // A lone second part is read as the state here, but as the city in the three-part row above.
    QTest::newRow("quatro sem cidade") << "Rua Z, RJ, 20000-000, Brasil"
                                       << QStringList{"Rua Z", "", "", "", "RJ", "20000000"};
    QTest::newRow("seis partes") << "Rua W, 5, Centro, Cidade - SP, 01000-000, Brasil"
                                 << QStringList{"Rua W", "", "Centro", "Cidade", "SP", "01000000"};
    QTest::newRow("outra") << "Lugar sem vírgula" << QStringList{"Lugar sem vírgula", "", "", "", "", ""};
}

void TstTaxaEntrega::destino()
{
    QFETCH(QString, destino);
    QFETCH(QStringList, partes);
    const EnderecoDestino e = separarDestino(destino);
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    QCOMPARE((QStringList{e.rua, e.numero, e.bairro, e.cidade, e.estado, e.cep}), partes);
}

QTEST_MAIN(TstTaxaEntrega)
#include "tst_taxaentrega.moc"
