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
#include "support/vendateste.h"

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

const QDateTime kAgora(QDate(2026, 3, 10), QTime(12, 0));

// The sales screen whose connection is lost once its coupon is out.
class VendaQuedaAposCupom : public VendaTeste
{
public:
    using VendaTeste::VendaTeste;
    std::function<void()> aoEmitir;

protected:
    bool emitirNotaFiscal(int idPedido, double valor, const QString &prt, bool imprimir,
                          const QString &cpf, CupomEmitido *emitido) override
    {
        const bool iniciado = VendaTeste::emitirNotaFiscal(idPedido, valor, prt, imprimir, cpf,
                                                           emitido);
        aoEmitir();
        return iniciado;
    }
};

} // namespace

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
    // Two drinks in the cart of a counter sale paid in cash with this
    // document, the receipt asked for.
    void venderBalcao(VendaTeste *v, const QString &cpf);

    FixtureVenda m_venda;
    TestDatabase *m_db = nullptr;
    std::unique_ptr<SatPadraoLocal> m_sat;
    QString m_outra;   // another connection to the same database
    // The coupon printer's station; what it got counts from init on.
    ServidorImpressaoTeste m_servidor{ServidorImpressaoTeste::SemRegistro(), QStringLiteral("caixa-1")};
};

void TstVendaCupom::initTestCase()
{
    QString erro;
    QVERIFY2(m_venda.iniciar(true, &erro), qPrintable(erro));
    m_db = m_venda.db();
    QVERIFY(m_servidor.ok());
    m_outra = m_db->abrirOutraConexao(QStringLiteral("dba"));
    QVERIFY(!m_outra.isEmpty());
    QVERIFY2(PedidoCupom::carregarFiscal(&erro), qPrintable(erro));
    QVERIFY2(PedidoCupom::carregarImpressoraCupom(m_servidor.porta(), &erro),
             qPrintable(erro));
    QVERIFY(m_db->exec(QStringList{
        // Every item classified, so the screen opens without the SAT warning.
        "insert into sat_item (id_preco, origem, cst_icms, perc_icms, csosn, cst_pis, perc_pis,"
        " valiq_pis, cst_cofins, perc_cofins, valiq_cofins, ncm, cfop) values (7, 0, 0, 18,"
        " -9999, 1, 0.0165, 0, 1, 0.076, 0, '21069090', '5102')",
        // The finished sale's printer of this station is the coupon printer.
        "update impressoras set path='lpt1:1', fabricante=6 where id_impressora=7",
        "delete from lugar_prt",
        "insert into lugar_prt (cod_botao, hostname, id_impressora) values (1, 'caixa-1', 7)",
        // The cashier's open cash session.
        "insert into fechamentocaixa (id_usuario, hor_abertura, horario, id_gerente) values"
        " (3, 1, 1, 0)"}));
}

void TstVendaCupom::init()
{
    QVERIFY(m_db->exec(QStringList{"delete from cart", "delete from pedido",
                                   "delete from pedido_detalhe", "delete from formapagto",
                                   "delete from fila_impressao", "delete from sat_venda"}));
    m_venda.sessao(kAgora);
    m_sat.reset(new SatPadraoLocal);
    QVERIFY(m_sat->ok());
    // The coupon folder as the store keeps it in its settings.
    QVERIFY(m_db->exec(QStringList{
        "delete from config where tag=3",
        QStringLiteral("insert into config (tag, valor) values (3, '%1')")
            .arg(m_sat->pastaCupons())}));
    gModoSpooler = 3;
    ::satOcupado = false;
    m_servidor.limpar();
}

void TstVendaCupom::cleanup()
{
    m_sat.reset();
    m_venda.limpar();
    gModoSpooler = 0;
    ::satOcupado = false;
}

void TstVendaCupom::venderBalcao(VendaTeste *v, const QString &cpf)
{
    auto *modos = filho<QComboBox>(v, "comboBox_atendimento");
    modos->setCurrentIndex(modos->findText(QStringLiteral("Balcão")));
    emit modos->activated(modos->currentIndex());
    QVERIFY(m_db->exec("insert into cart (id_usuario, id_cardapio, qde, obs, hora, preco,"
                       " hostname, vendafrac) values (3, 5, 2, '', 1000, 6, 'caixa-1', 1)"));
    v->carregarCarrinho();
    Venda::ResultadoFechamento dinheiro;
    dinheiro.contaFechada = true;
    dinheiro.modoPagto = 1;
    // The tax number and the print box of the bill-closing dialog.
    dinheiro.cpf = cpf;
    dinheiro.imprimirCupom = true;
    v->fechamento = dinheiro;
}

void TstVendaCupom::balcao_data()
{
    QTest::addColumn<QString>("cpf");
    QTest::addColumn<QByteArray>("roteiro");   // of the stand-in, JSON
    QTest::addColumn<bool>("gravado");
    QTest::addColumn<bool>("emitido");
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
    QVERIFY(m_sat->roteiro().definir(QJsonDocument::fromJson(roteiro).object()));

    auto v = m_venda.tela();
    QCOMPARE(gDirCupons, m_sat->pastaCupons());
    venderBalcao(v.get(), cpf);

    ModalDriver driver;
    for (int i = 0; i < titulos.size(); ++i)
        driver.responder(QMessageBox::Ok);
    QTest::mouseClick(filho<QPushButton>(v.get(), "pushButton_finalizarcompra_2"),
                      Qt::LeftButton);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), titulos);
    QTEST(driver.textos(), "textos");
    QVERIFY(!::satOcupado);

    QCOMPARE(m_db->contar("pedido"), gravado ? 1 : 0);
    QCOMPARE(m_db->contar("cart"), gravado ? 0 : 1);
    QCOMPARE(m_db->contar("sat_venda"), emitido ? 1 : 0);
    QCOMPARE(m_db->contar("fila_impressao", "tipo=1"), emitido ? 1 : 0);
    QCOMPARE(QDir(gDirCupons).entryList(QDir::Files).size(), emitido ? 1 : 0);
    if (gravado) {
        // Told once, after the commit, of the order's tickets and the receipt.
        QTRY_COMPARE(m_servidor.avisos(), QByteArrayList{"caixa-1:print"});
    }
    if (!emitido)
        return;

    const int idPedido = m_db->valor("select id_pedido from pedido").toInt();
    const QString chave = m_db->valor(QStringLiteral("select nomearquivo from sat_venda where"
                                                     " pedido=%1 and status=1")
                                          .arg(idPedido))
                              .toString();
    const QString caminho = QStringLiteral("%1/%2.xml").arg(gDirCupons, chave);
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
    QCOMPARE(inf.firstChildElement("dest").firstChildElement("CPF").text(),
             QStringLiteral("52998224725"));
    QCOMPARE(inf.firstChildElement("total").firstChildElement("vCFe").text(),
             QStringLiteral("12.00"));
    QCOMPARE(m_sat->roteiro().funcoes(), QStringList{"EnviarDadosVenda"});
}

void TstVendaCupom::commitRecusado_data()
{
    QTest::addColumn<QByteArray>("roteiro");   // of the stand-in, JSON
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<QString>("texto");        // "%1": the coupon's key
    QTest::newRow("cupom cancelado")
        << QByteArray("{}") << "Cupom Fiscal"
        << "A venda não foi gravada e o cupom fiscal %1, emitido para ela, foi cancelado no SAT.";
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
    auto v = m_venda.tela<VendaQuedaAposCupom>();
    v->aoEmitir = [&] { QVERIFY(GravacaoTeste::derrubarConexao(*m_db, m_outra)); };
    venderBalcao(v.get(), QStringLiteral("529.982.247-25"));

    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    driver.responder(QMessageBox::Ok);
    QTest::mouseClick(filho<QPushButton>(v.get(), "pushButton_finalizarcompra_2"),
                      Qt::LeftButton);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), (QStringList{"Vendas", titulo}));
    QCOMPARE(m_sat->roteiro().funcoes(), (QStringList{"EnviarDadosVenda", "CancelarUltimaVenda"}));
    const QString chave = m_sat->roteiro().chamadas().at(1).value(3);
    QVERIFY(QFile::exists(QStringLiteral("%1/%2.xml").arg(gDirCupons, chave)));
    QCOMPARE(driver.textos().value(1), texto.arg(chave));
    QVERIFY(!::satOcupado);
    QCOMPARE(m_db->contar("pedido") + m_db->contar("sat_venda") + m_db->contar("fila_impressao"),
             0);
    QCOMPARE(m_db->contar("cart"), 1);
    // Nothing was printed or told to the print server.
    QCOMPARE(m_servidor.avisos(), QByteArrayList());
}

QTEST_MAIN(TstVendaCupom)
#include "tst_vendacupom.moc"
