// A store's night across midnight, one step per process: the station's clock
// is ENSAIO_AGORA (read by the trial's main, Relogio fixed there), so each
// step runs at the moment the runner (virada.sh) gives it. The steps go
// through the screens and routines the store uses: the cash screen opens and
// signs off the session, the courier settlement changes a payment, the
// table's bill dialog takes a partial payment or closes with a discount and
// a voucher, the store's cancel routine cancels, the iFood polling takes the
// stand-in's events, and every window of a day is read and logged.

#include "rodadas.h"

#include "cash/caixa.h"
#include "cash/pagtogarcom.h"
#include "core/globais.h"
#include "core/relogio.h"
#include "data/conexao.h"
#include "data/queryutility_caixa.h"
#include "ifood/eventoscancelamento.h"
#include "ifood/polling.h"
#include "online/confirmacaoonline.h"
#include "orders/acertopedido.h"
#include "payments/dividirpagamento.h"
#include "reports/analisevendas.h"
#include "support/dialogosteste.h"
#include "support/filho.h"
#include "support/relatoriosteste.h"
#include "support/vendateste.h"
#include "widgets/cancelamentotela.h"

#include <QCalendarWidget>
#include <QItemSelectionModel>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

namespace {

// The cashier, asked by the split dialog, takes the whole amount by card.
class AcertoCartao : public AcertoPedido
{
protected:
    // Overriding the virtual method answers the split in code, so the click in alterarPagamento
    // gets its payment without a dialog for somebody to fill in. The total asked for goes on
    // unchanged.
    PagamentoDividido dividirPagamento(double total) override { return pagamentoEmCartao(total, 901); }
};

// A label that isn't found gives the text "(sem nome)" with its own name in it, so a renamed label
// shows up in the log and the step goes on. simplified() turns line breaks and runs of blanks into
// single spaces, which keeps a log entry on one line.
QString texto(QWidget *w, const char *nome)
{
    auto *l = w->findChild<QLabel *>(QLatin1String(nome));
    return l ? l->text().simplified() : QStringLiteral("(sem %1)").arg(QLatin1String(nome));
}

} // namespace

// Gives the figures as name=[text], in the order of the list: label_saldo showing 10,00 becomes
// saldo=[10,00]. It stands outside the unnamed namespaces, so other source files can link to it.
QString rotulos(QWidget *w, std::initializer_list<const char *> nomes)
{
    QStringList s;
    for (const char *n : nomes)
        s << QStringLiteral("%1=[%2]").arg(QString::fromLatin1(n).remove(QStringLiteral("label_")), texto(w, n));
    return s.join(QLatin1Char(' '));
}

namespace {

// The cash screen of the station's session (opening it when none is open,
// as the cashier's screen does); its figures.
QString telaCaixa(EstacaoEnsaio &e, bool assinar)
{
    // Made before the screen exists and read in the return line, so whatever opening the session
    // and signing it off bring about falls between the two.
    const MarcaRodada marca(e);
    Caixa tela(nullptr);
    tela.show();
    // qWait keeps the event loop running, so work that show() queued gets its turn before the
    // labels are read.
    QTest::qWait(300);
    // Read before the signing click: the text returned holds the figures the cashier had in view
    // when signing, not what the screen shows afterwards.
    const QString figuras = rotulos(&tela, {"label_abertura", "label_inicio", "label_dinheiro", "label_cartao",
                                            "label_pix", "label_subtotal", "label_pagtodinheiro",
                                            "label_retirada", "label_totalVouchers", "label_saldo",
                                            "label_saldodinheiro", "label_saldocartao", "label_saldoPix",
                                            "label_resultado"});
    if (assinar) {
        auto *b = tela.findChild<QPushButton *>(QStringLiteral("pushButton_assinaCaixa"));
        if (b)
            QTest::mouseClick(b, Qt::LeftButton);
        // Lets what the click queued run before caixas() is read and the screen is destroyed at
        // the end of the function.
        QTest::qWait(300);
    }
    return figuras + QStringLiteral(" caixas=") + marca.caixas();
}

// "Pagar Garçom" of the station's open session: the waiters' fee it counts.
QString taxaGarcom(EstacaoEnsaio &e)
{
    // id_gerente=0 is how an unsigned session is recognised; sessoes() uses the same test the
    // other way round. If the cashier has more than one open, the newest id wins.
    const QVariant inicio = valorSql(QStringLiteral("select hor_abertura from fechamentocaixa where id_usuario=%1"
                                                    " and id_gerente=0 order by id_fechacaixa desc limit 1")
                                         .arg(e.usuario));
    if (!inicio.isValid())
        return QStringLiteral("sem-sessao");
    PagtoGarcom tela;
    // The screen is not shown and no events are processed before the label is read, so setDados
    // has to fill it before it returns.
    tela.setDados(nullptr, inicio.toInt());
    return texto(&tela, "label_totalPagto");
}

// Every session of the store: its cashier, times, whether signed off, the
// figures stored at sign-off and the payments its list reads (by kind).
void sessoes(EstacaoEnsaio &e)
{
    QSqlQuery q;
    // The columns are read by position below, 0 for the id up to 8 for venda_cartao, so a new
    // column belongs at the end of the list.
    q.exec(QStringLiteral("select id_fechacaixa, id_usuario, hor_abertura, horario, id_gerente,"
                          " total_dinheiro, total_cartao, venda_dinheiro, venda_cartao from fechamentocaixa"
                          " order by id_fechacaixa"));
    while (q.next()) {
        // A fresh model for each session, so the payments of one can't be counted in the next.
        QSqlQueryModel m;
        const int id = q.value(0).toInt(), usuario = q.value(1).toInt();
        const bool assinada = q.value(4).toInt() != 0;
        // An open session has no closing time to give, so its opening is passed in both places; a
        // signed one passes opening and sign-off.
        QueryUtility::LerPagamentosFechamento(usuario, id, &m, q.value(2).toLongLong(),
                                              assinada ? q.value(3).toLongLong() : q.value(2).toLongLong());
        // Sums are kept in whole cents, so adding many payments gathers no binary fraction error:
        // 10.10 and 20.20 become 1010 + 2020 = 3030, printed as 30.30. QMap keeps the kinds sorted
        // by name, so two runs print them in the same order.
        QMap<QString, qint64> porTipo;
        // Column 1 is taken as the payment's kind and column 6 as its amount, so this loop depends
        // on the column order of the query behind LerPagamentosFechamento.
        for (int r = 0; r < m.rowCount(); ++r)
            porTipo[m.index(r, 1).data().toString()] += qRound64(m.index(r, 6).data().toDouble() * 100);
        QStringList tipos;
        for (auto it = porTipo.cbegin(); it != porTipo.cend(); ++it)
            tipos << QStringLiteral("%1=%2").arg(it.key()).arg(it.value() / 100.0, 0, 'f', 2);
        // Qt reads %10 as marker ten, not as %1 and a zero, and each arg() fills the lowest marker
        // left. The list of payments goes in last, so a percent sign in a kind's name can't be
        // taken for a marker.
        e.log->linha(QStringLiteral("SESSAO %1 usuario=%2 %3..%4 %5 gravado: dinheiro=%6 cartao=%7 venda_dinheiro=%8"
                                    " venda_cartao=%9 lista: %10")
                         .arg(id).arg(usuario)
                         .arg(QDateTime::fromSecsSinceEpoch(q.value(2).toLongLong()).toString(QStringLiteral("dd/MM hh:mm")),
                              assinada ? QDateTime::fromSecsSinceEpoch(q.value(3).toLongLong()).toString(QStringLiteral("dd/MM hh:mm"))
                                       : QStringLiteral("aberta"),
                              assinada ? QStringLiteral("assinada") : QString())
                         .arg(q.value(5).toDouble(), 0, 'f', 2).arg(q.value(6).toDouble(), 0, 'f', 2)
                         .arg(q.value(7).toDouble(), 0, 'f', 2).arg(q.value(8).toDouble(), 0, 'f', 2)
                         .arg(tipos.join(QLatin1Char(' '))));
    }
}

// Every window of a day as the cashier reads it: "Diários" of the sales
// screen, the sales analysis ("Resultado do intervalo", "Resultados diários",
// "Faturamento").
void lerDia(EstacaoEnsaio &e, const QDate &dia)
{
    const QString d = dia.toString(QStringLiteral("dd/MM"));
    {
        // The sales screen lives only in this block and is gone before the analysis window opens,
        // so the two don't share the event loop.
        VendaTeste v(nullptr);
        v.show();
        // The tab is found by its title, so its position in the widget doesn't matter. Without the
        // tab widget the loop simply doesn't run.
        auto *abas = v.findChild<QTabWidget *>(QStringLiteral("tabWidget_2"));
        for (int i = 0; abas && i < abas->count(); ++i)
            if (abas->tabText(i) == QStringLiteral("Diários"))
                abas->setCurrentIndex(i);
        // Today's figures are read as the tab first shows them; another day needs the calendar.
        // Only clicked() stands for a user's pick, since changing the selected date in code
        // doesn't emit it. A step run at 00:10 that reads the day before takes this path.
        if (dia != Relogio::agora().date())
            emit v.findChild<QCalendarWidget *>(QStringLiteral("calendarWidget_final"))->clicked(dia);
        QCoreApplication::processEvents();
        e.log->linha(QStringLiteral("JANELA %1 Diarios %2").arg(d, rotulos(&v, {"label_total", "label_entregasdia",
                                                                                  "label_finaltotaldesconto",
                                                                                  "label_finaltotalpedidos"})));
    }
    AnaliseVendas a(nullptr);
    a.show();
    // A window that isn't exposed in time is only noted in the log; the figures are still read.
    if (!QTest::qWaitForWindowExposed(&a))
        e.log->linha(QStringLiteral("JANELA análise não exposta"));
    // The period's first and last day picked on the buttons' calendar.
    e.respostas->outro = [dia](QWidget *w) {
        // This runs for a window that asks for an answer while a date button is being handled.
        // Returning false says the window has no such calendar and was not answered here.
        auto *cal = w->findChild<QCalendarWidget *>(QStringLiteral("calendarWidget"));
        if (!cal)
            return false;
        // Both lines are needed: the first sets the date for code that asks the calendar for it,
        // the second tells code that waits for a click.
        cal->setSelectedDate(dia);
        emit cal->clicked(dia);
        return true;
    };
    // click() returns only after the connected slots have run, so the handler above must already
    // be in place. Both buttons get the same date, which narrows the interval to that one day.
    for (const char *botao : {"pushButton_dataInicial", "pushButton_dataFinal"})
        a.findChild<QPushButton *>(QLatin1String(botao))->click();
    // Otherwise the handler would go on putting this day into calendars opened later.
    e.respostas->outro = nullptr;
    e.log->linha(QStringLiteral("JANELA %1 Intervalo %2").arg(d, rotulos(&a, {"label_qtde_diario", "label_total_diario",
                                                                             "label_total_desconto", "label_total_entregas",
                                                                             "label_total_servicos", "label_total_couvert",
                                                                             "label_total_areceber", "label_total_recebido",
                                                                             "label_total_selecao"})));
    // The tab is given by number here, unlike the title search above, so the order of the tabs in
    // the analysis window matters to this call and to the one for 3 below.
    clicarAba(&a, "tabWidget", 1);
    QStringList linhas;
    // Reads the model through the view, so rows and columns come as the table presents them. Cells
    // are joined by a bar and rows by a slash; a view without a model gives an empty list.
    if (auto *t = a.findChild<QTableView *>(QStringLiteral("tableView_selecao"))) {
        const QAbstractItemModel *m = t->model();
        for (int r = 0; m && r < m->rowCount(); ++r) {
            QStringList c;
            for (int k = 0; k < m->columnCount(); ++k)
                c << m->index(r, k).data().toString();
            linhas << c.join(QLatin1Char('|'));
        }
    }
    e.log->linha(QStringLiteral("JANELA %1 ResultadosDiarios %2 linhas: %3")
                     .arg(d, rotulos(&a, {"label_totalDinheiro", "label_totalCartao", "label_pixDiario"}),
                          linhas.join(QStringLiteral(" / "))));
    clicarAba(&a, "tabWidget", 3);
    e.log->linha(QStringLiteral("JANELA %1 Faturamento %2").arg(d, rotulos(&a, {"label_totalvendas", "label_totaldesconto",
                                                                               "label_totalentregas", "label_totalservicos",
                                                                               "label_totalcouvert", "label_totalareceber",
                                                                               "label_totalrecebidocontas",
                                                                               "label_totalfaturamento"})));
}

} // namespace

// Puts an order's whole state on one line, so the text taken before a step can be compared with
// the text taken after it.
QString estadoDoPedido(int pedido)
{
    // The left join keeps an order that has no payments: it gives pagos=0, linhas=0 and an empty
    // por_caixa. The group by makes an unknown id return no row, where the sums alone would return
    // one row of nulls. arg() touches only a percent sign followed by a digit, so the date
    // format's %d, %m, %H and %i reach the server intact.
    const QVariant v = valorSql(
        QStringLiteral("select concat('status=', p.status, ' antes=', p.oldstatus, ' total=', p.total, ' servico=', p.servico,"
                       " ' desconto=', p.desconto, ' voucher=', p.voucher, ' pagos=', coalesce(sum(f.valor), 0),"
                       " ' linhas=', count(f.id_formapagto), ' por_caixa=', coalesce(group_concat(concat(f.id_caixa,"
                       " ':', f.modopagto, ':', f.valor, '@', from_unixtime(f.data, '%d/%m %H:%i')) order by"
                       " f.id_formapagto), '')) from pedido p left join formapagto f on f.id_pedido=p.id_pedido"
                       " where p.id_pedido=%1 group by p.id_pedido").arg(pedido));
    return v.isValid() ? v.toString() : QStringLiteral("sem-leitura");
}

// A table opened now with one line of `preco`, its service fee on (the
// waiters' terminal's rows).
int abrirMesaAgora(int num, double preco)
{
    // The clock is read once, so the table, the order and its line carry the same second even if
    // midnight passes between the inserts.
    const qint64 agora = Relogio::agoraSegundos();
    QSqlDatabase db = QSqlDatabase::database();
    db.transaction();
    QSqlQuery m;
    // `ok` chains the three inserts: after a failure the later ones are skipped, their ids stay 0,
    // and the function ends in the rollback.
    bool ok = m.exec(QStringLiteral("insert into mesa (num_mesa, abertura_mesa, num_pessoas, taxaservico)"
                                    " values (%1, %2, 2, 0)").arg(num).arg(agora));
    const int idMesa = ok ? m.lastInsertId().toInt() : 0;
    QSqlQuery p;
    ok = ok && p.exec(QStringLiteral("insert into pedido (total, status, pagamento, id_mesa, obsfinal, horario)"
                                     " values (%1, 1, 1, %2, 'virada mesa %3', %4)")
                          .arg(preco, 0, 'f', 2).arg(idMesa).arg(num).arg(agora));
    const int id = ok ? p.lastInsertId().toInt() : 0;
    QSqlQuery d;
    // %2 stands twice in the statement, and one arg(agora) fills both hora and lancamento.
    ok = ok && d.exec(QStringLiteral("insert into pedido_detalhe (id_pedido, id_cardapio, hora, qtde, preco, fracao,"
                                     " lancamento) values (%1, 5, %2, 1, %3, 1, %2)")
                          .arg(id).arg(agora).arg(preco, 0, 'f', 2));
    if (ok && db.commit())
        return id;
    // Undoes the rows already inserted, so no table is left without its order. The caller gets 0,
    // which estadoDoPedido then reports as sem-leitura.
    db.rollback();
    return 0;
}

namespace {

// A delivery paid at the door in cash, as the order save leaves it once the
// courier is out: status 8, the payment in the cashier's session now.
int entregaPagaNaPorta(EstacaoEnsaio &e, double itens, double taxa)
{
    const qint64 agora = Relogio::agoraSegundos();
    QSqlDatabase db = QSqlDatabase::database();
    db.transaction();
    QSqlQuery p;
    // The goods go into total and the courier's fee into entrega, two separate columns. id_caixa
    // takes the cashier's user id, the same value the payment row below gets.
    bool ok = p.exec(QStringLiteral("insert into pedido (status, pagamento, id_cliente, id_endereco, id_mesa,"
                                    " user_entrada, user_caixa, id_caixa, id_entrega, user_entrega, total, entrega,"
                                    " desconto, voucher, servico, couvert, horario, nickname, obsfinal, correlationid, cpf)"
                                    " values (8, 1, 901, 0, 0, '%1', '%1', %2, 0, '', %3, %4, 0, 0, 0, 0, %5, '',"
                                    " 'virada entrega', '', '')")
                         .arg(gUsername).arg(e.usuario).arg(itens, 0, 'f', 2).arg(taxa, 0, 'f', 2).arg(agora));
    const int id = ok ? p.lastInsertId().toInt() : 0;
    QSqlQuery f;
    // One payment covers goods and fee: 50 of goods and a fee of 8 give an order with total 50.00
    // and entrega 8.00, and a payment of 58.00.
    ok = ok && f.exec(QStringLiteral("insert into formapagto (id_pedido, modopagto, valor, troco, id_bandeira, id_caixa,"
                                     " data) values (%1, 1, %2, 100, 0, %3, %4)")
                          .arg(id).arg(itens + taxa, 0, 'f', 2).arg(e.usuario).arg(agora));
    if (ok && db.commit())
        return id;
    db.rollback();
    return 0;
}

// "Alterar pagamento" in the courier settlement, the order picked in its list.
QString alterarPagamento(EstacaoEnsaio &e, int pedido)
{
    const MarcaRodada marca(e);
    QVariantList ids{pedido};
    // The range runs from yesterday 00:00 for three days, so an order made before midnight is
    // still listed by a step run after it: at 00:10 on the 2nd it covers the 1st up to the start
    // of the 4th. The dialog gets pointers to these locals, so they are declared before it and
    // outlive it.
    QDateTime inicio(Relogio::agora().date().addDays(-1), QTime(0, 0)), fim = inicio.addDays(3);
    AcertoCartao acerto;
    acerto.setDados(nullptr, e.usuario, pedido, &ids, &inicio, &fim);
    acerto.show();
    auto *t = acerto.findChild<QTableWidget *>(QStringLiteral("tableWidget_lista"));
    if (!t || t->rowCount() == 0)
        return QStringLiteral("nao-listado");
    // Selecting the row and emitting clicked() together do what a mouse click on the list would:
    // the first marks the row, the second runs the slots tied to the click.
    t->selectionModel()->select(t->model()->index(0, 0), QItemSelectionModel::ClearAndSelect);
    emit t->clicked(t->model()->index(0, 0));
    QTest::mouseClick(acerto.findChild<QPushButton *>(QStringLiteral("pushButton_alterapagto")), Qt::LeftButton);
    QTest::qWait(300);
    // The row count is taken after the change, so it also tells whether the order is still in the
    // list.
    return QStringLiteral("linhas=%1 caixas=%2").arg(t->rowCount()).arg(marca.caixas());
}

// The stand-in's view of an order and its events.
QString noMarketplace(const QString &id)
{
    const QJsonObject o = pedirAoMarketplace("GET", QStringLiteral("/ensaio/pedido?id=") + id);
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

} // namespace

// Waits (the polling running) until the stand-in holds no event of the
// order and `feito` says the store has it; false after 60 s.
bool esperarMarketplace(const QString &id, const std::function<bool()> &feito)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 60000) {
        // Waiting with qWait keeps the polling's timers and replies running; a plain sleep would
        // stop the very work this loop waits for.
        QTest::qWait(500);
        const QJsonObject o = pedirAoMarketplace("GET", QStringLiteral("/ensaio/pedido?id=") + id);
        // An absent "pendentes" also reads as an empty array, so `feito` is the part that asks the
        // store's own side.
        if (o.value(QLatin1String("pendentes")).toArray().isEmpty() && feito())
            return true;
    }
    return false;
}

// Gives 0 when no order carries the id, which is why callers test for more than 0. If several rows
// share it, the one stored first is taken.
int pedidoExterno(const QString &id)
{
    return valorSql(QStringLiteral("select id_pedido from pedido where correlationid='%1' order by id_pedido"
                                   " limit 1").arg(id)).toInt();
}

namespace {

QString passoIfood(EstacaoEnsaio &e, const QStringList &args)
{
    const QString passo = args.value(0), id = args.value(1);
    if (passo == QLatin1String("ifood-pedido")) {
        ligarPollingIfood(e);
        pedirAoMarketplace("POST", QStringLiteral("/ensaio/pedido?id=%1&pag=%2&quando=%3")
                                       .arg(id, args.value(2), Relogio::agora().toUTC().toString(Qt::ISODate)));
        const bool ok = esperarMarketplace(id, [&id] { return pedidoExterno(id) > 0; });
        const int pedido = pedidoExterno(id);
        // Accepted on the incoming orders screen: its save.
        ConfirmacaoOnline c;
        c.idPedido = pedido;
        c.novoStatus = 1;
        c.total = valorSql(QStringLiteral("select total from pedido where id_pedido=%1").arg(pedido)).toDouble();
        c.idUsuario = e.usuario;
        const ResultadoConfirmacao r = gravarConfirmacaoOnline(c);
        return QStringLiteral("recebido=%1 confirmado=%2 pedido=%3").arg(ok).arg(int(r.estado)).arg(pedido);
    }
    // Looked up only now because the steps below work on an order already stored, while the branch
    // above is the one that brings it in.
    const int pedido = pedidoExterno(id);
    if (passo == QLatin1String("ifood-evento")) {
        ligarPollingIfood(e);
        pedirAoMarketplace("POST", QStringLiteral("/ensaio/evento?id=%1&fullCode=%2&vezes=%3&quando=%4")
                                       .arg(id, args.value(2), args.value(3, QStringLiteral("1")),
                                            Relogio::agora().toUTC().toString(Qt::ISODate)));
        // `feito` is constantly true here: the order may be in the store already, so only the
        // emptied event list can say that the event was taken.
        const bool ok = esperarMarketplace(id, [] { return true; });
        QTest::qWait(4000);   // a tick more: nothing comes again
        // What the incoming orders screen tells next, from each cancel's
        // plan: what to give back from the drawer, and from where.
        return QStringLiteral("pedido=%1 tomado=%2 avisos=[%3] marketplace=%4")
            .arg(pedido).arg(ok)
            .arg(EventosCancelamento::tomarAvisos().join(QLatin1Char('|')), noMarketplace(id));
    }
    if (passo == QLatin1String("requisicao")) {
        // The POS API's CANCELLATION_REQUESTED, delivered twice (a lost
        // acknowledgement): the polling's routine for it.
        const bool a = EventosCancelamento::pedidoDeCancelamento(id, QStringLiteral("ev-req-") + id);
        const bool b = EventosCancelamento::pedidoDeCancelamento(id, QStringLiteral("ev-req-") + id);
        return QStringLiteral("pedido=%1 tomado=%2,%3").arg(pedido).arg(a).arg(b);
    }
    if (passo == QLatin1String("decidir")) {
        // The incoming orders screen's answer to the request: "Sim" cancels,
        // "Não" puts the status before it back.
        const bool aceitar = args.value(2) == QLatin1String("aceitar");
        CancelamentoOnline c;
        c.idPedido = pedido;
        // A refusal writes back the order's own oldstatus, read at this moment: an order that had
        // 2 there returns to 2.
        c.novoStatus = aceitar ? 32 : valorSql(QStringLiteral("select oldstatus from pedido where id_pedido=%1")
                                                   .arg(pedido)).toInt();
        // The payments go only with an accepted cancel; a refused one leaves them with the order.
        c.apagarPagamentos = aceitar;
        c.idUsuario = e.usuario;
        const ResultadoCancelamentoOnline r = cancelarPedidoOnline(c);
        return QStringLiteral("pedido=%1 gravado=%2 cancelado=%3 recusa=[%4] aviso=[%5]")
            .arg(pedido).arg(r.gravado).arg(r.cancelado).arg(r.recusa, r.aviso);
    }
    return QString();
}

} // namespace

// Returns 1 only for a step name it doesn't know. A step that was refused or found nothing still
// returns 0, and its outcome is in the log line.
int passoVirada(EstacaoEnsaio &e, const QStringList &args)
{
    const QString passo = args.value(0);
    const MarcaRodada marca(e);
    e.log->linha(QStringLiteral("PASSO %1 agora=%2").arg(args.join(QLatin1Char(' ')),
                                                      Relogio::agora().toString(QStringLiteral("dd/MM/yyyy hh:mm"))));
    // Must come before telaCaixa: taxaGarcom looks only for an unsigned session, and the signing
    // below closes it.
    if (passo == QLatin1String("assinar"))
        e.log->linha(QStringLiteral("GARCOM antes da assinatura %1").arg(taxaGarcom(e)));
    if (passo == QLatin1String("caixa") || passo == QLatin1String("assinar")) {
        e.log->linha(QStringLiteral("CAIXA-TELA %1 %2").arg(passo, telaCaixa(e, passo == QLatin1String("assinar"))));
    } else if (passo == QLatin1String("ler")) {
        for (int i = 1; i < args.size(); ++i)
            lerDia(e, QDate::fromString(args.at(i), Qt::ISODate));
        // Reading the cash screen opens a session when none is open, so it comes before the two
        // reads below, which then include that session.
        e.log->linha(QStringLiteral("CAIXA-TELA ler %1").arg(telaCaixa(e, false)));
        e.log->linha(QStringLiteral("GARCOM %1").arg(taxaGarcom(e)));
        sessoes(e);
    } else if (passo == QLatin1String("entrega")) {
        const int id = entregaPagaNaPorta(e, args.value(1).toDouble(), args.value(2).toDouble());
        // Each step is a process of its own, so the order's id travels through a file in the
        // shared folder. A later delivery step writes to the same name.
        escreverSinal(e.comum + QStringLiteral("/entrega"), QString::number(id));
        e.log->linha(QStringLiteral("ENTREGA pedido=%1 %2").arg(id).arg(estadoDoPedido(id)));
    } else if (passo == QLatin1String("alterar")) {
        // The argument is the name of the signal, "entrega" or "mesa5" for example, so the same
        // step works on either kind of order. Text that isn't a number turns into id 0.
        const int id = esperarSinal(e.comum + QStringLiteral("/") + args.value(1), 1000).toInt();
        const QString antes = estadoDoPedido(id);
        const QString r = alterarPagamento(e, id);
        e.log->linha(QStringLiteral("ALTERAR pedido=%1 %2 antes: %3 depois: %4").arg(id).arg(r, antes, estadoDoPedido(id)));
    } else if (passo == QLatin1String("mesa")) {
        const int id = abrirMesaAgora(args.value(1).toInt(), args.value(2).toDouble());
        // The table's number is part of the name: "mesa 5 40" writes mesa5, which "parcial 5 20"
        // or "fechar 5" reads back.
        escreverSinal(e.comum + QStringLiteral("/mesa") + args.value(1), QString::number(id));
        e.log->linha(QStringLiteral("MESA %1 pedido=%2 %3").arg(args.value(1)).arg(id).arg(estadoDoPedido(id)));
    } else if (passo == QLatin1String("parcial") || passo == QLatin1String("fechar")
               || passo == QLatin1String("abater")) {
        // parcial MESA VALOR; fechar MESA; abater MESA PERCENTUAL VOUCHER
        const int id = esperarSinal(e.comum + QStringLiteral("/mesa") + args.value(1), 1000).toInt();
        // The answers are set before the dialog opens, because abrirContaNaTela returns only once
        // the bill has been dealt with.
        Respondedor &r = *e.respostas;
        r.mesa = true;
        r.marcarCupom = false;
        if (passo == QLatin1String("parcial")) {
            r.acao = Respondedor::Acao::Parcial;
            r.teclar({args.value(2)});
        } else if (passo == QLatin1String("abater")) {
            // The cash tendered, the discount's rate, the voucher.
            r.teclar({QStringLiteral("100"), args.value(2), args.value(3), QStringLiteral("100")});
            // The lambda holds `e` by reference; the caller owns it, so it outlives the dialog
            // opened below.
            r.antesDeFechar = [&e](QWidget *w) {
                // The discount is clicked before the voucher, in the same order as their two
                // values in the typed answers above. Swapping the buttons would put the rate into
                // the voucher.
                for (const char *b : {"pushButton_desconto", "pushButton_voucher"}) {
                    QTest::mouseClick(w->findChild<QPushButton *>(QLatin1String(b)), Qt::LeftButton);
                    QTest::qWait(200);
                }
                e.log->linha(QStringLiteral("FECHAMENTO-TELA %1")
                                 .arg(rotulos(w, {"label_valor", "label_servico", "label_taxadesconto", "label_desconto",
                                                  "label_voucher", "label_total", "label_totalpagar", "label_troco"})));
            };
        } else {
            r.teclar({QStringLiteral("100")});
        }
        const QString antes = estadoDoPedido(id);
        const QString resultado = abrirContaNaTela(e, id, QStringLiteral("fechada"), QStringLiteral("aberta"));
        e.log->linha(QStringLiteral("%1 mesa=%2 %3 total-tela=%4 antes: %5 depois: %6 caixas=%7")
                         .arg(passo.toUpper(), args.value(1), resultado, r.ultimoTotal, antes, estadoDoPedido(id),
                              marca.caixas()));
    } else if (passo == QLatin1String("cancelar")) {
        const int id = esperarSinal(e.comum + QStringLiteral("/") + args.value(1), 1000).toInt();
        const QString antes = estadoDoPedido(id);
        const bool ok = cancelarPedidoDaLoja(e.venda, id, 2, QStringLiteral("bia"));
        // Gives work queued by the cancel its turn before the order is read again.
        QTest::qWait(300);
        e.log->linha(QStringLiteral("CANCELAR pedido=%1 %2 antes: %3 depois: %4 caixas=%5")
                         .arg(id).arg(ok ? QStringLiteral("cancelado") : QStringLiteral("recusado"), antes,
                                      estadoDoPedido(id), marca.caixas()));
    } else if (passo.startsWith(QLatin1String("ifood-")) || passo == QLatin1String("requisicao")
               || passo == QLatin1String("decidir")) {
        // For ifood-pedido the order isn't there yet, so this is 0 and "antes" shows sem-leitura.
        // The id is looked up again after the step, since the step itself may have stored the
        // order.
        const int id = pedidoExterno(args.value(1));
        const QString antes = estadoDoPedido(id);
        const QString r = passoIfood(e, args);
        const int depois = pedidoExterno(args.value(1));
        e.log->linha(QStringLiteral("%1 %2 %3 antes: %4 depois: %5 caixas=%6")
                         .arg(passo.toUpper(), args.value(1), r, antes, estadoDoPedido(depois), marca.caixas()));
    } else {
        e.log->linha(QStringLiteral("PASSO desconhecido %1").arg(passo));
        return 1;
    }
    return 0;
}
