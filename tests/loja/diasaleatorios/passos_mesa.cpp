// What a table's party and its cashier do to a bill beside launching and
// paying: an item taken off after part was paid; a voucher, a discount, the
// fee or the cover waived in the closing.

#include "diaaleatorio.h"

#include "atendente.h"

#include "board/comanda.h"
#include "core/dinheiro.h"
#include "core/relogio.h"
#include "data/queryutility_leiturapedidos.h"
#include "payments/fechamentoconta.h"
#include "support/filho.h"
#include "support/fechamentofixture.h"
#include "support/mesasvenda.h"
#include "support/respostasdialogos.h"
#include "support/vendateste.h"

#include <QCheckBox>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTableView>
#include <QTableWidget>

namespace {

// The id_cardapio looked for when choosing a comanda below. The lines themselves are found by the
// text "Refrigerante", so both must point at the same catalogue entry.
const int kDrinque = 5;

} // namespace

// Takes units off a bill that already has payments, by one of two routes drawn evenly: the table's
// item list in the sale window, or the grid of one comanda. With no such bill it makes a part
// payment instead, which gives a later call something to work on. Where no line is found, the
// default Desfecho is returned and the reason goes into acao.
DiaAleatorio::Desfecho DiaAleatorio::tirarDaContaPaga(QString *acao)
{
    // The tables that paid part of their bill.
    const QMap<int, int> abertas = mesasAbertas();
    // Table numbers. mesasAbertas() maps a table number to its row in m_mesas, and column 4 of
    // that row holds the id_pedido.
    QList<int> pagas;
    for (auto it = abertas.cbegin(); it != abertas.cend(); ++it) {
        const int idPedido = m_mesas->index(it.value(), 4).data().toInt();
        if (m_db.valor(QStringLiteral("select count(*) from formapagto where id_pedido=%1")
                           .arg(idPedido))
                .toInt()
            > 0)
            pagas << it.key();
    }
    Desfecho d;
    if (pagas.isEmpty()) {
        // None yet: a party pays most of its bill first.
        d = pagarConta(acao, true);
    } else {
        const int mesa = pagas.at(sorte(pagas.size()));
        if (sorte(2) == 0) {
            Atendente a;
            auto v = abrirMesaNaVenda(mesa);
            if (!v) {
                *acao = QStringLiteral("tira um item da mesa %1: não listada").arg(mesa);
            } else {
                QSqlQueryModel *itens = v->modelItensMesa;
                // A drink first: the one the happy hour counts.
                QList<int> linhas, drinques;
                for (int r = 0; r < itens->rowCount(); ++r) {
                    linhas << r;
                    if (itens->index(r, 4).data().toString().contains(QLatin1String("Refrigerante")))
                        drinques << r;
                }
                // A drink is taken two times in three when there is one. The second draw is made
                // only if drinques has entries, so the number of draws depends on the bill;
                // reordering this test shifts the steps drawn after it.
                const QList<int> &escolha = !drinques.isEmpty() && sorte(3) != 0 ? drinques : linhas;
                if (escolha.isEmpty()) {
                    *acao = QStringLiteral("tira um item da mesa %1: sem linhas").arg(mesa);
                } else {
                    const int k = escolha.at(sorte(escolha.size()));
                    const int qtde = itens->index(k, 3).data().toInt();
                    *acao = QStringLiteral("tira um de %1 da mesa %2 paga em parte (%3 para %4)")
                                .arg(itens->index(k, 4).data().toString())
                                .arg(mesa)
                                .arg(qtde)
                                .arg(qMax(0, qtde - 1));
                    // The answer is set before the double click that asks for it. One unit goes: 3
                    // becomes 2, and 1 becomes 0, with qMax keeping a quantity of 0 from turning
                    // negative.
                    a.quando(QStringLiteral("AlteraItem"), alterarItem(qMax(0, qtde - 1), QString()));
                    const QString antes = impressao();
                    duploCliqueLinhaMesa(v.get(), k);
                    d = desfecho(a, antes, false);
                }
            }
        } else {
            // The same in "Comanda": a drink's line deleted.
            const int linhaMesa = abertas.value(mesa);
            const int idPedido = m_mesas->index(linhaMesa, 4).data().toInt();
            // max(id_cardapio=5) is 1 for a comanda with a drink and 0 otherwise, so those with a
            // drink sort first and the lowest number breaks ties. With comandas 12 (food) and 15
            // (drink), 15 is opened.
            QSqlQuery q(QStringLiteral("select comanda, max(id_cardapio=%2) from pedido_detalhe"
                                       " where id_pedido=%1 group by comanda order by 2 desc, 1")
                            .arg(idPedido)
                            .arg(kDrinque));
            // -1 stands for an order without lines. A comanda numbered 0 is still accepted, since
            // the test below is for negative values.
            const qint64 comanda = q.next() ? q.value(0).toLongLong() : -1;
            if (comanda < 0) {
                *acao = QStringLiteral("tira um item na comanda da mesa %1: sem linhas").arg(mesa);
            } else {
                Atendente a;
                std::unique_ptr<Comanda> tela = abrirComanda(linhaMesa, idPedido, comanda);
                auto *grade = filho<QTableWidget>(tela.get(), "tableWidget_comanda");
                int k = -1;
                for (int r = 0; r < grade->rowCount() && k < 0; ++r)
                    if (grade->item(r, 1)
                        && grade->item(r, 1)->text().contains(QLatin1String("Refrigerante")))
                        k = r;
                // No drink on the grid: some line is drawn instead, and k stays -1 when the grid
                // is empty.
                if (k < 0)
                    k = grade->rowCount() > 0 ? sorte(grade->rowCount()) : -1;
                if (k < 0) {
                    *acao = QStringLiteral("tira um item na comanda da mesa %1: vazia").arg(mesa);
                } else {
                    *acao = QStringLiteral("tira %1 na comanda da mesa %2 paga em parte")
                                .arg(grade->item(k, 1) ? grade->item(k, 1)->text() : QString())
                                .arg(mesa);
                    // Here the quantity goes straight to 0, so the whole line is taken off, unlike
                    // the other route, which takes one unit.
                    a.quando(QStringLiteral("AlteraItem"), alterarItem(0, QString()));
                    const QString antes = impressao();
                    // Emitting the signal reaches the connected slot without a mouse event, so the
                    // row need not be scrolled into view.
                    emit grade->doubleClicked(grade->model()->index(k, 0));
                    d = desfecho(a, antes, false);
                }
            }
        }
    }
    registrarLancamentos(-1);
    // One to four minutes pass, so the next step carries a later time than this one.
    Relogio::avancar(60 * (1 + sorte(4)));
    return d;
}

// Presses at most one of the closing's reductions and returns a fragment for the step's text,
// ending in a comma and a space, or an empty string when nothing was pressed. Its draws come from
// m_sorteMesa, so they leave the day's main sequence as it was; the pointer must be put back on
// the way out, hence the single return.
QString DiaAleatorio::abaterNaConta(FechamentoConta *d, Atendente &a, bool maiorParte)
{
    std::mt19937 *gerador = m_gerador;
    m_gerador = &m_sorteMesa;
    // Out of 100: 12 for a voucher, 8 for a discount, 10 for the fee, 10 for the cover, 60 for
    // nothing. When most of the bill is being paid, 35 leads to the cover and 99 to nothing, so
    // vouchers, discounts and the fee are left out.
    const int s = maiorParte ? (sorte(2) == 0 ? 35 : 99) : sorte(100);
    const double devido = textoDe(d, "label_total").remove(QStringLiteral("R$")).trimmed().toDouble();
    QString feito;
    if (s < 12) {
        // Sometimes more than the bill: the cashier is asked and uses it.
        const double v = centavosSorteados(0.5, qMax(1.0, qMin(devido + 3, 20.0)));
        // The upper bound is the amount due plus 3, held between 1 and 20: a bill of 8.00 allows
        // up to 11.00, one of 40.00 up to 20.00. A label that can't be read counts as 0 and gives
        // 3.
        a.quando(QStringLiteral("Keypad"), digitarKeypad(QString::number(v, 'f', 2)));
        clicarBotao(d, "pushButton_voucher");
        feito = QStringLiteral("voucher de %1, ").arg(dinheiro(v));
    } else if (s < 20) {
        const int p = 1 + sorte(30);
        a.quando(QStringLiteral("Keypad"), digitarKeypad(QString::number(p)));
        clicarBotao(d, "pushButton_desconto");
        feito = QStringLiteral("desconto de %1 %, ").arg(p);
    } else if (s < 30 || s < 40) {
        auto *c = filho<QCheckBox>(d, s < 30 ? "checkBox_taxaServico" : "checkBox_couvert");
        // Ticking the box waives the charge, so one already ticked is left alone: another click
        // would bring the charge back.
        if (c->isVisible() && c->isEnabled() && !c->isChecked()) {
            c->click();
            feito = s < 30 ? QStringLiteral("sem taxa de serviço, ")
                           : QStringLiteral("sem couvert, ");
        }
    }
    a.esperar();
    m_gerador = gerador;
    return feito;
}

// Returns the number of an open table whose order began before today's midnight, or 0 when there
// is none. The first day has no day before it, so it gives 0 at once.
int DiaAleatorio::mesaDeOntem()
{
    const qint64 hoje = QDateTime(Relogio::agora().date(), QTime(0, 0)).toSecsSinceEpoch();
    if (Relogio::agora().date() == m_primeiroDia)
        return 0;
    const QMap<int, int> abertas = mesasAbertas();
    int escolhida = 0;
    for (auto it = abertas.cbegin(); it != abertas.cend(); ++it) {
        const int idPedido = m_mesas->index(it.value(), 4).data().toInt();
        QSqlQuery q(QStringLiteral("select p.horario, (select count(*) from formapagto f"
                                   " where f.id_pedido=p.id_pedido) from pedido p"
                                   " where p.id_pedido=%1").arg(idPedido));
        // A missing horario reads as 0 and is skipped together with orders opened today.
        if (!q.next() || q.value(0).toLongLong() <= 0 || q.value(0).toLongLong() >= hoje)
            continue;
        // The first match is kept as a fallback, and a table with payments replaces it and ends
        // the search. With 2 unpaid and 3 and 4 paid, the answer is 3.
        if (escolhida == 0 || q.value(1).toInt() > 0)
            escolhida = it.key();
        if (q.value(1).toInt() > 0)
            break;
    }
    return escolhida;
}

DiaAleatorio::Desfecho DiaAleatorio::juntarComMesaDeOntem(int deOntem, QString *acao)
{
    // The day is marked before anything is tried, so it stays marked even when no tables get
    // joined.
    m_diaJuntado = Relogio::agora().date();
    const qint64 inicio = Relogio::agoraSegundos();
    QMap<int, int> abertas = mesasAbertas();
    int nova = 0;
    for (int n = 1; n <= 3 && nova == 0; ++n)
        if (!abertas.contains(n))
            nova = n;
    QString lancado;
    if (nova != 0) {
        Atendente a;
        auto v = abrirVenda();
        const QString itens = encherCarrinho(1);
        lancado = QStringLiteral("lança na mesa %1: %2; ").arg(nova).arg(itens);
        const Desfecho d = lancarCarrinho(nova, a, v.get());
        registrarLancamentos(inicio);
        // Read again because the launch opened a table: the row numbers held from before may no
        // longer fit m_mesas.
        abertas = mesasAbertas();
        if (d.tipo != Desfecho::Feito || !abertas.contains(nova)) {
            *acao = lancado + QStringLiteral("não abriu");
            return d;
        }
    } else {
        // Every table open: one opened since midnight, if any.
        const qint64 hoje = QDateTime(m_diaJuntado, QTime(0, 0)).toSecsSinceEpoch();
        for (auto it = abertas.cbegin(); it != abertas.cend() && nova == 0; ++it)
            if (m_db.valor(QStringLiteral("select horario from pedido where id_pedido=%1")
                               .arg(m_mesas->index(it.value(), 4).data().toInt()))
                    .toLongLong()
                >= hoje)
                nova = it.key();
    }
    if (nova == 0) {
        *acao = QStringLiteral("junta a mesa %1 de ontem: nenhuma de hoje").arg(deOntem);
        return Desfecho();
    }
    Relogio::avancar(60 * (1 + sorte(4)));
    // Mostly the bill of the day before into today's.
    const bool paraHoje = sorte(3) != 0;
    const Desfecho d = juntarMesasAbertas(abertas, paraHoje ? deOntem : nova,
                                          paraHoje ? nova : deOntem, sorte(2) == 0, acao);
    // The launch text goes in front only now, since juntarMesasAbertas() is handed acao to fill
    // in.
    acao->prepend(lancado + QStringLiteral("de ontem: "));
    registrarLancamentos(-1);
    Relogio::avancar(60 * (1 + sorte(4)));
    return d;
}
