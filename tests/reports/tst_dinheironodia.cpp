// Every day's money on the day it was taken. A night crosses midnight: a
// table paid in part before it and joined after it, an online order passed
// onto a table, a card payment carried by a join, a session opened before
// midnight. Each day, read at its end and again after the later days' events
// on every window ("Diários", the sales analysis with its daily results and
// billing, the brands screen): the lines add up to the payments dated that
// day, the sales count what was sold that day, and a closed day never moves.
// The "Diários" of each cashier, payment kind or entry add up to the day's.
// An order cancelled after its day (by the marketplace, its money given back
// the next day; in the store, on the account) stays that day's sale.

#include "cifrasdodia/janelasdodia.h"

#include "core/globais.h"
#include "core/relogio.h"
#include "data/cancelamentopedido.h"
#include "data/queryutility_analise.h"
#include "data/queryutility_caixa.h"
#include "data/queryutility_mesas.h"
#include "ifood/polling.h"
#include "online/confirmacaoonline.h"
#include "payments/gestaobandeiras.h"
#include "sales/venda.h"
#include "support/filho.h"
#include "support/modaldriver.h"
#include "support/relatoriosteste.h"
#include "support/testdatabase.h"
#include "support/usuariosfixture.h"
#include "support/vendateste.h"
#include "widgets/cancelamentotela.h"

#include <QAbstractItemModel>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QCalendarWidget>
#include <QComboBox>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <memory>

namespace {

const QDate kSegunda(2026, 3, 9);

qint64 em(int dia, int hora, int minuto = 0)
{
    return QDateTime(kSegunda.addDays(dia), QTime(hora, minuto)).toSecsSinceEpoch();
}

QString pedido(int id, int status, int pagamento, int mesa, double total, qint64 horario,
               const QString &caixa = QStringLiteral("caio"), double servico = 0)
{
    return QStringLiteral(
               "insert into pedido (id_pedido, status, pagamento, id_cliente, id_mesa, user_caixa,"
               " user_entrada, id_caixa, total, entrega, desconto, voucher, servico, couvert,"
               " horario, nickname, obsfinal, correlationid, cpf) values (%1, %2, %3, 40, %4,"
               " '%5', '%5', 3, %6, 0, 0, 0, %7, 0, %8, '', '', '', '')")
        .arg(id).arg(status).arg(pagamento).arg(mesa).arg(caixa).arg(total).arg(servico)
        .arg(horario);
}

QString pagamento(int idPedido, int modo, double valor, qint64 data, int idCaixa = 3)
{
    return QStringLiteral(
               "insert into formapagto (id_pedido, modopagto, valor, troco, id_bandeira, id_caixa,"
               " data) values (%1, %2, %3, 0, %4, %5, %6)")
        .arg(idPedido).arg(modo).arg(valor).arg(modo == 2 ? 901 : 0).arg(idCaixa).arg(data);
}

QString mesa(int id, qint64 abertura)
{
    return QStringLiteral("insert into mesa (id_mesa, num_mesa, num_pessoas, abertura_mesa,"
                          " fechamento_mesa, block, taxaservico, couvert) values"
                          " (%1, %1, 2, %2, 0, 0, 1, 0)")
        .arg(id).arg(abertura);
}

QString abrirSessao(qint64 abertura)
{
    return QStringLiteral("insert into fechamentocaixa (id_usuario, horario, hor_abertura, abertura,"
                          " id_gerente, user_gerente) values (3, %1, %1, 0, 0, '')")
        .arg(abertura);
}

QString assinarSessao(qint64 horario)
{
    return QStringLiteral("update fechamentocaixa set horario=%1, id_gerente=3, user_gerente='caio'"
                          " where id_gerente=0").arg(horario);
}

// An iFood order paid online by card, known by its external id "if-<id>".
QStringList pedidoIfood(int id, double total, qint64 horario)
{
    return {pedido(id, 1, 2, 0, total, horario), pagamento(id, 2, total, horario),
            QStringLiteral("update pedido set correlationid='if-%1' where id_pedido=%1").arg(id)};
}

const qint64 kSemCaixa = -1;

// One moment of the night: the rows the screens write then, or a table's
// bill joined into another (its payments carried, the bill emptied) or
// passed onto it (the order gone); an order cancelled by the marketplace
// (its external id) or in the store; then the cash screen of the session
// open then, and how many customers "Abertos" lists.
struct Passo {
    Passo(int d, int h, int m, const QStringList &l = {}, int o = 0, int de = 0, bool j = true)
        : dia(d), hora(h), minuto(m), linhas(l), origem(o), destino(de), juntar(j)
    {
    }
    int dia = 0, hora = 0, minuto = 0;
    QStringList linhas;
    int origem = 0, destino = 0;
    bool juntar = true;
    QString cancelar;
    int statusExterno = 32384;   // the marketplace's cancel, or 8192: its customer's request
    int respostaNaLoja = 0;      // the store answers that request on the incoming orders screen
    bool aceitar = true;
    int cancelarNaLoja = 0;
    // The marketplace's event delivered again and the store's answer given
    // again (a second station): nothing more changes.
    bool repetir = false;
    qint64 caixa = kSemCaixa;
    int abertos = -1;
};

// A day as every window shows it in the end, in cents: the payments dated
// that day, those of the cash sessions' kinds, by card, the sold orders,
// what they did not bring in that day and what came in for other days'.
struct Dia {
    qint64 pago = 0, noCaixa = 0, cartao = 0;
    int vendidos = 0;
    qint64 naoRecebido = 0, outros = 0;
};

// The days from Monday as they end up, and a day whose bill was still open
// at its end as it read then: the bill's lines may go to another day's bill
// after it, the day's money never does.
struct Noite {
    QList<Passo> passos;
    QList<Dia> dias;
    QMap<int, Dia> abertosNoFim;
};

QMap<QString, Noite> noites()
{
    QMap<QString, Noite> n;
    // Table 2 gets 20,00 at 23:30; after midnight it is joined into table 1,
    // whose first item came at 00:05; the bill goes on the account (80,00)
    // and is paid on Thursday. The bill counts on Monday, when the first of
    // its tables was opened.
    n[QStringLiteral("adiantamento antes da meia-noite, junção depois")] = {
        {{0, 22, 0, {mesa(2, em(0, 22)), pedido(4001, 1, 0, 2, 20, em(0, 22))}},
         {0, 23, 30, {pagamento(4001, 1, 20, em(0, 23, 30))}},
         {1, 0, 5, {mesa(1, em(1, 0, 5)), pedido(4002, 1, 0, 1, 60, em(1, 0, 5))}},
         {1, 0, 30, {QStringLiteral("update pedido set total=80 where id_pedido=4002")}, 4001, 4002},
         {1, 1, 0, {QStringLiteral("update pedido set status=16, pagamento=64 where id_pedido=4002")}},
         {3, 10, 0, {pagamento(4002, 1, 60, em(3, 10))}}},
        {{2000, 2000, 0, 1, 6000, 0}, {}, {}, {6000, 6000, 0, 0, 0, 6000}},
        {{0, {2000, 2000, 0, 1, 0, 0}}}};
    // An order paid online at 23:40 passed onto table 3 after midnight, the
    // table closed with 30,00 in cash: the bill keeps the order's day.
    n[QStringLiteral("pedido online passado para uma mesa após a meia-noite")] = {
        {{0, 23, 40, {pedido(4101, 2, 32, 0, 50, em(0, 23, 40)),
                      pagamento(4101, 32, 50, em(0, 23, 40), 0)}},
         {1, 0, 10, {mesa(3, em(1, 0, 10)), pedido(4102, 1, 0, 3, 30, em(1, 0, 10))}},
         {1, 0, 20, {QStringLiteral("update pedido set total=80 where id_pedido=4102")}, 4101, 4102,
          false},
         {1, 1, 0, {QStringLiteral("update pedido set status=16, pagamento=16 where id_pedido=4102"),
                    pagamento(4102, 1, 30, em(1, 1))}}},
        {{5000, 0, 0, 1, 3000, 0}, {3000, 3000, 0, 0, 0, 3000}},
        {{0, {5000, 0, 0, 1, 0, 0}}}};
    // A card sale; table 1 opened at 23:00; table 2 after midnight, 30,00 by
    // card, joined into table 1, which is closed by card (108,60).
    n[QStringLiteral("cartão levado por uma junção")] = {
        {{0, 12, 0, {pedido(4201, 16, 2, 0, 40, em(0, 12)), pagamento(4201, 2, 40, em(0, 12))}},
         {0, 23, 0, {mesa(1, em(0, 23)), pedido(4202, 1, 0, 1, 60, em(0, 23))}},
         {1, 0, 10, {mesa(2, em(1, 0, 10)), pedido(4203, 1, 0, 2, 40, em(1, 0, 10))}},
         {1, 0, 20, {pagamento(4203, 2, 30, em(1, 0, 20))}},
         {1, 0, 30, {QStringLiteral("update pedido set total=126 where id_pedido=4202")}, 4203, 4202},
         {1, 1, 0, {QStringLiteral("update pedido set status=16, pagamento=2, servico=12.6"
                                   " where id_pedido=4202"),
                    pagamento(4202, 2, 108.6, em(1, 1))}}},
        {{4000, 4000, 4000, 2, 13860, 0}, {13860, 13860, 13860, 0, 0, 13860}},
        {{0, {4000, 4000, 4000, 2, 6000, 0}}}};
    // A session signs off at 22:00 after 100,00; the next opens at 23:30
    // and sells 60,00 after midnight.
    n[QStringLiteral("sessão aberta antes da meia-noite")] = {
        {{0, 9, 0, {QStringLiteral("insert into fechamentocaixa (id_usuario, horario, hor_abertura,"
                                   " abertura, id_gerente, user_gerente) values (3, %1, %1, 0, 0, '')")
                        .arg(em(0, 9))}},
         {0, 12, 0, {pedido(4301, 16, 1, 0, 100, em(0, 12)), pagamento(4301, 1, 100, em(0, 12))}},
         {0, 22, 0, {QStringLiteral("update fechamentocaixa set horario=%1, id_gerente=3,"
                                    " user_gerente='caio'").arg(em(0, 22))}},
         {0, 23, 30, {QStringLiteral("insert into fechamentocaixa (id_usuario, horario, hor_abertura,"
                                     " abertura, id_gerente, user_gerente) values (3, %1, %1, 0, 0, '')")
                          .arg(em(0, 23, 30))}},
         {1, 0, 30, {pedido(4302, 16, 1, 0, 60, em(1, 0, 30)), pagamento(4302, 1, 60, em(1, 0, 30))}}},
        {{10000, 10000, 0, 1, 0, 0}, {6000, 6000, 0, 1, 0, 0}},
        {}};
    // An iFood order of 23:30 paid online by card, cancelled by iFood after
    // midnight or the next morning: Monday keeps its sale and its money;
    // Tuesday's session records the 50,00 given back.
    for (int hora : {0, 10}) {
        for (bool repetir : {false, true}) {
            Passo cancelamento{1, hora, 30};
            cancelamento.cancelar = QStringLiteral("if-4501");
            cancelamento.caixa = -5000;
            cancelamento.repetir = repetir;
            n[QStringLiteral("iFood cancelado no dia seguinte às %1:30%2")
                  .arg(hora, 2, 10, QLatin1Char('0'))
                  .arg(repetir ? QStringLiteral(", duas vezes") : QString())] = {
                {{0, 18, 0, {abrirSessao(em(0, 18))}},
                 {0, 23, 30, pedidoIfood(4501, 50, em(0, 23, 30))},
                 {0, 23, 50, {assinarSessao(em(0, 23, 50))}},
                 {1, 0, 10, {abrirSessao(em(1, 0, 10))}},
                 cancelamento},
                {{5000, 5000, 5000, 1, 0, 0}, {-5000, -5000, -5000, 0, 0, -5000}},
                {}};
        }
    }
    // The customer asks iFood to cancel that order and the store answers on
    // the incoming orders screen after midnight, with the session signed off
    // between: accepted (Monday keeps it, whenever it was asked; Tuesday's
    // session gives it back) or denied (nothing moves).
    struct Pedido {
        const char *nome;
        int hora, minuto;
        bool aceitar;
        QList<Dia> dias;
    };
    for (const Pedido &r : QList<Pedido>{
             {"iFood: pedido de cancelamento depois da meia-noite, aceito", 24, 20, true,
              {{5000, 5000, 5000, 1, 0, 0}, {-5000, -5000, -5000, 0, 0, -5000}}},
             {"iFood: pedido de cancelamento antes da meia-noite, aceito depois", 23, 40, true,
              {{5000, 5000, 5000, 1, 0, 0}, {-5000, -5000, -5000, 0, 0, -5000}}},
             {"iFood: pedido de cancelamento antes da meia-noite, negado depois", 23, 40, false,
              {{5000, 5000, 5000, 1, 0, 0}, {}}},
             {"iFood: pedido de cancelamento depois da meia-noite, negado", 24, 20, false,
              {{5000, 5000, 5000, 1, 0, 0}, {}}}}) {
        for (bool repetir : {false, true}) {
            Passo pedidoCancelamento{r.hora / 24, r.hora % 24, r.minuto};
            pedidoCancelamento.cancelar = QStringLiteral("if-4502");
            pedidoCancelamento.statusExterno = 8192;
            pedidoCancelamento.repetir = repetir;
            Passo resposta{1, 0, 40};
            resposta.respostaNaLoja = 4502;
            resposta.aceitar = r.aceitar;
            resposta.repetir = repetir;
            resposta.caixa = r.aceitar ? -5000 : 0;
            QList<Passo> passos{{0, 18, 0, {abrirSessao(em(0, 18))}},
                                {0, 23, 30, pedidoIfood(4502, 50, em(0, 23, 30))}};
            if (r.hora < 24)
                passos << pedidoCancelamento;
            passos << Passo{0, 23, 50, {assinarSessao(em(0, 23, 50))}}
                   << Passo{1, 0, 10, {abrirSessao(em(1, 0, 10))}};
            if (r.hora >= 24)
                passos << pedidoCancelamento;
            n[QString::fromUtf8(r.nome) + (repetir ? QStringLiteral(", duas vezes") : QString())] = {
                passos << resposta, r.dias, {}};
        }
    }
    // An account sale of Monday, unpaid, cancelled in the store on
    // Wednesday: Monday keeps it; "Abertos" no longer asks for it.
    Passo venda{0, 12, 0, {pedido(4601, 16, 64, 0, 80, em(0, 12))}};
    venda.abertos = 1;
    Passo naLoja{2, 10, 0};
    naLoja.cancelarNaLoja = 4601;
    naLoja.abertos = 0;
    n[QStringLiteral("conta de segunda cancelada na quarta")] = {
        {venda, naLoja},
        {{0, 0, 0, 1, 8000, 0}, {}, {}},
        {}};
    return n;
}

} // namespace

class TstDinheiroNoDia : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cadaDiaComSeuDinheiro_data();
    void cadaDiaComSeuDinheiro();
    void diariosFiltrados_data();
    void diariosFiltrados();
    void canceladoAposAssinatura();
    void canceladoNoutroCaixa();

private:
    void passo(const Passo &p);
    QStringList ler(int dia, const Dia &d);
    qint64 bandeiras(const QDate &dia);
    qint64 diarios(const QString &combo, const QVariant &dado, const QDate &dia);
    FixtureVenda m_venda;
    TestDatabase *m_db = nullptr;
    std::unique_ptr<JanelasDoDia> m_janelas;
};

void TstDinheiroNoDia::initTestCase()
{
    QString erro;
    QVERIFY2(m_venda.iniciar(true, &erro), qPrintable(erro));
    m_db = m_venda.db();
    QVERIFY2(carregarUsuariosFicticios(&erro), qPrintable(erro));
    QVERIFY(m_db->exec(JanelasDoDia::linhasDaLoja()
                       << "insert into usuario (id_usuario, username, nome, email, tipo, password,"
                          " ativo) values (10, 'lia', 'Lia Caixa', '', 4, md5('x'), 1)"));
    m_janelas.reset(new JanelasDoDia(&m_venda));
    QVERIFY(m_janelas->ok());
}

void TstDinheiroNoDia::init()
{
    QVERIFY(m_db->exec(QStringList{"delete from pedido", "delete from formapagto", "delete from mesa",
                                   "delete from fechamentocaixa", "delete from caixa",
                                   "insert into caixa (id_usuario, data, valor_abertura) values (3, 0, 0)"}));
}

void TstDinheiroNoDia::cleanup()
{
    gTelegramUsuario.clear();
    m_venda.limpar();
}

// At its moment, through the data layer's own join and move of a bill.
void TstDinheiroNoDia::passo(const Passo &p)
{
    m_venda.sessao(QDateTime(kSegunda.addDays(p.dia), QTime(p.hora, p.minuto)));
    gNomeUsuario = QStringLiteral("Caio Caixa");
    if (p.origem) {
        QVERIFY(QueryUtility::PassarPagamentosConta(p.origem, p.destino));
        if (p.juntar)
            QVERIFY(QueryUtility::EsvaziarPedidoConta(p.origem, p.destino));
        else
            QVERIFY(m_db->exec(QStringLiteral("delete from pedido where id_pedido=%1").arg(p.origem)));
    }
    QVERIFY(m_db->exec(p.linhas));
    if (!p.cancelar.isEmpty()) {
        QVERIFY(iFood_cancelarPedido(p.cancelar, p.statusExterno));
        if (p.repetir)
            iFood_cancelarPedido(p.cancelar, p.statusExterno);
    }
    if (p.respostaNaLoja) {
        QSqlQuery antes;
        QVERIFY(antes.exec(QStringLiteral("select oldstatus from pedido where id_pedido=%1")
                               .arg(p.respostaNaLoja))
                && antes.next());
        CancelamentoOnline c;
        c.idPedido = p.respostaNaLoja;
        c.novoStatus = p.aceitar ? 32 : antes.value(0).toInt();
        c.apagarPagamentos = p.aceitar;
        c.idUsuario = 3;
        QVERIFY(gravarCancelamentoOnline(c, nullptr));
        if (p.repetir)
            gravarCancelamentoOnline(c, nullptr);
    }
    if (p.cancelarNaLoja) {
        CancelamentoPedido c;
        c.idPedido = p.cancelarNaLoja;
        QCOMPARE(cancelarPedido(c).estado, ResultadoCancelamento::Cancelado);
    }
    if (p.caixa != kSemCaixa)
        m_janelas->caixa(p.caixa);
    if (p.abertos >= 0) {
        auto v = m_venda.tela();
        v->contasAberto();
        QCOMPARE(filho<QTableView>(v.get(), "tableView_cliente")->model()->rowCount(), p.abertos);
    }
}

// The card payments of a day on the brands screen.
qint64 TstDinheiroNoDia::bandeiras(const QDate &dia)
{
    GestaoBandeiras g;
    for (const char *nome : {"calendarWidget_inicio", "calendarWidget_final"}) {
        auto *c = filho<QCalendarWidget>(&g, nome);
        c->setSelectedDate(dia);
        emit c->clicked(dia);
    }
    const QAbstractItemModel *m = filho<QTableView>(&g, "tableView")->model();
    qint64 s = 0;
    for (int r = 0; m && r < m->rowCount(); ++r)
        s += qRound64(m->index(r, 1).data().toDouble() * 100);
    return s;
}

// Every window of a day, at the end of the night: its lines add up to the
// day's payments; the figures read, for a later read.
QStringList TstDinheiroNoDia::ler(int dia, const Dia &d)
{
    const QDate data = kSegunda.addDays(dia);
    QStringList lidos = m_janelas->diarios(d.pago, data);
    if (QTest::currentTestFailed())
        return lidos;
    lidos << m_janelas->analise(d.pago, d.noCaixa, d.vendidos, d.naoRecebido, d.outros, data);
    if (QTest::currentTestFailed())
        return lidos;
    const qint64 cartao = bandeiras(data);
    [&] { QCOMPARE(cartao, d.cartao); }();
    lidos << QString::number(cartao);
    return lidos;
}

void TstDinheiroNoDia::cadaDiaComSeuDinheiro_data()
{
    QTest::addColumn<QString>("noite");
    for (const QString &n : noites().keys())
        QTest::newRow(qPrintable(n)) << n;
}

// Each day is read at its end (the clock at 23:59) and again at the end of
// the night; its money never moves, nor any of its figures once no bill of it
// is open.
void TstDinheiroNoDia::cadaDiaComSeuDinheiro()
{
    QFETCH(QString, noite);
    const Noite n = noites().value(noite);
    QMap<int, QStringList> lidos;
    QMap<int, qint64> pagoNoFim;
    const auto fecharDias = [&](int ate) {
        for (int dia = lidos.size(); dia < ate && dia < n.dias.size(); ++dia) {
            m_venda.sessao(QDateTime(kSegunda.addDays(dia), QTime(23, 59)));
            gNomeUsuario = QStringLiteral("Caio Caixa");
            lidos[dia] = ler(dia, n.abertosNoFim.value(dia, n.dias.at(dia)));
            if (QTest::currentTestFailed())
                return;
        }
    };
    for (const Passo &p : n.passos) {
        fecharDias(p.dia);
        if (QTest::currentTestFailed())
            return;
        passo(p);
        if (QTest::currentTestFailed())
            return;
    }
    fecharDias(n.dias.size());
    if (QTest::currentTestFailed())
        return;
    // Read again after every later event.
    m_venda.sessao(QDateTime(kSegunda.addDays(n.dias.size()), QTime(12, 0)));
    gNomeUsuario = QStringLiteral("Caio Caixa");
    for (int dia = 0; dia < n.dias.size(); ++dia) {
        const QStringList agora = ler(dia, n.dias.at(dia));
        if (QTest::currentTestFailed())
            return;
        if (!n.abertosNoFim.contains(dia))
            QCOMPARE(agora, lidos.value(dia));
    }
}

void TstDinheiroNoDia::diariosFiltrados_data()
{
    QTest::addColumn<QString>("combo");
    QTest::addColumn<QVariantList>("escolhas");
    QTest::addColumn<QList<qint64>>("valores");
    QTest::newRow("caixa") << QStringLiteral("comboBox_caixa_final")
                           << QVariantList{QStringLiteral("caio"), QStringLiteral("lia")}
                           << QList<qint64>{3000 + 2500, 5000};
    QTest::newRow("forma de pagamento") << QStringLiteral("comboBox_pagamento_final")
                                        << QVariantList{1, 2} << QList<qint64>{8000, 2500};
    // Every order entered by caio, the account's too.
    QTest::newRow("entrada") << QStringLiteral("comboBox_entradafinal")
                             << QVariantList{QStringLiteral("caio"), QStringLiteral("lia")}
                             << QList<qint64>{10500, 0};
}

// Day 3: caio sells 30,00 in cash and 25,00 by card; lia receives 50,00 in
// cash for an account of day 1 that caio sold. Each filter's "Diários" is
// that filter's money, its lines add up to it, and together they are the
// day's.
void TstDinheiroNoDia::diariosFiltrados()
{
    QFETCH(QString, combo);
    QFETCH(QVariantList, escolhas);
    QFETCH(QList<qint64>, valores);
    m_venda.sessao(QDateTime(kSegunda, QTime(12, 0)));
    QVERIFY(m_db->exec(QStringList{pedido(4401, 16, 64, 0, 50, em(0, 12))}));
    m_venda.sessao(QDateTime(kSegunda.addDays(2), QTime(18, 0)));
    gNomeUsuario = QStringLiteral("Caio Caixa");
    QVERIFY(m_db->exec(QStringList{
        pedido(4402, 16, 1, 0, 30, em(2, 10)), pagamento(4402, 1, 30, em(2, 10)),
        pedido(4403, 16, 2, 0, 25, em(2, 11)), pagamento(4403, 2, 25, em(2, 11)),
        pagamento(4401, 1, 50, em(2, 15), 10)}));
    m_janelas->diarios(10500, kSegunda.addDays(2));
    if (QTest::currentTestFailed())
        return;
    qint64 soma = 0;
    for (int i = 0; i < escolhas.size(); ++i) {
        const qint64 lido = diarios(combo, escolhas.at(i), kSegunda.addDays(2));
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(lido, valores.at(i));
        soma += lido;
    }
    QCOMPARE(soma, qint64(10500));
}

// "Diários" of a day through one filter: its total, once its lines are seen
// to add up to it.
qint64 TstDinheiroNoDia::diarios(const QString &combo, const QVariant &dado, const QDate &dia)
{
    auto v = m_venda.tela();
    auto *abas = filho<QTabWidget>(v.get(), "tabWidget_2");
    for (int i = 0; i < abas->count(); ++i)
        if (abas->tabText(i) == QStringLiteral("Diários"))
            abas->setCurrentIndex(i);
    emit filho<QCalendarWidget>(v.get(), "calendarWidget_final")->clicked(dia);
    // Choosing the entry reads the list again.
    escolherDado(filho<QComboBox>(v.get(), qPrintable(combo)), dado);
    const qint64 total = centavosDe(v.get(), "label_finaltotalpedidos");
    [&] {
        QCOMPARE(centavosDe(v.get(), "label_total")
                     + somaComSinais(textoDe(v.get(), "label_entregasdia"))
                     - centavosDe(v.get(), "label_finaltotaldesconto"),
                 total);
    }();
    return total;
}

// An iFood order paid by card at 12:00 in a session signed off at 14:00,
// cancelled by iFood at 16:00 in the next session: the signed-off session's
// payments keep the 50,00 its drawer was counted with, the open one gives it
// back, and the day's lines add up to the day's money (nothing).
void TstDinheiroNoDia::canceladoAposAssinatura()
{
    const auto pagoNaSessao = [&] {
        QSqlQueryModel m;
        const int id = m_db->valor("select id_fechacaixa from fechamentocaixa where id_gerente<>0").toInt();
        QueryUtility::LerPagamentosFechamento(3, id, &m, em(0, 9), em(0, 14));
        qint64 soma = 0;
        for (int r = 0; r < m.rowCount(); ++r)
            soma += qRound64(m.index(r, 6).data().toDouble() * 100);
        return soma;
    };
    m_venda.sessao(QDateTime(kSegunda, QTime(12, 0)));
    QVERIFY(m_db->exec(QStringList{abrirSessao(em(0, 9))} + pedidoIfood(4701, 50, em(0, 12))
                       << assinarSessao(em(0, 14)) << abrirSessao(em(0, 15))));
    QCOMPARE(pagoNaSessao(), qint64(5000));
    m_venda.sessao(QDateTime(kSegunda, QTime(16, 0)));
    gNomeUsuario = QStringLiteral("Caio Caixa");
    QVERIFY(cancelarPedidoExterno(QStringLiteral("if-4701"), 32384));
    QCOMPARE(pagoNaSessao(), qint64(5000));
    m_janelas->caixa(-5000);
    if (QTest::currentTestFailed())
        return;
    m_janelas->diarios(0, kSegunda);
}

// Table 4's 20.00 taken in cash at 12:00 in caio's session (3); eva (5)
// cancels the bill at 14:00 at her station, her session open since 10:00:
// caio's drawer keeps the 20.00, eva's gives it back and she is told so,
// and the day's money (nothing) adds up in "Diários".
void TstDinheiroNoDia::canceladoNoutroCaixa()
{
    m_venda.sessao(QDateTime(kSegunda, QTime(12, 0)));
    QVERIFY(m_db->exec(QStringList{
        abrirSessao(em(0, 9)),
        QStringLiteral("insert into fechamentocaixa (id_usuario, horario, hor_abertura, abertura,"
                       " id_gerente, user_gerente) values (5, %1, %1, 0, 0, '')").arg(em(0, 10)),
        "insert into caixa (id_usuario, data, valor_abertura) values (5, 0, 0)",
        mesa(4, em(0, 11)), pedido(4801, 1, 1, 4, 20, em(0, 11)),
        "update pedido set id_caixa=0, user_caixa='' where id_pedido=4801",
        pagamento(4801, 1, 20, em(0, 12))}));
    m_venda.sessao(QDateTime(kSegunda, QTime(14, 0)));
    gIdUsuario = 5;
    gUsername = QStringLiteral("eva");
    {
        ModalDriver driver;
        driver.responder(QMessageBox::Ok);
        QVERIFY(cancelarPedidoDaLoja(nullptr, 4801, 2, QStringLiteral("Bia Gerente")));
        QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
        QCOMPARE(driver.textos(),
                 QStringList{"Devolva ao cliente R$ 20,00 (R$ 20,00 em dinheiro, do caixa).\nOs R$ 20,00"
                             " recebidos em 09/03/2026 no caixa de caio ficam onde foram recebidos; a"
                             " devolução foi lançada neste caixa (valor negativo)."});
    }
    m_janelas->caixa(-2000);
    gIdUsuario = 3;
    gUsername = QStringLiteral("caio");
    m_janelas->caixa(2000);
    if (QTest::currentTestFailed())
        return;
    m_janelas->diarios(0, kSegunda);
    // "Resultados diários" of each cashier: each drawer's own money.
    for (const auto &c : {qMakePair(QStringLiteral("caio"), QStringLiteral("20.00")),
                          qMakePair(QStringLiteral("eva"), QStringLiteral("-20.00"))}) {
        QSqlQueryModel m;
        QueryUtility::LerFechamentosAnalise(QueryUtility::periodoAnalise(kSegunda, kSegunda), c.first, &m);
        QCOMPARE(m.rowCount(), 1);
        QCOMPARE(m.index(0, 4).data().toString(), c.second);
        QCOMPARE(m.index(0, 6).data().toString(), c.second);
    }
}

QTEST_MAIN(TstDinheiroNoDia)
#include "tst_dinheironodia.moc"
