// iFood's cancellation events and the store's answer to a customer's
// request, each delivered once and twice (the same event polled again, then
// every event again in reverse order, as after a restart or at a second
// station): the order's status, its payment rows, each day's figures and each
// cash session's, the closed day and the signed-off session read again
// unchanged; an event whose write waits past the lock is not acknowledged and,
// delivered again, is written once.

#include "core/dinheiro.h"
#include "core/globais.h"
#include "core/relogio.h"
#include "data/alteracaopagamento.h"
#include "data/conexao.h"
#include "data/queryutility_analise.h"
#include "data/queryutility_caixa.h"
#include "data/queryutility_pagamentos.h"
#include "ifood/eventoscancelamento.h"
#include "ifood/polling.h"
#include "online/confirmacaoonline.h"
#include "support/cardapiofixture.h"
#include "support/gatilhofalha.h"
#include "support/marketplaceifood.h"
#include "support/releservidor.h"
#include "support/testdatabase.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QDate kSegunda(2026, 3, 9);
const QByteArray kEventos = "/v2.0/events%3Apolling";
const QByteArray kAck = "/v1.0/events/acknowledgment";
const int kCaixa = 7;
const int kSessao1 = 901, kSessao2 = 902;

qint64 em(int dia, int hora, int minuto = 0)
{
    return QDateTime(kSegunda.addDays(dia), QTime(hora, minuto)).toSecsSinceEpoch();
}

enum Acao { Requisicao, Cancelamento, Aceite, Negativa };

struct Passo {
    int dia = 0, hora = 0, minuto = 0;
    Acao acao = Requisicao;
    QString evento;   // the event's id (Requisicao, Cancelamento)
};

// "pedidos|vendas|pagamentos|diário|faturamento" of a day, as the analysis,
// the daily totals and the billing read it.
QString dia(int d)
{
    const QueryUtility::PeriodoAnalise p =
        QueryUtility::periodoAnalise(kSegunda.addDays(d), kSegunda.addDays(d));
    const QueryUtility::TotaisAnalise t = QueryUtility::LerTotaisAnalise(p);
    QVector<QueryUtility::PagamentoDia> dias;
    double diario = QueryUtility::LerPagamentosPorDia(p, &dias) ? 0 : -999;
    for (const QueryUtility::PagamentoDia &l : dias)
        diario += l.valor;
    QSqlQueryModel m;
    QueryUtility::LerFaturamentoModoPagto(p.inicio, p.fim, &m);
    double faturamento = 0;
    for (int r = 0; r < m.rowCount(); ++r)
        faturamento += m.index(r, 1).data().toDouble();
    return QStringLiteral("%1|%2|%3|%4|%5")
        .arg(t.pedidos)
        .arg(t.dinheiro(), 0, 'f', 2)
        .arg(QueryUtility::LerPagamentosPeriodo(p), 0, 'f', 2)
        .arg(diario, 0, 'f', 2)
        .arg(faturamento, 0, 'f', 2);
}

QString diaEsperado(int pedidos, double valor)
{
    const QString v = QString::number(valor, 'f', 2);
    return QStringLiteral("%1|%2|%2|%2|%2").arg(pedidos).arg(v);
}

// The cash session's payment list, summed.
QString sessao(int id, qint64 inicio, qint64 fim)
{
    QSqlQueryModel m;
    if (!QueryUtility::LerPagamentosFechamento(kCaixa, id, &m, inicio, fim))
        return QStringLiteral("falhou");
    while (m.canFetchMore())
        m.fetchMore();
    double soma = 0;
    for (int r = 0; r < m.rowCount(); ++r)
        soma += m.index(r, 6).data().toDouble();
    return QString::number(soma, 'f', 2);
}

} // namespace

Q_DECLARE_METATYPE(QList<Passo>)

class TstIfoodEventosCancelamento : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void sequencias_data();
    void sequencias();
    void eventoBloqueado_data();
    void eventoBloqueado();
    void respostaPerdida_data();
    void respostaPerdida();
    void pagamentoAlterado_data();
    void pagamentoAlterado();

private:
    void momento(int d, int hora, int minuto = 0);
    // Polls these POS events once; the ids it acknowledged.
    QStringList entregar(const QList<QByteArray> &eventos);
    QString status();
    QString pagamentos();
    // "p-1" sold at 19:00 for 6.00 in the cashier's cash.
    bool venda();

    QScopedPointer<TestDatabase> m_db;
    QScopedPointer<MarketplaceIfood> m_ifood;
    QTemporaryDir m_pasta;
};

void TstIfoodEventosCancelamento::initTestCase()
{
    m_db.reset(new TestDatabase);
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
    QVERIFY(m_pasta.isValid());
}

void TstIfoodEventosCancelamento::init()
{
    QString erro;
    QVERIFY2(carregarCardapioFicticio(&erro), qPrintable(erro));
    QVERIFY(m_db->exec(QStringList{
        "delete from pedido", "delete from formapagto", "delete from fechamentocaixa",
        "delete from ifood_evento", "delete from config where tag=42",
        QStringLiteral("insert into config (tag, valor) values (42, '%1')").arg(m_pasta.path())}));
    limparGlobaisIfood();
    EventosCancelamento::tomarAvisos();
    momento(0, 8);
    gVersaoApiIfood = QStringLiteral("3");
    gIfoodProximoPolling = Relogio::agora();
    gTempoEntrega = 40;
    gTempoBalcao = 15;
    gIdUsuario = kCaixa;
    m_ifood.reset(new MarketplaceIfood);
    m_ifood->pos.rota("POST", kAck, 200, "");
    m_ifood->pos.rota("GET", "/v3.0/orders/p-1", 200, pedidoIfoodPos("p-1"));
    m_ifood->pos.rota("POST", "/v1.0/orders/p-1/statuses/integration", 202, "");
}

void TstIfoodEventosCancelamento::cleanup()
{
    m_ifood.reset();
    Relogio::liberar();
    gIdUsuario = 0;
}

void TstIfoodEventosCancelamento::momento(int d, int hora, int minuto)
{
    Relogio::fixar(QDateTime(kSegunda.addDays(d), QTime(hora, minuto)));
}

QStringList TstIfoodEventosCancelamento::entregar(const QList<QByteArray> &eventos)
{
    const int antes = m_ifood->pos.pedidosEm("POST", kAck).size();
    m_ifood->pos.rota("GET", kEventos, 200, listaJson(eventos));
    iFood_Pooling2V3(nullptr, QStringLiteral("tk"));
    QStringList ids;
    const QList<ServidorHttp::Pedido> acks = m_ifood->pos.pedidosEm("POST", kAck);
    for (int i = antes; i < acks.size(); ++i)
        for (const QJsonValue &v : MarketplaceIfood::json(acks.at(i)).array())
            ids << v.toObject().value(QStringLiteral("id")).toString();
    return ids;
}

QString TstIfoodEventosCancelamento::status()
{
    return m_db->valor(QStringLiteral("select concat_ws('|', status, oldstatus) from pedido"
                                      " where correlationid='p-1'")).toString();
}

// "valor@dia@caixa" of every payment row of the order, in order.
QString TstIfoodEventosCancelamento::pagamentos()
{
    QSqlQuery q;
    q.exec(QStringLiteral("select valor, data, id_caixa from formapagto order by valor, data"));
    QStringList linhas;
    while (q.next())
        linhas << QStringLiteral("%1@%2@%3")
                      .arg(q.value(0).toDouble(), 0, 'f', 2)
                      .arg(kSegunda.daysTo(QDateTime::fromSecsSinceEpoch(q.value(1).toLongLong()).date()))
                      .arg(q.value(2).toInt());
    return linhas.join(QLatin1Char(' '));
}

bool TstIfoodEventosCancelamento::venda()
{
    return m_db->exec(QStringList{
        QStringLiteral("insert into pedido (correlationid, horario, status, oldstatus, total)"
                       " values ('p-1', %1, 1, 0, 6)").arg(em(0, 19)),
        QStringLiteral("insert into formapagto (id_pedido, modopagto, valor, troco, id_bandeira,"
                       " id_caixa, data) select id_pedido, 1, 6, 0, 0, %1, %2 from pedido")
            .arg(kCaixa).arg(em(0, 19))});
}

void TstIfoodEventosCancelamento::sequencias_data()
{
    QTest::addColumn<QList<Passo>>("passos");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("pagos");
    QTest::addColumn<QString>("segunda");
    QTest::addColumn<QString>("terca");
    QTest::addColumn<QString>("sessao1");
    QTest::addColumn<QString>("sessao2");
    QTest::addColumn<int>("avisos");   // of iFood's cancel of money still in the drawer

    struct Caso {
        const char *nome;
        QList<Passo> passos;
        QString status, pagos, segunda, terca, sessao1, sessao2;
        int avisos = 0;
    };
    const QList<Caso> casos{
        // Accepted while its money is still that day's in the open session:
        // the money goes, and iFood's cancel that follows changes nothing.
        {"pedido do cliente aceito no mesmo dia",
         {{0, 21, 0, Requisicao, "r1"}, {0, 21, 10, Aceite, {}}, {0, 21, 15, Cancelamento, "c1"}},
         "32|1", "", diaEsperado(0, 0), diaEsperado(0, 0), "0.00", "0.00"},
        {"pedido do cliente negado",
         {{0, 21, 0, Requisicao, "r1"}, {0, 21, 10, Negativa, {}}},
         "1|1", "6.00@0@7", diaEsperado(1, 6), diaEsperado(0, 0), "6.00", "0.00"},
        // A second request while the first waits, then the denial: the
        // second, delivered again, asks nothing more.
        {"dois pedidos do cliente, negado",
         {{0, 21, 0, Requisicao, "r1"}, {0, 21, 5, Requisicao, "r2"}, {0, 21, 10, Negativa, {}}},
         "1|1", "6.00@0@7", diaEsperado(1, 6), diaEsperado(0, 0), "6.00", "0.00"},
        // A cancelled order stays cancelled when a request comes after it.
        {"pedido, cancelamento e pedido de novo",
         {{0, 21, 0, Requisicao, "r1"}, {0, 21, 10, Cancelamento, "c1"}, {0, 21, 20, Requisicao, "r2"}},
         "32384|1", "", diaEsperado(0, 0), diaEsperado(0, 0), "0.00", "0.00", 1},
        // Monday keeps its sale; Tuesday's session gives it back, told once.
        {"cancelado pelo iFood no dia seguinte, o pedido depois",
         {{1, 10, 30, Cancelamento, "c1"}, {1, 10, 40, Requisicao, "r1"}},
         "32384|1", "-6.00@1@7 6.00@0@7", diaEsperado(1, 6), diaEsperado(0, -6), "6.00", "-6.00", 1},
        {"pedido antes da meia-noite, aceito depois da assinatura",
         {{0, 23, 50, Requisicao, "r1"}, {1, 0, 10, Aceite, {}}, {1, 0, 20, Cancelamento, "c1"}},
         "32|1", "-6.00@1@7 6.00@0@7", diaEsperado(1, 6), diaEsperado(0, -6), "6.00", "-6.00"},
        {"pedido antes da meia-noite, negado depois da assinatura",
         {{0, 23, 50, Requisicao, "r1"}, {1, 0, 10, Negativa, {}}},
         "1|1", "6.00@0@7", diaEsperado(1, 6), diaEsperado(0, 0), "6.00", "0.00"},
    };
    for (const Caso &c : casos)
        for (int vezes : {1, 2})
            QTest::addRow("%s, %s", c.nome, vezes == 1 ? "uma vez" : "duas vezes")
                << c.passos << c.status << c.pagos << c.segunda << c.terca << c.sessao1 << c.sessao2
                << c.avisos;
}

// Session 1 of the cashier from Monday 08:00, signed off at 23:55; session 2
// from Tuesday 00:05. The order (6.00 in cash) comes at 20:00 and the store
// accepts it. Monday and session 1 are read at 23:59 and again at the end.
void TstIfoodEventosCancelamento::sequencias()
{
    QFETCH(QList<Passo>, passos);
    const bool duasVezes = QString::fromLatin1(QTest::currentDataTag()).endsWith("duas vezes");
    QVERIFY(m_db->exec(QStringLiteral("insert into fechamentocaixa (id_fechacaixa, id_usuario, horario,"
                                      " hor_abertura, abertura, id_gerente, user_gerente) values"
                                      " (%1, %2, %3, %3, 0, 0, '')")
                           .arg(kSessao1).arg(kCaixa).arg(em(0, 8))));
    momento(0, 20);
    entregar({eventoIfoodPos("e1", "PLACED", "p-1")});
    ConfirmacaoOnline confirmacao;
    confirmacao.idPedido = m_db->valor("select id_pedido from pedido where correlationid='p-1'").toInt();
    confirmacao.idUsuario = kCaixa;
    QCOMPARE(gravarConfirmacaoOnline(confirmacao).estado, ResultadoConfirmacao::Gravado);
    QCOMPARE(pagamentos(), QStringLiteral("6.00@0@7"));

    QMap<QString, int> entregas, confirmadas;
    QList<QByteArray> todos{eventoIfoodPos("e1", "PLACED", "p-1")};
    bool assinado = false;
    QString segundaNoFim, sessao1NoFim;
    auto fecharSegunda = [&] {
        momento(0, 23, 55);
        QVERIFY(m_db->exec(QStringLiteral("update fechamentocaixa set horario=%1, id_gerente=3,"
                                          " user_gerente='caio' where id_fechacaixa=%2")
                               .arg(em(0, 23, 55)).arg(kSessao1)));
        momento(0, 23, 59);
        segundaNoFim = dia(0);
        sessao1NoFim = sessao(kSessao1, em(0, 8), em(0, 23, 55));
        momento(1, 0, 5);
        QVERIFY(m_db->exec(QStringLiteral("insert into fechamentocaixa (id_fechacaixa, id_usuario,"
                                          " horario, hor_abertura, abertura, id_gerente, user_gerente)"
                                          " values (%1, %2, %3, %3, 0, 0, '')")
                               .arg(kSessao2).arg(kCaixa).arg(em(1, 0, 5))));
        assinado = true;
    };
    for (const Passo &p : passos) {
        if (!assinado && (p.dia > 0 || (p.hora == 23 && p.minuto >= 55)))
            fecharSegunda();
        momento(p.dia, p.hora, p.minuto);
        if (p.acao == Requisicao || p.acao == Cancelamento) {
            const QByteArray e = eventoIfoodPos(
                p.evento, p.acao == Requisicao ? "CANCELLATION_REQUESTED" : "CANCELLED", "p-1");
            todos.prepend(e);
            for (int i = 0; i < (duasVezes ? 2 : 1); ++i) {
                ++entregas[p.evento];
                confirmadas[p.evento] += entregar({e}).count(p.evento);
            }
            continue;
        }
        for (int i = 0; i < (duasVezes ? 2 : 1); ++i) {
            CancelamentoOnline c;
            c.idPedido = confirmacao.idPedido;
            c.novoStatus = p.acao == Aceite ? 32 : 1;
            c.apagarPagamentos = p.acao == Aceite;
            c.idUsuario = kCaixa;
            const ResultadoCancelamentoOnline r = cancelarPedidoOnline(c);
            if (i == 0) {
                QVERIFY2(r.gravado, qPrintable(r.recusa));
                // The cashier is told what to give back.
                if (p.acao == Aceite)
                    QVERIFY2(r.aviso.contains(QStringLiteral("R$ 6,00")), qPrintable(r.aviso));
            } else {
                // A second answer finds it decided.
                QVERIFY(r.aviso.isEmpty());
            }
        }
    }
    if (!assinado)
        fecharSegunda();
    if (duasVezes) {
        // After a restart, or at a second station: every event again, the
        // last first.
        momento(1, 12);
        const QStringList ids = entregar(todos);
        for (auto i = entregas.begin(); i != entregas.end(); ++i) {
            ++i.value();
            confirmadas[i.key()] += ids.count(i.key());
        }
    }
    momento(1, 23);
    QTEST(status(), "status");
    QTEST(pagamentos(), "pagos");
    QTEST(dia(0), "segunda");
    QCOMPARE(dia(0), segundaNoFim);
    QTEST(dia(1), "terca");
    QTEST(sessao(kSessao1, em(0, 8), em(0, 23, 55)), "sessao1");
    QCOMPARE(sessao(kSessao1, em(0, 8), em(0, 23, 55)), sessao1NoFim);
    QTEST(sessao(kSessao2, em(1, 0, 5), em(1, 0, 5)), "sessao2");
    QFETCH(QString, sessao2);
    const double caixaAberto = QueryUtility::LerTotalCaixa(1, kCaixa, int(em(1, 0, 5)))
                               + QueryUtility::LerTotalCaixa(2, kCaixa, int(em(1, 0, 5)))
                               + QueryUtility::LerTotalCaixa(3, kCaixa, int(em(1, 0, 5)));
    QCOMPARE(QString::number(caixaAberto, 'f', 2), sessao2);
    // Every delivery acknowledged once written (or found written).
    QCOMPARE(confirmadas, entregas);
    // The cashier is told once to give back what the drawer still holds.
    const QStringList avisos = EventosCancelamento::tomarAvisos();
    QTEST(int(avisos.size()), "avisos");
    for (const QString &a : avisos)
        QVERIFY2(a.contains(QStringLiteral("R$ 6,00 em dinheiro, do caixa")), qPrintable(a));
}

void TstIfoodEventosCancelamento::eventoBloqueado_data()
{
    QTest::addColumn<bool>("pos");
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<bool>("recusa");   // the write refused instead of the row locked
    QTest::addColumn<QString>("status");
    QTest::addColumn<int>("pagamentos");
    for (bool recusa : {false, true}) {
        const char *falha = recusa ? "recusado" : "bloqueado";
        QTest::addRow("POS, pedido de cancelamento %s", falha)
            << true << "CANCELLATION_REQUESTED" << recusa << "8192|1" << 1;
        QTest::addRow("POS, cancelamento %s", falha) << true << "CANCELLED" << recusa << "32384|1" << 0;
        QTest::addRow("merchant, cancelamento %s", falha)
            << false << "CANCELLED" << recusa << "32384|1" << 0;
    }
}

// The order's row held by another station's transaction past the lock wait,
// or its write refused: the event is not acknowledged and nothing moved;
// once the row is free it comes again and is written once.
void TstIfoodEventosCancelamento::eventoBloqueado()
{
    QFETCH(bool, pos);
    QFETCH(QString, codigo);
    QFETCH(bool, recusa);
    momento(0, 20);
    QVERIFY(venda());
    const QByteArray ackMerchant = "/order/v1.0/events/acknowledgment";
    m_ifood->merchant.rota("POST", ackMerchant, 202, "");
    m_ifood->merchant.rota("GET", "/order/v1.0/orders/p-1", 200, pedidoIfoodBebida("p-1"));
    const QString evento = QStringLiteral("x1");
    auto entregarUma = [&]() -> bool {
        if (pos)
            return entregar({eventoIfoodPos(evento, codigo, "p-1")}).contains(evento);
        const int antes = m_ifood->merchant.pedidosEm("POST", ackMerchant).size();
        const QByteArray e = eventoIfood(evento, codigo, "p-1");
        iFood_processEvents4(nullptr, QJsonDocument::fromJson(listaJson({e})), QStringLiteral("tk"));
        const QList<ServidorHttp::Pedido> acks = m_ifood->merchant.pedidosEm("POST", ackMerchant);
        return acks.size() > antes
               && MarketplaceIfood::json(acks.last()).toJson().contains(evento.toUtf8());
    };

    GatilhosFalha gatilhos(*m_db);
    const QString nome = m_db->abrirOutraConexao(QStringLiteral("outra estação"));
    QVERIFY(!nome.isEmpty());
    QSqlDatabase outra = QSqlDatabase::database(nome);
    auto soltar = qScopeGuard([&] {
        outra.rollback();
        gatilhos.desfazer();
        m_db->exec(QStringLiteral("set session innodb_lock_wait_timeout=default"));
    });
    if (recusa) {
        QVERIFY(gatilhos.criar(QStringLiteral("pedido"), QStringLiteral("before update")));
    } else {
        QVERIFY(outra.transaction());
        QSqlQuery trava(outra);
        QVERIFY(trava.exec(QStringLiteral("select id_pedido from pedido where correlationid='p-1'"
                                          " for update")));
        QVERIFY(m_db->exec(QStringLiteral("set session innodb_lock_wait_timeout=1")));
    }

    QVERIFY(!entregarUma());
    QCOMPARE(status(), QStringLiteral("1|0"));
    QCOMPARE(pagamentos(), QStringLiteral("6.00@0@7"));

    outra.rollback();
    gatilhos.desfazer();
    QVERIFY(entregarUma());
    QTEST(status(), "status");
    QTEST(m_db->contar("formapagto"), "pagamentos");
    // Delivered again: acknowledged, nothing more written.
    QVERIFY(entregarUma());
    QTEST(status(), "status");
    QTEST(m_db->contar("formapagto"), "pagamentos");
}

void TstIfoodEventosCancelamento::respostaPerdida_data()
{
    QTest::addColumn<QString>("codigo");
    // The COMMIT reached the server and its answer stalled past the checker,
    // or the connection was cut before it.
    QTest::addColumn<bool>("retida");
    QTest::addColumn<QString>("status");
    QTest::addColumn<int>("pagamentos");
    for (bool retida : {true, false}) {
        const char *falha = retida ? "resposta retida" : "corte antes do COMMIT";
        QTest::addRow("pedido de cancelamento, %s", falha)
            << "CANCELLATION_REQUESTED" << retida << "8192|1" << 1;
        QTest::addRow("cancelamento, %s", falha) << "CANCELLED" << retida << "32384|1" << 0;
    }
}

// The write's answer lost: the event is not acknowledged unless the order is
// found written; delivered again once the server answers, it is written
// once (or found written) and acknowledged.
void TstIfoodEventosCancelamento::respostaPerdida()
{
    QFETCH(QString, codigo);
    QFETCH(bool, retida);
    momento(0, 20);
    QVERIFY(venda());
    ReleServidor rele;
    QVERIFY(rele.ok());
    QString erro;
    QVERIFY2(Conexao::abrirPadrao(rele.parametros(m_db->parametros()), &erro), qPrintable(erro));
    auto direta = qScopeGuard([this] {
        Conexao::abrirPadrao(m_db->parametros());
        QTRY_VERIFY_WITH_TIMEOUT(Conexao::responde(), 20000);
    });
    if (retida)
        rele.segurarAoVer("COMMIT", 8000);
    else
        rele.cortarAntes("COMMIT");
    const QString evento = QStringLiteral("x1");
    const QStringList primeira = entregar({eventoIfoodPos(evento, codigo, "p-1")});
    QCOMPARE(retida ? rele.gatilhos() : rele.cortes(), 1);

    QTRY_VERIFY_WITH_TIMEOUT(Conexao::responde(), 20000);
    const QStringList segunda = entregar({eventoIfoodPos(evento, codigo, "p-1")});
    QVERIFY(segunda.contains(evento));
    // Not written: never acknowledged the first time.
    if (!retida)
        QVERIFY(!primeira.contains(evento));
    QTEST(status(), "status");
    QTEST(m_db->contar("formapagto"), "pagamentos");
    QVERIFY(entregar({eventoIfoodPos(evento, codigo, "p-1")}).contains(evento));
    QTEST(status(), "status");
    QTEST(m_db->contar("formapagto"), "pagamentos");
}

// "p-1" sold Monday 19:00 for 60.00 in cash in session 1, its payment
// changed to a card by "Alterar pagamento" in the same session, after
// session 1's sign-off or on Tuesday, then cancelled by iFood or by the
// store accepting the customer's request: the cashier is told once what to
// give back, and it is what left her open session's figures (by card: the
// cash went back to the customer at the change).
void TstIfoodEventosCancelamento::pagamentoAlterado_data()
{
    QTest::addColumn<int>("assinatura");   // minutes after Monday 00:00 session 1 is signed off (0: not)
    QTest::addColumn<int>("alteracao");    // minutes after Monday 00:00 of the change
    QTest::addColumn<int>("cancelamento");
    QTest::addColumn<QString>("aviso");

    const QString kRetirado = QStringLiteral(
        "O cancelamento tirou das contas do caixa os R$ 60,00 recebidos por este pedido: devolva-os ao"
        " cliente (R$ 60,00 pela forma em que foram pagos (cartão, PIX…)).");
    const QString kDevolva = QStringLiteral(
        "Devolva ao cliente R$ 60,00 (R$ 60,00 pela forma em que foram pagos (cartão, PIX…)).\nOs R$ 60,00"
        " recebidos em 09/03/2026%1 ficam onde foram recebidos; a devolução foi lançada neste caixa"
        " (valor negativo).");
    const int h = 60, dia = 24 * 60;
    struct Caso {
        const char *nome;
        int assinatura, alteracao, cancelamento;
        QString aviso;
    };
    const QList<Caso> casos{
        {"alterado na mesma sessão", 0, 20 * h, 21 * h, kRetirado},
        // The cash and its reversal stay where each was counted; the card
        // in this session is the order's money and leaves its figures.
        {"alterado depois da assinatura", 20 * h, 20 * h + 30, 21 * h, kRetirado},
        {"alterado no dia seguinte", 23 * h + 55, dia + 10 * h, dia + 11 * h, kRetirado},
        {"alterado antes da assinatura, cancelado no dia seguinte", 23 * h + 55, 20 * h, dia + 10 * h,
         kDevolva.arg(QString())},
    };
    for (const Caso &c : casos)
        for (const char *quem : {"iFood", "loja"})
            QTest::addRow("%s, cancelado pela %s", c.nome, quem)
                << c.assinatura << c.alteracao << c.cancelamento << c.aviso;
}

void TstIfoodEventosCancelamento::pagamentoAlterado()
{
    QFETCH(int, assinatura);
    QFETCH(int, alteracao);
    QFETCH(int, cancelamento);
    const bool peloIfood = QString::fromLatin1(QTest::currentDataTag()).endsWith("iFood");
    auto minuto = [](int m) { return em(0, 0) + 60 * qint64(m); };
    QVERIFY(m_db->exec(QStringList{
        "delete from bandeira_cartaocredito where id_bandeira=92",
        "insert into bandeira_cartaocredito (id_bandeira, nomebandeira, codigo) values (92, 'Visa', 'VIS')",
        QStringLiteral("insert into fechamentocaixa (id_fechacaixa, id_usuario, horario, hor_abertura,"
                       " abertura, id_gerente, user_gerente) values (%1, %2, %3, %3, 0, 0, '')")
            .arg(kSessao1).arg(kCaixa).arg(em(0, 8)),
        QStringLiteral("insert into pedido (correlationid, horario, status, oldstatus, total)"
                       " values ('p-1', %1, 1, 0, 60)").arg(em(0, 19)),
        QStringLiteral("insert into formapagto (id_pedido, modopagto, valor, troco, id_bandeira,"
                       " id_caixa, data) select id_pedido, 1, 60, 0, 0, %1, %2 from pedido")
            .arg(kCaixa).arg(em(0, 19))}));
    const int idPedido = m_db->valor("select id_pedido from pedido where correlationid='p-1'").toInt();
    qint64 abertura = em(0, 8);
    auto assinar = [&] {
        QVERIFY(m_db->exec(QStringList{
            QStringLiteral("update fechamentocaixa set horario=%1, id_gerente=3, user_gerente='caio'"
                           " where id_fechacaixa=%2").arg(minuto(assinatura)).arg(kSessao1),
            QStringLiteral("insert into fechamentocaixa (id_fechacaixa, id_usuario, horario, hor_abertura,"
                           " abertura, id_gerente, user_gerente) values (%1, %2, %3, %3, 0, 0, '')")
                .arg(kSessao2).arg(kCaixa).arg(minuto(assinatura + 5))}));
        abertura = minuto(assinatura + 5);
    };
    if (assinatura > 0 && assinatura < alteracao)
        assinar();
    Relogio::fixar(QDateTime::fromSecsSinceEpoch(minuto(alteracao)));
    AlteracaoPagamento a;
    a.idPedido = idPedido;
    a.pagoLido = 6000;
    a.valores = {60.0};
    a.trocos = {0.0};
    a.modos = {2};
    a.bandeiras = {92};
    a.modoPagto = 2;
    a.idCaixa = kCaixa;
    QCOMPARE(alterarPagamento(a).estado, ResultadoAlteracao::Alterado);
    if (assinatura > 0 && assinatura >= alteracao)
        assinar();

    Relogio::fixar(QDateTime::fromSecsSinceEpoch(minuto(cancelamento)));
    auto figuras = [&] {
        return QList<qint64>{centavos(QueryUtility::LerTotalCaixa(1, kCaixa, int(abertura))),
                             centavos(QueryUtility::LerTotalCaixa(3, kCaixa, int(abertura)))};
    };
    const QList<qint64> antes = figuras();
    QStringList avisos;
    if (peloIfood) {
        QVERIFY(EventosCancelamento::cancelamento(nullptr, QStringLiteral("p-1")));
        avisos = EventosCancelamento::tomarAvisos();
    } else {
        QVERIFY(m_db->exec(QStringLiteral("update pedido set status=8192, oldstatus=1 where id_pedido=%1")
                               .arg(idPedido)));
        CancelamentoOnline c;
        c.idPedido = idPedido;
        c.idUsuario = kCaixa;
        const ResultadoCancelamentoOnline r = cancelarPedidoOnline(c);
        QVERIFY(r.cancelado);
        avisos << r.aviso;
        QVERIFY(EventosCancelamento::tomarAvisos().isEmpty());
    }
    QFETCH(QString, aviso);
    const QString esperado = peloIfood ? QStringLiteral("O iFood cancelou o pedido %1.\n").arg(idPedido) + aviso
                                       : aviso;
    QCOMPARE(avisos, QStringList{esperado});
    // What the cashier is told is what left her open session's figures:
    // the card's 60.00, no cash.
    const QList<qint64> depois = figuras();
    QCOMPARE(antes.at(0) - depois.at(0), qint64(0));
    QCOMPARE(antes.at(1) - depois.at(1), qint64(6000));
    QVERIFY(!aviso.contains(QStringLiteral("em dinheiro")));
}

QTEST_MAIN(TstIfoodEventosCancelamento)
#include "tst_ifoodeventoscancelamento.moc"
