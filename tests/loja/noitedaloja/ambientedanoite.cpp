#include "ambientedanoite.h"

#include "configuracaonoite.h"
#include "lojadanoite.h"

#include "app/cadeiabroker.h"
#include "app/estadoprincipal.h"
#include "app/principal.h"
#include "core/globais.h"
#include "core/relogio.h"
#include "fiscal/bibliotecasat.h"
#include "online/pedidoonline.h"
#include "sales/venda.h"
#include "support/estacaologada.h"
#include "support/filho.h"
#include "support/impressorateste.h"
#include "support/marketplaceifood.h"
#include "support/modaldriver.h"
#include "support/pedidosonlinefixture.h"
#include "support/satteste.h"
#include "support/servidorhttp.h"
#include "support/servidortelegram.h"
#include "support/telapedidoonline.h"
#include "support/testbroker.h"
#include "support/testdatabase.h"

#include "messaging/telegrambot.h"

#include <amqp/qamqpqueue.h>

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace CanaisDaNoite {

const QByteArray kEventos = "/v2.0/events%3Apolling";
const QByteArray kAck = "/v1.0/events/acknowledgment";
const QByteArray kPedidosAbertos = "/orders/openordersv7/42";

// The three-string arg() fills all markers in one pass, so a "%2" inside an id is not expanded
// again. The values go in unescaped, so callers must pass text without quotes or backslashes.
QByteArray evento(const QString &id, const QString &codigo, const QString &pedido)
{
    return QStringLiteral(R"({"id":"%1","code":"%2","correlationId":"%3"})")
        .arg(id, codigo, pedido)
        .toUtf8();
}

// The total is computed from the same quantities as the item lines, so the two agree: 2 dishes and
// 1 can give 2*48 + 1*7 = 103. A zero quantity leaves its line out; two zeros give an empty item
// list and a total of 0.
QByteArray pedidoMarketplace(const QString &id, int parmegianas, int refris)
{
    QStringList itens;
    if (parmegianas)
        itens << QStringLiteral(R"({"externalCode":"401","quantity":"%1","price":"48"})").arg(parmegianas);
    if (refris)
        itens << QStringLiteral(R"({"externalCode":"301","quantity":"%1","price":"7"})").arg(refris);
    return QStringLiteral(R"({"id":"%1","shortReference":"7","deliveryMethod":{"mode":"DELIVERY"},)"
                          R"("customer":{"name":"Rui Dias"},"totalPrice":%2,"deliveryFee":0,)"
                          R"("payments":[{"code":"DIN","prepaid":false}],"items":[%3]})")
        .arg(id)
        .arg(48 * parmegianas + 7 * refris)
        .arg(itens.join(QLatin1Char(',')))
        .toUtf8();
}

// Uses the same arithmetic as pedidoMarketplace(), but the total travels as text with two
// decimals: 1 dish and 2 cans make 48 + 14 = 62, sent as "62.00".
QByteArray pedidoLoja(int id, int parmegianas, int refris)
{
    DocumentoPedidosOnline d;
    QJsonObject cabecalho = DocumentoPedidosOnline::cabecalho(
        id, QString::number(48 * parmegianas + 7 * refris) + QStringLiteral(".00"));
    // Placed on the shop a moment ago, on the evening's clock.
    const qint64 agora = Relogio::agoraSegundos();
    // The limit falls 3600 seconds after the order's own time. With the clock at 18:00:00, the
    // order dates from 17:59:00 and expires at 18:59:00.
    cabecalho.insert(QStringLiteral("data"), agora - 60);
    cabecalho.insert(QStringLiteral("data_limite"), agora + 3540);
    d.pedido(cabecalho, DocumentoPedidosOnline::cliente());
    if (parmegianas)
        d.item({"401", 1, 0, parmegianas, "48.00"});
    if (refris)
        d.item({"301", 2, 0, refris, "7.00"});
    return d.documento().toJson();
}

} // namespace CanaisDaNoite

using namespace CanaisDaNoite;

namespace {
// Milliseconds, the longest montar() waits for the broker queue to start consuming.
const int kEspera = 15000;
}

AmbienteDaNoite::AmbienteDaNoite() = default;

AmbienteDaNoite::~AmbienteDaNoite()
{
    // The window goes first, while the broker, the servers and the database it was set up with
    // still exist. Members not reset here are destroyed after this body, in reverse order of
    // declaration.
    m_principal.reset();
    m_ifood.reset();
    qunsetenv("PDV_ONLINE_URL");
    qunsetenv("PDV_PASTA_CAPTURA");
    // The process leaves the temporary folder before QTemporaryDir removes it. The path is empty
    // when montar() stopped before changing folder, and then there is nothing to restore.
    if (!m_pastaOriginal.isEmpty())
        QDir::setCurrent(m_pastaOriginal);
    Estacao::definirNomeHost(QString());
    gSatAtivo = 0;
    gDirCupons.clear();
    // What an evening's channels leave in the process.
    limparGlobaisIfood();
    gVerificarPedidos = false;
    gFilaAmqp.clear();
    Relogio::liberar();
}

// Returns false at the first step that fails, leaving the members built so far for the destructor.
// Meant to run once per object, before any accessor that dereferences a member.
bool AmbienteDaNoite::montar(QString *erro)
{
    // Keeps the first message: a helper that received the same erro may already have written a
    // more precise cause, which the general text must not replace.
    const auto falha = [erro](const QString &texto) {
        if (erro && erro->isEmpty())
            *erro = texto;
        return false;
    };
    // The clock is fixed before the database is created, so what follows already runs on the
    // evening's time.
    Relogio::fixar(LojaDaNoite::noite(18));
    m_db.reset(new TestDatabase(TestDatabase::Vazio));
    if (!m_db->ok())
        return falha(m_db->erro());
    QString senhaAdmin;
    if (!LojaTeste::criarLojaNova(*m_db, &senhaAdmin, erro))
        return falha(QStringLiteral("loja nova não criada"));

    if (!m_pasta.isValid())
        return falha(QStringLiteral("pasta temporária não criada"));
    // The original folder is saved before the change, since the destructor relies on it to go
    // back.
    m_pastaOriginal = QDir::currentPath();
    if (!QDir::setCurrent(m_pasta.path()) || !QDir().mkpath(QStringLiteral("captura"))
        || !QDir().mkpath(QStringLiteral("cupons")))
        return falha(QStringLiteral("pasta da estação não preparada"));
    qputenv("PDV_PASTA_CAPTURA", QFile::encodeName(m_pasta.filePath(QStringLiteral("captura"))));
    m_cozinha.reset(new ImpressoraPty);
    if (!m_cozinha->ok())
        return falha(QStringLiteral("impressora pty não aberta"));
    m_balcao.reset(new LojaTeste::CapturaImpressora(m_pasta.filePath(QStringLiteral("captura")),
                                                    LojaDoDia::portaBalcao()));

    m_broker.reset(new TestBroker);
    if (!m_broker->ok())
        return falha(m_broker->erro());
    m_online.reset(new ServidorHttp);
    if (!m_online->ok())
        return falha(QStringLiteral("serviço online de teste não escuta"));
    // Set once the server is listening, because the URL is known only then, and ahead of the main
    // window's construction.
    qputenv("PDV_ONLINE_URL", m_online->url().toUtf8());
    m_online->rota("PUT", "/orders/orderstatus", 200, R"({"status":true})");
    // An empty list means the evening starts with no open orders; a test replaces the answer to
    // bring one in.
    m_online->rota("GET", kPedidosAbertos, 200, "[]");
    m_ifood.reset(new MarketplaceIfood);
    if (!m_ifood->ok())
        return falha(QStringLiteral("marketplace de teste não escuta"));
    rotasMarketplace();

    m_api.reset(new ServidorTelegram);
    if (!m_api->ok())
        return falha(QStringLiteral("Telegram de teste não escuta"));
    m_bot.reset(new Telegram::Bot(QStringLiteral("77:noite"), false, 0, 0, nullptr, m_api->url()));

    // The short circuit matters: the evening's additions go in only when the base store was set
    // up, with the kitchen printer on the pty's slave side.
    if (!m_loja.montar(m_cozinha->escravo(), erro, false) || !LojaDaNoite::montar(erro))
        return falha(QStringLiteral("loja da noite não montada"));
    m_roteiro.reset(new RoteiroSat);
    if (!m_roteiro->ok())
        return falha(QStringLiteral("roteiro SAT não criado"));
    if (!m_db->apontarConfigConf(erro))
        return falha(QStringLiteral("config.conf não gravado"));
    // The station takes the cashier's host name before the window is built; the settings entered
    // later are checked against this same name.
    Estacao::definirNomeHost(LojaDoDia::hostCaixa());
    LojaDaNoite::sessao();

    // The cashier's main window, its timers stopped: the tests drive the tick.
    QString relatorio;
    m_principal = construirPrincipal(&relatorio);
    if (!m_principal || !relatorio.isEmpty())
        return falha(relatorio);
    if (EstadoPrincipal(*m_principal).timerSpooler().isActive())
        return falha(QStringLiteral("o spooler da janela principal segue ligado"));
    // The administrator enters the evening's settings on the main window's screens.
    ConfiguracaoNoite::entrar(m_principal.get(), senhaAdmin, m_pasta.path(),
                              m_pasta.filePath(QStringLiteral("cupons")), LojaDaNoite::tokenOnline(*m_broker));
    // The QVERIFY and QCOMPARE macros inside entrar() only return from their own function, so a
    // failure there is visible here only through the test's state.
    if (QTest::currentTestFailed())
        return falha(QStringLiteral("configuração da noite não entrou pelas telas"));
    // Switching back to the cashier started the ticks, as a login does.
    EstadoPrincipal(*m_principal).timerSpooler().stop();
    EstadoPrincipal(*m_principal).timerTarefas().stop();
    LojaDaNoite::sessao();
    m_principal->startReceiver();
    CadeiaBroker *cadeia = EstadoPrincipal(*m_principal).cadeiaRx();
    // Waiting this way keeps the event loop running, which the connection needs to progress. The
    // queue pointer is tested first because it can still be null at this point.
    if (!QTest::qWaitFor([cadeia] { return cadeia->fila() && cadeia->fila()->isConsuming(); },
                         kEspera))
        return falha(QStringLiteral("a fila do broker não consome"));
    return true;
}

void AmbienteDaNoite::tick()
{
    EstadoPrincipal estado(*m_principal);
    estado.tasksTimeout();
    // The tick starts its timer again: the test drives every tick.
    estado.timerTarefas().stop();
}

void AmbienteDaNoite::rotasMarketplace()
{
    m_ifood->pos.rota("POST", "/oauth/token", 200, R"({"access_token":"tk-noite"})");
    m_ifood->pos.rota("GET", kEventos, 200, "[]");
    m_ifood->pos.rota("POST", kAck, 200, "");
}

// Expects the device library to be in the station folder already, where the settings step installs
// it. A failed check returns early and leaves the coupon globals as they were.
void AmbienteDaNoite::ligarSat()
{
    QVERIFY(localizarBibliotecaSat());
    QCOMPARE(gSatAtivo, 2);
    gDirCupons = m_pasta.filePath(QStringLiteral("cupons"));
    gAmbienteSat = QStringLiteral("DESENVOLVIMENTO");
    gVersaoCfe = QStringLiteral("0.08");
    satOcupado = false;
    // The store prints the receipt of every coupon.
    gImprimeCupom = true;
}

// Text that does not convert to a number comes back as 0, so callers can treat 0 as "no such
// order".
int AmbienteDaNoite::idDe(const QString &correlationId)
{
    return m_db->valor(QStringLiteral("select id_pedido from pedido where correlationid='%1'")
                           .arg(correlationId))
        .toInt();
}

double AmbienteDaNoite::estoque(int idPreco)
{
    return m_db->valor(QStringLiteral("select quant from estoque where id_preco=%1").arg(idPreco))
        .toDouble();
}

// concat_ws skips NULL columns, so a NULL would shorten the text instead of leaving an empty field
// between bars.
QString AmbienteDaNoite::status(int idPedido)
{
    return m_db->valor(QStringLiteral("select concat_ws('|', status, user_entrada, total,"
                                      " (select count(*) from pedido_detalhe d where"
                                      " d.id_pedido=p.id_pedido)) from pedido p where id_pedido=%1")
                           .arg(idPedido))
        .toString();
}

std::unique_ptr<Venda> AmbienteDaNoite::abrirVenda()
{
    ModalDriver driver;
    std::unique_ptr<Venda> v(new Venda(nullptr));
    v->show();
    // QVERIFY2 expands to a plain return, which a function returning a pointer cannot contain,
    // hence the lambda called on the spot. After a failure the screen is still returned, and the
    // test is marked as failed.
    [&] { QVERIFY2(driver.ok(), qPrintable(driver.relatorio())); }();
    return v;
}

std::unique_ptr<PedidoOnline> AmbienteDaNoite::abrirPedidosOnline()
{
    ModalDriver nada;
    std::unique_ptr<PedidoOnline> t(new PedidoOnline);
    t->setDados(nullptr, 0);
    t->show();
    [&] { QVERIFY2(nada.ok(), qPrintable(nada.relatorio())); }();
    return t;
}

// The driver must hold its answers before the call, because the click may open dialogs at once.
// Being static and void, it reports failures through the test's state.
void AmbienteDaNoite::agir(PedidoOnline *t, int idPedido, const char *botao, ModalDriver &driver)
{
    auto *lista = filho<QTableView>(t, "tableView_incoming");
    QVERIFY2(linhaDoPedido(lista, idPedido) >= 0, "o pedido não está na lista de espera");
    clicarPedido(lista, idPedido);
    auto *b = filho<QPushButton>(t, botao);
    // The button may become enabled only after the selection has been processed, so this retries
    // instead of checking once.
    QTRY_VERIFY(b->isEnabled());
    QTest::mouseClick(b, Qt::LeftButton);
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
}
