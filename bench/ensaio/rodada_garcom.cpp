// One station, two cashiers taking turns ("Trocar Usuário"; a sign-off and
// the other's sign-in): tables closed with the service fee, the waiter paid
// in "Pagar Garçom", the courier paid on his screen while an iFood order of
// his waits on the customer's cancellation request, a bill of one cashier
// cancelled and another's payment changed by the other, the request denied
// and both screens opened again. The program's clock is pinned and moved a
// few minutes per step, so each step has a moment of its own. Every screen's
// offer is logged (`GARCOM-TELA`, `ENTREGADOR-TELA`), each expected result
// (`ESPERADO ... ok|FALHA`) and each drawer against its screen at sign-off
// (`CAIXA-CONFERE`).

#include "rodadas.h"

#include "cash/caixa.h"
#include "cash/pagtogarcom.h"
#include "core/dinheiro.h"
#include "core/globais.h"
#include "core/relogio.h"
#include "delivery/pagtoentregador.h"
#include "ifood/eventoscancelamento.h"
#include "online/confirmacaoonline.h"
#include "orders/showorder.h"
#include "data/queryutility_leiturapedidos.h"
#include "support/dialogosteste.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QHash>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlQueryModel>
#include <QTableView>
#include <QTest>

namespace {

// These numbers are the `id_usuario` values of the rows: `entrar` puts the first two in
// `gIdUsuario`, and `rodadaGarcom` inserts the last two into `usuario` before any step. The
// screens are searched by them, so they must match the database.
const int kCaio = 3, kCaua = 6, kGarcom = 20, kEntregador = 21;
const QString kId = QStringLiteral("garcom-1");

// What the trial did in each cashier's session (cents): cash taken less cash
// given back, and what was paid out to the waiter and the courier.
struct Gaveta
{
    // Both amounts start at zero and are changed only after a step is seen to have worked.
    // `dinheiro` may go below zero: a cashier who took 44.80 and gave back 33.60 and then 56.00
    // stands at -44.80.
    qint64 dinheiro = 0, pagamentos = 0;
};

struct Historia
{
    // Held by reference, so the station must outlive the story. `gavetas` is keyed by user id,
    // which lets one cashier's figures wait untouched while the other is signed in.
    EstacaoEnsaio &e;
    QHash<int, Gaveta> gavetas;
    int falhas = 0;

    // The drawer of whoever is signed in now; the first use creates it at zero. Ask for it again
    // after `entrar` instead of keeping the reference, since the key changes and a new entry may
    // move the others.
    Gaveta &gaveta() { return gavetas[gIdUsuario]; }
    void passo(int minutos, const QString &nome)
    {
        // The clock moves before the line is logged, so the time shown is the one the step's rows
        // will carry.
        Relogio::avancar(minutos * 60);
        e.log->linha(QStringLiteral("PASSO %1 %2 agora=%3").arg(gUsername, nome,
                                                                 Relogio::agora().toString(QStringLiteral("hh:mm"))));
    }
    void esperado(const QString &oque, bool ok, const QString &visto)
    {
        // A failed expectation is logged and counted but does not stop the round; later steps run
        // on whatever state was left, so the first FALHA in the log is the one to look at first.
        e.log->linha(QStringLiteral("ESPERADO %1 %2 visto: %3").arg(ok ? QStringLiteral("ok") : QStringLiteral("FALHA"),
                                                                     oque, visto));
        if (!ok)
            ++falhas;
    }
};

// The cashier who signs in at the station (what the login and "Trocar
// Usuário" set).
void entrar(EstacaoEnsaio &e, int usuario)
{
    // The station and the globals must change together: the screens' rows, the log lines and
    // `Historia::gaveta` all go by the signed-in user. Any id other than `kCaio` gets caua's
    // names, so a third cashier needs a branch here.
    e.usuario = usuario;
    gIdUsuario = usuario;
    gUsername = usuario == kCaio ? QStringLiteral("caio") : QStringLiteral("caua");
    gNomeUsuario = usuario == kCaio ? QStringLiteral("Caio Caixa") : QStringLiteral("Caua Caixa");
    gTipoUsuario = 4;
    e.log->linha(QStringLiteral("ENTRA %1").arg(gUsername));
}

QString textoDe(QWidget *w, const char *nome)
{
    // A label that is not found gives an empty text, the same as an empty label, so a renamed
    // label shows up as a wrong figure and not as a crash.
    auto *l = w->findChild<QLabel *>(QLatin1String(nome));
    return l ? l->text().simplified() : QString();
}

qint64 centavosDe(QWidget *w, const char *nome)
{
    // Reads the amount at the end of the label: everything after the last character that is not a
    // digit, dot, comma or minus. "Restante: R$ 9.60" gives "9.60". With no such character
    // `lastIndexOf` returns -1 and the whole text is used. Text after the amount would hide it.
    const QString t = textoDe(w, nome);
    const int i = t.lastIndexOf(QRegularExpression(QStringLiteral("[^0-9.,-]")));
    return centavosDoTexto(t.mid(i + 1));
}

// The cash screen, shown as the cashier opens it.
struct TelaCaixa : Caixa
{
    TelaCaixa() : Caixa(nullptr)
    {
        // The wait runs the event loop, so that what the screen does once shown can happen before
        // its labels are read.
        show();
        QTest::qWait(300);
    }
};

// The cash screen's button opens its dialog (modal); `fazer` runs inside it,
// then the dialog is closed (again while a save still runs).
template <typename Tela>
void pelaTelaDoCaixa(EstacaoEnsaio &e, Caixa &caixa, const char *botao, const std::function<void(Tela *)> &fazer)
{
    // The hook is offered each widget the responder meets and claims only a `Tela`; returning
    // false leaves other boxes, such as messages, to the usual answers. `fazer` is captured by
    // reference, which holds because this function does not return while the modal dialog is open.
    e.respostas->outro = [&fazer](QWidget *w) {
        auto *t = qobject_cast<Tela *>(w);
        if (!t)
            return false;
        // Put off with a zero timer so that the hook returns first and `fazer` runs in the
        // dialog's own event loop. With `t` as the context, the call is dropped if the dialog is
        // destroyed before it fires.
        QTimer::singleShot(0, t, [t, &fazer] {
            fazer(t);
            // A dialog may refuse to close while it saves, so `reject` is repeated every 100 ms,
            // for about ten seconds at most. Without this the click below would stay blocked in
            // the modal dialog.
            for (int vez = 0; vez < 100 && t->isVisible(); ++vez) {
                t->reject();
                if (t->isVisible())
                    QTest::qWait(100);
            }
        });
        return true;
    };
    // The click comes back only when the modal dialog has closed, so `fazer` has finished by then.
    // The hook is cleared straight after, because it refers to a local that is about to go out of
    // scope.
    QTest::mouseClick(caixa.findChild<QPushButton *>(QLatin1String(botao)), Qt::LeftButton);
    e.respostas->outro = nullptr;
}

QStringList coluna(QTableView *t, int c)
{
    // The displayed text of one column, in model row order, so a position in the list is also a
    // row number in the model. A missing view or model gives an empty list.
    QStringList s;
    const QAbstractItemModel *m = t ? t->model() : nullptr;
    for (int r = 0; m && r < m->rowCount(); ++r)
        s << m->index(r, c).data().toString();
    return s;
}

// "Pagar Garçom": what it offers (the fee, what remains, the bills it counts);
// `pagar` > 0: the waiter paid that much (cents) on the keypad.
struct OfertaGarcom
{
    // -1 means not read: if the dialog did not open, neither an expected 0 nor an expected amount
    // can match by accident.
    qint64 total = -1, restante = -1, pago = 0;
    QStringList pedidos;
};

OfertaGarcom pagarGarcom(Historia &h, Caixa &caixa, qint64 pagar)
{
    // Works through the dialog's own widgets. The offer is read first, then the payment is made if
    // asked, and the drawer is changed only after the dialog has closed.
    OfertaGarcom o;
    const MarcaRodada marca(h.e);
    pelaTelaDoCaixa<PagtoGarcom>(h.e, caixa, "pushButton_pagtogarcom", [&](PagtoGarcom *t) {
        o.total = centavosDe(t, "label_totalPagto");
        o.restante = centavosDe(t, "label_restante");
        o.pedidos = coluna(t->findChild<QTableView *>(QStringLiteral("tableView_pagto")), 0);
        auto *pagos = t->findChild<QTableView *>(QStringLiteral("tableView_garcom"));
        // The row count before paying is the baseline: a new row in the waiter's payments is the
        // only proof used that the payment was saved.
        const int antes = pagos->model() ? pagos->model()->rowCount() : 0;
        if (pagar > 0) {
            // The keypad's answer has to be ready before the waiter is chosen, because the choice
            // is what sets off the payment.
            h.e.respostas->teclar({dinheiro(deCentavos(pagar))});
            auto *combo = t->findChild<QComboBox *>(QStringLiteral("comboBox_garcom"));
            const int i = combo->findData(kGarcom);
            combo->setCurrentIndex(i);
            // `setCurrentIndex` does not emit `activated`, which Qt sends only for a user's
            // choice, so it is emitted by hand. If the waiter is not in the list, `findData` gives
            // -1 and no payment row is expected to follow.
            emit combo->activated(i);
            // Waits up to about ten seconds for the new row, and stops as soon as the count
            // changes.
            for (int vez = 0; vez < 100 && pagos->model() && pagos->model()->rowCount() == antes; ++vez)
                QTest::qWait(100);
            // Without a new row `pago` stays 0, so a payment that was refused or not saved does
            // not reach the drawer and the caller's expectation fails.
            if (pagos->model() && pagos->model()->rowCount() > antes)
                o.pago = pagar;
        }
        // `total`, `restante` and `pedidos` are the offer from before the payment, while `pagos`
        // and `depois` are read now, after it. One line thus shows both sides of the payment.
        h.e.log->linha(QStringLiteral("GARCOM-TELA %1 total=%2 restante=%3 pedidos=[%4] pagos=[%5] pagou=%6 depois=[%7]")
                           .arg(gUsername, dinheiro(deCentavos(o.total)), dinheiro(deCentavos(o.restante)),
                                o.pedidos.join(QLatin1Char(',')),
                                coluna(pagos, 5).join(QLatin1Char(',')), dinheiro(deCentavos(o.pago)),
                                textoDe(t, "label_restante")));
    });
    h.gaveta().pagamentos += o.pago;
    h.e.log->linha(QStringLiteral("GARCOM-CAIXAS %1").arg(marca.caixas()));
    return o;
}

// The courier's screen, the courier chosen: his deliveries (number:fee:what
// holds it), and paid when `pagar` and the button is on.
struct OfertaEntregador
{
    // `listado` false means the courier was not in the list at all; the other fields then keep
    // their empty values. `valor` is the amount offered and `pago` the amount seen to be paid,
    // both in cents.
    bool listado = false, botao = false;
    qint64 valor = 0, pago = 0;
    QStringList entregas;   // "pedido:taxa:situação"
};

OfertaEntregador pagarEntregador(Historia &h, Caixa &caixa, bool pagar)
{
    OfertaEntregador o;
    const MarcaRodada marca(h.e);
    pelaTelaDoCaixa<PagtoEntregador>(h.e, caixa, "pushButton_pagtoentregador", [&](PagtoEntregador *t) {
        auto *lista = t->findChild<QTableView *>(QStringLiteral("tableView_entregador"));
        // `indexOf` compares whole strings, so 21 does not match 121. The result is also the model
        // row used for the click below.
        const int linha = coluna(lista, 0).indexOf(QString::number(kEntregador));
        o.listado = linha >= 0;
        if (o.listado) {
            // `visualRect` gives viewport coordinates, so the click must go to the viewport and
            // not to the view itself. A real click makes the screen load the courier's deliveries
            // as it would for a cashier.
            const QPoint ponto = lista->visualRect(lista->model()->index(linha, 1)).center();
            QTest::mouseClick(lista->viewport(), Qt::LeftButton, Qt::NoModifier, ponto);
            QTest::qWait(200);
            auto *entregas = t->findChild<QTableView *>(QStringLiteral("tableView_entregas"));
            // The three columns come from the same rows, so one index fits all. A delivery with
            // nothing holding it has an empty state and ends in a colon, as in "15:6.00:", the
            // form `oferece` looks for.
            const QStringList ids = coluna(entregas, 0), taxas = coluna(entregas, 2), situacoes = coluna(entregas, 4);
            for (int i = 0; i < ids.size(); ++i)
                o.entregas << QStringLiteral("%1:%2:%3").arg(ids.at(i), taxas.at(i), situacoes.at(i));
            auto *b = t->findChild<QPushButton *>(QStringLiteral("pushButton_pagamento"));
            // The button and the amount are read before the click, since paying may change both.
            o.botao = b->isEnabled();
            o.valor = centavosDe(t, "label_valor");
            h.e.log->linha(QStringLiteral("ENTREGADOR-TELA %1 entregas=[%2] %3 botao=%4")
                               .arg(gUsername, o.entregas.join(QLatin1Char(',')),
                                    rotulos(t, {"label_numentregas", "label_totalbruto", "label_totalliquido",
                                                "label_valor"}))
                               .arg(o.botao ? QStringLiteral("ligado") : QStringLiteral("desligado")));
            if (pagar && o.botao) {
                QTest::mouseClick(b, Qt::LeftButton);
                // The button going off is taken as the sign that the payment was saved. If it is
                // still on after about ten seconds, `pago` stays 0.
                for (int vez = 0; vez < 100 && b->isEnabled(); ++vez)
                    QTest::qWait(100);
                if (!b->isEnabled())
                    o.pago = o.valor;
            }
        } else {
            h.e.log->linha(QStringLiteral("ENTREGADOR-TELA %1 entregador nao-listado").arg(gUsername));
        }
    });
    h.gaveta().pagamentos += o.pago;
    h.e.log->linha(QStringLiteral("ENTREGADOR-PAGO %1 %2 caixas=%3").arg(gUsername, dinheiro(deCentavos(o.pago)),
                                                                      marca.caixas()));
    return o;
}

// The cash screen's figures against what the trial did in this session;
// signed off when `assinar` (its button), after the check.
void conferir(Historia &h, bool assinar)
{
    const MarcaRodada marca(h.e);
    // A fresh cash screen is opened, so its figures are loaded now and not left over from an
    // earlier step.
    TelaCaixa caixa;
    const qint64 dinheiroTela = centavosDe(&caixa, "label_dinheiro");
    const qint64 pagamentosTela = centavosDe(&caixa, "label_pagtodinheiro");
    const Gaveta g = h.gaveta();
    // Compared in whole cents, so there is no rounding slack. Card amounts are only logged,
    // because the drawer follows cash and payouts alone.
    const bool igual = dinheiroTela == g.dinheiro && pagamentosTela == g.pagamentos;
    h.e.log->linha(QStringLiteral("CAIXA-CONFERE %1 %2 tela: dinheiro=%3 pagamentos=%4 gaveta: dinheiro=%5"
                                  " pagamentos=%6 %7")
                       .arg(gUsername, igual ? QStringLiteral("ok") : QStringLiteral("DIFERENTE"),
                            dinheiro(deCentavos(dinheiroTela)), dinheiro(deCentavos(pagamentosTela)),
                            dinheiro(deCentavos(g.dinheiro)), dinheiro(deCentavos(g.pagamentos)),
                            rotulos(&caixa, {"label_cartao", "label_subtotal", "label_totalparcial", "label_saldo"})));
    // Counts like a failed `esperado`, but the sign-off below still goes ahead, so the following
    // sessions can be tried.
    if (!igual)
        ++h.falhas;
    if (assinar) {
        QTest::mouseClick(caixa.findChild<QPushButton *>(QStringLiteral("pushButton_assinaCaixa")), Qt::LeftButton);
        QTest::qWait(300);
        // An open session is a `fechamentocaixa` row with `id_gerente` 0. The count is logged as
        // evidence and does not change `falhas`.
        const QVariant aberta = valorSql(QStringLiteral("select count(*) from fechamentocaixa where id_usuario=%1"
                                                        " and id_gerente=0").arg(gIdUsuario));
        h.e.log->linha(QStringLiteral("ASSINADO %1 sessoes-abertas=%2 caixas=%3")
                           .arg(gUsername, aberta.toString(), marca.caixas()));
        // The cashier's next session starts from nothing.
        h.gaveta() = Gaveta();
    }
}

// A table's bill closed in cash from the sales screen's table list: its
// total (items + 12 %) goes into the drawer.
int mesaFechada(Historia &h, int num, double preco)
{
    // Returns the order id whether or not the bill closed; only the MESA line and the drawer tell
    // the difference.
    const int id = abrirMesaAgora(num, preco);
    Respondedor &r = *h.e.respostas;
    // The answers are set before the bill is opened, because they are used while its screen runs.
    // The 100 keyed is more than any of the round's three totals (56.00, 33.60 and 44.80). `mesa`
    // is put back afterwards so that later screens are not answered as a table.
    r.mesa = true;
    r.marcarCupom = false;
    r.acao = Respondedor::Acao::Fechar;
    r.teclar({QStringLiteral("100")});
    const QString res = abrirContaNaTela(h.e, id, QStringLiteral("fechada"), QStringLiteral("aberta"));
    r.mesa = false;
    // The drawer takes what was recorded as cash (`modopagto` 1) and not a figure worked out here.
    // Items of 50.00 with the 12 % fee make 56.00, or 5600 cents. A bill that did not close adds
    // nothing.
    if (res == QLatin1String("fechada"))
        h.gaveta().dinheiro += centavos(valorSql(QStringLiteral("select coalesce(sum(valor), 0) from formapagto"
                                                                " where id_pedido=%1 and modopagto=1").arg(id))
                                            .toDouble());
    h.e.log->linha(QStringLiteral("MESA %1 pedido=%2 %3 total-tela=%4 %5").arg(num).arg(id).arg(res, r.ultimoTotal,
                                                                                     estadoDoPedido(id)));
    return id;
}

// The order viewer of the sales screen's list, its split answered: all by
// card.
class VisualizadorCartao : public ShowOrder
{
protected:
    // Takes the place of the base class's split, so the full total comes back on card brand 901,
    // which `rodadaGarcom` inserts during its preparation.
    PagamentoDividido dividirPagamento(double total) override { return pagamentoEmCartao(total, 901); }
};

// The order viewer opened on the order, its `botao` pressed ("Alterar
// pagamento", "Cancelar": the manager's password asked of a cashier).
QString noVisualizador(Historia &h, int pedido, const char *botao)
{
    const MarcaRodada marca(h.e);
    // The range runs from yesterday at midnight for three days: on the 10th, from the 9th at 00:00
    // to the 12th at 00:00. An order closed just before midnight is still found once the clock has
    // passed it.
    const QDateTime inicio(Relogio::agora().date().addDays(-1), QTime(0, 0));
    QSqlQueryModel lista;
    QueryUtility::LerPedidos(0xFFFF, QString(), QString(), QString(), QString::number(pedido), 255,
                             inicio.toSecsSinceEpoch(), inicio.addDays(3).toSecsSinceEpoch(), &lista, false);
    // Exactly one row is needed, since row 0 is opened below. Otherwise no button is pressed and
    // the reason is returned.
    if (lista.rowCount() != 1)
        return QStringLiteral("nao-listado linhas=%1").arg(lista.rowCount());
    // Declared after `lista`, so it is destroyed first; the viewer is handed a pointer to that
    // model.
    VisualizadorCartao v;
    v.IniciarTela(nullptr, lista.index(0, 0), &lista, QString(), QString(), nullptr);
    v.show();
    QTest::mouseClick(v.findChild<QPushButton *>(QLatin1String(botao)), Qt::LeftButton);
    QTest::qWait(300);
    // "feito" says only that the button was pressed. Callers read the database to learn whether
    // the cancellation or the change took effect.
    return QStringLiteral("feito caixas=%1").arg(marca.caixas());
}

// A delivery of the courier's, paid by card, back at the store (finalized).
int entregaFeita(double itens, double taxa)
{
    const qint64 agora = Relogio::agoraSegundos();
    // The order is written straight to the tables, already finished and carrying the signed-in
    // cashier's id. `total` holds the items only and the fee goes in `entrega`: 34.00 and 6.00. If
    // the insert fails the function returns 0.
    if (!executar(QStringLiteral("insert into pedido (status, pagamento, id_cliente, id_endereco, id_mesa, id_entrega,"
                                 " user_entrega, user_entrada, user_caixa, id_caixa, total, entrega, desconto, voucher,"
                                 " servico, couvert, horario, nickname, obsfinal, correlationid, cpf) values (16, 2, 901,"
                                 " 0, 0, %1, 'edu', '%2', '%2', %3, %4, %5, 0, 0, 0, 0, %6, '', 'ensaio garcom entrega',"
                                 " '', '')")
                      .arg(kEntregador).arg(gUsername).arg(gIdUsuario).arg(itens, 0, 'f', 2).arg(taxa, 0, 'f', 2)
                      .arg(agora)))
        return 0;
    // The note in `obsfinal` marks this round's delivery, and the highest id with it is the row
    // just inserted.
    const int id = valorSql(QStringLiteral("select max(id_pedido) from pedido where obsfinal='ensaio garcom entrega'"))
                       .toInt();
    // The payment covers items and fee, 34.00 + 6.00 = 40.00. It is on card (`modopagto` 2), so
    // the drawer is left alone.
    executar(QStringLiteral("insert into formapagto (id_pedido, modopagto, valor, troco, id_bandeira, id_caixa, data)"
                            " values (%1, 2, %2, 0, 901, %3, %4)")
                 .arg(id).arg(itens + taxa, 0, 'f', 2).arg(gIdUsuario).arg(agora));
    return id;
}

// The iFood order (paid online, the store's courier, fee 8.00) taken by the
// polling and accepted, given to the courier, then the customer's request.
int ifoodComRequisicao(Historia &h)
{
    ligarPollingIfood(h.e);
    pedirAoMarketplace("POST", QStringLiteral("/ensaio/pedido?id=%1&taxa=8&quando=%2")
                                   .arg(kId, Relogio::agora().toUTC().toString(Qt::ISODate)));
    // The order comes in through the polling, so its own id exists only after this wait; the
    // confirmation and the dispatch below need it.
    const bool recebido = esperarMarketplace(kId, [] { return pedidoExterno(kId) > 0; });
    const int pedido = pedidoExterno(kId);
    ConfirmacaoOnline c;
    c.idPedido = pedido;
    c.novoStatus = 1;
    // The total is read back from the saved order, so the confirmation carries the figure the
    // program itself stored.
    c.total = valorSql(QStringLiteral("select total from pedido where id_pedido=%1").arg(pedido)).toDouble();
    c.idUsuario = gIdUsuario;
    const ResultadoConfirmacao r = gravarConfirmacaoOnline(c);
    // Dispatched with the store's courier (the dispatch screen's row).
    executar(QStringLiteral("update pedido set id_entrega=%1, user_entrega='edu' where id_pedido=%2")
                 .arg(kEntregador).arg(pedido));
    // Sent after the courier is assigned, so the request finds an order already among his
    // deliveries. That is what lets the courier's screen show it as held. The results are logged
    // here, and the order id is returned in any case.
    const bool requisicao = EventosCancelamento::pedidoDeCancelamento(kId, QStringLiteral("ev-req-") + kId);
    h.e.log->linha(QStringLiteral("IFOOD pedido=%1 recebido=%2 confirmado=%3 requisicao=%4 %5")
                       .arg(pedido).arg(recebido).arg(int(r.estado)).arg(requisicao).arg(estadoDoPedido(pedido)));
    return pedido;
}

QString cancelarDoOutro(Historia &h, int pedido)
{
    const MarcaRodada marca(h.e);
    const QString antes = estadoDoPedido(pedido);
    noVisualizador(h, pedido, "pushButton_cancelar");
    // Success is judged by the saved status, 32, and not by the viewer's answer, which only says
    // that the button was pressed.
    const bool ok = valorSql(QStringLiteral("select status from pedido where id_pedido=%1").arg(pedido)).toInt() == 32;
    // What the box told her to give back from her drawer.
    qint64 devolvido = 0;
    // Finds amounts such as "R$ 33,60 em dinheiro" in the boxes' text. For "R$ 1.234,56" the dots
    // are removed and the comma becomes a dot, giving "1234.56". All matches are added up; with
    // none, nothing leaves the drawer.
    const QRegularExpression re(QStringLiteral("R\\$ ?([0-9.]+,[0-9]{2}) em dinheiro"));
    for (const QString &t : marca.ditos()) {
        auto it = re.globalMatch(t);
        while (it.hasNext())
            devolvido += centavosDoTexto(it.next().captured(1).remove(QLatin1Char('.')).replace(QLatin1Char(','),
                                                                                               QLatin1Char('.')));
    }
    // Taken from the drawer of whoever is signed in, not of the cashier who closed the bill.
    // `conferir` later sets this figure, which comes from the box, against the one on the cash
    // screen.
    h.gaveta().dinheiro -= devolvido;
    h.e.log->linha(QStringLiteral("CANCELA pedido=%1 %2 devolvido=%3 antes: %4 depois: %5 caixas=%6")
                       .arg(pedido).arg(ok ? QStringLiteral("cancelado") : QStringLiteral("recusado"),
                                        dinheiro(deCentavos(devolvido)), antes, estadoDoPedido(pedido), marca.caixas()));
    return ok ? QStringLiteral("cancelado") : QStringLiteral("recusado");
}

QString entregasTexto(const OfertaEntregador &o)
{
    return QStringLiteral("listado=%1 entregas=[%2] botao=%3 pago=%4")
        .arg(o.listado).arg(o.entregas.join(QLatin1Char(','))).arg(o.botao).arg(dinheiro(deCentavos(o.pago)));
}

QString garcomTexto(const OfertaGarcom &o)
{
    return QStringLiteral("total=%1 restante=%2 pedidos=[%3] pago=%4")
        .arg(dinheiro(deCentavos(o.total)), dinheiro(deCentavos(o.restante)), o.pedidos.join(QLatin1Char(',')),
             dinheiro(deCentavos(o.pago)));
}

QStringList unicos(QStringList s)
{
    // A bill may fill more than one row of the screen, so repeats are dropped before the list is
    // compared with the expected bills.
    s.removeDuplicates();
    return s;
}

bool oferece(const OfertaEntregador &o, int pedido, const QString &situacao)
{
    // Both counts must be 1: one entry with this state, and no second entry of the same order in
    // another state. "15:6.00:" fits order 15 with an empty state. `situacao` goes into the
    // pattern as it is, so it must hold no special characters; a colon is fine, because only the
    // fee field excludes it.
    return o.entregas.filter(QRegularExpression(QStringLiteral("^%1:[^:]*:%2$").arg(pedido).arg(situacao))).size() == 1
           && o.entregas.filter(QRegularExpression(QStringLiteral("^%1:").arg(pedido))).size() == 1;
}

// Nothing offered again: the delivery paid is not listed, and the other one
// is listed only while still unpaid.
bool semOferta(const OfertaEntregador &o, int pago, int outra)
{
    // Asked of the database at each call, so the check grows stricter by itself: once `outra` has
    // a payment row, listing it counts as an offer made again.
    const bool outraPaga = valorSql(QStringLiteral("select count(*) from pagtoentregador_pedido where id_pedido=%1")
                                        .arg(outra)).toInt() > 0;
    const QString lista = o.entregas.join(QLatin1Char(','));
    return !lista.contains(QStringLiteral("%1:").arg(pago)) && (!outraPaga || !lista.contains(QStringLiteral("%1:").arg(outra)));
}

// Both screens read again, nothing paid: the waiters' fee with nothing
// remaining and the bill `fora` not among its bills, no delivery offered again.
void lerDeNovo(Historia &h, const QString &oque, int fora, int d1, int k1)
{
    TelaCaixa caixa;
    // An amount of 0 here and false below make both visits read-only: they log what is offered and
    // add nothing to the drawer.
    const OfertaGarcom o = pagarGarcom(h, caixa, 0);
    h.esperado(gUsername + QStringLiteral(": ") + oque,
               o.restante == 0 && !o.pedidos.contains(QString::number(fora)), garcomTexto(o));
    const OfertaEntregador c = pagarEntregador(h, caixa, false);
    h.esperado(gUsername + QStringLiteral(": nenhuma entrega oferecida de novo"), semOferta(c, d1, k1),
               entregasTexto(c));
}

} // namespace

int rodadaGarcom(EstacaoEnsaio &e)
{
    Historia h{e, {}, 0};
    // Pinned a minute ahead of the real time, so a row stamped with the real time before this
    // point is older than every step of the round.
    Relogio::fixar(QDateTime::currentDateTime().addSecs(60));
    // The store: the fee 12 %, card kind and brand, the waiter and the courier;
    // caua's session signed off (she signs in later, on this station).
    for (const QString &s : QStringList{
             QStringLiteral("update loja set taxa_servico=12"),
             QStringLiteral("insert ignore into modo_pag (id_modopag, modo_pagamento, mask, ordem, ativo)"
                            " values (2, 'Cartão', 2, 2, 1)"),
             QStringLiteral("insert ignore into bandeira_cartaocredito (id_bandeira, nomebandeira, taxa, codigo)"
                            " values (901, 'Visa', 0, NULL)"),
             QStringLiteral("insert into usuario (id_usuario, username, nome, fone, email, data, tipo, password, ativo)"
                            " values (%1, 'wal', 'Wal Garçom', '', '', 0, 64, '', 1),"
                            " (%2, 'edu', 'Edu Moto', '', '', 0, 16, '', 1)").arg(kGarcom).arg(kEntregador),
             QStringLiteral("update fechamentocaixa set id_gerente=2, user_gerente='bia', horario=%1"
                            " where id_usuario=%2 and id_gerente=0").arg(Relogio::agoraSegundos()).arg(kCaua)})
        if (!executar(s))
            e.log->linha(QStringLiteral("ERRO preparo: ") + s);

    // Must come before the first step, since the step's log line and the drawer both go by the
    // signed-in user.
    entrar(e, kCaio);
    h.passo(2, QStringLiteral("mesas"));
    // 50.00 gives 56.00 with a fee of 6.00, and 30.00 gives 33.60 with a fee of 3.60. Caio's
    // drawer then holds 89.60 and the waiter is due 9.60.
    const int m601 = mesaFechada(h, 601, 50.00);
    const int m602 = mesaFechada(h, 602, 30.00);
    h.passo(2, QStringLiteral("entregas"));
    const int d1 = entregaFeita(34.00, 6.00);
    const int k1 = ifoodComRequisicao(h);
    e.log->linha(QStringLiteral("ENTREGA pedido=%1 %2").arg(d1).arg(estadoDoPedido(d1)));

    h.passo(2, QStringLiteral("garcom"));
    {
        // The screen lives only inside this block, so it is gone before `entrar` changes the
        // signed-in user.
        TelaCaixa caixa;
        const OfertaGarcom o = pagarGarcom(h, caixa, 960);
        h.esperado(QStringLiteral("caio: Pagar Garçom oferece 601 e 602, 12 % (9.60), e paga"),
                   o.total == 960 && o.restante == 960 && o.pago == 960, garcomTexto(o));
        // Opens the dialog again with nothing to pay, to see that the saved payment is counted
        // when it is loaded afresh and not only on the screen that made it.
        const OfertaGarcom d = pagarGarcom(h, caixa, 0);
        h.esperado(QStringLiteral("caio: depois de pago, Restante 0.00"), d.restante == 0, garcomTexto(d));
        h.passo(2, QStringLiteral("entregador"));
        // The customer's request is still open here, so `k1` must be shown with its reason while
        // `d1` has an empty state. Only a payment above zero is required; its exact amount is
        // checked against the cash screen in `conferir`.
        const OfertaEntregador c = pagarEntregador(h, caixa, true);
        h.esperado(QStringLiteral("caio: a entrega paga; a do iFood mostrada \"Cancelamento solicitado: paga quando"
                                  " decidido\" e não paga"),
                   oferece(c, d1, QString()) && oferece(c, k1, QStringLiteral("Cancelamento solicitado: paga quando decidido"))
                       && c.pago > 0,
                   entregasTexto(c));
    }

    // "Trocar Usuário": caua at the same station, caio's session left open.
    h.passo(2, QStringLiteral("troca"));
    executar(QStringLiteral("update caixa set data=%1 where id_usuario=%2").arg(Relogio::agoraSegundos()).arg(kCaua));
    entrar(e, kCaua);
    {
        // Only logged: it shows where caua's session starts and what cash it counts before she has
        // done anything.
        TelaCaixa abre;
        e.log->linha(QStringLiteral("CAIXA-TELA caua abertura %1").arg(rotulos(&abre, {"label_inicio", "label_dinheiro"})));
    }
    h.passo(2, QStringLiteral("mesa 603"));
    // 40.00 gives 44.80 in caua's drawer, with a fee of 4.80, the only one her session should
    // offer.
    const int m603 = mesaFechada(h, 603, 40.00);
    h.passo(2, QStringLiteral("cancela 602"));
    // The 33.60 of table 602 went into caio's drawer but is handed back from caua's, leaving her
    // 44.80 - 33.60 = 11.20. Caio's figure must stay as it was.
    const QString cancelada = cancelarDoOutro(h, m602);
    h.esperado(QStringLiteral("caua cancela a conta fechada por caio (senha do gerente)"),
               cancelada == QLatin1String("cancelado"), cancelada);
    h.passo(2, QStringLiteral("requisicao negada"));
    {
        CancelamentoOnline c;
        c.idPedido = k1;
        // A denial uses the same call as a cancellation, but gives the order back the status saved
        // in `oldstatus` and keeps its payments. The outcome is only logged here; the next
        // courier's screen shows whether the delivery is still held.
        c.novoStatus = valorSql(QStringLiteral("select oldstatus from pedido where id_pedido=%1").arg(k1)).toInt();
        c.apagarPagamentos = false;
        c.idUsuario = gIdUsuario;
        const ResultadoCancelamentoOnline r = cancelarPedidoOnline(c);
        e.log->linha(QStringLiteral("DECIDIR pedido=%1 negado gravado=%2 recusa=[%3] %4")
                         .arg(k1).arg(r.gravado).arg(r.recusa, estadoDoPedido(k1)));
    }
    h.passo(2, QStringLiteral("garcom e entregador"));
    {
        TelaCaixa caixa;
        const OfertaGarcom o = pagarGarcom(h, caixa, 480);
        h.esperado(QStringLiteral("caua: só a taxa da 603 (4.80), nada de 601/602, Restante >= 0, e paga"),
                   o.total == 480 && o.restante == 480 && unicos(o.pedidos) == QStringList{QString::number(m603)}
                       && o.pago == 480,
                   garcomTexto(o));
        const OfertaEntregador c = pagarEntregador(h, caixa, true);
        h.esperado(QStringLiteral("caua: a entrega do iFood, decidida, oferecida uma vez e paga; a outra não"),
                   oferece(c, k1, QString()) && c.entregas.size() == 1 && c.pago > 0, entregasTexto(c));
        // Two things are asked: the pay button is off, and the delivery caio paid is not listed.
        const OfertaEntregador d = pagarEntregador(h, caixa, false);
        h.esperado(QStringLiteral("caua: de novo, nada mais a pagar e a entrega paga por caio não volta"),
                   !d.botao && !d.entregas.join(QLatin1Char(',')).contains(QStringLiteral("%1:").arg(d1)),
                   entregasTexto(d));
    }

    // Back to caio: his screens, then his sign-off.
    h.passo(2, QStringLiteral("troca"));
    // No `caixa` date is updated this time, because caio's session was left open and he goes on
    // with it.
    entrar(e, kCaio);
    // With 602 cancelled only the 6.00 of 601 is due, yet 9.60 was paid: a plain subtraction would
    // give -3.60, and the screen must show 0.00. Table 603 belongs to caua's session and must not
    // be among his bills.
    lerDeNovo(h, QStringLiteral("602 cancelada, 9.60 já pagos: Restante 0.00, nunca abaixo de zero"), m603, d1, k1);
    h.passo(2, QStringLiteral("assina"));
    // His cash should still be 56.00 + 33.60 = 89.60, as the refund of 602 came out of caua's
    // drawer.
    conferir(h, true);

    // caua again: caio's bill 601 changed to card in her session.
    h.passo(2, QStringLiteral("troca"));
    entrar(e, kCaua);
    h.passo(2, QStringLiteral("altera 601"));
    {
        // The cash part is read before the change, because afterwards these rows no longer tell
        // how much has to be handed back.
        const qint64 emDinheiro = centavos(valorSql(QStringLiteral("select coalesce(sum(valor), 0) from formapagto"
                                                                   " where id_pedido=%1 and modopagto=1").arg(m601))
                                               .toDouble());
        const QString antes = estadoDoPedido(m601);
        const QString r = noVisualizador(h, m601, "pushButton_alterarPagto");
        // Zero cash left on the bill is the test that the change worked. Caua's drawer then gives
        // up 56.00 she did not take in herself: 11.20 - 56.00 = -44.80.
        const qint64 depois = centavos(valorSql(QStringLiteral("select coalesce(sum(valor), 0) from formapagto"
                                                               " where id_pedido=%1 and modopagto=1").arg(m601))
                                           .toDouble());
        // The customer's cash handed back, the card taken.
        if (depois == 0)
            h.gaveta().dinheiro -= emDinheiro;
        e.log->linha(QStringLiteral("ALTERAR pedido=%1 %2 antes: %3 depois: %4").arg(m601).arg(r, antes, estadoDoPedido(m601)));
        h.esperado(QStringLiteral("caua altera o pagamento da 601 (de caio, sessão assinada) para cartão"), depois == 0, r);
    }
    h.passo(2, QStringLiteral("garcom"));
    // 601 is the bill to be absent now: changing its payment in caua's session must not bring its
    // fee into her list.
    lerDeNovo(h, QStringLiteral("depois da alteração, a 601 não é oferecida; Restante 0.00"), m601, d1, k1);
    h.passo(2, QStringLiteral("assina"));
    // Covers all of caua's work since she first signed in, as her session stayed open while caio
    // was back at the station.
    conferir(h, true);

    // caio's next session: the delivery left unpaid is offered there, once.
    h.passo(2, QStringLiteral("nova sessao"));
    executar(QStringLiteral("update caixa set data=%1 where id_usuario=%2").arg(Relogio::agoraSegundos()).arg(kCaio));
    entrar(e, kCaio);
    {
        TelaCaixa caixa;
        const OfertaEntregador c = pagarEntregador(h, caixa, true);
        h.esperado(QStringLiteral("caio, sessão seguinte: a entrega do iFood oferecida uma vez e paga"),
                   oferece(c, k1, QString()) && c.entregas.size() == 1 && c.pago > 0, entregasTexto(c));
        // Here the total must be zero as well, not just the remainder: in a new session with no
        // tables closed, no bill should count at all.
        const OfertaGarcom o = pagarGarcom(h, caixa, 0);
        h.esperado(QStringLiteral("caio, sessão seguinte: nenhuma taxa de garçom oferecida de novo"),
                   o.total == 0 && o.restante == 0, garcomTexto(o));
    }
    h.passo(2, QStringLiteral("assina"));
    conferir(h, true);

    // Waiter and courier payments share one table and are told apart by `id_entregador`; 9.60 +
    // 4.80 should give the waiter 14.40. The list reads like "15x1", so "x2" would mean a delivery
    // paid twice. With no paid delivery `group_concat` is NULL, which makes the whole text NULL
    // and the log shows nothing there.
    const QVariant pagos = valorSql(QStringLiteral(
        "select concat('garcom=', round(coalesce(sum(if(id_entregador=%1, valor, 0)), 0), 2), ' entregador=',"
        " round(coalesce(sum(if(id_entregador=%2, valor, 0)), 0), 2), ' entregas-pagas=', (select group_concat(concat(id_pedido,"
        " 'x', n)) from (select id_pedido, count(*) n from pagtoentregador_pedido group by id_pedido) x))"
        " from pagtoentregador").arg(kGarcom).arg(kEntregador));
    e.log->linha(QStringLiteral("FIM garcom falhas=%1 %2").arg(h.falhas).arg(pagos.toString()));
    // Any failed expectation or drawer mismatch gives 3. Preparation errors are only logged as
    // ERRO and do not count by themselves.
    return h.falhas == 0 ? 0 : 3;
}
