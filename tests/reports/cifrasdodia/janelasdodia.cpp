#include "janelasdodia.h"

#include "cash/caixa.h"
#include "core/globais.h"
#include "core/relogio.h"
#include "messaging/telegrambot.h"
#include "reports/analisevendas.h"
#include "sales/venda.h"
#include "support/cabenatela.h"
#include "support/filho.h"
#include "support/modaldriver.h"
#include "support/relatoriosteste.h"
#include "support/servidortelegram.h"
#include "support/vendateste.h"

#include <QCalendarWidget>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <memory>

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

// The parts of a "+ Entregas R$8.00 - Não recebido no dia R$30.00" label,
// with their signs.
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

JanelasDoDia::JanelasDoDia(FixtureVenda *venda)
    : m_venda(venda), m_api(new ServidorTelegram),
      m_bot(new Telegram::Bot(QStringLiteral("tok"), false, 0, 0, nullptr, m_api->url()))
{
}

JanelasDoDia::~JanelasDoDia() = default;

bool JanelasDoDia::ok() const
{
    return m_api->ok();
}

QStringList JanelasDoDia::linhasDaLoja()
{
    return {"insert into cliente (id_cliente, nome) values (40, 'Ana Lima')",
            "insert into bandeira_cartaocredito (id_bandeira, nomebandeira, taxa, codigo) values"
            " (901, 'Visa', 2, NULL)",
            "delete from modo_pag",
            "insert into modo_pag (modo_pagamento, mask, ordem, ativo) values"
            " ('DINHEIRO',1,1,1),('CARTÃO',2,2,1)",
            "delete from defmesa"};
}

// "Diários" on the window as a cashier has it on a 1366x768 screen: the
// values' total with what it leaves out beside it, the discount and the
// total, which is the day's money. The figures read, for a later read.
QStringList JanelasDoDia::diarios(qint64 pago, const QDate &dia)
{
    QStringList lidos;
    // Maximized there; this platform's own screen is smaller.
    CabeNaTela::FonteDeMesa fonte;
    auto v = m_venda->tela();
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
QStringList JanelasDoDia::analise(qint64 pago, qint64 noCaixa, int vendidos, qint64 aReceber,
                                  qint64 recebido, const QDate &dia)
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
    // "Resultados diários": cash, card and PIX.
    clicarAba(a, "tabWidget", 1);
    lidos << textoDe(a, "label_totalDinheiro") << textoDe(a, "label_totalCartao")
          << textoDe(a, "label_pixDiario");
    // A row for the day of the money taken, with that money (the mark of a
    // session still open goes once it is signed off).
    const QAbstractItemModel *linhas = filho<QTableView>(a, "tableView_selecao")->model();
    for (int r = 0; r < linhas->rowCount(); ++r)
        for (int c = 0; c < linhas->columnCount(); ++c)
            lidos << linhas->index(r, c).data().toString().remove(QStringLiteral(" (caixa aberto)"));
    [&] {
        QCOMPARE(centavosDe(a, "label_totalDinheiro") + centavosDe(a, "label_totalCartao")
                     + centavosDe(a, "label_pixDiario"),
                 noCaixa);
        QCOMPARE(linhas->rowCount(), noCaixa ? 1 : 0);
        if (noCaixa) {
            QVERIFY(linhas->index(0, 0).data().toString().startsWith(
                dia.toString(QStringLiteral("dd/MM/yyyy"))));
            QCOMPARE(centavosEm(linhas->index(0, 5).data().toString().remove(QLatin1Char(','))),
                     QList<qint64>{noCaixa});
        }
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
            {QStringLiteral("Não Recebido no Dia: "), "label_totalareceber"},
            {QStringLiteral("Recebido de Outros Dias: "), "label_totalrecebidocontas"},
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
void JanelasDoDia::caixa(qint64 pago)
{
    ModalDriver driver;
    Caixa caixa(nullptr);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(centavosDe(&caixa, "label_dinheiro") + centavosDe(&caixa, "label_cartao")
                 + centavosDe(&caixa, "label_pix"),
             pago);
}
