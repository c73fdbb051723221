// One day's money as every window shows it: the cash session screen, the
// courier settlement, the daily results, the sales screen's "Diários" and the
// sales analysis's order sums and billing with its Telegram text. Each
// window's lines add up to its own total, every total is what the day's sold
// orders were paid, the cash the session expects is what the drawer holds,
// and a courier carries only what is collected at the door.

#include "cash/caixa.h"
#include "core/globais.h"
#include "core/relogio.h"
#include "delivery/pagtoentregador.h"
#include "messaging/telegrambot.h"
#include "reports/analisevendas.h"
#include "sales/venda.h"
#include "support/cabenatela.h"
#include "support/filho.h"
#include "support/linhasconsulta.h"
#include "support/modaldriver.h"
#include "support/relatoriosteste.h"
#include "support/servidortelegram.h"
#include "support/testdatabase.h"
#include "support/usuariosfixture.h"
#include "support/vendateste.h"

#include <QComboBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <memory>

namespace {

const QDate kHoje(2026, 3, 10);

qint64 as(int hora, int minuto = 0)
{
    return QDateTime(kHoje, QTime(hora, minuto)).toSecsSinceEpoch();
}

// The amounts of a label, in cents, in the order shown ("R$ 12.50",
// "Total Dinheiro R$12.50", "+ Entregas R$8.00 + Serviços R$4.25").
QList<qint64> centavosEm(const QString &texto)
{
    QList<qint64> valores;
    static const QRegularExpression numero(QStringLiteral("-?[0-9]+\\.[0-9]{2}"));
    auto it = numero.globalMatch(texto);
    while (it.hasNext())
        valores << qRound64(it.next().captured().toDouble() * 100);
    return valores;
}

qint64 centavosDe(QWidget *tela, const char *nome)
{
    const QList<qint64> v = centavosEm(textoDe(tela, nome));
    return v.size() == 1 ? v.first() : -999999;
}

// A label as a cashier sees it on the shown window: shown, and its text whole
// inside what every parent (a scrolled page too) lets show; anything else
// reads as no figure.
QString textoVisivel(QWidget *tela, const char *nome)
{
    auto *l = filho<QLabel>(tela, nome);
    if (!l->isVisible())
        return QStringLiteral("(oculto)");
    QRect parte = l->rect();
    QPoint desloc;
    for (QWidget *w = l; !w->isWindow(); w = w->parentWidget()) {
        desloc += w->pos();
        parte &= w->parentWidget()->rect().translated(-desloc);
    }
    bool inteiro;
    if (l->wordWrap()) {
        inteiro = parte == l->rect() && l->height() >= l->heightForWidth(l->width());
    } else {
        const Qt::Alignment alinhamento =
            QStyle::visualAlignment(l->layoutDirection(), l->alignment());
        const QRect texto = QStyle::alignedRect(
            l->layoutDirection(), alinhamento,
            QSize(l->fontMetrics().horizontalAdvance(l->text()), l->fontMetrics().height()),
            l->contentsRect());
        inteiro = parte.contains(texto);
    }
    return inteiro ? l->text() : QStringLiteral("(cortado)");
}

qint64 centavosVisiveis(QWidget *tela, const char *nome)
{
    const QList<qint64> v = centavosEm(textoVisivel(tela, nome));
    return v.size() == 1 ? v.first() : -999999;
}

qint64 soma(const QList<qint64> &v)
{
    qint64 s = 0;
    for (qint64 c : v)
        s += c;
    return s;
}

// One happening of the day: the rows the screens write for it, what its order
// was paid (in cents) and the cash it puts into the drawer or takes out; what
// of it was paid online or on an account (the cash session counts neither);
// the order that goes out with the courier, and the change and the amount to
// collect he carries for it; how many sold orders it makes, and what its
// order comes to when it is no sale (listed, but counted nowhere).
struct Evento {
    QStringList linhas;
    qint64 pago = 0;
    qint64 gaveta = 0;
    qint64 foraDoCaixa = 0;
    int despacho = 0;
    qint64 troco = 0;
    qint64 ticket = 0;
    int vendidos = 0;
    qint64 semVenda = 0;
};

QMap<QString, Evento> eventosDoDia()
{
    QMap<QString, Evento> e;
    const QString pedido = QStringLiteral(
        "insert into pedido (id_pedido, status, pagamento, id_cliente, id_endereco, id_mesa,"
        " user_entrada, user_caixa, id_caixa, user_entrega, total, entrega, desconto, servico,"
        " couvert, horario, horario_quitacao, nickname, obsfinal, correlationid, cpf) values"
        " (%1, %2, %3, %4, %5, %6, 'caio', 'caio', 3, '%7', %8, %9, %10, %11, %12, %13, %14,"
        " '', '', '', '')");
    const QString pagamento = QStringLiteral(
        "insert into formapagto (id_pedido, modopagto, valor, troco, id_bandeira, id_caixa, data)"
        " values (%1, %2, %3, %4, %5, 3, %6)");
    // A counter sale paid by card.
    e[QStringLiteral("balcão")] = {
        {pedido.arg(2001).arg(16).arg(2).arg(0).arg(0).arg(0).arg(QString()).arg(35).arg(0)
             .arg(0).arg(0).arg(0).arg(as(10)).arg(0),
         pagamento.arg(2001).arg(2).arg(35).arg(0).arg(901).arg(as(10))},
        3500, 0, 0, 0, 0, 0, 1};
    // Table 5: 42,50 with its 10 % fee and a cover charge of 10,00, paid with 60,00.
    e[QStringLiteral("mesa com taxa")] = {
        {QStringLiteral("insert into mesa (id_mesa, num_mesa, num_pessoas, abertura_mesa,"
                        " fechamento_mesa, block, taxaservico, couvert) values"
                        " (55, 5, 2, %1, %2, 1, 1, 1)").arg(as(11)).arg(as(12)),
         pedido.arg(2002).arg(16).arg(1).arg(0).arg(0).arg(55).arg(QStringLiteral("Mesa 5"))
             .arg(42.5).arg(0).arg(0).arg(4.25).arg(10).arg(as(11)).arg(0),
         pagamento.arg(2002).arg(1).arg(56.75).arg(60).arg(0).arg(as(12))},
        5675, 5675, 0, 0, 0, 0, 1};
    // Table 6: its fee waived and 2,00 off.
    e[QStringLiteral("mesa sem taxa")] = {
        {QStringLiteral("insert into mesa (id_mesa, num_mesa, num_pessoas, abertura_mesa,"
                        " fechamento_mesa, block, taxaservico, couvert) values"
                        " (66, 6, 3, %1, %2, 1, 0, 0)").arg(as(11)).arg(as(13)),
         pedido.arg(2003).arg(16).arg(1).arg(0).arg(0).arg(66).arg(QStringLiteral("Mesa 6"))
             .arg(30).arg(0).arg(2).arg(0).arg(0).arg(as(11)).arg(0),
         pagamento.arg(2003).arg(1).arg(28).arg(28).arg(0).arg(as(13))},
        2800, 2800, 0, 0, 0, 0, 1};
    // A delivery with its fee of 8,00, delivered and settled.
    e[QStringLiteral("entrega com taxa")] = {
        {pedido.arg(2004).arg(16).arg(1).arg(40).arg(41).arg(0).arg(QStringLiteral("moto"))
             .arg(30).arg(8).arg(0).arg(0).arg(0).arg(as(14)).arg(0),
         pagamento.arg(2004).arg(1).arg(38).arg(50).arg(0).arg(as(14))},
        3800, 3800, 0, 0, 0, 0, 1};
    // The cashier's vale to a staff member; the manager's, with no cash
    // session, leaves no till.
    e[QStringLiteral("vale")] = {
        {QStringLiteral("insert into vale (id_usuario, id_caixa, valor, data, modo) values"
                        " (7, 3, 20, %1, 0), (7, 2, 15, %1, 0)").arg(as(15))},
        0, -2000};
    e[QStringLiteral("retirada")] = {
        {QStringLiteral("insert into retirada (id_user, valor, data, modo, descricao) values"
                        " (3, 30, %1, 1, 'banco')").arg(as(15, 30))},
        0, -3000};
    e[QStringLiteral("garçom")] = {
        {QStringLiteral("insert into pagtoentregador (id_entregador, id_caixa, user_caixa,"
                        " horario, valor) values (9, 3, 'caio', %1, 25)").arg(as(16))},
        0, -2500};
    // A delivery put on an open account and paid at the counter with 20,00
    // (change given there), still to go out.
    e[QStringLiteral("entrega paga")] = {
        {pedido.arg(2005).arg(2).arg(1).arg(40).arg(41).arg(0).arg(QString()).arg(14).arg(0)
             .arg(0).arg(0).arg(0).arg(as(16, 30)).arg(as(17)),
         pagamento.arg(2005).arg(1).arg(14).arg(20).arg(0).arg(as(17))},
        1400, 1400, 0, 2005, 0, 0, 1};
    // A delivery of 50,00 paid online: nothing to collect, no change.
    e[QStringLiteral("entrega paga online")] = {
        {pedido.arg(2006).arg(2).arg(32).arg(40).arg(41).arg(0).arg(QString()).arg(45).arg(5)
             .arg(0).arg(0).arg(0).arg(as(17, 10)).arg(0),
         pagamento.arg(2006).arg(32).arg(50).arg(0).arg(0).arg(as(17, 10))},
        5000, 0, 5000, 2006, 0, 0, 1};
    // A delivery of 30,00 charged to the customer's account ("Conta em
    // aberto"), not yet paid: no payment until the account is paid, so it
    // is in no figure yet.
    e[QStringLiteral("entrega na conta")] = {
        {pedido.arg(2007).arg(2).arg(64).arg(40).arg(41).arg(0).arg(QString()).arg(30).arg(0)
             .arg(0).arg(0).arg(0).arg(as(17, 20)).arg(0)},
        0, 0, 0, 2007, 0, 0, 0, 3000};
    // The same on the store's own payment mode for accounts (kind 64): its
    // payment is written with the sale, outside the drawer.
    e[QStringLiteral("entrega no modo conta")] = {
        {pedido.arg(2011).arg(2).arg(64).arg(40).arg(41).arg(0).arg(QString()).arg(25).arg(0)
             .arg(0).arg(0).arg(0).arg(as(17, 25)).arg(0),
         pagamento.arg(2011).arg(64).arg(25).arg(0).arg(0).arg(as(17, 25))},
        2500, 0, 2500, 2011, 0, 0, 1};
    // A delivery of 50,00: 30,00 paid online, 20,00 in cash at the door with a
    // 50,00 note: the courier takes 30,00 of change and collects 20,00.
    e[QStringLiteral("entrega dividida")] = {
        {pedido.arg(2008).arg(2).arg(16).arg(40).arg(41).arg(0).arg(QString()).arg(45).arg(5)
             .arg(0).arg(0).arg(0).arg(as(17, 30)).arg(0),
         pagamento.arg(2008).arg(32).arg(30).arg(0).arg(0).arg(as(17, 30)),
         pagamento.arg(2008).arg(1).arg(20).arg(50).arg(0).arg(as(17, 30))},
        5000, 2000, 3000, 2008, 3000, 2000, 1};
    // Table 7: 40,00 and its 4,00 fee paid, then cancelled: the cancellation
    // took its payment away, and it is no sale.
    e[QStringLiteral("mesa cancelada")] = {
        {QStringLiteral("insert into mesa (id_mesa, num_mesa, num_pessoas, abertura_mesa,"
                        " fechamento_mesa, block, taxaservico, couvert) values"
                        " (77, 7, 2, %1, %2, 1, 1, 0)").arg(as(12)).arg(as(12, 40)),
         pedido.arg(2009).arg(32).arg(1).arg(0).arg(0).arg(77).arg(QStringLiteral("Mesa 7"))
             .arg(40).arg(0).arg(0).arg(4).arg(0).arg(as(12)).arg(0)},
        0, 0, 0, 0, 0, 0, 0, 4400};
    // A marketplace order paid online, still waiting to be accepted: neither
    // it nor its payment counts yet.
    e[QStringLiteral("pedido aguardando")] = {
        {pedido.arg(2010).arg(128).arg(32).arg(40).arg(41).arg(0).arg(QString()).arg(55).arg(5)
             .arg(0).arg(0).arg(0).arg(as(17, 40)).arg(0),
         pagamento.arg(2010).arg(32).arg(60).arg(0).arg(0).arg(as(17, 40))},
        0, 0, 0, 0, 0, 0, 0, 6000};
    return e;
}

} // namespace

class TstCifrasDoDia : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void todasAsJanelas_data();
    void todasAsJanelas();

private:
    void despachar(const QList<int> &pedidos);
    void conferirDiarios(qint64 pago);
    void conferirAnalise(qint64 pago, qint64 noCaixa, int vendidos, qint64 semVenda);
    FixtureVenda m_venda;
    TestDatabase *m_db = nullptr;
    std::unique_ptr<ServidorTelegram> m_api;
    std::unique_ptr<Telegram::Bot> m_bot;
};

void TstCifrasDoDia::initTestCase()
{
    QString erro;
    QVERIFY2(m_venda.iniciar(true, &erro), qPrintable(erro));
    m_db = m_venda.db();
    QVERIFY2(carregarUsuariosFicticios(&erro), qPrintable(erro));
    QVERIFY(alinharFusoDaSessao());
    QVERIFY(m_db->exec(QStringList{
        "insert into usuario (id_usuario, username, nome, email, tipo, password, ativo) values"
        " (8, 'moto', 'Moto Boy', '', 16, md5('x'), 1),"
        " (9, 'gabi', 'Gabi Garçom', '', 64, md5('x'), 1)",
        "insert into cliente (id_cliente, nome) values (40, 'Ana Lima')",
        "insert into endereco (id_endereco, id_cliente, rua, numero, bairro) values"
        " (41, 40, 'Rua X', '12', 'Centro')",
        "insert into config (tag, valor) values (63, 'CEPNOVO')",
        "insert into bandeira_cartaocredito (id_bandeira, nomebandeira, taxa, codigo) values"
        " (901, 'Visa', 2, NULL)",
        "delete from modo_pag",
        "insert into modo_pag (modo_pagamento, mask, ordem, ativo) values"
        " ('DINHEIRO',1,1,1),('CARTÃO',2,2,1)",
        "delete from defmesa"}));
    m_api.reset(new ServidorTelegram);
    QVERIFY(m_api->ok());
    m_bot.reset(new Telegram::Bot(QStringLiteral("tok"), false, 0, 0, nullptr, m_api->url()));
}

void TstCifrasDoDia::init()
{
    QVERIFY(m_db->exec(QStringList{
        "delete from pedido", "delete from formapagto", "delete from mesa", "delete from vale",
        "delete from retirada", "delete from pagtoentregador", "delete from transferencia",
        "delete from fechamentocaixa", "delete from caixa",
        // Caio's session, opened at 9:00 with 200,00 in the drawer.
        "insert into caixa (id_usuario, data, valor_abertura) values (3, 0, 200)",
        QStringLiteral("insert into fechamentocaixa (id_usuario, horario, hor_abertura, abertura,"
                       " id_gerente, user_gerente) values (3, %1, %1, 200, 0, '')")
            .arg(as(9))}));
    m_venda.sessao(QDateTime(kHoje, QTime(18, 0)));
    gNomeUsuario = QStringLiteral("Caio Caixa");
    m_api->limpar();
}

void TstCifrasDoDia::cleanup()
{
    gTelegramUsuario.clear();
    m_venda.limpar();
}

// The deliveries go out together with the courier from the sales screen.
void TstCifrasDoDia::despachar(const QList<int> &pedidos)
{
    auto v = m_venda.tela();
    QTest::mouseClick(filho<QPushButton>(v.get(), "pushButton_buscapedido"), Qt::LeftButton);
    QTableView *lista = filho<QTableView>(v.get(), "tableView_buscapedido");
    for (int id : pedidos) {
        int linha = -1;
        for (int r = 0; r < lista->model()->rowCount(); ++r)
            if (lista->model()->index(r, 0).data().toInt() == id)
                linha = r;
        QVERIFY2(linha >= 0, qPrintable(QString::number(id)));
        lista->selectionModel()->select(lista->model()->index(linha, 0),
                                        QItemSelectionModel::Select);
    }
    auto *combo = filho<QComboBox>(v.get(), "comboBox_entregador");
    const int i = combo->findText(QStringLiteral("moto"));
    QVERIFY(i > 0);
    ModalDriver driver;
    driver.responderTexto(QStringLiteral("Sim"));
    combo->setCurrentIndex(i);
    QMetaObject::invokeMethod(combo, "activated", Q_ARG(QString, combo->itemText(i)));
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    for (int id : pedidos)
        QCOMPARE(m_db->valor(QStringLiteral("select status from pedido where id_pedido=%1").arg(id))
                     .toInt(),
                 8);
}

// "Diários" on the window as a cashier has it on a 1366x768 screen: the
// values' total with what it leaves out beside it, the discount and the
// total, which is what was paid.
void TstCifrasDoDia::conferirDiarios(qint64 pago)
{
    // Maximized there; this platform's own screen is smaller.
    CabeNaTela::FonteDeMesa fonte;
    auto v = m_venda.tela();
    v->setWindowState(Qt::WindowNoState);
    v->resize(CabeNaTela::kArea);
    QVERIFY(CabeNaTela::mostrar(v.get()));
    auto *abas = filho<QTabWidget>(v.get(), "tabWidget_2");
    for (int i = 0; i < abas->count(); ++i)
        if (abas->tabText(i) == QStringLiteral("Diários"))
            abas->setCurrentIndex(i);
    QCOMPARE(abas->tabText(abas->currentIndex()), QStringLiteral("Diários"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::processEvents();

    QCOMPARE(centavosVisiveis(v.get(), "label_finaltotalpedidos"), pago);
    QCOMPARE(centavosVisiveis(v.get(), "label_total")
                 + soma(centavosEm(textoVisivel(v.get(), "label_entregasdia")))
                 - centavosVisiveis(v.get(), "label_finaltotaldesconto"),
             pago);
    QCOMPARE(textoVisivel(v.get(), "label_2"), QStringLiteral("Total:"));
    QCOMPARE(textoVisivel(v.get(), "label_3"), QStringLiteral("Desconto:"));
}

// The sales analysis: "Resultado do intervalo", "Resultados diários",
// "Faturamento" and its Telegram text.
void TstCifrasDoDia::conferirAnalise(qint64 pago, qint64 noCaixa, int vendidos, qint64 semVenda)
{
    ModalDriver driver;
    std::unique_ptr<AnaliseVendas> analise(new AnaliseVendas(nullptr));
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    analise->setBot(m_bot.get());
    analise->show();
    QVERIFY(QTest::qWaitForWindowExposed(analise.get()));
    QWidget *a = analise.get();
    // "Resultado do intervalo": the period's sold orders and their lines.
    QCOMPARE(textoDe(a, "label_qtde_diario"), QString::number(vendidos));
    QCOMPARE(centavosDe(a, "label_total_diario") - centavosDe(a, "label_total_desconto")
                 + centavosDe(a, "label_total_entregas") + centavosDe(a, "label_total_servicos")
                 + centavosDe(a, "label_total_couvert"),
             pago);
    // The filtered list's sums follow the list, every status of it here
    // (what is no sale too): its lines add up to its own total.
    QCOMPARE(centavosDe(a, "label_total_selecao") - centavosDe(a, "label_total_desconto_sel")
                 + centavosDe(a, "label_total_entrega_sel")
                 + centavosDe(a, "label_total_servico_sel")
                 + centavosDe(a, "label_total_couvert_sel"),
             pago + semVenda);
    // Of the sales, the whole list holds them all.
    QCOMPARE(textoDe(a, "label_perc_selecao"),
             vendidos ? QStringLiteral("100.00%") : QStringLiteral("0.00%"));
    // "Resultados diários": cash and card.
    clicarAba(a, "tabWidget", 1);
    QCOMPARE(centavosDe(a, "label_totalDinheiro") + centavosDe(a, "label_totalCartao"), noCaixa);
    // "Faturamento": its lines add up to its sub-total, the payments.
    clicarAba(a, "tabWidget", 3);
    QCOMPARE(centavosDe(a, "label_totalfaturamento"), pago);
    QCOMPARE(centavosDe(a, "label_totalvendas") - centavosDe(a, "label_totaldesconto")
                 + centavosDe(a, "label_totalentregas") + centavosDe(a, "label_totalservicos")
                 + centavosDe(a, "label_totalcouvert"),
             pago);

    // The Telegram text carries the tab's lines, amount by amount.
    gTelegramUsuario = QStringLiteral("42");
    ModalDriver envio;
    envio.responder(QMessageBox::Ok);
    filho<QPushButton>(a, "pushButton_sendfaturamento")->click();
    QVERIFY2(envio.aguardar() && envio.ok(), qPrintable(envio.relatorio()));
    QCOMPARE(envio.textos(), QStringList{"O relatório foi enviado para o seu celular!"});
    QVERIFY(!m_api->mensagens().isEmpty());
    const QStringList texto = m_api->mensagens().first().texto.split(QLatin1Char('\n'));
    const QList<QPair<QString, const char *>> linhasDaAba{
        {QStringLiteral("Total Vendas: "), "label_totalvendas"},
        {QStringLiteral("Total Desconto: "), "label_totaldesconto"},
        {QStringLiteral("Total Entregas: "), "label_totalentregas"},
        {QStringLiteral("Total Serviços: "), "label_totalservicos"},
        {QStringLiteral("Total Couvert: "), "label_totalcouvert"},
        {QStringLiteral("Sub-Total: "), "label_totalfaturamento"},
        {QStringLiteral("Descontos iFood: "), "label_ifood"},
        {QStringLiteral("Despesas: "), "label_despesas"},
        {QStringLiteral("Contas pagas: "), "label_contaspagas"},
        {QStringLiteral("Total Faturamento: "), "label_faturamento"}};
    QVERIFY2(texto.size() > 3 + linhasDaAba.size(), qPrintable(texto.join('\n')));
    for (int i = 0; i < linhasDaAba.size(); ++i) {
        const QString &linha = texto.at(3 + i);
        QVERIFY2(linha.startsWith(linhasDaAba.at(i).first), qPrintable(linha));
        QCOMPARE(centavosEm(linha), QList<qint64>{centavosDe(a, linhasDaAba.at(i).second)});
    }
}

void TstCifrasDoDia::todasAsJanelas_data()
{
    QTest::addColumn<QStringList>("eventos");
    const QStringList todos = eventosDoDia().keys();
    for (const QString &e : todos)
        QTest::newRow(qPrintable(e)) << QStringList{e};
    QTest::newRow("o dia inteiro") << todos;
}

void TstCifrasDoDia::todasAsJanelas()
{
    QFETCH(QStringList, eventos);
    const QMap<QString, Evento> dia = eventosDoDia();
    qint64 pago = 0, gaveta = 20000, foraDoCaixa = 0, troco = 0, ticket = 0, semVenda = 0;
    int vendidos = 0;
    QList<int> despachos;
    QList<QVariantList> transferencias;
    for (const QString &nome : eventos) {
        const Evento &e = dia[nome];
        QVERIFY(m_db->exec(e.linhas));
        pago += e.pago;
        gaveta += e.gaveta;
        foraDoCaixa += e.foraDoCaixa;
        troco += e.troco;
        ticket += e.ticket;
        vendidos += e.vendidos;
        semVenda += e.semVenda;
        if (e.despacho)
            despachos << e.despacho;
        if (e.troco || e.ticket)
            transferencias << QVariantList{e.despacho, e.troco / 100.0, e.ticket / 100.0};
    }
    std::sort(despachos.begin(), despachos.end());
    if (!despachos.isEmpty()) {
        despachar(despachos);
        if (QTest::currentTestFailed())
            return;
    }
    // Only what is collected at the door goes with the courier.
    QCOMPARE(linhas("select id_pedido, valor, total from transferencia order by id_pedido"),
             transferencias);

    {   // The cash screen: the day's sales, its own lines, the couriers, the drawer.
        ModalDriver driver;
        if (!despachos.isEmpty())
            driver.responder(QMessageBox::Ok);   // the orders still out
        Caixa caixa(nullptr);
        QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
        QCOMPARE(centavosDe(&caixa, "label_dinheiro") + centavosDe(&caixa, "label_cartao")
                     + centavosDe(&caixa, "label_pix"),
                 pago - foraDoCaixa);
        QCOMPARE(centavosDe(&caixa, "label_abertura") + pago - foraDoCaixa,
                 centavosDe(&caixa, "label_subtotal"));
        QCOMPARE(centavosDe(&caixa, "label_subtotal") - centavosDe(&caixa, "label_pagtodinheiro")
                     - centavosDe(&caixa, "label_retirada"),
                 centavosDe(&caixa, "label_totalparcial"));
        QCOMPARE(centavosDe(&caixa, "label_total_entrega"), -troco);
        QCOMPARE(centavosDe(&caixa, "label_total_ticket"), -ticket);
        QCOMPARE(centavosDe(&caixa, "label_total_entregadores"), -troco - ticket);
        QCOMPARE(centavosDe(&caixa, "label_saldo"),
                 centavosDe(&caixa, "label_totalparcial") - troco - ticket);
        // The cash the session expects in the drawer.
        QCOMPARE(centavosDe(&caixa, "label_abertura") + centavosDe(&caixa, "label_dinheiro")
                     - centavosDe(&caixa, "label_pagtodinheiro")
                     - centavosDe(&caixa, "label_retirada"),
                 gaveta);
    }

    {   // The courier settlement: what the courier took and has to bring back.
        PagtoEntregador acerto;
        acerto.LerValorEntrega(nullptr, as(9));
        const QAbstractItemModel *m = filho<QTableView>(&acerto, "tableView_transf")->model();
        qint64 levou[2] = {};
        for (int r = 0; r < m->rowCount(); ++r)
            if (m->index(r, 3).data().toInt() == 8)
                for (int c : {0, 1})
                    levou[c] = qRound64(m->index(r, 1 + c).data().toDouble() * 100);
        QCOMPARE(levou[0], troco);
        QCOMPARE(levou[1], ticket);
    }

    conferirDiarios(pago);
    if (QTest::currentTestFailed())
        return;
    conferirAnalise(pago, pago - foraDoCaixa, vendidos, semVenda);
}

QTEST_MAIN(TstCifrasDoDia)
#include "tst_cifrasdodia.moc"
