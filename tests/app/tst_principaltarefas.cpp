#include "support/capturalog.h"
#include "app/cadeiabroker.h"
#include "app/principal.h"
#include "app/estadoprincipal.h"
#include "app/transmissorbroker.h"
#include "core/globais.h"
#include "core/relogio.h"
#include "core/segredo.h"
#include "data/conexao.h"
#include "data/configconf.h"
#include "data/configtags.h"
#include "data/queryutility_auditoria.h"
#include "data/queryutility_config.h"
#include "data/queryutility_usuarios.h"
#include "support/modaldriver.h"
#include "support/pedidosonlinefixture.h"
#include "support/ruasfixture.h"
#include "support/releservidor.h"
#include "support/servidorhttp.h"
#include "support/testbroker.h"
#include "support/marketplaceifood.h"
#include "support/testdatabase.h"

#include <amqp/qamqpclient.h>

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// The name this process takes as its station. Account and printer rows carry it too, so that the
// window finds them as its own; a row under another name belongs to another station.
const QString kEstacao = QStringLiteral("caixa-tarefas");
// Upper limit in milliseconds for waits on the broker and the database. The waits end as soon as
// their condition holds, so a large value costs time only when a case fails.
const int kEspera = 15000;
// The moment the clock is fixed at. Expected times are written as offsets from it. The 30 seconds
// leave room inside the minute: five seconds later it is 12:07:35, still the same minute, which
// the ping case relies on.
const QDateTime kInicio(QDate(2025, 3, 10), QTime(12, 7, 30));

// Builds the account token: ten values joined by colons, with the broker's host first, its user,
// password, port and virtual host in places six to nine, and a closing value. The count matters,
// as a token of nine values is refused with an error box (see receptorSemConexao). The database
// values are fillers.
QString tokenDoBroker(const TestBroker &broker)
{
    return QStringLiteral("%1:db:dbuser:dbsenha:3306:%2:%3:%4:%5:chave")
        .arg(TestBroker::host(), TestBroker::usuario(), TestBroker::senha())
        .arg(TestBroker::porta())
        .arg(broker.vhost());
}

} // namespace

class TstPrincipalTarefas : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void timersPorFuncao_data();
    void timersPorFuncao();
    void keepAliveSemLinhaDeAuditoria();
    void gatilhoImpressaoPorModo_data();
    void gatilhoImpressaoPorModo();
    void pedidoDeImpressaoDuranteOPasse();
    void entregaUmPedidoPorTick();
    void tickDentroDeTransacao();
    void lojaAbertaOuFechada_data();
    void lojaAbertaOuFechada();
    void statusDaLojaNoServico_data();
    void statusDaLojaNoServico();
    void inicioOnlineNaoSeRepete();
    void inicioComSenhaGuardada_data();
    void inicioComSenhaGuardada();
    void pollingIfoodNoCaixa_data();
    void pollingIfoodNoCaixa();
    void alarmeCancelamento_data();
    void alarmeCancelamento();
    void tarefasSoParaCaixa();
    void pingACadaMinuto();
    void tickPedeUsuarioUmaVez();
    void saidaEsperaIdDaLoja();
    void receptorTrataMensagens();
    void pedidoNovoImportado();
    void pedidoOnlineComCommitIncerto_data();
    void pedidoOnlineComCommitIncerto();
    void brokerLocalPrint();
    void receptorSemConexao_data();
    void receptorSemConexao();
    void receptorRefeitoAposQueda();
    void receptorRefeitoComPingsSemResposta();

private:
    // Builds the window with a dialog driver in place, so that a box opened by the constructor is
    // met by a driver and does not block the run. The caller owns the window and normally stops
    // its timers next.
    std::unique_ptr<Principal> construir(ModalDriver *driver = nullptr);
    // Without a login the link's start-up asks the service nothing (tested on its own).
    void contaOnline(const QString &token, const QString &host = kEstacao,
                     const QString &usuario = QString(), const QString &senha = QString());
    void config(int tag, const QString &valor);
    // True once the chain's queue is consuming, false after kEspera. A message published earlier
    // could find no consumer, so the broker cases wait for this first. The window argument is not
    // used.
    bool esperarConsumo(Principal &p, CadeiaBroker *cadeia);
    // A cashier's window whose receiver listens on the broker, for store 7.
    void caixaComReceptor(TestBroker &broker, std::unique_ptr<Principal> *p);
    // Store 42 open on the online service, whose open orders are order 9001
    // (12.00, one line).
    void pedidoOnlineAberto();
    // Text of the label with that object name. A label that does not exist gives a marker text, so
    // a comparison fails with a readable message instead of a null pointer.
    static QString rotulo(Principal &p, const char *nome)
    {
        QLabel *l = p.findChild<QLabel *>(QLatin1String(nome));
        return l ? l->text() : QStringLiteral("<sem widget>");
    }
    // Keeps the window's own ticks from running while a case waits in the event loop; a tick of
    // its own would change counters, outbox and queue between the steps the case makes by hand.
    static void pararTimers(Principal &p)
    {
        EstadoPrincipal(p).timerSpooler().stop();
        EstadoPrincipal(p).timerTarefas().stop();
        EstadoPrincipal(p).timerTx().stop();
    }

    // Owned by hand from initTestCase to cleanupTestCase.
    TestDatabase *m_db = nullptr;
    // The online ordering service: empty replies unless a case scripts routes.
    std::unique_ptr<ServidorHttp> m_online;
    // The process's current folder during the run, so that files with relative paths land here.
    // Deleting the object removes the folder.
    QTemporaryDir *m_pasta = nullptr;
    QString m_pastaOriginal;
};

// Sets up what the cases share. The station name is in place before a window is built, as the rows
// are matched against it.
void TstPrincipalTarefas::initTestCase()
{
    m_db = new TestDatabase;
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
    QString erro;
    // Order reads join the street register.
    QVERIFY2(carregarRuasFicticias(&erro), qPrintable(erro));
    Estacao::definirNomeHost(kEstacao);
    m_pastaOriginal = QDir::currentPath();
    m_pasta = new QTemporaryDir;
    QVERIFY(m_pasta->isValid());
    QVERIFY(QDir::setCurrent(m_pasta->path()));
}

// Goes back to the original folder before deleting the temporary one, since some systems refuse to
// remove a folder that is a process's current one.
void TstPrincipalTarefas::cleanupTestCase()
{
    QDir::setCurrent(m_pastaOriginal);
    delete m_pasta;
    delete m_db;
    Estacao::definirNomeHost(QString());
}

// Gives each data row the same start: emptied tables, a fixed clock, a logged-in user of type 1,
// no store id, and links to the outside switched off. A global that a new case changes and that is
// not put back here would leak into the cases after it.
void TstPrincipalTarefas::init()
{
    QString erro;
    QVERIFY2(m_db->apontarConfigConf(&erro), qPrintable(erro));
    QVERIFY(m_db->exec(QStringList{"delete from config", "delete from auditoria",
                                   "delete from pratolivre", "delete from pedido",
                                   "delete from impressoras", "delete from fila_impressao",
                                   "delete from ifood"}));
    // No print pass unless a case asks for one.
    config(TagConfig::modoImpressao, "9");

    // From here time moves only through Relogio::avancar, so limits such as 299 and 300 seconds
    // can be tested exactly and without waiting.
    Relogio::fixar(kInicio);
    // Someone is logged in: the tick's user prompt stays closed.
    gIdUsuario = 1;
    gPedirUsuario = false;
    gTipoUsuario = 1;
    gAuditoria = false;
    gIdPizzaria = 0;
    gFilaAmqp.clear();
    QString id;
    // Empties the list of deliveries by taking ids until there are none, because a case that
    // failed halfway may have left some.
    while (retirarListaEntrega(&id)) {
    }
    gPrimeiroSpooler = true;
    gPrimeiraTarefa = true;
    gVerificarPedidos = false;
    gPedidoNovo = false;
    gOnlineHost.clear();
    gOnlineToken.clear();
    gIfoodHost.clear();
    gIfoodAtivo = false;
    gTokenTelegram.clear();
    gOnlineStatusPedido = 0;
    gOnlineAtivo = false;
    gOnlineAberto = false;
    m_online.reset(new ServidorHttp);
    QVERIFY(m_online->ok());
    qputenv("PDV_ONLINE_URL", m_online->url().toUtf8());
}

// Runs after failed cases too, so the variable never outlives the server it points to and the
// clock does not stay fixed.
void TstPrincipalTarefas::cleanup()
{
    qunsetenv("PDV_ONLINE_URL");
    m_online.reset();
    Relogio::liberar();
    gTipoUsuario = 1;
}

// After a switch nobody is logged in: the next tick asks for a user once,
// and a cancelled prompt is not reopened by the ticks that follow.
void TstPrincipalTarefas::tickPedeUsuarioUmaVez()
{
    auto p = construir();
    pararTimers(*p);
    // Set after construction, so that the prompt belongs to the tick under test and not to the
    // window's start.
    gIdUsuario = 0;
    gPedirUsuario = true;

    ModalDriver driver;
    QStringList vistos;
    // One answer is queued for two ticks. The list of class names must hold a single SenhaUsuario
    // at the end, which shows that the second tick opened nothing.
    driver.responderDialogo([&vistos](QWidget *w) {
        vistos << QString::fromLatin1(w->metaObject()->className());
        static_cast<QDialog *>(w)->reject();
    });
    p->spoolerTimeout();
    // Two seconds is the spooler timer's own interval, so this is the tick that would really
    // follow.
    Relogio::avancar(2);
    p->spoolerTimeout();
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(vistos, QStringList{QStringLiteral("SenhaUsuario")});
    // The tick lowers the request although the prompt was cancelled and no user is logged in; this
    // is what keeps the following ticks quiet.
    QVERIFY(!gPedirUsuario);
    QCOMPARE(gIdUsuario, 0);
    gIdUsuario = 1;
}

std::unique_ptr<Principal> TstPrincipalTarefas::construir(ModalDriver *driver)
{
    // Only the newest driver answers: make one only when the caller has none.
    std::unique_ptr<ModalDriver> proprio;
    if (!driver)
        proprio = std::make_unique<ModalDriver>();
    std::unique_ptr<Principal> p(new Principal);
    // QVERIFY2 leaves its function with a plain return, which does not compile where a value is
    // returned, hence the lambda. A failure is recorded against the running case, but construir
    // still goes on and returns the window.
    if (proprio)
        [&] { QVERIFY2(proprio->ok(), qPrintable(proprio->relatorio())); }();
    return p;
}

// Adds one active account row for a station. The token is enciphered here, but the password is
// stored exactly as given, so the caller decides which of the two stored forms is tested.
void TstPrincipalTarefas::contaOnline(const QString &token, const QString &host,
                                      const QString &usuario, const QString &senha)
{
    QSqlQuery q;
    q.prepare("insert into pratolivre (pl_user, pl_pass, token, ativo, hostname)"
              " values (:usuario, :senha, :token, 1, :host)");
    // A null QString would be bound as SQL NULL; an account without a login is to hold empty text
    // instead.
    q.bindValue(":usuario", usuario.isNull() ? QStringLiteral("") : usuario);
    q.bindValue(":senha", senha.isNull() ? QStringLiteral("") : senha);
    q.bindValue(":token", Segredo::guardar(token));
    q.bindValue(":host", host);
    QVERIFY2(q.exec(), qPrintable(q.lastQuery()));
}

// Writes through the application's own function, so the setting is stored the way the window
// expects to read it.
void TstPrincipalTarefas::config(int tag, const QString &valor)
{
    QueryUtility::GravarConfig(tag, valor);
}

// qWaitFor keeps the event loop running, which the connection needs in order to make progress. The
// queue pointer is tested first because it can still be null while the chain is being set up.
bool TstPrincipalTarefas::esperarConsumo(Principal &, CadeiaBroker *cadeia)
{
    return QTest::qWaitFor([cadeia] { return cadeia->fila() && cadeia->fila()->isConsuming(); },
                           kEspera);
}

// The account row comes before startReceiver, which reads it. For type 4 the window does not start
// the receiver itself, so it is called here. A failed QVERIFY leaves only this helper, with the
// case marked as failed, so a caller that goes on to use the window should look at
// currentTestFailed first.
void TstPrincipalTarefas::caixaComReceptor(TestBroker &broker, std::unique_ptr<Principal> *p)
{
    QVERIFY2(broker.ok(), qPrintable(broker.erro()));
    contaOnline(tokenDoBroker(broker));
    gTipoUsuario = 4;
    *p = construir();
    pararTimers(**p);
    (*p)->startReceiver();
    QVERIFY(esperarConsumo(**p, EstadoPrincipal(**p).cadeiaRx()));
    // Messages carry the store's id and are matched against this one. Callers that need another
    // store change it after this helper returns.
    gIdPizzaria = 7;
}

// Of the four types listed, just the plain cashier, 4, gets the print and task timers; type 6,
// manager and cashier in one, does not.
void TstPrincipalTarefas::timersPorFuncao_data()
{
    QTest::addColumn<int>("tipo");
    QTest::addColumn<bool>("ativos");
    QTest::newRow("caixa") << 4 << true;
    QTest::newRow("gerente e caixa") << 6 << false;
    QTest::newRow("admin") << 1 << false;
    QTest::newRow("operador") << 8 << false;
}

// The constructor chooses the timers from gTipoUsuario, so the type is set before the window is
// built. The sending timer must run for each of the listed types, as the outbox is not tied to the
// cashier.
void TstPrincipalTarefas::timersPorFuncao()
{
    QFETCH(int, tipo);
    QFETCH(bool, ativos);
    gTipoUsuario = tipo;
    auto p = construir();
    QCOMPARE(EstadoPrincipal(*p).timerSpooler().isActive(), ativos);
    QCOMPARE(EstadoPrincipal(*p).timerTarefas().isActive(), ativos);
    if (ativos) {
        QCOMPARE(EstadoPrincipal(*p).timerSpooler().interval(), 2000);
        QCOMPARE(EstadoPrincipal(*p).timerTarefas().interval(), 5000);
    }
    QVERIFY(EstadoPrincipal(*p).timerTx().isActive());
    QCOMPARE(EstadoPrincipal(*p).timerTx().interval(), 60000);
    pararTimers(*p);
}

// Keep-alive rows are deleted as soon as they are written, so they cannot be counted in the table.
// The case measures instead how many ids the audit table gave out between two marks.
void TstPrincipalTarefas::keepAliveSemLinhaDeAuditoria()
{
    auto p = construir();
    pararTimers(*p);

    auto marcar = [] {
        // Auditing is on just for the mark. The ticks run with it off, so rows they write come
        // from the keep-alive and not from ordinary auditing.
        gAuditoria = true;
        QueryUtility::GravarAuditoria("marca");
        gAuditoria = false;
        QSqlQuery q("select max(id_auditoria) from auditoria");
        return q.next() ? q.value(0).toInt() : -1;
    };
    // If this mark gets id 10, the keep-alives at 0 s and 300 s use up 11 and 12 and the second
    // mark gets 13, a difference of 3. One keep-alive too many, at 100 s or 299 s, would make it
    // 4.
    const int antes = marcar();

    p->spoolerTimeout();          // first tick: keep-alive
    Relogio::avancar(100);
    p->spoolerTimeout();          // too early
    Relogio::avancar(199);
    p->spoolerTimeout();          // 299 s: still too early
    Relogio::avancar(1);
    p->spoolerTimeout();          // 300 s: keep-alive
    const int depois = marcar();

    // Two keep-alive rows were written and removed again.
    QCOMPARE(depois - antes, 3);
    QSqlQuery q("select descricao from auditoria order by id_auditoria");
    QStringList linhas;
    while (q.next())
        linhas << q.value(0).toString();
    // Just the two marks remain, so the keep-alive leaves no trace for someone reading the audit.
    QCOMPARE(linhas, (QStringList{"marca", "marca"}));
    QCOMPARE(EstadoPrincipal(*p).timerSpooler().interval(), 2000);
    // The last keep-alive ran at 300 s and the next is due 300 s later, hence 600.
    QCOMPARE(gProximoKeepAlive, kInicio.addSecs(600));
}

// Each row gives the state before one tick and the state expected after it. gUltimoPrint acts as
// the moment from which printing is due: 0 means due now, 60 a minute too early, and 86400 is
// where a finished pass in modes 1 and 2 moves it.
void TstPrincipalTarefas::gatilhoImpressaoPorModo_data()
{
    QTest::addColumn<int>("modo");
    QTest::addColumn<bool>("imprimir");
    QTest::addColumn<qint64>("ultimoPrint");   // seconds after the start, before the tick
    QTest::addColumn<bool>("desligada");       // the printer's port cannot be written
    QTest::addColumn<bool>("impresso");
    QTest::addColumn<bool>("imprimirDepois");
    QTest::addColumn<qint64>("ultimoPrintDepois");
    QTest::addColumn<bool>("transacao");       // the station's connection inside a save

    // Mode 0 ignores the mark: it prints although the mark lies a day ahead, and leaves it there.
    QTest::newRow("tempo: todo tick") << 0 << false << qint64(86400) << false << true << false
                                      << qint64(86400) << false;
    QTest::newRow("evento, hora chegou") << 1 << false << qint64(0) << false << true << false
                                         << qint64(86400) << false;
    QTest::newRow("evento, antes da hora") << 1 << false << qint64(60) << false << false << false
                                           << qint64(60) << false;
    QTest::newRow("broker, hora chegou") << 2 << false << qint64(0) << false << true << false
                                         << qint64(86400) << false;
    // The pass fails, so the mark stays at 0 and is not moved a day on. The job is therefore still
    // due at the next tick.
    QTest::newRow("broker, impressora desligada: tenta no proximo tick")
        << 2 << false << qint64(0) << true << false << false << qint64(0) << false;
    // Mode 3 goes by the request flag alone. A pass lowers the flag and leaves the time mark as it
    // was.
    QTest::newRow("servidor com pedido") << 3 << true << qint64(0) << false << true << false
                                         << qint64(0) << false;
    QTest::newRow("servidor sem pedido") << 3 << false << qint64(0) << false << false << false
                                         << qint64(0) << false;
    // With a mode the tick does not know, even a raised request is neither served nor lowered. The
    // other cases use this mode, through init, to keep printing out of the way.
    QTest::newRow("modo desconhecido") << 9 << true << qint64(0) << false << false << true
                                       << qint64(0) << false;
    // A save's transaction open (a box of it up): nothing read or printed, the
    // terminal's request and the day's mark kept for the next tick.
    QTest::newRow("servidor com pedido, transação aberta")
        << 3 << true << qint64(0) << false << false << true << qint64(0) << true;
    QTest::newRow("evento, hora chegou, transação aberta")
        << 1 << false << qint64(0) << false << false << false << qint64(0) << true;
}

// A free-text job waits in this station's queue for a printer whose bytes go
// to a capture file; the tick's print pass is seen by the job leaving the queue.
void TstPrincipalTarefas::gatilhoImpressaoPorModo()
{
    QFETCH(int, modo);
    QFETCH(bool, imprimir);
    QFETCH(qint64, ultimoPrint);
    QFETCH(bool, desligada);
    QFETCH(bool, impresso);
    QFETCH(bool, imprimirDepois);
    QFETCH(qint64, ultimoPrintDepois);
    QFETCH(bool, transacao);

    QTemporaryDir captura;
    QVERIFY(captura.isValid());
    // With the variable set, bytes meant for the port lpt1 end up in a file of that name in the
    // folder, which is checked below. Without it the port itself is tried, which stands for a
    // printer that is off.
    if (desligada)
        qunsetenv("PDV_PASTA_CAPTURA");
    else
        qputenv("PDV_PASTA_CAPTURA", QFile::encodeName(captura.path()));
    // The job's id_prt 3 points at the printer row above it, and that row carries this station's
    // name; without both the pass would not pick the job up.
    QVERIFY(m_db->exec(QStringList{
        "insert into impressoras (id_impressora, nome_sistema, printer_name, hostname, path,"
        " fabricante) values (3, 'balcao', 'balcao', '" + kEstacao + "', 'lpt1', 6)",
        "insert into fila_impressao (id_prt, pedido, arquivo, tipo, texto)"
        " values (3, 0, '', 11, 'Conferência')"}));
    config(TagConfig::modoImpressao, QString::number(modo));
    gTipoUsuario = 4;   // the print worker serves the cashier
    auto p = construir();
    pararTimers(*p);
    gPrimeiroSpooler = false;   // the sales screen's opening is tested apart
    // The flag and the mark are set once the window exists and its timers are stopped, so the tick
    // called below is the first to see them.
    gImprimir = imprimir;
    gErroImpressora = 0;
    gUltimoPrint = kInicio.addSecs(ultimoPrint);

    // The transaction is opened on the default connection, the one the tick works with. It is
    // rolled back before the queue is counted; the job was inserted before it began and so
    // survives the rollback.
    if (transacao)
        QVERIFY(QSqlDatabase::database().transaction());
    p->spoolerTimeout();
    if (transacao)
        QVERIFY(QSqlDatabase::database().rollback());
    // Unset before the comparisons, because a failed one leaves the function at once and the
    // variable would reach the next cases.
    qunsetenv("PDV_PASTA_CAPTURA");
    // A pass must show in both places: the job gone from the queue and its bytes in the capture
    // file. Checking the queue alone would accept a job dropped without being printed.
    QCOMPARE(m_db->contar("fila_impressao"), impresso ? 0 : 1);
    QCOMPARE(QFile::exists(captura.filePath("lpt1")), impresso);
    QCOMPARE(gImprimir.load(), imprimirDepois);
    QCOMPARE(gUltimoPrint, kInicio.addSecs(ultimoPrintDepois));
}

// A terminal's "print" that comes in while the pass runs is not lost.
void TstPrincipalTarefas::pedidoDeImpressaoDuranteOPasse()
{
    config(TagConfig::modoImpressao, "3");
    gTipoUsuario = 4;
    auto p = construir();
    pararTimers(*p);
    gPrimeiroSpooler = false;   // the sales screen's opening is tested apart
    gImprimir = true;

    {
        // The block ends the log capture before the check, so the hook acts during this one tick.
        CapturaLog log;
        // The log line written by the pass serves as the point in time: when it appears, the flag
        // is raised a second time, in the middle of the pass.
        log.aoRegistrar([](const QString &texto) {
            if (texto.contains(QLatin1String("imprimindo servidor")))
                gImprimir = true;   // as a connection thread would, mid-pass
        });
        p->spoolerTimeout();
    }
    // The tick must lower the flag before it starts printing. Lowering it afterwards would also
    // wipe out the request that came in meanwhile, and this check would find it false.
    QVERIFY(gImprimir);
}

// Three ids are queued and three ticks are run, each expected to take one id in order: an order of
// the online service, an iFood order, and an id without an order. The channel comes from
// user_entrada and the id sent outside is correlationid, not id_pedido.
void TstPrincipalTarefas::entregaUmPedidoPorTick()
{
    // obsfinal is a text of colon-separated fields. Thirteen short ones, a to m, come before the
    // closing note, and it is that note, "troco para 50", that must arrive as info_final.
    QVERIFY(m_db->exec(QStringList{
        "insert into pedido (id_pedido, user_entrada, correlationid, obsfinal, status)"
        " values (15, 'PRATOLIVRE', '9001', 'a:b:c:d:e:f:g:h:i:j:k:l:m:troco para 50', 8)",
        "insert into pedido (id_pedido, user_entrada, correlationid, obsfinal, status)"
        " values (16, 'IFOOD', 'abc-123', '', 8)"}));
    gTipoUsuario = 4;
    auto p = construir();
    pararTimers(*p);
    gIdPizzaria = 7;
    Relogio::avancar(5);   // no connectivity test yet

    m_online->rota("PUT", "/orders/orderstatus", 200, R"({"status": true})");
    // This station talks to iFood's POS API (the stand-in); the store is closed
    // there, so no polling runs.
    MarketplaceIfood ifood;
    gVersaoApiIfood = QStringLiteral("3");
    gIfoodAtivo = true;
    gIfoodHost = gHostName;
    gStatusIfood = QStringLiteral("UNAVAILABLE");
    // With state 0 there is no usable token yet, so the first call to iFood has to fetch one.
    gIfoodTokenEstado = 0;
    const QByteArray despacho("/v1.0/orders/abc-123/statuses/dispatch");
    ifood.pos.rota("POST", "/oauth/token", 200, R"({"access_token":"tk-pos"})");
    ifood.pos.rota("POST", despacho, 200, "");

    adicionarListaEntrega({"15", "16", "99"});
    EstadoPrincipal(*p).tasksTimeout();
    // The outbox text is built from the store id 7, the external id 9001 and the status 3. The
    // same change also goes straight to the service over HTTP, which the next checks read.
    QCOMPARE(gFilaAmqp, QStringList{"status:7:9001:3"});
    QCOMPARE(m_online->pedidos().size(), 1);
    QCOMPARE(m_online->pedidos().first().caminho, QByteArray("/orders/orderstatus"));
    QCOMPARE(QJsonDocument::fromJson(m_online->pedidos().first().corpo).object(),
             (QJsonObject{{"id_pedido", 9001}, {"status", 3}, {"info_final", "troco para 50"}}));
    // The tick itself moves the timer from the initial 5 s to 30 s.
    QCOMPARE(EstadoPrincipal(*p).timerTarefas().interval(), 30000);
    QCOMPARE(ifood.total(), 0);
    EstadoPrincipal(*p).tasksTimeout();   // an iFood order: no outbox text, a dispatch report
    QCOMPARE(gFilaAmqp, QStringList{"status:7:9001:3"});
    QCOMPARE(m_online->pedidos().size(), 1);
    QCOMPARE(ifood.pos.pedidosEm("POST", despacho).size(), 1);
    QCOMPARE(ifood.pos.pedidosEm("POST", despacho).first().cabecalhos.value("authorization"),
             QByteArray("bearer tk-pos"));
    // Two requests in all: one for the token and one for the dispatch.
    QCOMPARE(ifood.total(), 2);
    EstadoPrincipal(*p).tasksTimeout();   // no such order: empty external id
    QCOMPARE(gFilaAmqp, (QStringList{"status:7:9001:3", "status:7::3"}));
    QCOMPARE(ifood.total(), 2);
    QString id;
    // The unknown id was taken off the list as well, so it is not tried again at later ticks.
    QVERIFY(!retirarListaEntrega(&id));
    limparGlobaisIfood();
}

// A tick while a save's transaction is open (a box of it shown) sends no
// statement on that session; the next tick after it does the work.
void TstPrincipalTarefas::tickDentroDeTransacao()
{
    QVERIFY(m_db->exec(QStringList{
        "insert into pedido (id_pedido, user_entrada, correlationid, obsfinal, status)"
        " values (15, 'PRATOLIVRE', '9001', 'a:b:c:d:e:f:g:h:i:j:k:l:m:troco para 50', 8)"}));
    gTipoUsuario = 4;
    auto p = construir();
    pararTimers(*p);
    gIdPizzaria = 7;
    Relogio::avancar(5);
    m_online->rota("PUT", "/orders/orderstatus", 200, R"({"status": true})");
    adicionarListaEntrega({"15"});
    // Reads the number of statements the server has counted for this session, or -1 if the query
    // fails. The reading counts itself, so with nothing in between, a first result of 100 is
    // followed by 101.
    const auto perguntas = [] {
        QSqlQuery q;
        return q.exec(QStringLiteral("show session status like 'Questions'")) && q.next()
                   ? q.value(1).toLongLong()
                   : -1;
    };
    // The tick uses this same default connection, so a statement it sent would run inside the open
    // transaction and would also show up in the count.
    QSqlDatabase db = QSqlDatabase::database();
    QVERIFY(db.transaction());
    const qint64 antes = perguntas();
    EstadoPrincipal(*p).tasksTimeout();
    // Only the second count itself.
    QCOMPARE(perguntas(), antes + 1);
    // The timer is set to 30 s even when the tick skips its work; otherwise it would stay at the 5
    // s of the start.
    QCOMPARE(EstadoPrincipal(*p).timerTarefas().interval(), 30000);
    QVERIFY(gFilaAmqp.isEmpty());
    QVERIFY(db.rollback());
    // Order 15 is still delivered, which shows that the skipped tick had left the id on the list
    // and not taken and lost it.
    EstadoPrincipal(*p).tasksTimeout();
    QCOMPARE(gFilaAmqp, QStringList{"status:7:9001:3"});
}

// The sales screen's on/off button queues the change; the tick sends it once.
void TstPrincipalTarefas::lojaAbertaOuFechada_data()
{
    // A request of 1 closes the store and 2 opens it; 0 means nothing is waiting. With store id 0
    // there is no store to name, so nothing may be sent.
    QTest::addColumn<int>("pedido");
    QTest::addColumn<int>("loja");
    QTest::addColumn<QString>("enviado");   // empty: nothing sent
    QTest::newRow("fechar") << 1 << 7 << "CLOSED";
    QTest::newRow("abrir") << 2 << 7 << "OPEN";
    QTest::newRow("sem id da loja") << 2 << 0 << "";
}

void TstPrincipalTarefas::lojaAbertaOuFechada()
{
    QFETCH(int, pedido);
    QFETCH(int, loja);
    QFETCH(QString, enviado);
    m_online->rota("PUT", "/merchants/status", 200, R"({"status": true})");
    gTipoUsuario = 4;
    auto p = construir();
    pararTimers(*p);
    gIdPizzaria = loja;
    Relogio::avancar(5);
    gOnlineStatusPedido = pedido;
    // Two ticks for one request: the first sends it and puts gOnlineStatusPedido back to 0, so the
    // second finds nothing to send.
    EstadoPrincipal(*p).tasksTimeout();
    EstadoPrincipal(*p).tasksTimeout();
    if (enviado.isEmpty()) {
        QVERIFY(m_online->pedidos().isEmpty());
        return;
    }
    QCOMPARE(m_online->pedidos().size(), 1);
    QCOMPARE(m_online->pedidos().first().metodo, QByteArray("PUT"));
    QCOMPARE(m_online->pedidos().first().caminho, QByteArray("/merchants/status"));
    QCOMPARE(QJsonDocument::fromJson(m_online->pedidos().first().corpo).object(),
             (QJsonObject{{"id_pizzaria", 7}, {"status", enviado}}));
    QCOMPARE(gOnlineStatusPedido, 0);
}

// Within the opening period each tick asks the service for the store's
// state; five ticks without one raise the link error.
void TstPrincipalTarefas::statusDaLojaNoServico_data()
{
    // The service may give the status as a number or as text, and both forms must be read alike.
    // An HTTP 200 with an empty body counts as no answer.
    QTest::addColumn<QByteArray>("resposta");
    QTest::addColumn<bool>("erro");
    QTest::newRow("status em número") << QByteArray(R"({"status": 1})") << false;
    QTest::newRow("status em texto") << QByteArray(R"({"status": "1"})") << false;
    QTest::newRow("status 0") << QByteArray(R"({"status": 0})") << true;
    QTest::newRow("status \"0\"") << QByteArray(R"({"status": "0"})") << true;
    QTest::newRow("sem resposta") << QByteArray() << true;
}

void TstPrincipalTarefas::statusDaLojaNoServico()
{
    QFETCH(QByteArray, resposta);
    QFETCH(bool, erro);
    m_online->rota("GET", "/merchants/getstatus/7", 200, resposta);
    gTipoUsuario = 4;
    gOnlineErro = false;
    gOnlineDbEstado = 0;
    auto p = construir();
    pararTimers(*p);
    gIdPizzaria = 7;
    Relogio::avancar(5);
    // Puts the window inside an opening period by writing to its field, as this account and
    // database define none.
    EstadoPrincipal(*p).periodoAberto() = 1;
    for (int i = 0; i < 5; ++i)
        EstadoPrincipal(*p).tasksTimeout();
    // A bad reply neither stops nor doubles the questions: five ticks make five requests.
    QCOMPARE(m_online->pedidosEm("GET", "/merchants/getstatus/7").size(), 5);
    QCOMPARE(gOnlineErro, erro);
    // The error shows in two globals, the flag and the state 2; both are back to normal after the
    // single good reply below, and so is the failure counter.
    QCOMPARE(gOnlineDbEstado, erro ? 2 : 0);
    if (erro)
        QCOMPARE(EstadoPrincipal(*p).statusEnviado(), -1);

    // A store the service sees again clears the error.
    m_online->rota("GET", "/merchants/getstatus/7", 200, R"({"status": 1})");
    EstadoPrincipal(*p).tasksTimeout();
    QVERIFY(!gOnlineErro);
    QCOMPARE(gOnlineDbEstado, 0);
    QCOMPARE(EstadoPrincipal(*p).contFalhaStatus(), 0);
}

// A tick that comes while the start-up waits on the service does not start
// a second one.
void TstPrincipalTarefas::inicioOnlineNaoSeRepete()
{
    // The path holds the login and the hash of the password, so the request can be told from
    // others by its path alone.
    const QByteArray caminhoId = "/merchants/getid/loja/" + QueryUtility::HashSenha("s3nha").toLatin1();
    ServidorHttp::Resposta retida;
    retida.corpo = R"({"id_pizzaria": 42})";
    retida.atrasoMs = -1;
    m_online->rota("GET", caminhoId, {retida});
    m_online->rota("GET", "/merchants/getdiario/42/1", 200, "[]");
    gTipoUsuario = 4;
    auto p = construir();
    pararTimers(*p);
    // No account row was stored for this case, so the login is written straight into the window.
    EstadoPrincipal(*p).contaUsuario() = QStringLiteral("loja");
    EstadoPrincipal(*p).contaSenha() = QStringLiteral("s3nha");
    gOnlineAtivo = true;
    gOnlineAberto = false;
    Relogio::avancar(10);
    int aninhados = 0;
    // Runs when the request arrives, while the outer tasksTimeout still waits for the reply. It
    // calls a second tick from inside that wait and releases the reply afterwards, so the second
    // tick meets a start-up that is truly unfinished.
    connect(m_online.get(), &ServidorHttp::recebido, p.get(), [&] {
        // Requests for other paths return before the counter moves. A second request for the id
        // would raise it to 2 and return here, so a start-up that did repeat itself would fail the
        // check below instead of nesting without end.
        if (m_online->pedidos().last().caminho != caminhoId || aninhados++ > 0)
            return;
        EstadoPrincipal(*p).tasksTimeout();
        m_online->liberarAoReter();
    });
    EstadoPrincipal(*p).tasksTimeout();
    QCOMPARE(aninhados, 1);
    QCOMPARE(m_online->pedidosEm("GET", caminhoId).size(), 1);
    QCOMPARE(gIdPizzaria, 42);
    QVERIFY(gOnlineAberto);
    gOnlineAtivo = false;
    gOnlineAberto = false;
}

// The account's password, enciphered or as older rows hold it, starts the link.
void TstPrincipalTarefas::inicioComSenhaGuardada_data()
{
    QTest::addColumn<bool>("cifrada");
    QTest::newRow("cifrada") << true;
    QTest::newRow("como digitada") << false;
}

void TstPrincipalTarefas::inicioComSenhaGuardada()
{
    QFETCH(bool, cifrada);
    if (!TestBroker::disponivel())
        QSKIP(qPrintable(TestBroker::motivoIndisponivel()));
    TestBroker broker;
    QVERIFY2(broker.ok(), qPrintable(broker.erro()));
    const QString senha = QStringLiteral("s3nha");
    // The same password is stored in either form; the case expects the same request for both.
    contaOnline(tokenDoBroker(broker), kEstacao, QStringLiteral("loja"),
                cifrada ? Segredo::guardar(senha) : senha);
    // The hash is taken from the plain password. If the window hashed the stored enciphered text,
    // it would ask for a different path and the count below would be 0.
    const QByteArray caminhoId = "/merchants/getid/loja/" + QueryUtility::HashSenha(senha).toLatin1();
    m_online->rota("GET", caminhoId, 200, R"({"id_pizzaria": 42})");
    m_online->rota("GET", "/merchants/getdiario/42/1", 200, "[]");
    gTipoUsuario = 4;
    auto p = construir();
    pararTimers(*p);
    p->startReceiver();
    QVERIFY(gOnlineAtivo);
    Relogio::avancar(10);
    EstadoPrincipal(*p).tasksTimeout();
    QCOMPARE(m_online->pedidosEm("GET", caminhoId).size(), 1);
    QCOMPARE(gIdPizzaria, 42);
    gOnlineAtivo = false;
    gOnlineAberto = false;
}

// The first row meets all the conditions; each further row breaks exactly one of them, so a
// failure points at the condition that is no longer checked.
void TstPrincipalTarefas::pollingIfoodNoCaixa_data()
{
    QTest::addColumn<int>("tipo");
    QTest::addColumn<bool>("ativo");
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("estaEstacao");
    QTest::addColumn<bool>("consulta");

    QTest::newRow("caixa, ligado, aberto, esta estação") << 4 << true << "AVAILABLE" << true << true;
    QTest::newRow("outro papel") << 5 << true << "AVAILABLE" << true << false;
    QTest::newRow("integração desligada") << 4 << false << "AVAILABLE" << true << false;
    QTest::newRow("loja fechada no iFood") << 4 << true << "UNAVAILABLE" << true << false;
    QTest::newRow("outra estação") << 4 << true << "AVAILABLE" << false << false;
}

// The tick polls iFood (here the POS API's stand-in) only on the cashier
// station named in the iFood settings, with the link on and the store open.
void TstPrincipalTarefas::pollingIfoodNoCaixa()
{
    QFETCH(int, tipo);
    QFETCH(bool, ativo);
    QFETCH(QString, status);
    QFETCH(bool, estaEstacao);
    QFETCH(bool, consulta);
    // The window is built as a cashier's in each row and gets the row's role afterwards, so the
    // difference comes from the tick's own check and not from how the window was built.
    gTipoUsuario = 4;
    auto p = construir();
    pararTimers(*p);
    MarketplaceIfood ifood;
    ifood.pos.rota("POST", "/oauth/token", 200, R"({"access_token":"tk-pos"})");
    // The colon of the path is percent-encoded, as it is on the wire, so the route must be written
    // that way to match.
    ifood.pos.rota("GET", "/v2.0/events%3Apolling", 200, "[]");
    gVersaoApiIfood = QStringLiteral("3");
    gTipoUsuario = tipo;
    gIfoodAtivo = ativo;
    gStatusIfood = status;
    gIfoodHost = estaEstacao ? gHostName : QStringLiteral("outro-caixa");
    gIfoodTokenEstado = 0;

    EstadoPrincipal(*p).tasksTimeout();

    QCOMPARE(ifood.pos.pedidosEm("GET", "/v2.0/events%3Apolling").size(), consulta ? 1 : 0);
    // One request for the token and one for the polling. In the other rows the total is 0, so not
    // even a token is fetched.
    QCOMPARE(ifood.total(), consulta ? 2 : 0);
    if (consulta) {
        QCOMPARE(ifood.pos.pedidosEm("GET", "/v2.0/events%3Apolling").first().cabecalhos.value("authorization"),
                 QByteArray("bearer tk-pos"));
        QCOMPARE(gIfoodToken, QStringLiteral("tk-pos"));
    }
    limparGlobaisIfood();
}

// Either setting that names this station is enough for the alarm, and neither is not. The ages of
// 23 and 25 hours stand on the two sides of a one-day limit.
void TstPrincipalTarefas::alarmeCancelamento_data()
{
    QTest::addColumn<QString>("hostIfood");
    QTest::addColumn<QString>("estacaoOnline");
    QTest::addColumn<int>("horasAtras");
    QTest::addColumn<bool>("alarme");

    QTest::newRow("estacao do iFood") << kEstacao << QString() << 23 << true;
    QTest::newRow("estacao do servico online") << QString() << kEstacao << 23 << true;
    QTest::newRow("outra estacao") << "ifood-pc" << "online-pc" << 23 << false;
    QTest::newRow("pedido de mais de um dia") << kEstacao << kEstacao << 25 << false;
}

void TstPrincipalTarefas::alarmeCancelamento()
{
    QFETCH(QString, hostIfood);
    QFETCH(QString, estacaoOnline);
    QFETCH(int, horasAtras);
    QFETCH(bool, alarme);
    // The order's time is stored in epoch seconds: 23 hours are 82800 seconds before the start.
    // The tick runs 5 seconds after the start, which keeps both ages well away from the limit.
    QVERIFY(m_db->exec(QStringLiteral("insert into pedido (id_pedido, status, horario)"
                                      " values (40, 128, %1)")
                           .arg(kInicio.toSecsSinceEpoch() - horasAtras * 3600)));
    gTipoUsuario = 4;
    auto p = construir();
    pararTimers(*p);
    gIfoodHost = hostIfood;
    // Despite its name this global holds a station name, the one that runs the online link;
    // receptorTrataMensagens checks the same.
    gOnlineToken = estacaoOnline;
    gPedidoNovo = false;
    Relogio::avancar(5);
    EstadoPrincipal(*p).tasksTimeout();
    QCOMPARE(gPedidoNovo, alarme);
}

// The role is looked at on each tick, not just at construction. Under another role the tick sets
// its timer again but leaves the delivery on the list, where a cashier's tick can still take it.
void TstPrincipalTarefas::tarefasSoParaCaixa()
{
    gTipoUsuario = 4;
    auto p = construir();
    pararTimers(*p);
    gTipoUsuario = 6;   // another user took over
    adicionarListaEntrega({"15"});
    EstadoPrincipal(*p).tasksTimeout();
    QCOMPARE(EstadoPrincipal(*p).timerTarefas().interval(), 30000);
    QString id;
    QVERIFY(retirarListaEntrega(&id));
    QCOMPARE(id, QString("15"));
}

// Two ticks share this work: the spooler tick notes that a minute has begun, and the next tasks
// tick uses that note up by putting one ping in the outbox. contPing goes up with each ping queued
// and down with each one that comes back.
void TstPrincipalTarefas::pingACadaMinuto()
{
    gTipoUsuario = 4;
    auto p = construir();
    pararTimers(*p);
    gPrimeiroSpooler = false;   // the sales screen's opening is tested apart
    gIdPizzaria = 7;
    Relogio::avancar(5);
    p->spoolerTimeout();   // notes the minute
    EstadoPrincipal(*p).tasksTimeout();
    QCOMPARE(gFilaAmqp, QStringList{"ping:7"});
    QCOMPARE(EstadoPrincipal(*p).contPing(), 1);
    EstadoPrincipal(*p).tasksTimeout();     // same minute: nothing more
    QCOMPARE(gFilaAmqp, QStringList{"ping:7"});
}

// Sending waits for a known store id. What counts is gIdPizzaria, not the id inside the texts,
// which is why messages made for store 0 go out unchanged once it is 7.
void TstPrincipalTarefas::saidaEsperaIdDaLoja()
{
    if (!TestBroker::disponivel())
        QSKIP(qPrintable(TestBroker::motivoIndisponivel()));
    TestBroker broker;
    QVERIFY2(broker.ok(), qPrintable(broker.erro()));
    contaOnline(tokenDoBroker(broker));
    gTipoUsuario = 1;
    auto p = construir();
    pararTimers(*p);
    QVERIFY(esperarConsumo(*p, EstadoPrincipal(*p).cadeiaRx()));
    QStringList recebidos;
    connect(EstadoPrincipal(*p).cadeiaRx(), &CadeiaBroker::mensagem, [&](const QString &t) { recebidos << t; });

    gFilaAmqp = QStringList{"status:0:5:1", "ping:0"};
    // Started again at 60 s so that a change made by txMessage can be told apart from the starting
    // value.
    EstadoPrincipal(*p).timerTx().start(60000);
    p->txMessage();
    QCOMPARE(gFilaAmqp.size(), 2);
    QCOMPARE(EstadoPrincipal(*p).timerTx().interval(), 60000);

    gIdPizzaria = 7;
    // The spy exists before the message is sent, so a quick confirmation cannot be missed.
    QSignalSpy publicados(EstadoPrincipal(*p).transmissor(), &TransmissorBroker::publicado);
    p->txMessage();
    QCOMPARE(EstadoPrincipal(*p).timerTx().interval(), 5000);
    QVERIFY(publicados.wait(kEspera));
    // One message per call: the first leaves the outbox once it is published, and the second waits
    // for the next turn, now 5 s away. The window's own receiver listens on the same broker and
    // gets the text back, which proves it really went out.
    QCOMPARE(gFilaAmqp, QStringList{"ping:0"});
    QTRY_COMPARE_WITH_TIMEOUT(recebidos, QStringList{"status:0:5:1"}, kEspera);
}

void TstPrincipalTarefas::receptorTrataMensagens()
{
    if (!TestBroker::disponivel())
        QSKIP(qPrintable(TestBroker::motivoIndisponivel()));
    TestBroker broker;
    QVERIFY2(broker.ok(), qPrintable(broker.erro()));
    contaOnline(tokenDoBroker(broker));
    gTipoUsuario = 1;   // the window starts the receiver itself...
    auto p = construir();
    pararTimers(*p);
    p->startReceiver();   // ...and the login once more
    QVERIFY(esperarConsumo(*p, EstadoPrincipal(*p).cadeiaRx()));
    QCOMPARE(gOnlineToken, kEstacao);
    // The receiver was started twice, but there must be one exclusive queue. A second would mean
    // each message is handled twice.
    QCOMPARE(broker.listar("queues", {"exclusive"}), QStringList{"true"});
    gIdPizzaria = 7;

    QVERIFY(broker.publicar("ping:8"));
    // The label shows the raw text of a message for another store. Waiting for it proves that the
    // message was handled before the unchanged counter is checked.
    QTRY_COMPARE_WITH_TIMEOUT(rotulo(*p, "label_msgRemoteBroker"), QString("ping:8"), kEspera);
    QCOMPARE(EstadoPrincipal(*p).contPing(), 0);

    Relogio::avancar(60);
    QVERIFY(broker.publicar("ping:7"));
    QTRY_COMPARE_WITH_TIMEOUT(rotulo(*p, "label_msgRemoteBroker"),
                              kInicio.addSecs(60).toString("dd/MM/yy hh:mm"), kEspera);
    // No ping was queued here, so the counter goes from 0 to -1. With two receivers at work it
    // would reach -2.
    QCOMPARE(EstadoPrincipal(*p).contPing(), -1);   // handled once

    QVERIFY(broker.publicar("pedido_novo:8"));
    QTRY_COMPARE_WITH_TIMEOUT(rotulo(*p, "label_msgRemoteBroker"), QString("pedido_novo:8"),
                              kEspera);
    QVERIFY(!gVerificarPedidos);

    Relogio::avancar(40);
    QVERIFY(broker.publicar("pedido_novo:7"));
    QTRY_VERIFY_WITH_TIMEOUT(gVerificarPedidos, kEspera);
    // 60 and 40 seconds have passed, so it is 100 s after the start, and the next routine check is
    // put 300 s later, at 400 s.
    QCOMPARE(EstadoPrincipal(*p).proximaVerificacao(), kInicio.addSecs(100 + 300));
}

// The service announces a new order on its broker: the next tick fetches the
// open orders and stores them, waiting for confirmation. A fetch without an
// answer is asked again at the next tick.
void TstPrincipalTarefas::pedidoNovoImportado()
{
    if (!TestBroker::disponivel())
        QSKIP(qPrintable(TestBroker::motivoIndisponivel()));
    QString erro;
    QVERIFY2(carregarPedidosOnlineFicticios(&erro), qPrintable(erro));
    TestBroker broker;
    std::unique_ptr<Principal> p;
    caixaComReceptor(broker, &p);
    // Called after caixaComReceptor, which has set store 7; the order routes and the message below
    // are for store 42.
    pedidoOnlineAberto();

    QVERIFY(broker.publicar("pedido_novo:42"));
    QTRY_VERIFY_WITH_TIMEOUT(gVerificarPedidos, kEspera);
    // Lowered so that the check further down shows the tick raising it for the imported order.
    gPedidoNovo = false;
    EstadoPrincipal(*p).tasksTimeout();
    QCOMPARE(m_online->pedidosEm("GET", "/orders/openordersv7/42").size(), 1);
    QCOMPARE(m_db->valor("select concat_ws('|', status, user_entrada, total) from pedido"
                         " where correlationid='9001'").toString(),
             QStringLiteral("128|PRATOLIVRE|12.00"));
    QCOMPARE(m_db->contar("pedido_detalhe"), 1);
    QVERIFY(gPedidoNovo);
    QVERIFY(!gVerificarPedidos);

    // A failed fetch must leave gVerificarPedidos raised, so that the following tick asks again
    // without a new message. One good fetch and two failed ones make three requests, and the
    // stored order is not duplicated.
    m_online->rota("GET", "/orders/openordersv7/42", 500, "");
    gVerificarPedidos = true;
    EstadoPrincipal(*p).tasksTimeout();
    QVERIFY(gVerificarPedidos);
    EstadoPrincipal(*p).tasksTimeout();
    QCOMPARE(m_online->pedidosEm("GET", "/orders/openordersv7/42").size(), 3);
    QCOMPARE(m_db->contar("pedido"), 1);
    gOnlineAberto = false;
    gVerificarPedidos = false;
}

void TstPrincipalTarefas::pedidoOnlineAberto()
{
    gIdPizzaria = 42;
    gOnlineAberto = true;
    gPrimeiraTarefa = false;
    DocumentoPedidosOnline d;
    d.pedido(DocumentoPedidosOnline::cabecalho(9001, "12.00"), DocumentoPedidosOnline::cliente())
        .item({"20", 1, 0, 2, "6.00"});
    m_online->rota("GET", "/orders/openordersv7/42", 200, d.documento().toJson());
}

void TstPrincipalTarefas::pedidoOnlineComCommitIncerto_data()
{
    // 0 delays the COMMIT on its way to the server, 1 holds back what follows it, and 2 holds it
    // with the server standing still. A value of -1 in the other column means the count is not
    // checked at that point, as the outcome is still open.
    QTest::addColumn<int>("modo");
    QTest::addColumn<int>("depois");   // orders in the store after the first check
    // The COMMIT reaches the server 9 s late, after the next check: its
    // session is ended before, so the import is not kept, and the next check
    // makes it once.
    QTest::newRow("COMMIT atrasado 9 s") << 0 << 0;
    // The commit ran; only its answer was lost on that flow.
    QTest::newRow("resposta do COMMIT perdida") << 1 << 1;
    // The server stalls at the COMMIT (the station counts it gone): the
    // outcome is known only once it answers, and the next check waits for it.
    QTest::newRow("servidor parado no COMMIT") << 2 << -1;
}

// The online-service orders' import whose commit's answer is lost: its
// attempt is checked before the orders are looked for again, so the order is
// in the store once, whenever the server runs that commit.
void TstPrincipalTarefas::pedidoOnlineComCommitIncerto()
{
    QFETCH(int, modo);
    QFETCH(int, depois);
    QString erro;
    QVERIFY2(carregarPedidosOnlineFicticios(&erro), qPrintable(erro));
    gTipoUsuario = 4;
    auto p = construir();
    pararTimers(*p);
    ReleServidor rele;
    QVERIFY(rele.ok());
    // Sends the application's database traffic through the relay for as long as this object lives,
    // so the relay can act on the COMMIT it sees passing.
    ConexaoPeloRele peloRele(rele, m_db->parametros());
    QVERIFY2(peloRele.ok(), qPrintable(peloRele.erro()));
    pedidoOnlineAberto();
    const auto pedidos = [this] { return m_db->contar("pedido", "correlationid='9001'"); };

    const int kAtrasoMs = 9000;
    // Armed after the set-up and right before the tick, so that the COMMIT it catches is the
    // import's.
    if (modo == 0)
        rele.atrasarAoVer("COMMIT", kAtrasoMs);
    else
        rele.segurarAoVer("COMMIT", kAtrasoMs, modo == 2);
    gVerificarPedidos = true;
    EstadoPrincipal(*p).tasksTimeout();
    QCOMPARE(m_online->pedidosEm("GET", "/orders/openordersv7/42").size(), 1);
    // The connection may need the whole delay to answer again, so the limit is 15 s plus 9 s.
    QTRY_VERIFY_WITH_TIMEOUT(Conexao::responde(), kEspera + kAtrasoMs);
    if (depois >= 0)
        QCOMPARE(pedidos(), depois);

    // The next checks at once, until one goes through, the late COMMIT (if
    // any) still on its way; then it lands.
    gVerificarPedidos = true;
    // The comma runs a whole tick at each try and then tests the flag. The flag stays up while an
    // attempt cannot be settled, so the loop ends with the first check that gets through.
    QTRY_VERIFY_WITH_TIMEOUT((EstadoPrincipal(*p).tasksTimeout(), !gVerificarPedidos),
                             kEspera + kAtrasoMs);
    QCOMPARE(pedidos(), 1);
    // Counting before the late COMMIT has passed would prove little. The case waits until the
    // relay has let it through and then counts again: it must not bring a second copy of the
    // order.
    if (modo == 0)
        QTRY_VERIFY_WITH_TIMEOUT(rele.atrasos() > 0, kEspera + kAtrasoMs);
    QCOMPARE(pedidos(), 1);
    QCOMPARE(m_db->contar("pedido_detalhe"), 1);
    gOnlineAberto = false;
}

// The local broker is set up from config rows, which are written before the window is built. A
// print message moves gUltimoPrint to the present, which makes printing due in the broker mode.
void TstPrincipalTarefas::brokerLocalPrint()
{
    if (!TestBroker::disponivel())
        QSKIP(qPrintable(TestBroker::motivoIndisponivel()));
    TestBroker broker;
    QVERIFY2(broker.ok(), qPrintable(broker.erro()));
    config(TagConfig::brokerHost, TestBroker::host());
    config(TagConfig::brokerPorta, QString::number(TestBroker::porta()));
    config(TagConfig::brokerVhost, broker.vhost());
    config(TagConfig::brokerUsuario, TestBroker::usuario());
    config(TagConfig::brokerSenha, Segredo::guardar(TestBroker::senha()));
    auto p = construir();
    pararTimers(*p);
    QVERIFY(EstadoPrincipal(*p).cadeiaLocal());
    QVERIFY(esperarConsumo(*p, EstadoPrincipal(*p).cadeiaLocal()));
    p->spoolerTimeout();
    QCOMPARE(rotulo(*p, "label_localBroker"), QString("Broker Local OK"));

    // Printing is put a day away, so that a change made by a message can be seen.
    gUltimoPrint = kInicio.addSecs(86400);
    Relogio::avancar(10);
    // The last part of the message names the station it is meant for. One for another station is
    // shown on the label but must leave the mark alone.
    QVERIFY(broker.publicar("print:Cozinha:outra-estacao"));
    QTRY_COMPARE_WITH_TIMEOUT(rotulo(*p, "label_msgLocalBroker"),
                              QString("print:Cozinha:outra-estacao"), kEspera);
    QCOMPARE(gUltimoPrint, kInicio.addSecs(86400));

    QVERIFY(broker.publicar(("print:Cozinha:" + kEstacao).toUtf8()));
    QTRY_COMPARE_WITH_TIMEOUT(gUltimoPrint, kInicio.addSecs(10), kEspera);
}

void TstPrincipalTarefas::receptorSemConexao_data()
{
    QTest::addColumn<QStringList>("tokens");   // one account row each, "<host>|<token>"
    QTest::addColumn<bool>("aviso");

    // A complete token of ten values; the first row below leaves out the last one.
    const QString dez = "127.0.0.1:db:u:s:3306:guest:guest:5672:vh:chave";
    QTest::newRow("token com nove valores")
        << QStringList{kEstacao + "|127.0.0.1:db:u:s:3306:guest:guest:5672:vh"} << true;
    // This station has a valid account, but it comes second. The first row decides, so there is
    // neither a connection nor a warning.
    QTest::newRow("primeira conta de outra estacao")
        << QStringList{"outra-estacao|" + dez, kEstacao + "|" + dez} << false;
}

void TstPrincipalTarefas::receptorSemConexao()
{
    QFETCH(QStringList, tokens);
    QFETCH(bool, aviso);
    // Splits "host|token" at the first bar. The rows are inserted in list order, which matters for
    // the case about the first account.
    for (const QString &conta : tokens)
        contaOnline(conta.section('|', 1), conta.section('|', 0, 0));
    gTipoUsuario = 4;   // no receiver from the window itself
    auto p = construir();
    pararTimers(*p);
    // Run twice to show that a refused start leaves nothing behind: the second try warns again and
    // still makes no connection. The driver is new each time, so its titles hold one round.
    for (int vez = 0; vez < 2; ++vez) {
        ModalDriver driver;
        if (aviso)
            driver.responder(QMessageBox::Ok);
        // Raised on purpose, so that the check below shows startReceiver lowering it.
        gOnlineAberto = true;
        p->startReceiver();
        if (aviso) {
            QVERIFY2(driver.aguardar(), qPrintable(driver.relatorio()));
            QCOMPARE(driver.titulos(), QStringList{"Erro Pratolivre"});
            QCOMPARE(driver.textos(), QStringList{"Erro na configuração de Pratolivre"});
        }
        QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
        QVERIFY(!gOnlineAberto);
        // Compared with a newly made client: an unchanged virtual host means that no settings from
        // the token were applied.
        QCOMPARE(EstadoPrincipal(*p).clienteRx()->virtualHost(), QAmqpClient().virtualHost());
        QVERIFY(!EstadoPrincipal(*p).clienteRx()->isConnected());
        QVERIFY(!EstadoPrincipal(*p).cadeiaRx()->cliente());
    }
}

void TstPrincipalTarefas::receptorRefeitoAposQueda()
{
    if (!TestBroker::disponivel())
        QSKIP(qPrintable(TestBroker::motivoIndisponivel()));
    TestBroker broker;
    std::unique_ptr<Principal> p;
    caixaComReceptor(broker, &p);
    // A failure inside the helper does not stop this function, and the window or its receiver may
    // be missing.
    if (QTest::currentTestFailed())
        return;

    QAmqpClient *antigo = EstadoPrincipal(*p).clienteRx();
    QSignalSpy caiu(antigo, &QAmqpClient::disconnected);
    QVERIFY(broker.fecharConexoes());
    // The signal may have arrived while the connections were being closed, and waiting for another
    // one would then time out; so the count is looked at first.
    QVERIFY(caiu.count() > 0 || caiu.wait(kEspera));
    QVERIFY(!antigo->isConnected());

    // A receiver is not tested during the first 30 seconds after its start; 31 is past that.
    Relogio::avancar(31);
    EstadoPrincipal(*p).tasksTimeout();
    // The old pointer is just compared, never used again, as the client may have been destroyed
    // when the receiver was made anew.
    QVERIFY(EstadoPrincipal(*p).clienteRx() != antigo);
    QCOMPARE(EstadoPrincipal(*p).contErros(), 1);
    QCOMPARE(EstadoPrincipal(*p).inicioConexao(), kInicio.addSecs(31));
    QVERIFY(esperarConsumo(*p, EstadoPrincipal(*p).cadeiaRx()));

    // A new client alone would prove little; a ping handled through it shows that the whole chain
    // works again.
    QVERIFY(broker.publicar("ping:7"));
    QTRY_COMPARE_WITH_TIMEOUT(EstadoPrincipal(*p).contPing(), -1, kEspera);
}

void TstPrincipalTarefas::receptorRefeitoComPingsSemResposta()
{
    if (!TestBroker::disponivel())
        QSKIP(qPrintable(TestBroker::motivoIndisponivel()));
    TestBroker broker;
    std::unique_ptr<Principal> p;
    caixaComReceptor(broker, &p);
    if (QTest::currentTestFailed())
        return;

    QAmqpClient *antigo = EstadoPrincipal(*p).clienteRx();
    Relogio::avancar(29);
    // Two pings without a reply are taken as a dead link, although the connection still counts as
    // open.
    EstadoPrincipal(*p).contPing() = 2;
    EstadoPrincipal(*p).tasksTimeout();   // within the grace period: no test
    QCOMPARE(EstadoPrincipal(*p).clienteRx(), antigo);

    // 29 and 1 make exactly 30 seconds, the first moment at which the unanswered pings are acted
    // on.
    Relogio::avancar(1);
    EstadoPrincipal(*p).tasksTimeout();
    QVERIFY(EstadoPrincipal(*p).clienteRx() != antigo);
    QVERIFY(EstadoPrincipal(*p).erroConexao());
    QVERIFY(esperarConsumo(*p, EstadoPrincipal(*p).cadeiaRx()));
}

// Creates the application object the widgets need and runs the slots. The .moc file is included
// below because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TstPrincipalTarefas)
#include "tst_principaltarefas.moc"
