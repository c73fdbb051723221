// The sale request built from models handed in, and the test sale that never
// reaches the device.

#include "core/globais.h"
#include "data/configtags.h"
#include "data/queryutility_config.h"
#include "data/queryutility_leiturapedidos.h"
#include "data/queryutility_sat.h"
#include "fiscal/bibliotecasat.h"
#include "fiscal/vendasatteste.h"
#include "support/leituracfe.h"
#include "support/pedidocupom.h"
#include "support/satteste.h"
#include "support/testdatabase.h"

#include <QDomDocument>
#include <QSqlQueryModel>
#include <QTest>

#include <memory>

using namespace LeituraCfe;
using PedidoCupom::Linha;

namespace {

// The request of an order from the four models, as testarVendaSat reads them.
QString montar(int id, const QString &documento = QString(), int tipo = 0, int semDeclaracao = 1)
{
    // The models are locals that live only for this call, so the document must be complete when
    // montarXmlVendaSat returns. The station's row is looked up by gHostName, which init()
    // therefore has to set first.
    QSqlQueryModel pedido, itens, loja, sat;
    QueryUtility::LerPedidoSat(nullptr, id, &pedido);
    QueryUtility::LerItensCupom(nullptr, id, &itens, 255);
    QueryUtility::LerRestaurante(nullptr, &loja);
    QueryUtility::LerSatConfig(nullptr, gHostName, &sat);
    return montarXmlVendaSat(nullptr, semDeclaracao, id, documento, tipo, &pedido, &itens,
                             &loja, &sat);
}

// Flavours 40.00 and 50.00 (fraction 2) and a border of 5.00; then a drink.
QList<Linha> pizzaEBebida()
{
    // The first three lines share the value 100 and become one item of the request; the drink with
    // 200 becomes the second.
    return {{1, 100, "1", "40.00", 2}, {2, 100, "1", "50.00", 2}, {4, 100, "1", "5.00", 1},
            {5, 200, "1", "6.00", 1}};
}

} // namespace

// Each test stores an order, builds its request through montar() and reads the resulting XML back
// by element path. The shop's data, the host name and the flavour price rule are globals or tables
// that init() sets again before each data row. Only testarVenda installs a library, to show that
// the test sale makes no call to it.
class TstVendaSatTeste : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void precoUnitario_data();
    void precoUnitario();
    void destinatario_data();
    void destinatario();
    void documento();
    void itemSemClassificacao();
    void testarVenda();

private:
    std::unique_ptr<EstacaoSat> m_sat;
};

void TstVendaSatTeste::initTestCase()
{
    m_sat.reset(new EstacaoSat);
    QVERIFY2(m_sat->ok(), qPrintable(m_sat->erro()));
}

void TstVendaSatTeste::init()
{
    QString erro;
    QVERIFY2(PedidoCupom::carregarLoja(&erro), qPrintable(erro));
    gHostName = QStringLiteral("caixa-1");
    // Configured identification whatever the environment.
    gAmbienteSat = QStringLiteral("DESENVOLVIMENTO");
    // With no option set, a pizza of several flavours costs as much as its dearest one;
    // precoUnitario changes this per row.
    gLojaConfig = 0;
}

void TstVendaSatTeste::cleanupTestCase()
{
    // cleanupTestCase runs once after the last test and returns the globals to their neutral
    // values before the station goes.
    gAmbienteSat.clear();
    gLojaConfig = 0;
    m_sat.reset();
}

void TstVendaSatTeste::precoUnitario_data()
{
    QTest::addColumn<int>("config");
    QTest::addColumn<QStringList>("unitarios");

    // Average rule: (40.00 + 50.00) / 2 = 45.00, and the border's 5.00 makes 50.00. The drink
    // stays at 6.00.
    QTest::newRow("média") << int(LojaConfig::saborMedia) << QStringList{"50.00", "6.00"};
    // Dearest rule: 50.00 for the dearer flavour plus 5.00 for the border makes 55.00.
    QTest::newRow("mais caro") << 0 << QStringList{"55.00", "6.00"};
}

void TstVendaSatTeste::precoUnitario()
{
    QFETCH(int, config);
    // Must be set before montar(), as the unit prices are worked out while the request is built.
    gLojaConfig = config;
    const QDomElement inf = infCFe(montar(PedidoCupom::inserirPedido(pizzaEBebida())));
    QStringList unitarios, numeros;
    // Walks the items in document order, so the lists also check that the pizza comes before the
    // drink.
    for (QDomElement det = inf.firstChildElement(QStringLiteral("det")); !det.isNull();
         det = det.nextSiblingElement(QStringLiteral("det"))) {
        unitarios << caminho(det, "prod/vUnCom").text();
        numeros << det.attribute(QStringLiteral("nItem"));
    }
    QTEST(unitarios, "unitarios");
    // Items are numbered anew from 1 without gaps, although the order's own lines are 1, 2, 4 and
    // 5.
    QCOMPARE(numeros, (QStringList{"1", "2"}));
}

void TstVendaSatTeste::destinatario_data()
{
    QTest::addColumn<QString>("documento");
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QStringList>("elementos");
    QTest::addColumn<QString>("valor");

    // The type decides the element, not the number of digits: the same nine digits give a CPF with
    // type 0 and a CNPJ with type 1. Zeros on the left fill them up to 11 digits (two zeros) or 14
    // (five zeros).
    QTest::newRow("CPF de nove dígitos") << "123456789" << 0 << QStringList{"CPF"}
                                         << "00123456789";
    QTest::newRow("CNPJ de nove dígitos") << "123456789" << 1 << QStringList{"CNPJ"}
                                          << "00000123456789";
    // Without a document the dest element is still written, with nothing inside.
    QTest::newRow("vazio") << "" << 0 << QStringList() << "";
}

void TstVendaSatTeste::destinatario()
{
    QFETCH(QString, documento);
    QFETCH(int, tipo);
    const QDomElement dest =
        caminho(infCFe(montar(PedidoCupom::inserirPedido(pizzaEBebida()), documento, tipo)),
                "dest");
    // Checked on its own, because the empty row expects no children and no text, which a missing
    // dest could also give.
    QVERIFY(!dest.isNull());
    QTEST(filhos(dest), "elementos");
    QTEST(dest.firstChildElement().text(), "valor");
}

void TstVendaSatTeste::documento()
{
    // The total agrees with the dearest-flavour rule in force here: 50.00 + 5.00 + 6.00 = 61.00.
    const int id = PedidoCupom::inserirPedido(pizzaEBebida(), QStringLiteral("61.00"));
    const QString sem = montar(id);
    // The default of montar() asks for no XML declaration, so the text begins at the root element;
    // the next check passes 0 and gets the declaration.
    QVERIFY2(sem.startsWith(QLatin1String("<CFe>")), qPrintable(sem.left(60)));
    QVERIFY(montar(id, QString(), 0, 0).startsWith(QLatin1String("<?xml version=\"1.0\"")));

    const QDomElement inf = infCFe(sem);
    QCOMPARE(inf.attribute(QStringLiteral("versaoDadosEnt")), QStringLiteral("0.07"));
    // The order of the groups is checked along with their presence. There are two det for four
    // order lines, since the pizza's three lines are one item.
    QCOMPARE(filhos(inf),
             (QStringList{"ide", "emit", "dest", "det", "det", "total", "pgto", "infAdic"}));
    // The station row even in the test environment.
    QCOMPARE(caminho(inf, "ide/CNPJ").text(), QStringLiteral("11111111000191"));
    QCOMPARE(caminho(inf, "ide/signAC").text(), QStringLiteral("ASSINATURA-CAIXA-1"));
    QCOMPARE(caminho(inf, "emit/CNPJ").text(), QStringLiteral("01222333000181"));
    QCOMPARE(caminho(inf, "emit/IE").text(), QStringLiteral("111222333444"));
    // The rate is written with four decimals, unlike the prices, which have two.
    QCOMPARE(caminho(inf, "det/imposto/ICMS/ICMS00/pICMS").text(), QStringLiteral("18.0000"));
    // No discount: no DescAcrEntr; vMP is the order's total.
    QCOMPARE(filhos(caminho(inf, "total")), QStringList{"vCFeLei12741"});
    QCOMPARE(caminho(inf, "pgto/MP/vMP").text(), QStringLiteral("61.00"));
    // Only the beginning is compared, because the tax amount follows it.
    QVERIFY(caminho(inf, "infAdic/infCpl").text().startsWith(QLatin1String("Trib. aprox. R$: ")));
}

void TstVendaSatTeste::itemSemClassificacao()
{
    // Written with empty values; an empty code stays empty.
    QVERIFY(m_sat->db().exec(QStringLiteral("update preco set id='' where id_preco=7")));
    const QDomElement inf =
        infCFe(montar(PedidoCupom::inserirPedido({{7, 5, "1", "12.00", 1}})));
    QCOMPARE(caminho(inf, "det/prod/cProd").text(), QString());
    QCOMPARE(caminho(inf, "det/prod/NCM").text(), QString());
    // Unlike the NCM, a missing CFOP is not left empty but written as four zeros.
    QCOMPARE(caminho(inf, "det/prod/CFOP").text(), QStringLiteral("0000"));
    QCOMPARE(caminho(inf, "det/prod/vUnCom").text(), QStringLiteral("12.00"));
}

void TstVendaSatTeste::testarVenda()
{
    // A library is installed and found first. Without one, the empty call list at the end would
    // prove nothing, as no call could have reached the device anyway.
    QVERIFY(BibliotecasSat::instalar(BibliotecasSat::padrao(), m_sat->pasta(), "libsat"));
    QVERIFY(localizarBibliotecaSat());
    // Cleared after the lookup, so that only calls made by the test sale itself can be in the
    // list.
    m_sat->roteiro().limpar();
    QCOMPARE(testarVendaSat(nullptr, PedidoCupom::inserirPedido(pizzaEBebida()),
                            QStringLiteral("12345678909"), 2),
             0);
    // The test sale returned 0 without a single library function being called.
    QCOMPARE(m_sat->roteiro().funcoes(), QStringList());
}

QTEST_MAIN(TstVendaSatTeste)
#include "tst_vendasatteste.moc"
