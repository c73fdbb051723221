// A counter sale saved from the sales screen with the standard SAT library
// (stand-in): the coupon is emitted through the real coupon dialog inside the
// order's save, and what the store keeps of it.

#include "core/globais.h"
#include "sales/venda.h"
#include "support/filho.h"
#include "support/gravacaopedidoteste.h"
#include "support/modaldriver.h"
#include "support/pedidocupom.h"
#include "support/satteste.h"
#include "support/servidorimpressao.h"
#include "support/testdatabase.h"
#include "support/vendacupom.h"

#include <QComboBox>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <memory>

namespace {

// One fixed moment, handed to the fixture before each data row, so no row depends on the real
// clock.
const QDateTime kAgora(QDate(2026, 3, 10), QTime(12, 0));

} // namespace

// Both tests press the same finish button on a counter sale and then compare the dialogs, the
// device calls, the tables and the coupon folder. balcao varies the customer document and the
// device's reply; commitRecusado breaks the database connection after emission. The fixture,
// second connection and print server last for the whole run, while init and cleanup renew the
// state around each row.
class TstVendaCupom : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void balcao_data();
    void balcao();
    void commitRecusado_data();
    void commitRecusado();

private:
    FixtureVendaCupom m_fixture;
    // Borrowed from m_fixture once it has started; nothing here deletes it.
    TestDatabase *m_db = nullptr;
    SatPadraoLocal *m_sat = nullptr;
    QString m_outra;   // another connection to the same database
    // The coupon printer's station; what it got counts from init on.
    ServidorImpressaoTeste m_servidor{ServidorImpressaoTeste::SemRegistro(), QStringLiteral("caixa-1")};
};

void TstVendaCupom::initTestCase()
{
    QString erro;
    QVERIFY(m_servidor.ok());
    // The server has to be up first, because the fixture is started with its port.
    QVERIFY2(m_fixture.iniciar(m_servidor.porta(), &erro), qPrintable(erro));
    m_db = m_fixture.db();
    m_outra = m_db->abrirOutraConexao(QStringLiteral("dba"));
    QVERIFY(!m_outra.isEmpty());
}

void TstVendaCupom::init()
{
    // Must precede the next line: the device's address is taken again after each preparation.
    QVERIFY(m_fixture.preparar(kAgora));
    m_sat = &m_fixture.sat();
    m_servidor.limpar();
}

void TstVendaCupom::cleanup()
{
    // Qt Test runs this after each row, even one that a failed QVERIFY ended early.
    m_fixture.limpar();
}

void TstVendaCupom::balcao_data()
{
    QTest::addColumn<QString>("cpf");
    // Keyed by device function, with the code and message to answer; "{}" scripts no special
    // reply.
    QTest::addColumn<QByteArray>("roteiro");   // of the stand-in, JSON
    QTest::addColumn<bool>("gravado");
    QTest::addColumn<bool>("emitido");
    // Also sets how many dialogs balcao answers, so it needs one entry per expected dialog, in
    // order, matched by textos.
    QTest::addColumn<QStringList>("titulos");
    QTest::addColumn<QStringList>("textos");

    QTest::newRow("emitido") << "529.982.247-25" << QByteArray("{}") << true << true
                             << QStringList() << QStringList();
    // Refused before the device is called: nothing of the sale is kept.
    QTest::newRow("documento inválido") << "123" << QByteArray("{}") << false << false
                                        << QStringList{"CPF"}
                                        << QStringList{"Erro na digitação!"};
    // The emission started: the sale is kept without its coupon.
    QTest::newRow("recusado pelo SAT")
        << "" << QByteArray(R"({"EnviarDadosVenda":{"codigo":"06010","mensagem":"Rejeicao"}})")
        << true << false << QStringList{"Erro em EnviarDadosVenda", "Cupom Fiscal"}
        << QStringList{"06010-Erro de validação do conteúdo\nRejeicao",
                       "Erro na emissão de Cupom Fiscal!!!"};
}

void TstVendaCupom::balcao()
{
    QFETCH(QString, cpf);
    QFETCH(QByteArray, roteiro);
    QFETCH(bool, gravado);
    QFETCH(bool, emitido);
    QFETCH(QStringList, titulos);
    // Malformed JSON in a row would parse to an empty object and act like "{}", so the row would
    // fail only on its later expectations.
    QVERIFY(m_sat->roteiro().definir(QJsonDocument::fromJson(roteiro).object()));

    auto v = m_fixture.venda().tela();
    QCOMPARE(gDirCupons, m_sat->pastaCupons());
    FixtureVendaCupom::venderBalcao(v.get(), *m_db, cpf);

    // Replies are queued before the click because the dialogs open while the click is still being
    // handled.
    ModalDriver driver;
    for (int i = 0; i < titulos.size(); ++i)
        driver.responder(QMessageBox::Ok);
    QTest::mouseClick(filho<QPushButton>(v.get(), "pushButton_finalizarcompra_2"),
                      Qt::LeftButton);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), titulos);
    // QTEST compares with the current row's "textos" column directly, which is why that column is
    // not fetched above.
    QTEST(driver.textos(), "textos");
    QVERIFY(!::satOcupado);

    // A kept sale moves from cart to pedido: a coupon refused by the SAT gives 1 and 0, an invalid
    // document 0 and 1.
    QCOMPARE(m_db->contar("pedido"), gravado ? 1 : 0);
    QCOMPARE(m_db->contar("cart"), gravado ? 0 : 1);
    QCOMPARE(m_db->contar("sat_venda"), emitido ? 1 : 0);
    QCOMPARE(m_db->contar("fila_impressao", "tipo=1"), emitido ? 1 : 0);
    QCOMPARE(QDir(gDirCupons).entryList(QDir::Files).size(), emitido ? 1 : 0);
    // The notice arrives through the event loop, so QTRY_COMPARE keeps it running until the list
    // matches or time runs out.
    if (gravado) {
        // Told once, after the commit, of the order's tickets and the receipt.
        QTRY_COMPARE(m_servidor.avisos(), QByteArrayList{"caixa-1:print"});
    }
    if (!emitido)
        return;

    const int idPedido = m_db->valor("select id_pedido from pedido").toInt();
    // The same key names the XML file and is the Id inside it, so it links the table, the folder
    // and the document.
    const QString chave = m_db->valor(QStringLiteral("select nomearquivo from sat_venda where"
                                                     " pedido=%1 and status=1")
                                          .arg(idPedido))
                              .toString();
    const QString caminho = QStringLiteral("%1/%2.xml").arg(gDirCupons, chave);
    // Joins three columns into one comparison; concat_ws skips nulls, so a missing value shortens
    // the text and fails the check.
    QCOMPARE(m_db->valor(QStringLiteral("select concat_ws('|', id_prt, pedido, arquivo) from"
                                        " fila_impressao where tipo=1"))
                 .toString(),
             QStringLiteral("7|%1|%2").arg(idPedido).arg(caminho));
    QFile arquivo(caminho);
    QVERIFY2(arquivo.open(QIODevice::ReadOnly), qPrintable(caminho));
    QDomDocument cupom;
    QVERIFY(cupom.setContent(&arquivo));
    const QDomElement inf = cupom.documentElement().firstChildElement("infCFe");
    QCOMPARE(inf.attribute("Id"), chave);
    // Typed as 529.982.247-25, but the coupon carries digits only.
    QCOMPARE(inf.firstChildElement("dest").firstChildElement("CPF").text(),
             QStringLiteral("52998224725"));
    QCOMPARE(inf.firstChildElement("total").firstChildElement("vCFe").text(),
             QStringLiteral("12.00"));
    // The whole list is compared, so any further device call during the sale would fail here.
    QCOMPARE(m_sat->roteiro().funcoes(), QStringList{"EnviarDadosVenda"});
}

void TstVendaCupom::commitRecusado_data()
{
    QTest::addColumn<QByteArray>("roteiro");   // of the stand-in, JSON
    QTest::addColumn<QString>("titulo");
    // One arg() call fills every "%1", including both in the second row.
    QTest::addColumn<QString>("texto");        // "%1": the coupon's key
    QTest::newRow("cupom cancelado")
        << QByteArray("{}") << "Cupom Fiscal"
        << "A venda não foi gravada e o cupom fiscal %1, emitido para ela, foi cancelado no SAT.";
    // Only the cancellation is scripted to fail, so the emission still succeeds and leaves a
    // coupon to cancel.
    QTest::newRow("cancelamento recusado")
        << QByteArray(R"({"CancelarUltimaVenda":{"codigo":"07007","mensagem":"Bloqueado"}})")
        << "Erro no Cancelamento do Cupom"
        << "A venda não foi gravada, mas o cupom fiscal %1, emitido para ela, não foi cancelado"
           " no SAT:\n07007-SAT bloqueado pela SEFAZ\nBloqueado\nCancele o cupom %1 no SAT"
           " antes da próxima venda, ou avise o administrador.";
}

// The station loses its connection once the coupon is out: the sale is not
// kept, the coupon is cancelled on the device, and the cashier is told both,
// the coupon by its key.
void TstVendaCupom::commitRecusado()
{
    QFETCH(QByteArray, roteiro);
    QFETCH(QString, titulo);
    QFETCH(QString, texto);
    QVERIFY(m_sat->roteiro().definir(QJsonDocument::fromJson(roteiro).object()));
    auto v = m_fixture.venda().tela<VendaAposCupom>();
    // The QVERIFY inside the lambda returns from the lambda alone: a failure is recorded, but the
    // save goes on.
    v->aoEmitir = [&] { QVERIFY(GravacaoTeste::derrubarConexao(*m_db, m_outra)); };
    FixtureVendaCupom::venderBalcao(v.get(), *m_db, QStringLiteral("529.982.247-25"));

    ModalDriver driver;
    // One reply for the "Vendas" dialog about the sale, one for the outcome of the cancellation.
    driver.responder(QMessageBox::Ok);
    driver.responder(QMessageBox::Ok);
    QTest::mouseClick(filho<QPushButton>(v.get(), "pushButton_finalizarcompra_2"),
                      Qt::LeftButton);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), (QStringList{"Vendas", titulo}));
    QCOMPARE(m_sat->roteiro().funcoes(), (QStringList{"EnviarDadosVenda", "CancelarUltimaVenda"}));
    // The key comes from the cancellation call, the second one, since no sat_venda row remains to
    // supply it. The comparison above guarantees that index 1 exists.
    const QString chave = m_sat->roteiro().chamadas().at(1).value(3);
    // The XML stays on disk although the sale is not kept, whether or not the cancellation
    // succeeds.
    QVERIFY(QFile::exists(QStringLiteral("%1/%2.xml").arg(gDirCupons, chave)));
    QCOMPARE(driver.textos().value(1), texto.arg(chave));
    QVERIFY(!::satOcupado);
    // Row counts summed to zero mean that each of the three tables is empty.
    QCOMPARE(m_db->contar("pedido") + m_db->contar("sat_venda") + m_db->contar("fila_impressao"),
             0);
    QCOMPARE(m_db->contar("cart"), 1);
    // Nothing was printed or told to the print server.
    QCOMPARE(m_servidor.avisos(), QByteArrayList());
}

// Provides the application object and event loop the widgets need; the moc include follows because
// the Q_OBJECT class is declared in a .cpp.
QTEST_MAIN(TstVendaCupom)
#include "tst_vendacupom.moc"
