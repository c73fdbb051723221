// One day's money as every window shows it: the cash session screen, the
// courier settlement, the daily results, the sales screen's "Diários" and the
// sales analysis's order sums and billing with its Telegram text. Each
// window's lines add up to its own total, every total is what the day's sold
// orders were paid, the cash the session expects is what the drawer holds,
// and a courier carries only what is collected at the door. A sale on the
// customer's account counts on its own day with a line that takes what it
// still owed out of the day's money; paid on a later day, that day shows it as
// received for an account, and the first day's figures stay as they were.

#include "cash/caixa.h"
#include "core/globais.h"
#include "core/relogio.h"
#include "data/queryutility_pagamentos.h"
#include "data/queryutility_pedidos.h"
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

#include <QCalendarWidget>
#include <QComboBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <algorithm>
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

// The parts of a "+ Entregas R$8.00 - A receber (contas) R$30.00" label, with
// their signs.
qint64 somaComSinais(const QString &texto)
{
    static const QRegularExpression parte(
        QStringLiteral("([+-]) [^$]*\\$([0-9]+\\.[0-9]{2})"));
    qint64 s = 0;
    auto it = parte.globalMatch(texto);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const qint64 c = qRound64(m.captured(2).toDouble() * 100);
        s += m.captured(1) == QLatin1String("-") ? -c : c;
    }
    return s;
}

// A window's lines in their order: sales, less discounts, plus delivery
// fees, service fees and cover charges, less what sales on credit still owe,
// plus what was received for older ones.
const std::initializer_list<const char *> kLinhasIntervalo{
    "label_total_diario", "label_total_desconto", "label_total_entregas", "label_total_servicos",
    "label_total_couvert", "label_total_areceber", "label_total_recebido"};
const std::initializer_list<const char *> kLinhasFaturamento{
    "label_totalvendas", "label_totaldesconto", "label_totalentregas", "label_totalservicos",
    "label_totalcouvert", "label_totalareceber", "label_totalrecebidocontas"};

qint64 somaDasLinhas(QWidget *tela, std::initializer_list<const char *> rotulos)
{
    static const int sinais[] = {1, -1, 1, 1, 1, -1, 1};
    qint64 s = 0;
    int i = 0;
    for (const char *r : rotulos)
        s += sinais[i++] * centavosDe(tela, r);
    return s;
}

// One happening of the day: the rows the screens write for it, what its order
// was paid (in cents) and the cash it puts into the drawer or takes out; what
// of it was paid online or on an account (the cash session counts neither);
// the order that goes out with the courier, and the change and the amount to
// collect he carries for it; how many sold orders it makes, what its order
// comes to when it is no sale (listed, but counted nowhere), and what a sale
// on the customer's account still owes at the day's end.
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
    qint64 aReceber = 0;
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
    // Table 8: 66,00 + 6,60, closed with its quantity promotion of 6,00 and a
    // voucher of 1,50 (the vouchers 7,50), 10 % off and 3,00 of credit
    // (discount 9,60): the closing books the vouchers inside the discount.
    e[QStringLiteral("mesa com promoção")] = {
        {QStringLiteral("insert into mesa (id_mesa, num_mesa, num_pessoas, abertura_mesa,"
                        " fechamento_mesa, block, taxaservico, couvert) values"
                        " (88, 8, 2, %1, %2, 1, 1, 0)").arg(as(12)).arg(as(13, 30)),
         pedido.arg(2012).arg(16).arg(1).arg(0).arg(0).arg(88).arg(QStringLiteral("Mesa 8"))
             .arg(66).arg(0).arg(17.1).arg(6.6).arg(0).arg(as(12)).arg(0),
         QStringLiteral("update pedido set voucher=7.5, desconto_promocao=6 where id_pedido=2012"),
         pagamento.arg(2012).arg(1).arg(55.5).arg(55.5).arg(0).arg(as(13, 30))},
        5550, 5550, 0, 0, 0, 0, 1};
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
    // aberto"), not yet paid: a sale of the day, whose 30,00 the day did not
    // receive.
    e[QStringLiteral("entrega na conta")] = {
        {pedido.arg(2007).arg(2).arg(64).arg(40).arg(41).arg(0).arg(QString()).arg(30).arg(0)
             .arg(0).arg(0).arg(0).arg(as(17, 20)).arg(0)},
        0, 0, 0, 2007, 0, 0, 1, 0, 3000};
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
    void contaPagaEmOutroDia_data();
    void contaPagaEmOutroDia();

private:
    void despachar(const QList<int> &pedidos);
    QStringList conferirDiarios(qint64 pago, const QDate &dia = kHoje);
    QStringList conferirAnalise(qint64 pago, qint64 noCaixa, int vendidos, qint64 aReceber,
                                qint64 recebido = 0, const QDate &dia = kHoje);
    void conferirCaixa(qint64 pago);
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
// total, which is the day's money. The figures read, for a later read.
QStringList TstCifrasDoDia::conferirDiarios(qint64 pago, const QDate &dia)
{
    QStringList lidos;
    // Maximized there; this platform's own screen is smaller.
    CabeNaTela::FonteDeMesa fonte;
    auto v = m_venda.tela();
    v->setWindowState(Qt::WindowNoState);
    v->resize(CabeNaTela::kArea);
    [&] { QVERIFY(CabeNaTela::mostrar(v.get())); }();
    auto *abas = filho<QTabWidget>(v.get(), "tabWidget_2");
    for (int i = 0; i < abas->count(); ++i)
        if (abas->tabText(i) == QStringLiteral("Diários"))
            abas->setCurrentIndex(i);
    if (dia != Relogio::agora().date())
        emit filho<QCalendarWidget>(v.get(), "calendarWidget_final")->clicked(dia);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::processEvents();
    for (const char *nome : {"label_total", "label_entregasdia", "label_finaltotaldesconto",
                             "label_finaltotalpedidos"})
        lidos << textoVisivel(v.get(), nome);
    [&] {
        QCOMPARE(abas->tabText(abas->currentIndex()), QStringLiteral("Diários"));
        QCOMPARE(centavosVisiveis(v.get(), "label_finaltotalpedidos"), pago);
        QCOMPARE(centavosVisiveis(v.get(), "label_total")
                     + somaComSinais(textoVisivel(v.get(), "label_entregasdia"))
                     - centavosVisiveis(v.get(), "label_finaltotaldesconto"),
                 pago);
        QCOMPARE(textoVisivel(v.get(), "label_2"), QStringLiteral("Total:"));
        QCOMPARE(textoVisivel(v.get(), "label_3"), QStringLiteral("Desconto:"));
    }();
    return lidos;
}

// The sales analysis: "Resultado do intervalo", "Resultados diários",
// "Faturamento" and its Telegram text. The figures read, for a later read.
QStringList TstCifrasDoDia::conferirAnalise(qint64 pago, qint64 noCaixa, int vendidos,
                                            qint64 aReceber, qint64 recebido, const QDate &dia)
{
    QStringList lidos;
    ModalDriver driver;
    std::unique_ptr<AnaliseVendas> analise(new AnaliseVendas(nullptr));
    [&] { QVERIFY2(driver.ok(), qPrintable(driver.relatorio())); }();
    analise->setBot(m_bot.get());
    analise->show();
    [&] { QVERIFY(QTest::qWaitForWindowExposed(analise.get())); }();
    QWidget *a = analise.get();
    if (dia != Relogio::agora().date()) {
        const bool escolhido = escolherDataNoBotao(a, "pushButton_dataInicial", dia)
                               && escolherDataNoBotao(a, "pushButton_dataFinal", dia);
        [&] { QVERIFY(escolhido); }();
    }
    const char *const rotulos[] = {
        "label_qtde_diario", "label_total_diario", "label_total_desconto",
        "label_total_entregas", "label_total_servicos", "label_total_couvert",
        "label_total_areceber", "label_total_recebido", "label_total_selecao",
        "label_perc_selecao", "label_totalvendas", "label_totaldesconto",
        "label_totalentregas", "label_totalservicos", "label_totalcouvert",
        "label_totalareceber", "label_totalrecebidocontas", "label_totalfaturamento"};
    for (const char *nome : rotulos)
        lidos << QStringLiteral("%1=%2").arg(QLatin1String(nome), textoDe(a, nome));
    [&] {
        // "Resultado do intervalo": the period's sold orders and their lines,
        // which add up to the period's money.
        QCOMPARE(textoDe(a, "label_qtde_diario"), QString::number(vendidos));
        QCOMPARE(centavosDe(a, "label_total_areceber"), aReceber);
        QCOMPARE(centavosDe(a, "label_total_recebido"), recebido);
        QCOMPARE(somaDasLinhas(a, kLinhasIntervalo), pago);
        // "Seleção" counts what "Total em vendas" counts: the whole list
        // (what is no sale too) holds all of it.
        QCOMPARE(centavosDe(a, "label_total_selecao"), centavosDe(a, "label_total_diario"));
        QCOMPARE(somaDasLinhas(a, {"label_total_selecao", "label_total_desconto_sel",
                                   "label_total_entrega_sel", "label_total_servico_sel",
                                   "label_total_couvert_sel"}),
                 pago + aReceber - recebido);
        QCOMPARE(textoDe(a, "label_perc_selecao"),
                 vendidos ? QStringLiteral("100.00%") : QStringLiteral("0.00%"));
    }();
    if (QTest::currentTestFailed())
        return lidos;
    // "Resultados diários": cash and card.
    clicarAba(a, "tabWidget", 1);
    lidos << textoDe(a, "label_totalDinheiro") << textoDe(a, "label_totalCartao");
    [&] {
        QCOMPARE(centavosDe(a, "label_totalDinheiro") + centavosDe(a, "label_totalCartao"),
                 noCaixa);
    }();
    // "Faturamento": its lines add up to its sub-total, the payments.
    clicarAba(a, "tabWidget", 3);
    [&] {
        QCOMPARE(centavosDe(a, "label_totalfaturamento"), pago);
        QCOMPARE(somaDasLinhas(a, kLinhasFaturamento), pago);
    }();

    // The Telegram text carries the tab's lines, amount by amount.
    gTelegramUsuario = QStringLiteral("42");
    m_api->limpar();
    ModalDriver envio;
    envio.responder(QMessageBox::Ok);
    filho<QPushButton>(a, "pushButton_sendfaturamento")->click();
    [&] {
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
            {QStringLiteral("Contas a Receber: "), "label_totalareceber"},
            {QStringLiteral("Recebido de Contas: "), "label_totalrecebidocontas"},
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
    }();
    return lidos;
}

// The cash screen of the session open now: the sales it counts are the
// day's money.
void TstCifrasDoDia::conferirCaixa(qint64 pago)
{
    ModalDriver driver;
    Caixa caixa(nullptr);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(centavosDe(&caixa, "label_dinheiro") + centavosDe(&caixa, "label_cartao")
                 + centavosDe(&caixa, "label_pix"),
             pago);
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
    qint64 pago = 0, gaveta = 20000, foraDoCaixa = 0, troco = 0, ticket = 0, aReceber = 0;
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
        aReceber += e.aReceber;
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
    conferirAnalise(pago, pago - foraDoCaixa, vendidos, aReceber);
}

// A sale on the customer's account: its order row as the bill's closing
// wrote it, and what was paid on it that day.
struct VendaNaConta {
    int id = 0;
    int mesa = 0;   // 0 for a counter sale
    double total = 0, servico = 0, desconto = 0, voucher = 0, adiantado = 0;
    QDate dia;
    double couvert = 0;
    QTime hora = QTime(11, 0);
};
Q_DECLARE_METATYPE(VendaNaConta)
using Contas = QList<VendaNaConta>;

namespace {

const QDate kDia1 = kHoje;
const QDate kDia3 = kHoje.addDays(2);

qint64 em(const QDate &dia, int hora, int minuto = 0)
{
    return QDateTime(dia, QTime(hora, minuto)).toSecsSinceEpoch();
}

} // namespace

void TstCifrasDoDia::contaPagaEmOutroDia_data()
{
    QTest::addColumn<Contas>("contas");
    QTest::addColumn<qint64>("aReceberDia1");
    QTest::addColumn<qint64>("vendaDia3");   // sold on day 3, on the account too
    QTest::addColumn<QDateTime>("pagoEm");    // the paying day ("day 3") and time
    const QDateTime dia3(kDia3, QTime(15, 0));
    // A counter sale books its voucher inside its discount; a table's bill
    // charged to the account keeps it apart.
    QTest::newRow("balcão na conta") << Contas{{3002, 0, 50, 0, 0, 0, 0, kDia1}} << qint64(5000)
                                    << qint64(0) << dia3;
    QTest::newRow("balcão com voucher na conta")
        << Contas{{3002, 0, 48, 0, 10, 10, 0, kDia1}} << qint64(3800) << qint64(0) << dia3;
    QTest::newRow("mesa com adiantamento na conta")
        << Contas{{3002, 3, 50, 5, 0, 0, 20, kDia1}} << qint64(3500) << qint64(0) << dia3;
    QTest::newRow("mesa com desconto e voucher na conta")
        << Contas{{3002, 4, 100, 10, 5, 15, 0, kDia1}} << qint64(9000) << qint64(0) << dia3;
    // The promotion among the voucher, the credit inside the discount; the
    // cover on the bill.
    QTest::newRow("mesa com promoção, desconto, voucher e crédito na conta")
        << Contas{{3002, 4, 66, 6.6, 9.6, 7.5, 0, kDia1}} << qint64(5550) << qint64(0) << dia3;
    QTest::newRow("mesa com couvert na conta")
        << Contas{{3002, 4, 66, 6.6, 0, 6, 0, kDia1, 10}} << qint64(7660) << qint64(0) << dia3;
    // Paid together with one charged on the paying day: each order its own
    // payment.
    QTest::newRow("duas contas pagas juntas")
        << Contas{{3002, 0, 50, 0, 0, 0, 0, kDia1}, {3003, 0, 38, 0, 0, 0, 0, kDia3}}
        << qint64(5000) << qint64(3800) << dia3;
    // Late at night and paid the next morning: on a database server that
    // keeps another zone (UTC) both fall on one server day; each counts on
    // the station's day.
    QTest::newRow("balcão na conta às 23:30, paga às 10:00 do dia seguinte")
        << Contas{{3002, 0, 40, 0, 0, 0, 0, kDia1, 0, QTime(23, 30)}} << qint64(4000) << qint64(0)
        << QDateTime(kDia1.addDays(1), QTime(10, 0));
}

// Day 1: a sale paid in cash and a sale on the customer's account. Day 3:
// the account is paid in cash. Every window of day 1 reads the same on day 1
// and on day 3; on each day the lines add up to the day's money, which is
// what the cash screen counts.
void TstCifrasDoDia::contaPagaEmOutroDia()
{
    QFETCH(Contas, contas);
    QFETCH(qint64, aReceberDia1);
    QFETCH(qint64, vendaDia3);
    QFETCH(QDateTime, pagoEm);
    const QDate diaPago = pagoEm.date();
    m_venda.sessao(QDateTime(kDia1, QTime(8, 0)));
    const QString pedido = QStringLiteral(
        "insert into pedido (id_pedido, status, pagamento, id_cliente, id_mesa, user_caixa,"
        " id_caixa, total, entrega, desconto, voucher, servico, couvert, horario, nickname,"
        " obsfinal, correlationid, cpf) values (%1, 16, %2, 40, %3, 'caio', 3, %4, 0, %5, %6,"
        " %7, %9, %8, '', '', '', '')");
    const QString pagamento = QStringLiteral(
        "insert into formapagto (id_pedido, modopagto, valor, troco, id_bandeira, id_caixa, data)"
        " values (%1, 1, %2, 0, 0, 3, %3)");
    auto lancar = [&](const QDate &dia) {
        for (const VendaNaConta &c : contas) {
            if (c.dia != dia)
                continue;
            QStringList linhas;
            if (c.mesa)
                linhas << QStringLiteral("insert into mesa (id_mesa, num_mesa, num_pessoas,"
                                         " abertura_mesa, fechamento_mesa, block, taxaservico,"
                                         " couvert) values (%1, %1, 2, %2, %3, 1, 1, 0)")
                              .arg(c.id).arg(em(dia, 11)).arg(em(dia, 13));
            linhas << pedido.arg(c.id).arg(64).arg(c.mesa ? c.id : 0).arg(c.total)
                          .arg(c.desconto).arg(c.voucher).arg(c.servico)
                          .arg(em(dia, c.hora.hour(), c.hora.minute()))
                          .arg(c.couvert);
            if (c.adiantado > 0)
                linhas << pagamento.arg(c.id).arg(c.adiantado).arg(em(dia, 12));
            QVERIFY(m_db->exec(linhas));
        }
    };
    // The cash sale of day 1.
    QVERIFY(m_db->exec(QStringList{
        pedido.arg(3001).arg(1).arg(0).arg(30).arg(0).arg(0).arg(0).arg(em(kDia1, 10)).arg(0),
        pagamento.arg(3001).arg(30).arg(em(kDia1, 10))}));
    lancar(kDia1);
    if (QTest::currentTestFailed())
        return;
    qint64 adiantado = 0;
    for (const VendaNaConta &c : contas)
        if (c.dia == kDia1)
            adiantado += qRound64(c.adiantado * 100);
    const qint64 dinheiroDia1 = 3000 + adiantado;
    const int vendidosDia1 = 1 + int(std::count_if(contas.begin(), contas.end(),
                                                   [](const VendaNaConta &c) { return c.dia == kDia1; }));

    m_venda.sessao(QDateTime(kDia1, QTime(18, 0)));
    conferirCaixa(dinheiroDia1);
    const QStringList diariosDia1 = conferirDiarios(dinheiroDia1);
    if (QTest::currentTestFailed())
        return;
    const QStringList analiseDia1 =
        conferirAnalise(dinheiroDia1, dinheiroDia1, vendidosDia1, aReceberDia1);
    if (QTest::currentTestFailed())
        return;

    // Day 3: the day-1 session signed off, a new one opened; the account is
    // paid in cash as "Abertos" pays it (each order what it owed).
    m_venda.sessao(QDateTime(diaPago, QTime(9, 0)));
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("update fechamentocaixa set horario=%1, id_gerente=3, user_gerente='caio'")
            .arg(em(kDia1, 23)),
        QStringLiteral("insert into fechamentocaixa (id_usuario, horario, hor_abertura, abertura,"
                       " id_gerente, user_gerente) values (3, %1, %1, 200, 0, '')")
            .arg(em(diaPago, 9))}));
    lancar(diaPago);
    m_venda.sessao(pagoEm);
    double devido = 0;
    for (const VendaNaConta &c : contas) {
        const double conta = c.total + c.servico + c.couvert - c.desconto
                             - (c.mesa ? c.voucher : 0) - c.adiantado;
        devido += conta;
        QCOMPARE(QueryUtility::PagarContaSe(c.id, 3, QStringLiteral("caio"), 1), Quitacao::Feita);
        QVERIFY(QueryUtility::GravaFormaPagto(nullptr, c.id, 1, {conta}, {0}, {1}, {0}, {3},
                                              {Relogio::agoraSegundos()}));
    }
    const qint64 dinheiroDia3 = qRound64(devido * 100);

    m_venda.sessao(QDateTime(diaPago, QTime(18, 0)));
    // Day 1 read again: nothing moved.
    QCOMPARE(conferirDiarios(dinheiroDia1, kDia1), diariosDia1);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(conferirAnalise(dinheiroDia1, dinheiroDia1, vendidosDia1, aReceberDia1, 0, kDia1),
             analiseDia1);
    if (QTest::currentTestFailed())
        return;
    // Day 3: received for an account, not sold (but for the sale of the day).
    conferirCaixa(dinheiroDia3);
    conferirDiarios(dinheiroDia3, diaPago);
    if (QTest::currentTestFailed())
        return;
    conferirAnalise(dinheiroDia3, dinheiroDia3, vendaDia3 ? 1 : 0, 0, dinheiroDia3 - vendaDia3,
                    diaPago);
}

QTEST_MAIN(TstCifrasDoDia)
#include "tst_cifrasdodia.moc"
