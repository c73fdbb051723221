// A counter sale with the SAT stand-in whose commit meets the network between
// station and server (the tests' relay) right after its coupon: an answer
// lost is an unknown outcome, checked once the server answers again; a
// connection cut before the commit reached the server undoes the sale and its
// coupon; the same sale is never saved twice. The customer's voucher the sale
// spends is marked used exactly when the order exists.

#include "core/globais.h"
#include "data/conexao.h"
#include "fiscal/cuponsemverificacao.h"
#include "sales/venda.h"
#include "support/filho.h"
#include "support/modaldriver.h"
#include "support/pedidocupom.h"
#include "support/releservidor.h"
#include "support/satteste.h"
#include "support/servidorimpressao.h"
#include "support/testdatabase.h"
#include "support/vendacupom.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <functional>
#include <memory>

namespace {

const QDateTime kAgora(QDate(2026, 3, 10), QTime(12, 0));
const int kVoltaMs = 20000;
const QString kCpf = QStringLiteral("529.982.247-25");
// Long enough for the station's checker to count the server gone (about 3 s)
// while the commit waits for its answer.
const int kRetencaoMs = 8000;
const QString kUsoVoucher = QStringLiteral("select uso from voucher where idVoucher=61");

} // namespace

class TstVendaIncerta : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void respostaRetida();
    void corteAntesDoCommit();

private:
    // A drink in the cart of a counter sale paid in cash with a CPF, for
    // customer 40 who spends their voucher of 2.
    void venderBalcao(VendaTeste *v);
    static void gastarVoucher(VendaTeste *v);

    FixtureVendaCupom m_fixture;
    TestDatabase *m_db = nullptr;
    SatPadraoLocal *m_sat = nullptr;
    std::unique_ptr<ReleServidor> m_rele;
    ServidorImpressaoTeste m_servidor{ServidorImpressaoTeste::SemRegistro(), QStringLiteral("caixa-1")};
};

void TstVendaIncerta::initTestCase()
{
    QString erro;
    QVERIFY(m_servidor.ok());
    QVERIFY2(m_fixture.iniciar(m_servidor.porta(), &erro), qPrintable(erro));
    m_db = m_fixture.db();
    m_rele.reset(new ReleServidor);
    QVERIFY(m_rele->ok());
    QVERIFY2(Conexao::abrirPadrao(m_rele->parametros(m_db->parametros()), &erro), qPrintable(erro));
}

void TstVendaIncerta::cleanupTestCase()
{
    Conexao::abrirPadrao(m_db->parametros());
}

void TstVendaIncerta::init()
{
    QTRY_VERIFY_WITH_TIMEOUT(Conexao::responde(), kVoltaMs);
    QVERIFY(m_fixture.preparar(kAgora));
    QVERIFY(m_db->exec(QStringList{"delete from voucher",
                                   "insert into voucher (idVoucher, idCliente, data, uso, valor,"
                                   " usuario) values (61, 40, '01/03/26 10:00', '', 2.00, 1)"}));
    m_sat = &m_fixture.sat();
    m_servidor.limpar();
}

void TstVendaIncerta::cleanup()
{
    m_fixture.limpar();
}

void TstVendaIncerta::venderBalcao(VendaTeste *v)
{
    v->timer.stop();
    FixtureVendaCupom::venderBalcao(v, *m_db, kCpf);
    gastarVoucher(v);
}

void TstVendaIncerta::gastarVoucher(VendaTeste *v)
{
    v->idCliente = 40;
    v->fechamento->voucher = 2;
    v->fechamento->idVoucher = 61;
}

// The server keeps the sale but its answers stall after the coupon: the
// station's checker counts it gone and the commit's answer is lost. The sale
// is held as unknown (no second sale meanwhile) and, once the server answers,
// found saved: one order, its coupon kept, printed once, the cashier told.
void TstVendaIncerta::respostaRetida()
{
    auto v = m_fixture.venda().tela<VendaAposCupom>();
    venderBalcao(v.get());
    v->aoEmitir = [this] { m_rele->segurarRespostas(kRetencaoMs); };

    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    QTest::mouseClick(filho<QPushButton>(v.get(), "pushButton_finalizarcompra_2"), Qt::LeftButton);
    QVERIFY2(driver.aguardar(kVoltaMs), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{"Vendas"});
    QVERIFY2(driver.textos().value(0).contains(QStringLiteral("verificando se ela foi gravada")),
             qPrintable(driver.textos().value(0)));
    QVERIFY(v->vendaIncerta());
    // Its coupon may not be cancelled as one without a sale meanwhile.
    const QStringList cupons = QDir(gDirCupons).entryList({QStringLiteral("CFe*.xml")}, QDir::Files);
    QCOMPARE(cupons.size(), 1);
    const QString chave = QFileInfo(cupons.first()).completeBaseName();
    QVERIFY(CuponsEmVerificacao::contem(chave));

    // Not rung again while unknown.
    driver.responder(QMessageBox::Ok);
    QTest::mouseClick(filho<QPushButton>(v.get(), "pushButton_finalizarcompra_2"), Qt::LeftButton);
    QVERIFY2(driver.aguardar(kVoltaMs), qPrintable(driver.relatorio()));
    QVERIFY2(driver.textos().value(1).startsWith(QStringLiteral("Ainda não se sabe")),
             qPrintable(driver.textos().value(1)));

    driver.responder(QMessageBox::Ok);
    QVERIFY2(driver.aguardar(kVoltaMs + kRetencaoMs), qPrintable(driver.relatorio()));
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    const int idPedido = m_db->valor("select max(id_pedido) from pedido").toInt();
    QCOMPARE(driver.textos().value(2), QStringLiteral("A venda foi gravada (pedido %1).").arg(idPedido));
    QVERIFY(!v->vendaIncerta());
    QVERIFY(!CuponsEmVerificacao::contem(chave));

    QCOMPARE(m_db->contar("pedido"), 1);
    QCOMPARE(m_db->contar("formapagto"), 1);
    QCOMPARE(m_db->contar("cart"), 0);
    QCOMPARE(m_db->contar("sat_venda", "status=1"), 1);
    QCOMPARE(m_db->valor("select voucher from pedido").toDouble(), 2.0);
    QCOMPARE(m_db->valor(kUsoVoucher).toString(), QStringLiteral("10/03/26 12:00"));
    QCOMPARE(m_sat->roteiro().funcoes(), QStringList{"EnviarDadosVenda"});
    QTRY_COMPARE(m_servidor.avisos(), QByteArrayList{"caixa-1:print"});
    QCOMPARE(filho<QTableWidget>(v.get(), "tableWidget_carrinho_2")->rowCount(), 0);
}

// The connection is cut before the commit reaches the server: the sale is
// not kept, its coupon is cancelled on the device and the cart stays; rung
// again, it makes one order.
void TstVendaIncerta::corteAntesDoCommit()
{
    auto v = m_fixture.venda().tela<VendaAposCupom>();
    venderBalcao(v.get());
    v->aoEmitir = [this] { m_rele->cortarAntes("COMMIT"); };

    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    driver.responder(QMessageBox::Ok);
    QTest::mouseClick(filho<QPushButton>(v.get(), "pushButton_finalizarcompra_2"), Qt::LeftButton);
    QVERIFY2(driver.aguardar(kVoltaMs), qPrintable(driver.relatorio()));
    QCOMPARE(m_rele->cortes(), 1);
    QCOMPARE(driver.titulos(), (QStringList{"Vendas", "Cupom Fiscal"}));
    QCOMPARE(m_sat->roteiro().funcoes(), (QStringList{"EnviarDadosVenda", "CancelarUltimaVenda"}));
    const QString chave = m_sat->roteiro().chamadas().at(1).value(3);
    QCOMPARE(driver.textos().value(1),
             QStringLiteral("A venda não foi gravada e o cupom fiscal %1, emitido para ela, foi "
                            "cancelado no SAT.")
                 .arg(chave));
    QVERIFY(!v->vendaIncerta());
    QCOMPARE(m_db->contar("pedido") + m_db->contar("sat_venda") + m_db->contar("fila_impressao")
                 + m_db->contar("gravacao_venda"),
             0);
    QCOMPARE(m_db->contar("cart"), 1);
    QCOMPARE(filho<QTableWidget>(v.get(), "tableWidget_carrinho_2")->rowCount(), 1);
    QCOMPARE(m_db->valor(kUsoVoucher).toString(), QString());   // still the customer's

    // The same sale again: one order, one coupon, the voucher spent by it.
    FixtureVendaCupom::pagarEmDinheiro(v.get(), kCpf);
    gastarVoucher(v.get());
    QTest::mouseClick(filho<QPushButton>(v.get(), "pushButton_finalizarcompra_2"), Qt::LeftButton);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(m_db->contar("pedido"), 1);
    QCOMPARE(m_db->contar("cart"), 0);
    QCOMPARE(m_db->contar("sat_venda", "status=1"), 1);
    QCOMPARE(m_db->contar("gravacao_venda"), 1);
    QCOMPARE(m_db->valor(kUsoVoucher).toString(), QStringLiteral("10/03/26 12:00"));
}

QTEST_MAIN(TstVendaIncerta)
#include "tst_vendaincerta.moc"
