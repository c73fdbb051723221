// An order with a fiscal coupon that iFood cancels: the coupon goes through
// the order viewer's cancel on this station's device (the stand-in library),
// the cashier told its key whether the device cancelled it or not; the
// event delivered again touches the device no more.

#include "core/globais.h"
#include "core/relogio.h"
#include "fiscal/buscacuponssemvenda.h"
#include "fiscal/cupomfiscal.h"
#include "ifood/polling.h"
#include "support/marketplaceifood.h"
#include "support/modaldriver.h"
#include "support/pedidocupom.h"
#include "support/satteste.h"
#include "support/servidorimpressao.h"
#include "support/testdatabase.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QScopeGuard>
#include <QTest>

namespace {

const QDateTime kAgora(QDate(2026, 3, 10), QTime(12, 0));
const QByteArray kEventos = "/v2.0/events%3Apolling";
const QByteArray kAck = "/v1.0/events/acknowledgment";
const QString kImpressora = QStringLiteral("cupom:caixa-1");

} // namespace

class TstIfoodCupomCancelado : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void cupomDoPedido_data();
    void cupomDoPedido();

private:
    QScopedPointer<TestDatabase> m_db;
    QScopedPointer<ServidorImpressaoTeste> m_servidor;
};

void TstIfoodCupomCancelado::initTestCase()
{
    m_db.reset(new TestDatabase);
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
    QString erro;
    QVERIFY2(PedidoCupom::carregarLoja(&erro), qPrintable(erro));
    m_servidor.reset(new ServidorImpressaoTeste(ServidorImpressaoTeste::SemRegistro(),
                                                QStringLiteral("caixa-1")));
    QVERIFY(m_servidor->ok());
    QVERIFY2(PedidoCupom::carregarImpressoraCupom(m_servidor->porta(), &erro), qPrintable(erro));
    // The incoming orders' printer of this station takes the receipts.
    QVERIFY(m_db->exec(QStringLiteral("insert into lugar_prt (cod_botao, hostname, id_impressora)"
                                      " values (10, 'caixa-1', 7)")));
}

void TstIfoodCupomCancelado::init()
{
    QVERIFY(m_db->exec(QStringList{"delete from sat_venda", "delete from fila_impressao",
                                   "delete from formapagto", "delete from auditoria"}));
    limparGlobaisIfood();
    Relogio::fixar(kAgora);
    gHostName = QStringLiteral("caixa-1");
    gVersaoApiIfood = QStringLiteral("3");
    gAuditoria = true;
    gModoSpooler = 0;
}

void TstIfoodCupomCancelado::cleanup()
{
    Relogio::liberar();
    gAuditoria = false;
    ::satOcupado = false;
}

void TstIfoodCupomCancelado::cupomDoPedido_data()
{
    QTest::addColumn<QJsonObject>("roteiro");
    QTest::addColumn<int>("cupomValido");   // rows of the order's coupon still at 1
    QTest::addColumn<QStringList>("avisos"); // %1 the order, %2 the coupon's key
    QTest::newRow("cancelado no SAT") << QJsonObject() << 0
                                      << QStringList{"Pedido %1 do iFood cancelado: o cupom fiscal %2"
                                                     " foi cancelado no SAT."};
    QTest::newRow("recusado pelo SAT")
        << QJsonObject{{"CancelarUltimaVenda",
                        QJsonObject{{"codigo", "07002"}, {"mensagem", "Cupom nao encontrado"}}}}
        << 1
        << QStringList{"07002-Cupom inválido\nCupom nao encontrado",
                       "Pedido %1 do iFood cancelado, mas o cupom fiscal %2 continua válido: o SAT"
                       " não o cancelou.\nO SAT só cancela a sua última venda, até 30 minutos"
                       " depois dela; passado isso, informe o contador.\nEle fica na lista"
                       " \"Cupons sem venda\" até ser cancelado."};
}

void TstIfoodCupomCancelado::cupomDoPedido()
{
    QFETCH(QJsonObject, roteiro);
    SatPadraoLocal sat;
    QVERIFY(sat.ok());
    auto semSat = qScopeGuard([] { gSatAtivo = 0; });
    const int id = PedidoCupom::inserirPedido({{5, 10, "2", "6.00", 1}}, QStringLiteral("12.00"));
    QVERIFY(id > 0);
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("update pedido set correlationid='p-%1', horario=%2, status=1, oldstatus=0,"
                       " pagamento=1 where id_pedido=%1").arg(id).arg(kAgora.toSecsSinceEpoch() - 600),
        QStringLiteral("insert into formapagto (id_pedido, modopagto, valor, data) values (%1, 1, 12,"
                       " %2)").arg(id).arg(kAgora.toSecsSinceEpoch() - 600)}));
    {
        ModalDriver driver;
        QVERIFY(CupomFiscal::emitirPedido(nullptr, id, kImpressora, false, QString(), false));
        QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    }
    const QString chave =
        m_db->valor(QStringLiteral("select nomearquivo from sat_venda where pedido=%1").arg(id)).toString();
    QVERIFY(chave.startsWith(QLatin1String("CFe")));
    sat.roteiro().limpar();
    QVERIFY(sat.roteiro().definir(roteiro));

    MarketplaceIfood ifood;
    ifood.pos.rota("POST", kAck, 200, "");
    ifood.pos.rota("GET", kEventos, 200,
                   listaJson({eventoIfoodPos("c1", "CANCELLED", QStringLiteral("p-%1").arg(id))}));
    QFETCH(QStringList, avisos);
    {
        ModalDriver driver;
        for (int i = 0; i < avisos.size(); ++i)
            driver.responder(QMessageBox::Ok);
        iFood_Pooling2V3(nullptr, QStringLiteral("tk"));
        QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
        QStringList esperados;
        for (const QString &a : avisos)
            esperados << a.arg(id).arg(chave);
        QCOMPARE(driver.textos(), esperados);
    }
    QCOMPARE(m_db->valor(QStringLiteral("select status from pedido where id_pedido=%1").arg(id)).toInt(),
             32384);
    QCOMPARE(sat.roteiro().funcoes(), QStringList{"CancelarUltimaVenda"});
    QCOMPARE(sat.roteiro().chamadas().value(0).value(3), chave);
    QTEST(m_db->contar("sat_venda", QStringLiteral("pedido=%1 and status=1").arg(id)), "cupomValido");
    // The coupon left valid is in "Cupons sem venda", with its order (read at
    // the machine's time: the stand-in names and dates its files by it).
    {
        QFETCH(int, cupomValido);
        BuscaCuponsSemVenda busca(gDirCupons);
        QVERIFY(busca.buscar(QDateTime::currentDateTime()));
        const CupomSemVenda *listado = busca.cupom(chave);
        QCOMPARE(listado != nullptr, cupomValido == 1);
        if (listado) {
            QCOMPARE(listado->pedidoCancelado, id);
            QCOMPARE(listado->canceladoPor, QStringLiteral("iFood"));
        }
    }
    // The cancel was written: acknowledged whatever the device did.
    QCOMPARE(ifood.pos.pedidosEm("POST", kAck).size(), 1);

    // Delivered again: no device call, no box.
    sat.roteiro().limpar();
    {
        ModalDriver driver;
        iFood_Pooling2V3(nullptr, QStringLiteral("tk"));
        QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
        QVERIFY(driver.textos().isEmpty());
    }
    QVERIFY(sat.roteiro().funcoes().isEmpty());
    QCOMPARE(ifood.pos.pedidosEm("POST", kAck).size(), 2);
}

QTEST_MAIN(TstIfoodCupomCancelado)
#include "tst_ifoodcupomcancelado.moc"
