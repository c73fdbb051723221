// The steps drawn from the fourth generator: the marketplace, a cancel of
// another cashier's money, "Alterar pagamento" in the order viewer and the
// courier settlement, a closing with a rate discount and a voucher, lines in
// awkward cents under the 10 % fee, "Alterar item" up and down, and an online
// order passed onto a table.

#include "diaaleatorio.h"

#include "atendente.h"

#include "core/dinheiro.h"
#include "core/globais.h"
#include "core/relogio.h"
#include "data/queryutility_leiturapedidos.h"
#include "online/importacaoonline.h"
#include "online/pedidoonline.h"
#include "orders/acertopedido.h"
#include "orders/linhacarrinho.h"
#include "orders/showorder.h"
#include "support/fechamentofixture.h"
#include "support/filho.h"
#include "support/lojateste.h"
#include "support/mesasvenda.h"
#include "support/pedidosonlinefixture.h"
#include "support/respostasdialogos.h"
#include "support/servidorhttp.h"
#include "support/telapedidoonline.h"
#include "support/testdatabase.h"
#include "support/vendateste.h"
#include "widgets/cancelamentotela.h"

#include <QItemSelectionModel>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

namespace {

const int kPratoDoDia = 7;   // the catalogue's entry of variable price

// The split dialog of a change of payment, answered with one payment of the
// amount asked, in `modo`.
PagamentoDividido umPagamento(double total, int modo)
{
    // The lists run in parallel, one entry per payment, so they must stay the same length as
    // numPagamentos. Mode 1 is cash and carries the total in trocos; mode 2 is card and carries a
    // bandeira. The payment is dated by the simulated clock and booked to the cashier logged in.
    PagamentoDividido p;
    p.numPagamentos = 1;
    p.modoPagto = modo;
    p.valores = {total};
    p.trocos = {modo == 1 ? total : 0.0};
    p.modos = {modo};
    p.bandeiras = {modo == 2 ? 1 : 0};
    p.idCaixa = {gIdUsuario};
    p.datas = {Relogio::agoraSegundos()};
    return p;
}

// A screen whose change of payment asks the split dialog: answered in `modo`,
// the amounts asked kept.
template <class Tela>
class ComDivisao : public Tela
{
public:
    // Set before the button is clicked, because the override reads it at the moment the screen
    // asks.
    int modo = 2;
    // The amounts asked, in order. It stays empty when the screen never got as far as asking,
    // which callers test before using last().
    QList<double> pedidos;

protected:
    PagamentoDividido dividirPagamento(double total) override
    {
        pedidos << total;
        return umPagamento(total, modo);
    }
};

// First column of the first row, in cents; SQL null reads as 0. A failed query or an empty result
// gives -999999 instead, so it can't pass for an order without money.
qint64 somaCentavos(const QString &sql)
{
    QSqlQuery q;
    if (!q.exec(sql) || !q.next())
        return -999999;
    return centavos(q.value(0).toDouble());
}

double rotulo(QWidget *tela, const char *nome)
{
    QString t = textoDe(tela, nome);
    t.remove(QStringLiteral("R$"));
    return t.trimmed().toDouble();
}

} // namespace

// Draws one step by weight out of 100: 36 marketplace, 11 cancelling another cashier's money, 15
// change of payment, 10 discount and voucher, 12 awkward cents, 8 online order at a table, and the
// last 8 "Alterar item". Afterwards launches are recorded and the clock moves on one to four
// minutes, whatever the step returned.
DiaAleatorio::Desfecho DiaAleatorio::passoNovo(QString *acao)
{
    const qint64 antes = Relogio::agoraSegundos();
    const int s = sorte(100);
    Desfecho d;
    if (s < 36)
        d = passoDoMercadoConferido(acao);
    else if (s < 47)
        d = cancelarDeOutroCaixa(acao);
    else if (s < 62)
        d = alterarPagamento(acao);
    else if (s < 72)
        d = fecharComDescontoEVoucher(acao);
    else if (s < 84)
        d = lancarCentavos(acao);
    else if (s < 92)
        d = pedidoOnlineNaMesa(acao);
    else {
        // "Alterar item" raising or lowering a line by a few.
        const QList<int> abertas = mesasAbertas().keys();
        if (abertas.isEmpty()) {
            *acao = QStringLiteral("altera item: nenhuma mesa");
        } else {
            const int mesa = abertas.at(sorte(abertas.size()));
            Atendente a;
            auto v = abrirMesaNaVenda(mesa);
            if (!v || v->modelItensMesa->rowCount() == 0) {
                *acao = QStringLiteral("altera item da mesa %1: sem linhas").arg(mesa);
            } else {
                const int k = sorte(v->modelItensMesa->rowCount());
                const int qtde = v->modelItensMesa->index(k, 3).data().toInt();
                // Half the time the line goes up by 1 to 3, otherwise down by 1 but not below 1. A
                // line of 4 becomes 5, 6, 7 or 3; a line of 1 drawn to go down stays at 1.
                const int nova = sorte(2) == 0 ? qtde + 1 + sorte(3) : qMax(1, qtde - 1);
                *acao = QStringLiteral("altera item %1 da mesa %2: %3 para %4")
                            .arg(v->modelItensMesa->index(k, 4).data().toString())
                            .arg(mesa)
                            .arg(qtde)
                            .arg(nova);
                a.quando(QStringLiteral("AlteraItem"), alterarItem(nova, QString()));
                const QString foto = impressao();
                // Taken before the double click, while the model still holds the old quantity and
                // the clock shows the time the added units will carry.
                const Subida subida = subidaDaLinha(v->modelItensMesa, k, nova);
                duploCliqueLinhaMesa(v.get(), k);
                d = conferirSubida(desfecho(a, foto, false), subida);
            }
        }
    }
    // The wording of acao decides this: a step whose text starts with "lança" has its launches
    // recorded from the time the step began, others pass -1. lancarCentavos() and the voucher of
    // 100 in fecharComDescontoEVoucher() rely on it, so their texts must keep that first word.
    registrarLancamentos(acao->startsWith(QStringLiteral("lança")) ? antes : -1);
    Relogio::avancar(60 * (1 + sorte(4)));
    return d;
}

// Looks for orders with money taken by a user other than the one logged in, during a session that
// user still has open. An order paid at two such sessions gives two rows, so it is twice as likely
// to be drawn.
DiaAleatorio::Desfecho DiaAleatorio::cancelarDeOutroCaixa(QString *acao)
{
    // Orders standing whose money another cashier's open session took.
    QSqlQuery q(QStringLiteral(
        "select distinct p.id_pedido, f.id_caixa from pedido p join formapagto f on"
        " f.id_pedido=p.id_pedido join fechamentocaixa s on s.id_usuario=f.id_caixa and"
        " s.id_gerente=0 and f.data>=s.hor_abertura where p.status not in (0, 32, 128, 4096, 8192, 32384)"
        " and f.id_caixa<>%1 and f.valor>0 order by p.id_pedido").arg(gIdUsuario));
    QList<QPair<int, int>> pedidos;
    while (q.next())
        pedidos << qMakePair(q.value(0).toInt(), q.value(1).toInt());
    if (pedidos.isEmpty()) {
        *acao = QStringLiteral("cancela dinheiro de outro caixa: nenhum pedido");
        return Desfecho();
    }
    // Mostly an open table's bill paid in part at the other station.
    QList<QPair<int, int>> mesas;
    // Keeps the orders that belong to a table and are not yet at status 16, the status
    // fecharConferindo() reads as closed.
    for (const auto &p : qAsConst(pedidos))
        if (m_db.valor(QStringLiteral("select count(*) from pedido where id_pedido=%1 and coalesce(id_mesa, 0)<>0"
                                      " and status<>16").arg(p.first)).toInt() > 0)
            mesas << p;
    // Two draws in three go to the tables when there are any; the rest pick from the whole list,
    // tables included.
    const QList<QPair<int, int>> &lista = !mesas.isEmpty() && sorte(3) != 0 ? mesas : pedidos;
    const auto escolhido = lista.at(sorte(lista.size()));
    *acao = QStringLiteral("%1 cancela o pedido %2, pago no caixa do usuário %3")
                .arg(gUsername)
                .arg(escolhido.first)
                .arg(escolhido.second);
    // The cancelling needs just the order; the other cashier's id is there for the step's text.
    return cancelarNaLoja(escolhido.first);
}

// Changes how an order was paid, through the courier settlement or the order viewer, and checks
// that the screen asks for exactly what the order holds in payments. ComDivisao answers the split
// dialog on both screens and keeps the amounts asked. The cashier's expected drawer is corrected
// here by the cash that changes hands.
DiaAleatorio::Desfecho DiaAleatorio::alterarPagamento(QString *acao)
{
    // Orders with money, not on an account; the settlement lists the
    // marketplace's deliveries.
    const bool acerto = sorte(2) == 0;
    // The settlement lists the deliveries of this cashier still out (a
    // marketplace order accepted here).
    QSqlQuery q(QStringLiteral(
        "select p.id_pedido, p.horario from pedido p where p.status not in (0, 32, 128, 4096, 8192, 32384)"
        " and p.pagamento<>64 and exists (select 1 from formapagto f where f.id_pedido=p.id_pedido"
        " and f.valor>0)%1 order by p.id_pedido")
                    .arg(acerto ? QStringLiteral(" and coalesce(p.correlationid, '')<>'' and ((p.status=8"
                                                 " and p.id_caixa=%1) or (p.status=1 and p.id_caixa=0))")
                                      .arg(gIdUsuario)
                                : QString()));
    QList<QPair<int, qint64>> pedidos;
    while (q.next())
        pedidos << qMakePair(q.value(0).toInt(), q.value(1).toLongLong());
    if (pedidos.isEmpty()) {
        *acao = QStringLiteral("alterar pagamento%1: nenhum pedido")
                    .arg(acerto ? QStringLiteral(" no acerto") : QString());
        return Desfecho();
    }
    const auto escolhido = pedidos.at(sorte(pedidos.size()));
    const int idPedido = escolhido.first;
    const QString linhas = QStringLiteral("from formapagto where id_pedido=%1").arg(idPedido);
    // Both sums are read before the screen opens, because the change rewrites these payments and
    // the old figures are needed at the end.
    const qint64 pago = somaCentavos(QStringLiteral("select coalesce(sum(valor), 0) ") + linhas);
    const qint64 dinheiroAntes =
        somaCentavos(QStringLiteral("select coalesce(sum(valor), 0) ") + linhas + QStringLiteral(" and modopagto=1"));
    // An order with any cash goes to card, one without goes to cash, so the change moves money in
    // or out of the drawer. An order paid 30.00 in cash and 20.00 by card goes to card, and the
    // drawer gives back 30.00.
    const int modo = dinheiroAntes > 0 ? 2 : 1;
    const QDate dia = QDateTime::fromSecsSinceEpoch(escolhido.second).date();
    *acao = QStringLiteral("alterar pagamento %1 do pedido %2 de %3 (%4) para %5")
                .arg(acerto ? QStringLiteral("no acerto") : QStringLiteral("no pedido"))
                .arg(idPedido)
                .arg(dia.toString(QStringLiteral("dd/MM")), dinheiro(pago / 100.0),
                     modo == 1 ? QStringLiteral("dinheiro") : QStringLiteral("cartão"));
    // A delivery still in the store goes out with the courier first, from
    // this station's delivery list.
    if (acerto && m_db.valor(QStringLiteral("select status from pedido where id_pedido=%1").arg(idPedido)).toInt() == 1) {
        // The sale window lives just inside this block, so it is gone before the settlement opens.
        // If the dispatch fails the step ends here with a default Desfecho and the shortened
        // report in its text.
        auto v = abrirVenda();
        QString relatorio;
        if (!LojaTeste::despacharPedido(v.get(), idPedido, QStringLiteral("moto"), &relatorio)) {
            *acao += QStringLiteral(": não despachado (%1)").arg(relatorio.simplified().left(120));
            return Desfecho();
        }
        *acao += QStringLiteral(", despachado antes");
    }
    Atendente a;
    // Rewriting a payment takes a manager's password.
    a.quando(QStringLiteral("PassWord"), digitarSenha(QStringLiteral("bia"), QStringLiteral("gerente1")));
    // Taken after the dispatch, so sending the order out doesn't count as a change made by the
    // payment.
    const QString antes = impressao();
    QList<double> pedidosTela;
    // From midnight of the day before the order until a day from now, wide enough for an order
    // from an earlier day of the run.
    const QDateTime inicio = QDateTime(dia.addDays(-1), QTime(0, 0));
    const QDateTime fim = Relogio::agora().addDays(1);
    if (acerto) {
        // The screen receives pointers to these locals. They are declared before it, so they are
        // destroyed after it.
        QVariantList ids{idPedido};
        QDateTime de = inicio, ate = fim;
        ComDivisao<AcertoPedido> tela;
        tela.modo = modo;
        tela.setDados(nullptr, gIdUsuario, idPedido, &ids, &de, &ate);
        tela.show();
        auto *lista = filho<QTableWidget>(&tela, "tableWidget_lista");
        // Rows are matched by the order number in column 0, since the place of an order in the
        // list isn't known beforehand.
        int linha = -1;
        for (int r = 0; r < lista->rowCount() && linha < 0; ++r)
            if (lista->item(r, 0) && lista->item(r, 0)->text().toInt() == idPedido)
                linha = r;
        if (linha < 0) {
            *acao += QStringLiteral(": fora da lista");
            return desfecho(a, antes, false);
        }
        const QModelIndex i = lista->model()->index(linha, 1);
        lista->selectionModel()->select(i, QItemSelectionModel::ClearAndSelect);
        // Selecting through the selection model emits no clicked signal, so it is sent by hand for
        // slots that listen to it.
        emit lista->clicked(i);
        QTest::mouseClick(filho<QPushButton>(&tela, "pushButton_alterapagto"), Qt::LeftButton);
        a.esperar();
        // Copied out because the screen, and its list with it, ends with this block.
        pedidosTela = tela.pedidos;
    } else {
        QSqlQueryModel modelo;
        QueryUtility::LerPedidos(0xFFFF, QString(), QString(), QString(), QString::number(idPedido), 255,
                                 inicio.toSecsSinceEpoch(), fim.toSecsSinceEpoch(), &modelo, false);
        // The search is by order number, so exactly one row must come back; row 0 is then the
        // order handed to the viewer. The model is declared before the screen and outlives it.
        if (modelo.rowCount() != 1) {
            *acao += QStringLiteral(": não listado");
            return Desfecho();
        }
        ComDivisao<ShowOrder> tela;
        tela.modo = modo;
        tela.IniciarTela(nullptr, modelo.index(0, 0), &modelo, QString(), QString(), nullptr);
        tela.show();
        QTest::mouseClick(filho<QPushButton>(&tela, "pushButton_alterarPagto"), Qt::LeftButton);
        a.esperar();
        pedidosTela = tela.pedidos;
    }
    const bool mudou = impressao() != antes;
    // What the cashier does: hands back the old cash and takes the new
    // payment, at her drawer.
    if (mudou) {
        m_gavetaDoPasso = true;
        // Cash taken now: the last amount asked when the new mode is cash, 0 for card. Changing
        // 50.00 from cash to card moves the drawer by 0 - 5000 cents, and from card to cash by
        // +5000.
        const qint64 dinheiroDepois = modo == 1 && !pedidosTela.isEmpty() ? centavos(pedidosTela.last()) : 0;
        const int sessao = sessaoAberta(gIdUsuario);
        // Drawers are kept in cents per session, and a session of 0 means the cashier has none
        // open, so there is no drawer to correct.
        if (sessao != 0)
            m_gavetas[sessao] += dinheiroDepois - dinheiroAntes;
    }
    Desfecho d = desfecho(a, antes, false);
    // A wrong amount overrides the outcome, even when the change itself went through. With no
    // amount recorded there is nothing to compare and d stands.
    if (!pedidosTela.isEmpty() && centavos(pedidosTela.last()) != pago)
        return Desfecho{Desfecho::Recusado,
                        QStringLiteral("!a alteração pede %1, o pedido tem %2 em pagamentos")
                            .arg(dinheiro(pedidosTela.last()), dinheiro(pago / 100.0))};
    return d;
}

// Closes a table with both a percentage discount and a voucher on its bill. For a voucher of 100
// it first launches one more dish, then opens the bill, types the two values, and leaves payment
// and checking to fecharConferindo().
DiaAleatorio::Desfecho DiaAleatorio::fecharComDescontoEVoucher(QString *acao)
{
    const QList<int> abertas = mesasAbertas().keys();
    if (abertas.isEmpty()) {
        *acao = QStringLiteral("desconto e voucher: nenhuma mesa");
        return Desfecho();
    }
    const int mesa = abertas.at(sorte(abertas.size()));
    const int p = 5 + sorte(20);
    // Half the time 100, meant to cover whatever is left; otherwise an amount drawn between 1 and
    // 30. The discount above is 5 to 24 %.
    const double voucher = sorte(2) == 0 ? 100 : centavosSorteados(1, 30);
    // Before a voucher that takes all that is left, the party orders one
    // more dish in awkward cents (never a multiple of 5): the rate then falls
    // between two cents.
    QString pedido;
    if (voucher == 100) {
        std::mt19937 *gerador = m_gerador;
        // This price has its own generator, so drawing it leaves the main sequence untouched. The
        // pointer goes back right after the two draws.
        m_gerador = &m_sorteDesconto;
        const int reais = 5 + sorte(40), c = 1 + sorte(80);
        m_gerador = gerador;
        // Adding (c - 1) / 4 in whole numbers skips the multiples of 5: c = 4 stays 4, c = 5
        // becomes 6, and c = 80 becomes 99. With 5 reais and c = 5 the dish costs 5.06.
        const double preco = (100 * reais + c + (c - 1) / 4) / 100.0;
        {
            // This attendant and the sale window end with the block, before the bill is opened by
            // another attendant.
            Atendente b;
            auto v = abrirVenda();
            LinhaCarrinho::inserir(kPratoDoDia, 1, QString(), preco, nullptr);
            const Desfecho lancado = lancarCarrinho(mesa, b, v.get());
            // The launch is recorded now, while the table is still open, because the rest of the
            // step closes it.
            registrarLancamentos(Relogio::agoraSegundos());
            pedido = QStringLiteral("lança 1 Prato do dia a %1 (%2), ")
                         .arg(dinheiro(preco))
                         .arg(lancado.tipo == Desfecho::Feito ? QStringLiteral("feito") : lancado.texto);
        }
    }
    Atendente a;
    std::unique_ptr<FechamentoTeste> d = abrirConta(mesa);
    if (!d || !d->pronta()) {
        *acao = pedido + QStringLiteral("desconto e voucher na mesa %1: conta não lida").arg(mesa);
        return desfecho(a, impressao(), false);
    }
    a.quando(QStringLiteral("Keypad"), digitarKeypad(QString::number(p)));
    clicarBotao(d.get(), "pushButton_desconto");
    a.esperar();
    // Both buttons ask through a dialog named Keypad, so the second answer is set once the first
    // click has been waited for; set together, the two numbers could be mixed up.
    a.quando(QStringLiteral("Keypad"), digitarKeypad(QString::number(voucher, 'f', 2)));
    clicarBotao(d.get(), "pushButton_voucher");
    a.esperar();
    *acao = pedido + QStringLiteral("desconto de %1 % e voucher de %2 na mesa %3, ").arg(p).arg(dinheiro(voucher)).arg(mesa);
    // Closed in the same window: the discount and the voucher typed stay.
    return fecharConferindo(mesa, impressao(), a, acao, std::move(d));
}

// The price from `sorteado` on (by tens of cents) at which the bill's items
// reach a total whose fee falls on exactly half a cent and the rate worked
// in reais would take it down; `sorteado` when none does.
qint64 DiaAleatorio::precoCentavosDificeis(int mesa, int qtde, qint64 sorteado)
{
    const QMap<int, int> abertas = mesasAbertas();
    // What the table already owes for items, in cents and less the promotion discount. It stays 0
    // for a table not yet open.
    qint64 itens = 0;
    if (abertas.contains(mesa))
        itens = somaCentavos(QStringLiteral("select total-coalesce(desconto_promocao, 0) from pedido"
                                            " where id_pedido=%1")
                                 .arg(m_mesas->index(abertas.value(mesa), 4).data().toInt()));
    const double taxa = m_db.valor(QStringLiteral("select taxa_servico from loja limit 1")).toDouble();
    // The rate in hundredths of a percent, so 10 % is 1000. Cents times this, divided by 10000, is
    // the fee in cents, and the test below can work in whole numbers.
    const qint64 t100 = qRound64(taxa * 100);
    // Tries 300 prices in steps of 10 cents, which keeps the last digit of the drawn price.
    for (qint64 preco = sorteado; preco < sorteado + 3000; preco += 10) {
        const qint64 total = itens + qtde * preco;
        // A remainder of 5000 is exactly half a cent: 105 cents at 10 % is 105000, a fee of 10.5
        // cents that must round to 11. The second condition keeps just the totals where the same
        // sum in floating point comes out different. Two dishes on an empty table at 10 % give
        // totals ending in 0, so none fits and the drawn price is used.
        if (t100 > 0 && (total * t100) % 10000 == 5000
            && centavos(total / 100.0 * taxa / 100) != (total * t100 + 5000) / 10000)
            return preco;
    }
    return sorteado;
}

// Launches one to three dishes at a price chosen to strain the fee's rounding on table 1, 2 or 3,
// open or not. When the launch succeeds, half the time it goes straight on to close the table and
// check the fee.
DiaAleatorio::Desfecho DiaAleatorio::lancarCentavos(QString *acao)
{
    const int mesa = 1 + sorte(3);
    // Cents ending in 5: the 10 % fee falls on half a cent.
    const qint64 sorteado = 10 * sorte(300) + 105;
    const int qtde = 1 + sorte(3);
    const double preco = precoCentavosDificeis(mesa, qtde, sorteado) / 100.0;
    Atendente a;
    auto v = abrirVenda();
    LinhaCarrinho::inserir(kPratoDoDia, qtde, QString(), preco, nullptr);
    *acao = QStringLiteral("lança na mesa %1: %2 Prato do dia a %3").arg(mesa).arg(qtde).arg(dinheiro(preco));
    Desfecho d = lancarCarrinho(mesa, a, v.get());
    // The sale window is closed before the closing may be opened below.
    v.reset();
    // Half the time the table closes at once, as the fee falls.
    if (d.tipo == Desfecho::Feito && sorte(2) == 0) {
        // Recorded before the closing, while the launched lines still belong to an open table.
        registrarLancamentos(Relogio::agoraSegundos());
        Atendente b;
        *acao += QStringLiteral(", e ");
        return fecharConferindo(mesa, impressao(), b, acao);
    }
    return d;
}

// The closing in cash, read as the cashier sees it, then the bill as written:
// the fee, the total asked and what was taken are the same figures.
DiaAleatorio::Desfecho DiaAleatorio::fecharConferindo(int mesa, const QString &antes, Atendente &a,
                                                      QString *acao, std::unique_ptr<FechamentoTeste> d)
{
    // The order is looked up now because it is needed after the closing, when the table may no
    // longer be among the open ones. It is 0 for a table that isn't open.
    const QMap<int, int> abertas = mesasAbertas();
    const int idPedido = abertas.contains(mesa) ? m_mesas->index(abertas.value(mesa), 4).data().toInt() : 0;
    // A caller that has already typed a discount or voucher hands over its window, and opening
    // another would lose them. Without one, the bill is opened here.
    if (!d)
        d = abrirConta(mesa);
    if (!d || !d->pronta()) {
        *acao += QStringLiteral("fecha a mesa %1: conta não lida").arg(mesa);
        return desfecho(a, antes, false);
    }
    const qint64 servico = centavos(rotulo(d.get(), "label_servico"));
    const qint64 total = centavos(rotulo(d.get(), "label_total"));
    // The fee (unless waived) is the rate of the items shown, half a cent up.
    const qint64 itens = centavos(rotulo(d.get(), "label_valor"));
    const qint64 taxa = qRound64(m_db.valor(QStringLiteral("select taxa_servico from loja limit 1")).toDouble() * 100);
    // Half a cent up in whole numbers: 12.35 at 10 % is 1235 * 1000 + 5000 = 1240000, and divided
    // by 10000 that is 124, or 1.24.
    const qint64 regra = (itens * taxa + 5000) / 10000;
    QStringList erros;
    // A fee of 0 is taken as waived and isn't compared with the rate.
    if (servico != 0 && servico != regra)
        erros << QStringLiteral("serviço mostrado %1, %2 % de %3 é %4")
                     .arg(dinheiro(servico / 100.0))
                     .arg(taxa / 100.0)
                     .arg(dinheiro(itens / 100.0), dinheiro(regra / 100.0));
    // Payments made earlier are subtracted afterwards, so a table paid in part is compared by the
    // money this closing took.
    const qint64 pagoAntes = somaCentavos(
        QStringLiteral("select coalesce(sum(valor), 0) from formapagto where id_pedido=%1").arg(idPedido));
    *acao += QStringLiteral("fecha a mesa %1 em dinheiro (mostra serviço %2, total %3)")
                 .arg(mesa)
                 .arg(dinheiro(servico / 100.0), dinheiro(total / 100.0));
    a.quando(QStringLiteral("Keypad"), digitarKeypad(QStringLiteral("1000")));
    escolherFormaPagamento(d.get(), 1);
    clicarBotao(d.get(), "pushButton_fecharconta");
    Desfecho r = desfecho(a, antes, false);
    d.reset();
    QSqlQuery q(QStringLiteral("select status, coalesce(servico, 0) from pedido where id_pedido=%1").arg(idPedido));
    const bool fechada = q.next() && q.value(0).toInt() == 16;
    // When the order didn't reach status 16, the written figures fall back to the shown ones and
    // the two comparisons below pass. The attendant's outcome then tells what happened, and the
    // fee shown on screen is still checked.
    const qint64 escrito = fechada ? centavos(q.value(1).toDouble()) : servico;
    const qint64 pago = fechada ? somaCentavos(QStringLiteral(
                                      "select coalesce(sum(valor), 0) from formapagto where id_pedido=%1")
                                                   .arg(idPedido)) - pagoAntes
                                : total;
    if (escrito != servico)
        erros << QStringLiteral("serviço mostrado %1, gravado %2").arg(dinheiro(servico / 100.0), dinheiro(escrito / 100.0));
    if (pago != total)
        erros << QStringLiteral("total mostrado %1, pago %2").arg(dinheiro(total / 100.0), dinheiro(pago / 100.0));
    // A mismatch replaces the attendant's outcome, even that of a closing that succeeded.
    if (!erros.isEmpty())
        return Desfecho{Desfecho::Recusado, QStringLiteral("![fechamento] pedido %1: %2")
                                                .arg(idPedido)
                                                .arg(erros.join(QStringLiteral("; ")))};
    return r;
}

// The online service's customer at a table orders from her phone; the
// cashier accepts it on the incoming orders screen and its lines go onto the
// table's bill.
DiaAleatorio::Desfecho DiaAleatorio::pedidoOnlineNaMesa(QString *acao)
{
    // The online service names the table as the store does ("Nome Mesa"):
    // a table renamed to words ("Varanda") takes no online order.
    const QMap<int, int> abertas = mesasAbertas();
    // These are the numbers shown as names, which is what the online order carries, and not the
    // keys of mesasAbertas().
    QList<int> nomeadas;
    for (auto it = abertas.cbegin(); it != abertas.cend(); ++it) {
        const QString nome = m_mesas->index(it.value(), 11).data().toString();
        // The name must survive the trip through a number: "7" passes, "07" comes back as "7" and
        // is left out, and "Varanda" converts to 0 and is left out too.
        if (nome == QString::number(nome.toInt()) && nome.toInt() > 0)
            nomeadas << nome.toInt();
    }
    if (nomeadas.isEmpty()) {
        *acao = QStringLiteral("pedido online na mesa: nenhuma mesa");
        return Desfecho();
    }
    const int mesa = nomeadas.at(sorte(nomeadas.size()));
    const int qtde = 1 + sorte(3);
    // A block of 100 numbers per seed: seed 1234 gives 70000 + 23400, so its first order is 93401.
    // From the hundredth order on, the numbers run into the next seed's block.
    const int id = 70000 + int(m_semente % 1000) * 100 + (++m_pedidosOnline);
    if (!m_online) {
        m_online.reset(new ServidorHttp);
        m_online->responder(200, R"({"status":true})");
        qputenv("PDV_ONLINE_URL", m_online->url().toUtf8());
    }
    QJsonObject cliente = DocumentoPedidosOnline::cliente();
    cliente.insert(QStringLiteral("mesa"), mesa);
    DocumentoPedidosOnline doc;
    // The header's total has to agree with the item below, priced at 6.00 a unit: three units give
    // "18.00".
    QJsonObject cabecalho = DocumentoPedidosOnline::cabecalho(id, QString::number(6.0 * qtde, 'f', 2));
    // Dated by the simulated clock, with an hour to accept, because the machine's own date has
    // nothing to do with the day being played.
    cabecalho.insert(QStringLiteral("data"), Relogio::agoraSegundos());
    cabecalho.insert(QStringLiteral("data_limite"), Relogio::agoraSegundos() + 3600);
    doc.pedido(cabecalho, cliente)
        .item({QStringLiteral("105"), 1, 0, qtde, QStringLiteral("6.00")});
    *acao = QStringLiteral("pedido online %1 para a mesa %2: %3 Refrigerante").arg(id).arg(mesa).arg(qtde);
    Atendente a;
    // Taken before the import, so the order's arrival counts as part of what this step changed.
    const QString antes = impressao();
    if (!InserirPratolivrOrderJson(nullptr, 42, doc.documento()))
        return Desfecho{Desfecho::Recusado, QStringLiteral("importação recusada")};
    // The online number is stored as correlationid; this finds the store's own number for it. No
    // match reads as 0, which is refused below.
    const int idPedido = m_db.valor(QStringLiteral("select max(id_pedido) from pedido where correlationid='%1'")
                                        .arg(id)).toInt();
    PedidoOnline tela;
    tela.setDados(nullptr, 0);
    tela.show();
    auto *lista = filho<QTableView>(&tela, "tableView_incoming");
    if (idPedido == 0 || linhaDoPedido(lista, idPedido) < 0)
        return Desfecho{Desfecho::Recusado, QStringLiteral("pedido %1 fora da lista").arg(idPedido)};
    // The row is clicked first because the button acts on the order chosen in the list.
    clicarPedido(lista, idPedido);
    QTest::mouseClick(filho<QPushButton>(&tela, "pushButton"), Qt::LeftButton);
    return desfecho(a, antes, false);
}

// Sets up the answers for a closing that the caller triggers afterwards. The figures are written
// through visto when that window appears, so visto must still exist then. With a rate of 0 no
// discount is typed and valor, desconto and total are left as the caller set them.
void DiaAleatorio::prepararAbertos(Atendente &a, int modo, FechamentoAbertos *visto)
{
    if (visto->taxa > 0)
        a.quando(QStringLiteral("Keypad"), digitarKeypad(QString::number(visto->taxa)));
    a.quando(QStringLiteral("FechamentoConta"), [modo, visto](QWidget *w) {
        // The discount before the payment, which takes the amount then due.
        if (visto->taxa > 0)
            clicarBotao(w, "pushButton_desconto");
        escolherFormaPagamento(w, modo);
        if (visto->taxa > 0) {
            // Read after the discount and the payment mode are in, so these are the figures the
            // cashier would confirm.
            visto->valor = centavos(rotulo(w, "label_valor"));
            visto->desconto = centavos(rotulo(w, "label_desconto"));
            visto->total = centavos(rotulo(w, "label_total"));
        }
        // The click waits for the next turn of the event loop, so this handler returns before the
        // closing starts. Having w as the context cancels it if the window is gone by then.
        QTimer::singleShot(0, w, [w] { clicarBotao(w, "pushButton_fecharconta"); });
    });
}

// What the given orders hold in payments, in cents. An empty list becomes "in (0)", because "in
// ()" is not valid in every SQL dialect.
qint64 DiaAleatorio::pagoNosPedidos(const QStringList &pedidos)
{
    return somaCentavos(QStringLiteral("select coalesce(sum(valor), 0) from formapagto where id_pedido in (%1)")
                            .arg(pedidos.isEmpty() ? QStringLiteral("0") : pedidos.join(QLatin1Char(','))));
}

// Discount per order in cents, keyed by the order number as text. An order not found has no entry,
// and value() then reads as 0.
QHash<QString, qint64> DiaAleatorio::descontosDosPedidos(const QStringList &pedidos)
{
    QHash<QString, qint64> r;
    QSqlQuery q(QStringLiteral("select id_pedido, coalesce(desconto, 0) from pedido where id_pedido in (%1)")
                    .arg(pedidos.isEmpty() ? QStringLiteral("0") : pedidos.join(QLatin1Char(','))));
    while (q.next())
        r.insert(q.value(0).toString(), centavos(q.value(1).toDouble()));
    return r;
}

// Checks a closing of several orders on three levels: the figures on screen against each other,
// the money taken against the total shown, and the discount written in the orders against the
// discount shown. pagoAntes must be read before the closing.
DiaAleatorio::Desfecho DiaAleatorio::conferirAbertos(const Desfecho &d, const QStringList &pedidos,
                                                     qint64 pagoAntes, const FechamentoAbertos &visto)
{
    // A negative valor means no figures were read from the window, so there is nothing to check.
    if (visto.valor < 0)
        return d;
    const qint64 pago = pagoNosPedidos(pedidos) - pagoAntes;
    // Half a cent up on the exact product, as every rate on a bill.
    const qint64 devido = (visto.valor * visto.taxa + 50) / 100;
    QStringList erros;
    if (visto.desconto != devido)
        erros << QStringLiteral("desconto mostrado %1, %2 % de %3 é %4")
                     .arg(dinheiro(visto.desconto / 100.0))
                     .arg(visto.taxa)
                     .arg(dinheiro(visto.valor / 100.0), dinheiro(devido / 100.0));
    if (visto.total != visto.valor - visto.desconto)
        erros << QStringLiteral("total mostrado %1, contas %2 menos desconto %3")
                     .arg(dinheiro(visto.total / 100.0), dinheiro(visto.valor / 100.0),
                          dinheiro(visto.desconto / 100.0));
    // No new money means the closing didn't go through, so just the figures on screen are judged.
    if (pago != 0 && pago != visto.total)
        erros << QStringLiteral("total mostrado %1, pago %2").arg(dinheiro(visto.total / 100.0), dinheiro(pago / 100.0));
    // What it took off is written in the orders it paid, each its share.
    if (pago != 0) {
        const QHash<QString, qint64> depois = descontosDosPedidos(pedidos);
        qint64 somado = 0;
        QStringList partes;
        for (const QString &p : pedidos) {
            // An order may have had a discount of its own before, so its share is the increase
            // since descontosAntes.
            const qint64 parte = depois.value(p) - visto.descontosAntes.value(p);
            somado += parte;
            partes << QStringLiteral("%1: %2").arg(p, dinheiro(parte / 100.0));
            // A negative share must not be hidden by a larger one elsewhere: -1.00 and 3.00 would
            // add up to a plausible 2.00. The sum is spoiled so that it can't match.
            if (parte < 0)
                somado = -999999;
        }
        // Reported under its own label, and only when the figures on screen agreed; otherwise
        // those errors come out further down.
        if (somado != visto.desconto && erros.isEmpty())
            return Desfecho{Desfecho::Recusado,
                            QStringLiteral("![abertos:desconto] pedidos %1: desconto mostrado %2, gravado"
                                           " nos pedidos %3")
                                .arg(pedidos.join(QLatin1Char(',')), dinheiro(visto.desconto / 100.0),
                                     partes.join(QStringLiteral(", ")))};
    }
    // What was charged less is the orders' discount, share by share.
    const qint64 abatido = pago == 0 ? 0
        : somaCentavos(QStringLiteral("select coalesce(sum(desconto_quitacao), 0) from pedido where id_pedido in (%1)")
                           .arg(pedidos.isEmpty() ? QStringLiteral("0") : pedidos.join(QLatin1Char(','))));
    // desconto_quitacao is summed whole, with no earlier reading taken off, so the check expects
    // these orders to have held none before this closing.
    if (pago != 0 && abatido != visto.desconto)
        erros << QStringLiteral("desconto mostrado %1, nos pedidos %2").arg(dinheiro(visto.desconto / 100.0), dinheiro(abatido / 100.0));
    if (!erros.isEmpty())
        return Desfecho{Desfecho::Recusado, QStringLiteral("![abertos] pedidos %1: %2")
                                                .arg(pedidos.join(QLatin1Char(',')), erros.join(QStringLiteral("; ")))};
    return d;
}

// Notes a line's id (column 10), its quantity (column 3) and the current time. It must run before
// the change, while the model still shows the old quantity.
DiaAleatorio::Subida DiaAleatorio::subidaDaLinha(QAbstractItemModel *itens, int linha, int nova)
{
    Subida s;
    s.idLinha = itens->index(linha, 10).data().toLongLong();
    s.antes = itens->index(linha, 3).data().toDouble();
    s.depois = nova;
    s.quando = Relogio::agoraSegundos();
    return s;
}

// Confirms that units added to a line were recorded under the time of the raise, apart from the
// older ones. It relies on the clock standing still between subidaDaLinha() and the change,
// because lancamento is matched to the exact second.
DiaAleatorio::Desfecho DiaAleatorio::conferirSubida(const Desfecho &d, const Subida &s)
{
    // A step that wasn't done, or a line lowered or left equal, keeps its outcome. Quantities are
    // doubles, so differences under 0.0005 count as none.
    if (d.tipo != Desfecho::Feito || s.depois <= s.antes + 0.0005)
        return d;
    // The units added are launched now, apart from the line's first ones.
    const double agora = m_db.valor(QStringLiteral("select coalesce(sum(qtde), 0) from pedido_detalhe_acrescimo"
                                                   " where id_pedidodetalhe=%1 and lancamento=%2")
                                        .arg(s.idLinha)
                                        .arg(s.quando)).toDouble();
    // Raising a line from 2 to 5 must leave 3 units with that time. A sum of 0 means the increase
    // wasn't recorded as a launch of its own.
    if (qAbs(agora - (s.depois - s.antes)) < 0.0005)
        return d;
    return Desfecho{Desfecho::Recusado,
                    QStringLiteral("![linhas:acréscimo] linha %1 subiu de %2 para %3 às %4: %5 lançadas a essa hora")
                        .arg(s.idLinha)
                        .arg(s.antes)
                        .arg(s.depois)
                        .arg(QDateTime::fromSecsSinceEpoch(s.quando).toString(QStringLiteral("dd/MM hh:mm")))
                        .arg(agora)};
}
