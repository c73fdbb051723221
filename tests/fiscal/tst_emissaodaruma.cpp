// The coupon dialog with the Daruma framework (stand-in): printing hands the
// coupon file to the framework; cancellation marks the coupon cancelled.

#include "core/globais.h"
#include "fiscal/bibliotecasat.h"
#include "fiscal/emitirnotafiscal.h"
#include "support/filho.h"
#include "support/gatilhofalha.h"
#include "support/modaldriver.h"
#include "support/pedidocupom.h"
#include "support/satteste.h"
#include "support/testdatabase.h"

#include <QFile>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Passed to setPedido and to Cancelar alike. imprimir and cancelar expect fila_impressao to stay
// empty although a printer is named, because with Daruma nothing goes through that queue.
const QString kImpressora = QStringLiteral("cupom:caixa-1");

} // namespace

class TstEmissaoDaruma : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void imprimir();
    void cancelar();
    void cancelamentoRecusado();
    void cancelamentoSemStatus();

private:
    // An order with one emitted coupon "CFe1" whose file names a CPF.
    int pedidoEmitido();

    std::unique_ptr<EstacaoSat> m_sat;
    std::unique_ptr<QTemporaryDir> m_cupons;
};

void TstEmissaoDaruma::initTestCase()
{
    // The station comes first because the library is installed into its folder, and init can only
    // locate the library once it is there.
    m_sat.reset(new EstacaoSat);
    QVERIFY2(m_sat->ok(), qPrintable(m_sat->erro()));
    QVERIFY(BibliotecasSat::instalar(BibliotecasSat::daruma(), m_sat->pasta(),
                                     "libDarumaFramework"));
}

void TstEmissaoDaruma::init()
{
    QString erro;
    QVERIFY2(PedidoCupom::carregarLoja(&erro), qPrintable(erro));
    // The tests count rows in both tables, so rows of an earlier test would spoil the counts.
    QVERIFY(m_sat->db().exec(QStringList{"delete from sat_venda", "delete from fila_impressao"}));
    // Drops scripted answers, or the -130 set by cancelamentoRecusado would reach the tests that
    // run after it.
    QVERIFY(m_sat->roteiro().definir(QJsonObject()));
    m_sat->roteiro().limpar();
    QVERIFY(localizarBibliotecaSat());
    QCOMPARE(gSatAtivo, 1);
    // Resetting removes the previous folder with its CFe1.xml, so gDirCupons has to be pointed at
    // the new path each time.
    m_cupons.reset(new QTemporaryDir);
    QVERIFY(m_cupons->isValid());
    gDirCupons = m_cupons->path();
    gHostName = QStringLiteral("caixa-1");
    satOcupado = false;
}

void TstEmissaoDaruma::cleanupTestCase()
{
    gSatAtivo = 0;
    gDirCupons.clear();
    m_sat.reset();
}

// Needs gDirCupons from init. The row holds the bare name CFe1 while the file on disk carries
// .xml, and status 1 means emitted, 0 cancelled. The CPF in the file is the one cancelar expects
// to be handed to the library.
int TstEmissaoDaruma::pedidoEmitido()
{
    const int id = PedidoCupom::inserirPedido({{5, 10, "1", "6.00", 1}});
    m_sat->db().exec(QStringLiteral("insert into sat_venda (pedido, nomearquivo, data, status,"
                                    " timestamp) values (%1, 'CFe1', '', 1, 0)").arg(id));
    QFile f(gDirCupons + QStringLiteral("/CFe1.xml"));
    if (f.open(QIODevice::WriteOnly))
        f.write("<CFe><infCFe Id=\"CFe1\"><dest><CPF>12345678909</CPF></dest></infCFe></CFe>");
    return id;
}

void TstEmissaoDaruma::imprimir()
{
    const int id = pedidoEmitido();
    EmitirNotaFiscal dlg(nullptr);
    dlg.setPedido(id, 6.0, kImpressora, false, QString(), false, true);
    dlg.show();
    // A disabled button ignores the click and no call would be recorded, so the test also shows
    // that setPedido enabled printing for an emitted coupon.
    QTest::mouseClick(filho<QPushButton>(&dlg, "pushButton_imprimir"), Qt::LeftButton);
    const QList<QStringList> chamadas = m_sat->roteiro().chamadas();
    QCOMPARE(chamadas.size(), 1);
    QCOMPARE(chamadas.first(), (QStringList{"iImprimirCFe_SAT_Daruma",
                                            gDirCupons + QStringLiteral("/CFe1.xml"), "1"}));
    QCOMPARE(m_sat->db().contar("fila_impressao"), 0);
}

void TstEmissaoDaruma::cancelar()
{
    const int id = pedidoEmitido();
    {
        // The inner scope destroys this dialog before the next one is built, so the cancelled
        // state checked below has to come from stored data.
        EmitirNotaFiscal dlg(nullptr);
        dlg.setPedido(id, 6.0, kImpressora, false, QString(), false, true);
        // The answer is 0 here, after a refusal and after a failed update alike, so it doesn't
        // tell the outcomes apart. The recorded calls, the status and the message boxes do.
        QCOMPARE(dlg.Cancelar(id, kImpressora), 0);
    }
    QCOMPARE(m_sat->roteiro().chamadas(),
             (QList<QStringList>{{"tCFeCancelarParametrizado_SAT_Daruma", "12345678909", "CFe1"}}));
    // Cancelling keeps the row and only changes its status from 1 to 0.
    QCOMPARE(m_sat->db().contar("sat_venda"), 1);
    QCOMPARE(m_sat->db().contar("sat_venda", "status=0"), 1);
    QCOMPARE(m_sat->db().contar("fila_impressao"), 0);

    // Shown cancelled: a new coupon may be emitted, not cancelled again.
    EmitirNotaFiscal dlg(nullptr);
    dlg.setPedido(id, 6.0, kImpressora, false, QString(), false, true);
    QCOMPARE(filho<QLabel>(&dlg, "label_status")->text(),
             QStringLiteral("Status do Cupom: CANCELADO!"));
    QVERIFY(filho<QPushButton>(&dlg, "pushButton")->isEnabled());
    QVERIFY(!filho<QPushButton>(&dlg, "pushButton_cancelar")->isEnabled());
}

void TstEmissaoDaruma::cancelamentoRecusado()
{
    QVERIFY(m_sat->roteiro().definir(
        QJsonObject{{"tCFeCancelarParametrizado_SAT_Daruma", QJsonObject{{"retorno", -130}}}}));
    const int id = pedidoEmitido();
    ModalDriver driver;
    // The answer is set up beforehand because a modal message box would block inside Cancelar.
    driver.responder(QMessageBox::Ok);
    EmitirNotaFiscal dlg(nullptr);
    dlg.setPedido(id, 6.0, kImpressora, false, QString(), false, true);
    QCOMPARE(dlg.Cancelar(id, kImpressora), 0);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{"tCFeCancelarParametrizado_SAT_Daruma"});
    // A refused cancellation leaves the coupon as emitted.
    QCOMPARE(m_sat->db().contar("sat_venda", "status=1"), 1);
    QVERIFY(!satOcupado);
}

// Cancelled by the device, but the row refuses status 0: said, not hidden.
void TstEmissaoDaruma::cancelamentoSemStatus()
{
    const int id = pedidoEmitido();
    GatilhosFalha gatilhos(m_sat->db());
    // The trigger acts on updates only, and the one update it has to stop is the change to status
    // 0 after the device has cancelled.
    QVERIFY(gatilhos.criar(QStringLiteral("sat_venda"), QStringLiteral("before update")));
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    EmitirNotaFiscal dlg(nullptr);
    dlg.setPedido(id, 6.0, kImpressora, false, QString(), false, true);
    const int resposta = dlg.Cancelar(id, kImpressora);
    // A failing check returns from the test at once, so the answer is kept in a local and the
    // trigger removed before the first check.
    gatilhos.desfazer();
    QCOMPARE(resposta, 0);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{"Erro no Cancelamento do Cupom"});
    QCOMPARE(driver.textos(),
             QStringList{"Cupom CFe1 cancelado, mas não registrado! Avise o administrador."});
    QVERIFY(!satOcupado);
}

QTEST_MAIN(TstEmissaoDaruma)
#include "tst_emissaodaruma.moc"
