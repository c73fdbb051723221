// The online link's start-up (store id, the day's opening periods) and the
// period check that tells the service "OPEN" or "CLOSED".

#include "core/globais.h"
#include "core/relogio.h"
#include "online/aberturaonline.h"
#include "support/capturalog.h"
#include "support/servidorhttp.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {

// 9 March 2026 is a Monday. The day routes end in the weekday number, so /42/1 is Monday, /42/2
// Tuesday, and kSegunda.addDays(2) asks for /42/3. Moving this date to another weekday would break
// those paths.
const QDate kSegunda(2026, 3, 9);
// md5("s3nha")
const QByteArray kCaminhoId =
    "/merchants/getid/loja/" + QCryptographicHash::hash("s3nha", QCryptographicHash::Md5).toHex();

// Builds one scripted answer for routes that take a list of them, where successive requests must
// get different replies, such as a 500 followed by a 200.
ServidorHttp::Resposta resposta(const QByteArray &corpo, int status = 200)
{
    ServidorHttp::Resposta r;
    r.status = status;
    r.corpo = corpo;
    return r;
}

} // namespace

// Each test gets its own local HTTP server, reset globals and, where time matters, a fixed clock.
// It then drives AberturaOnline and judges it by the globals it leaves and the requests the server
// recorded. The link's state lives in globals, so init() and cleanup() keep one test's result out
// of the next.
class TstAberturaOnline : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void inicio_data();
    void inicio();
    void inicioDesligado();
    void senhaForaDoLog();
    void periodos_data();
    void periodos();
    void virandoODia();

private:
    // The status texts the service got, in order.
    QStringList enviados() const;

    // Created in init() and deleted in cleanup(), so the requests it recorded belong to one test
    // or one data row.
    ServidorHttp *m_servidor = nullptr;
};

void TstAberturaOnline::init()
{
    m_servidor = new ServidorHttp(this);
    QVERIFY(m_servidor->ok());
    // Set before any test builds its AberturaOnline, so that the requests go to this server.
    qputenv("PDV_ONLINE_URL", m_servidor->url().toUtf8());
    gIdPizzaria = 0;
    gOnlineAtivo = true;
    gOnlineAberto = false;
    gOnlineApiOk = false;
    // cleanup() leaves this flag and gOnlineApiOk alone, so they must be cleared here. Otherwise a
    // true left by an earlier test would satisfy the start-up checks by itself.
    gOnlineIniciado = false;
}

void TstAberturaOnline::cleanup()
{
    qunsetenv("PDV_ONLINE_URL");
    // The server has the test object as parent, which lives until the run ends. Without this
    // delete, one server per data row would pile up.
    delete m_servidor;
    m_servidor = nullptr;
    Relogio::liberar();
    gIdPizzaria = 0;
    gOnlineAtivo = false;
    gOnlineAberto = false;
}

// Reads the recorded PUT bodies in order and gives texts such as "42 OPEN". toInt() yields 0 for a
// JSON value that is not a number, so an id sent as text would appear as "0 OPEN" and fail the
// comparison.
QStringList TstAberturaOnline::enviados() const
{
    QStringList l;
    for (const ServidorHttp::Pedido &p : m_servidor->pedidosEm("PUT", "/merchants/status")) {
        const QJsonObject o = QJsonDocument::fromJson(p.corpo).object();
        l << QStringLiteral("%1 %2").arg(o.value("id_pizzaria").toInt()).arg(o.value("status").toString());
    }
    return l;
}

void TstAberturaOnline::inicio_data()
{
    QTest::addColumn<QString>("login");
    QTest::addColumn<QByteArray>("respostaId");   // empty: no answer (404)
    QTest::addColumn<bool>("abertoAntes");
    QTest::addColumn<int>("idLoja");
    QTest::addColumn<bool>("aberto");
    QTest::newRow("id em número") << "loja" << QByteArray(R"({"id_pizzaria": 42})") << false << 42 << true;
    QTest::newRow("id em texto") << "loja" << QByteArray(R"({"id_pizzaria": "42"})") << false << 42 << true;
    QTest::newRow("sem resposta") << "loja" << QByteArray() << false << 0 << false;
    // With no id, gOnlineAberto keeps the value it had before the start-up, here true. The row
    // above shows the same with false.
    QTest::newRow("sem resposta, já aberta") << "loja" << QByteArray() << true << 0 << true;
    // The server would answer with 42 here, so the expected id 0 comes from the empty login alone:
    // no request is made.
    QTest::newRow("sem login") << "" << QByteArray(R"({"id_pizzaria": 42})") << false << 0 << false;
}

void TstAberturaOnline::inicio()
{
    QFETCH(QString, login);
    QFETCH(QByteArray, respostaId);
    QFETCH(bool, abertoAntes);
    QFETCH(int, idLoja);
    QFETCH(bool, aberto);
    Relogio::fixar(QDateTime(kSegunda.addDays(2), QTime(15, 0)));   // a Wednesday
    if (!respostaId.isEmpty())
        m_servidor->rota("GET", kCaminhoId, 200, respostaId);
    // Registered for every row, even those that end without an id, so the request list below shows
    // whether the start-up asked for the day and not whether an answer existed.
    m_servidor->rota("GET", "/merchants/getdiario/42/3", 200,
                     R"([{"hora_inicio": "18:00", "hora_final": "23:00"}])");
    gIdPizzaria = 5;   // an earlier value is replaced, 0 included
    gOnlineAberto = abertoAntes;

    AberturaOnline a;
    a.IniciarApiPL(login, QStringLiteral("s3nha"));
    QVERIFY(gOnlineIniciado);
    QVERIFY(!gOnlineApiOk);
    QCOMPARE(gIdPizzaria, idLoja);
    QCOMPARE(gOnlineAberto, aberto);

    // The whole list is compared, method and path, so an extra, missing or reordered request
    // fails. The id comes first because the day's path contains it.
    QStringList caminhos;
    for (const ServidorHttp::Pedido &p : m_servidor->pedidos())
        caminhos << QString::fromUtf8(p.metodo + ' ' + p.caminho);
    QStringList esperados;
    if (!login.isEmpty())
        esperados << QString::fromUtf8("GET " + kCaminhoId);
    if (idLoja != 0)
        esperados << QStringLiteral("GET /merchants/getdiario/42/3");
    QCOMPARE(caminhos, esperados);
    // 19:00 lies within 18:00-23:00, so dentro() is true once periods were loaded. In the row "sem
    // resposta, já aberta" it is false although gOnlineAberto is true: the periods and the flag
    // are separate.
    QCOMPARE(a.dentro(QDateTime(kSegunda.addDays(2), QTime(19, 0))), idLoja != 0);
}

void TstAberturaOnline::inicioDesligado()
{
    // With the link off, the start-up still counts as done and sets gOnlineApiOk, which the
    // enabled start-up leaves false. The earlier store id 7 stays, where an enabled start would
    // replace it, and nothing is requested.
    gOnlineAtivo = false;
    gIdPizzaria = 7;
    AberturaOnline a;
    a.IniciarApiPL(QStringLiteral("loja"), QStringLiteral("s3nha"));
    QVERIFY(gOnlineIniciado);
    QVERIFY(gOnlineApiOk);
    QCOMPARE(gIdPizzaria, 7);
    QVERIFY(m_servidor->pedidos().isEmpty());
}

void TstAberturaOnline::senhaForaDoLog()
{
    m_servidor->rota("GET", kCaminhoId, 200, R"({"id_pizzaria": 42})");
    // Must exist before the start-up runs, since the lines to inspect are written during it.
    CapturaLog log;
    AberturaOnline a;
    a.IniciarApiPL(QStringLiteral("loja"), QStringLiteral("s3nha"));
    // Proves that the id request really took place. Without it, a start-up that did nothing would
    // pass with an empty log.
    QCOMPARE(gIdPizzaria, 42);
    // The digest is the last segment of the path. Looking for it and for "/loja/" also catches a
    // logged URL, in which the plain password would not appear.
    const QString digest = QString::fromLatin1(kCaminhoId.mid(kCaminhoId.lastIndexOf('/') + 1));
    for (const QString &linha : log.mensagens()) {
        QVERIFY2(!linha.contains(QStringLiteral("s3nha")), qPrintable(linha));
        QVERIFY2(!linha.contains(digest), qPrintable(linha));
        QVERIFY2(!linha.contains(QStringLiteral("/loja/")), qPrintable(linha));
    }
}

void TstAberturaOnline::periodos_data()
{
    QTest::addColumn<QByteArray>("dia");           // the day reply
    QTest::addColumn<QString>("inicio");           // start-up time on Monday
    QTest::addColumn<QString>("respostas");        // status replies: t accepted, f refused
    QTest::addColumn<QStringList>("verificacoes"); // "<days after Monday> hh:mm=<sent or empty>"

    // The start is inside the period and the end outside: 23:29 is still open and sends nothing,
    // 23:30 sends CLOSED. A status goes out only when it changes, except that the first check
    // reports CLOSED.
    QTest::newRow("um período")
        << QByteArray(R"([{"hora_inicio": "18:00", "hora_final": "23:30"}])") << "15:00" << "t"
        << QStringList{"0 17:59=CLOSED", "0 18:00=OPEN", "0 23:29=", "0 23:30=CLOSED"};
    // The replies pair with the sends: CLOSED is accepted, OPEN at 18:00 refused, OPEN at 18:01
    // accepted. A refused status is not taken as told, so the next check repeats it, and 18:02 is
    // silent.
    QTest::newRow("abrir recusado, enviado de novo")
        << QByteArray(R"([{"hora_inicio": "18:00", "hora_final": "23:30"}])") << "15:00" << "tft"
        << QStringList{"0 17:59=CLOSED", "0 18:00=OPEN", "0 18:01=OPEN", "0 18:02="};
    QTest::newRow("dois períodos")
        << QByteArray(R"([{"hora_inicio": "11:00", "hora_final": "14:00"},
                          {"hora_inicio": "18:00", "hora_final": "23:00"}])")
        << "09:00" << "t"
        << QStringList{"0 10:00=CLOSED", "0 12:00=OPEN", "0 15:00=CLOSED", "0 18:30=OPEN"};
    // An end earlier than the start falls on the next day. At 01:00 on Tuesday Monday's period
    // still runs, so nothing is sent and Tuesday's periods are not requested.
    QTest::newRow("depois da meia-noite")
        << QByteArray(R"([{"hora_inicio": "18:00", "hora_final": "02:00"}])") << "15:00" << "t"
        << QStringList{"0 16:00=CLOSED", "0 19:00=OPEN", "1 01:00=", "1 01:59="};
    // Equal times make an empty period, not one of 24 hours: 18:00 itself is closed.
    QTest::newRow("horários iguais")
        << QByteArray(R"([{"hora_inicio": "18:00", "hora_final": "18:00"}])") << "15:00" << "t"
        << QStringList{"0 18:00=CLOSED", "0 18:01="};
    // An impossible time or a missing end drops that entry alone; the valid third one still opens
    // the store at 19:00.
    QTest::newRow("horário inválido ignorado")
        << QByteArray(R"([{"hora_inicio": "25:99", "hora_final": "23:00"},
                          {"hora_inicio": "18:00"},
                          {"hora_inicio": "18:00", "hora_final": "23:00"}])")
        << "15:00" << "t" << QStringList{"0 17:00=CLOSED", "0 19:00=OPEN"};
    QTest::newRow("lista vazia") << QByteArray("[]") << "15:00" << "t"
                                 << QStringList{"0 19:00=CLOSED", "0 20:00="};
    // No day reply gives the same result as an empty list, CLOSED. The check, being on the same
    // day as the start-up, does not ask for the periods again.
    QTest::newRow("sem resposta") << QByteArray() << "15:00" << "t"
                                  << QStringList{"0 19:00=CLOSED"};
}

void TstAberturaOnline::periodos()
{
    QFETCH(QByteArray, dia);
    QFETCH(QString, inicio);
    QFETCH(QString, respostas);
    QFETCH(QStringList, verificacoes);
    m_servidor->rota("GET", kCaminhoId, 200, R"({"id_pizzaria": 42})");
    if (!dia.isEmpty())
        m_servidor->rota("GET", "/merchants/getdiario/42/1", 200, dia);
    QList<ServidorHttp::Resposta> status;
    // The last reply also serves later requests: "dois períodos" scripts a single "t" and sends
    // four statuses.
    for (const QChar c : respostas)
        status << resposta(c == 't' ? R"({"status": true})" : R"({"status": false})");
    m_servidor->rota("PUT", "/merchants/status", status);

    Relogio::fixar(QDateTime(kSegunda, QTime::fromString(inicio, "hh:mm")));
    AberturaOnline a;
    a.IniciarApiPL(QStringLiteral("loja"), QStringLiteral("s3nha"));
    QCOMPARE(gIdPizzaria, 42);
    for (const QString &v : verificacoes) {
        // "1 01:59=" splits into day 1, time 01:59 and an empty expectation, which means that this
        // check must send nothing.
        const QString quando = v.section('=', 0, 0);
        const QString esperado = v.section('=', 1);
        const QStringList antes = enviados();
        Relogio::fixar(QDateTime(kSegunda.addDays(quando.section(' ', 0, 0).toInt()),
                                 QTime::fromString(quando.section(' ', 1), "hh:mm")));
        a.VerificaPeriodoAberturaPL();
        // Dropping what was there before leaves only what this check sent, so a late or doubled
        // status is pinned to its own step.
        const QStringList novos = enviados().mid(antes.size());
        QCOMPARE(novos, esperado.isEmpty() ? QStringList() : QStringList{"42 " + esperado});
    }
    // The day's periods were asked once: the start-up's.
    int dias = 0;
    for (const ServidorHttp::Pedido &p : m_servidor->pedidos())
        dias += p.caminho.startsWith("/merchants/getdiario/") ? 1 : 0;
    QCOMPARE(dias, 1);
}

// A session started on Monday: Tuesday's periods are fetched at the first
// check of Tuesday that finds no period of Monday running; a fetch without
// answer is tried again at the next check.
void TstAberturaOnline::virandoODia()
{
    m_servidor->rota("GET", kCaminhoId, 200, R"({"id_pizzaria": 42})");
    m_servidor->rota("GET", "/merchants/getdiario/42/1", 200,
                     R"([{"hora_inicio": "18:00", "hora_final": "23:00"}])");
    // The first request for Tuesday fails with 500 and the second brings the periods, which forces
    // the retry that the checks below count.
    m_servidor->rota("GET", "/merchants/getdiario/42/2",
                     {resposta("", 500),
                      resposta(R"([{"hora_inicio": "17:00", "hora_final": "22:00"}])")});
    m_servidor->rota("PUT", "/merchants/status", 200, R"({"status": true})");

    Relogio::fixar(QDateTime(kSegunda, QTime(10, 0)));
    AberturaOnline a;
    a.IniciarApiPL(QStringLiteral("loja"), QStringLiteral("s3nha"));
    const auto verificar = [&](int dias, const QTime &hora) {
        Relogio::fixar(QDateTime(kSegunda.addDays(dias), hora));
        a.VerificaPeriodoAberturaPL();
    };
    verificar(0, QTime(18, 0));
    verificar(0, QTime(23, 0));
    QCOMPARE(enviados(), (QStringList{"42 OPEN", "42 CLOSED"}));
    // Monday's period has ended at 23:00, but the date is still Monday, so Tuesday is not
    // requested yet.
    QCOMPARE(m_servidor->pedidosEm("GET", "/merchants/getdiario/42/2").size(), 0);

    verificar(1, QTime(0, 0));   // no answer: Monday's periods stay
    QCOMPARE(m_servidor->pedidosEm("GET", "/merchants/getdiario/42/2").size(), 1);
    QCOMPARE(a.dataPeriodos(), kSegunda);
    verificar(1, QTime(0, 1));
    QCOMPARE(m_servidor->pedidosEm("GET", "/merchants/getdiario/42/2").size(), 2);
    QCOMPARE(a.dataPeriodos(), kSegunda.addDays(1));
    // At 16:59 the store is closed and the service already knows it, so nothing goes out. OPEN at
    // 17:00 can come only from Tuesday's list, as Monday's period starts at 18:00.
    verificar(1, QTime(16, 59));
    verificar(1, QTime(17, 0));
    QCOMPARE(enviados(), (QStringList{"42 OPEN", "42 CLOSED", "42 OPEN"}));
    // Still two requests: once Tuesday's periods have arrived, later checks of that day do not
    // fetch them again.
    QCOMPARE(m_servidor->pedidosEm("GET", "/merchants/getdiario/42/2").size(), 2);
}

QTEST_MAIN(TstAberturaOnline)
#include "tst_aberturaonline.moc"
