// An order with a fiscal coupon that iFood cancels: the coupon goes through
// the order viewer's cancel on this station's device (the stand-in library),
// the cashier told its key whether the device cancelled it or not; the
// event delivered again touches the device no more. A cancel whose
// COMMIT's answer was lost is settled at the next tick as written (coupon and
// notice); one another station was writing at the same moment is settled
// there, not here.

#include "core/globais.h"
#include "core/relogio.h"
#include "fiscal/buscacuponssemvenda.h"
#include "data/conexao.h"
#include "fiscal/cupomfiscal.h"
#include "ifood/eventoscancelamento.h"
#include "ifood/polling.h"
#include "support/gravacaoconcorrente.h"
#include "support/marketplaceifood.h"
#include "support/modaldriver.h"
#include "support/pedidocupom.h"
#include "support/releservidor.h"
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
    void respostaPerdida();
    void outraEstacao();

private:
    // An order of 12.00 in cash with its coupon on `sat`'s device; its id, the
    // coupon's key in *chave.
    // The device's calls and the notices so far are cleared.
    int pedidoComCupom(SatPadraoLocal &sat, QString *chave);
    // Polls iFood's "CANCELLED" of the order once: the boxes shown.
    QStringList cancelamento(MarketplaceIfood &ifood, int id, int caixas);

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
    gSatAtivo = 0;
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

int TstIfoodCupomCancelado::pedidoComCupom(SatPadraoLocal &sat, QString *chave)
{
    const int id = PedidoCupom::inserirPedido({{5, 10, "2", "6.00", 1}}, QStringLiteral("12.00"));
    if (id <= 0)
        return 0;
    if (!m_db->exec(QStringList{
            QStringLiteral("update pedido set correlationid='p-%1', horario=%2, status=1, oldstatus=0,"
                           " pagamento=1 where id_pedido=%1").arg(id).arg(kAgora.toSecsSinceEpoch() - 600),
            QStringLiteral("insert into formapagto (id_pedido, modopagto, valor, data) values (%1, 1, 12,"
                           " %2)").arg(id).arg(kAgora.toSecsSinceEpoch() - 600)}))
        return 0;
    ModalDriver driver;
    if (!CupomFiscal::emitirPedido(nullptr, id, kImpressora, false, QString(), false) || !driver.ok())
        return 0;
    *chave = m_db->valor(QStringLiteral("select nomearquivo from sat_venda where pedido=%1").arg(id))
                 .toString();
    sat.roteiro().limpar();
    EventosCancelamento::tomarAvisos();
    return id;
}

QStringList TstIfoodCupomCancelado::cancelamento(MarketplaceIfood &ifood, int id, int caixas)
{
    ifood.pos.rota("POST", kAck, 200, "");
    ifood.pos.rota("GET", kEventos, 200,
                   listaJson({eventoIfoodPos("c1", "CANCELLED", QStringLiteral("p-%1").arg(id))}));
    ModalDriver driver;
    for (int i = 0; i < caixas; ++i)
        driver.responder(QMessageBox::Ok);
    iFood_Pooling2V3(nullptr, QStringLiteral("tk"));
    if (caixas > 0)
        driver.aguardar();
    if (!driver.ok())
        qWarning("%s", qPrintable(driver.relatorio()));
    return driver.textos();
}

// The cancel's COMMIT answer held past the checker: the event stays for the
// next tick, the device untouched and nothing told; at that tick the cancel
// is found written by this station: the coupon is cancelled and the cashier
// told the 12.00 in the drawer, once.
void TstIfoodCupomCancelado::respostaPerdida()
{
    SatPadraoLocal sat;
    QVERIFY(sat.ok());
    QString chave;
    const int id = pedidoComCupom(sat, &chave);
    QVERIFY(id > 0);
    MarketplaceIfood ifood;

    ReleServidor rele;
    QVERIFY(rele.ok());
    ConexaoPeloRele conexao(rele, m_db->parametros());
    QVERIFY2(conexao.ok(), qPrintable(conexao.erro()));
    rele.segurarAoVer("COMMIT", 8000);
    QCOMPARE(cancelamento(ifood, id, 0), QStringList());
    QCOMPARE(rele.gatilhos(), 1);
    QCOMPARE(ifood.pos.pedidosEm("POST", kAck).size(), 0);
    QVERIFY(sat.roteiro().funcoes().isEmpty());
    QVERIFY(EventosCancelamento::tomarAvisos().isEmpty());

    QTRY_VERIFY_WITH_TIMEOUT(Conexao::responde(), 20000);
    QCOMPARE(cancelamento(ifood, id, 1),
             QStringList{QStringLiteral("Pedido %1 do iFood cancelado: o cupom fiscal %2 foi cancelado"
                                        " no SAT.").arg(id).arg(chave)});
    QCOMPARE(sat.roteiro().funcoes(), QStringList{"CancelarUltimaVenda"});
    QCOMPARE(m_db->contar("sat_venda", QStringLiteral("pedido=%1 and status=1").arg(id)), 0);
    QCOMPARE(EventosCancelamento::tomarAvisos(),
             QStringList{QStringLiteral("O iFood cancelou o pedido %1.\nO cancelamento tirou das"
                                        " contas do caixa os R$ 12,00 recebidos por este pedido:"
                                        " devolva-os ao cliente (R$ 12,00 em dinheiro, do caixa).")
                             .arg(id)});
    QCOMPARE(ifood.pos.pedidosEm("POST", kAck).size(), 1);

    // Delivered again: nothing more.
    sat.roteiro().limpar();
    QCOMPARE(cancelamento(ifood, id, 0), QStringList());
    QVERIFY(sat.roteiro().funcoes().isEmpty());
    QVERIFY(EventosCancelamento::tomarAvisos().isEmpty());
    QCOMPARE(ifood.pos.pedidosEm("POST", kAck).size(), 2);
    QCOMPARE(m_db->valor(QStringLiteral("select status from pedido where id_pedido=%1").arg(id)).toInt(),
             32384);
    QCOMPARE(m_db->contar("formapagto", QStringLiteral("id_pedido=%1").arg(id)), 0);
}

// Another station polls the same event and cancels the order while this
// one's cancel waits on the order's row: this station finds it cancelled,
// tells nothing and leaves the coupon to that station; the event is
// acknowledged.
void TstIfoodCupomCancelado::outraEstacao()
{
    SatPadraoLocal sat;
    QVERIFY(sat.ok());
    QString chave;
    const int id = pedidoComCupom(sat, &chave);
    QVERIFY(id > 0);
    MarketplaceIfood ifood;

    GravacaoConcorrente outra(*m_db, QStringList{
        QStringLiteral("select status from pedido where id_pedido=%1 for update").arg(id),
        QStringLiteral("update pedido set status=32384, oldstatus=1, cancelamento=%2 where id_pedido=%1")
            .arg(id).arg(kAgora.toSecsSinceEpoch()),
        QStringLiteral("delete from formapagto where id_pedido=%1").arg(id)});
    QVERIFY2(outra.iniciar(m_db->valor("select connection_id()").toLongLong()), qPrintable(outra.erro()));
    QCOMPARE(cancelamento(ifood, id, 0), QStringList());
    QVERIFY2(outra.terminar(), qPrintable(outra.erro()));
    QVERIFY(sat.roteiro().funcoes().isEmpty());
    QVERIFY(EventosCancelamento::tomarAvisos().isEmpty());
    QCOMPARE(ifood.pos.pedidosEm("POST", kAck).size(), 1);
    QCOMPARE(m_db->contar("aviso_devolucao", QStringLiteral("id_pedido=%1").arg(id)), 0);
}

QTEST_MAIN(TstIfoodCupomCancelado)
#include "tst_ifoodcupomcancelado.moc"
