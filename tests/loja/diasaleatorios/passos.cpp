/*
 * Plays a shop's day as random steps, driving the sales, bill and table screens with scripted
 * answers and judging each step by what it wrote. passo draws one step, the step describes itself
 * in `acao`, and passo then uses the start of that text to register launches and to advance the
 * clock. Most steps share one order: an Atendente is set up with answers, the screen is opened,
 * impressao() is taken, the button is clicked, and desfecho compares the rows. Steps on tables go
 * through mesasAbertas, which refills the shared m_mesas; row numbers taken from it hold only
 * until the next refill.
 */
#include "diaaleatorio.h"

#include "atendente.h"

#include "board/juncaomesas.h"
#include "cash/caixa.h"
#include "core/dinheiro.h"
#include "core/globais.h"
#include "core/relogio.h"
#include "data/queryutility_caixa.h"
#include "data/queryutility_mesas.h"
#include "data/queryutility_vouchers.h"
#include "orders/linhacarrinho.h"
#include "orders/moveitem.h"
#include "payments/cashback.h"
#include "support/fechamentofixture.h"
#include "support/filho.h"
#include "support/mesasvenda.h"
#include "support/respostasdialogos.h"
#include "support/testdatabase.h"
#include "support/vendateste.h"
#include "widgets/cancelamentotela.h"

#include <algorithm>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <cmath>

namespace {

struct ItemCardapio {
    int id;
    const char *nome;
    double preco;
};
// Entries of the sales catalogue (cardapiovenda.h): two pizzas and the drink
// of the happy hour.
const ItemCardapio kItens[] = {{1, "Calabresa", 40}, {3, "Portuguesa", 45}, {5, "Refrigerante", 6}};
// Indexed by customer id, so the order of the names matters. Entry 0 is empty because a draw of 0
// means that no customer was chosen.
const char *kClientes[] = {"", "Ana Cliente", "Beto Cliente"};

double valorRotulo(QWidget *tela, const char *nome)
{
    QString t = textoDe(tela, nome);
    t.remove(QStringLiteral("R$"));
    return t.trimmed().toDouble();
}

// Answers the brand chooser with the brand of row `linha`.
std::function<void(QWidget *)> escolherBandeira(int linha)
{
    return [linha](QWidget *w) {
        auto *lista = w->findChild<QListView *>(QStringLiteral("listView_bandeiras"));
        const QModelIndex i = lista->model()->index(linha, 0);
        // Emitting doubleClicked by hand does not move the current row as a mouse would, so the
        // row is made current first.
        lista->setCurrentIndex(i);
        emit lista->doubleClicked(i);
    };
}

// What the cashier answers when a payment kind is chosen in the bill.
void prepararModo(Atendente &a, int modo, int bandeira)
{
    // Cash gets a keypad answer and card a brand; for any other kind no answer is set. This has to
    // run before escolherFormaPagamento, since choosing the kind is what brings up the window.
    if (modo == 1)
        a.quando(QStringLiteral("Keypad"), digitarKeypad(QStringLiteral("1000")));
    else if (modo == 2)
        a.quando(QStringLiteral("EscolheBandeira"), escolherBandeira(bandeira));
}

// The accented names go back as raw bytes of the source, so callers convert them with
// QString::fromUtf8.
const char *nomeModo(int modo)
{
    switch (modo) {
    case 1: return "dinheiro";
    case 2: return "cartão";
    case 4: return "cheque";
    case 16: return "dividido";
    case 64: return "conta";
    }
    return "?";
}

} // namespace

DiaAleatorio::Desfecho DiaAleatorio::passo(QString *acao)
{
    // Read before the step runs, so that lines launched by it are registered with the time at
    // which the step began.
    const qint64 antes = Relogio::agoraSegundos();
    Desfecho d;
    // One draw decides the step, and the distance between two limits is its weight in 100: 18
    // counter sales, 22 launches, 10 line changes, 18 bills, 6 open accounts, 5 joins or moves, 4
    // cancels, 2 deletions, 3 cash sessions, and the remaining 12 for the clock. Changing a limit
    // changes what every seed plays from then on.
    const int s = sorte(100);
    if (s < 18)
        d = venderNoBalcao(acao);
    else if (s < 40)
        d = lancarNaMesa(acao);
    else if (s < 50)
        d = alterarLinha(acao);
    else if (s < 68)
        d = pagarConta(acao);
    else if (s < 74)
        d = pagarAbertos(acao);
    else if (s < 79)
        d = juntarOuMover(acao);
    else if (s < 83)
        d = cancelar(acao);
    else if (s < 85)
        d = apagarMesa(acao);
    else if (s < 88)
        d = sessaoDeCaixa(acao);
    else
        d = moverRelogio(acao);
    // Lines launched by this step carry its time; any other new line
    // (moved, copied) has none we know of.
    registrarLancamentos(acao->startsWith(QStringLiteral("lança")) ? antes : -1);
    // An ordinary step takes one to four minutes. The clock step has already advanced the time
    // itself, and is known by the first word of its description, so that word must stay as it is.
    if (!acao->startsWith(QStringLiteral("relógio")))
        Relogio::avancar(60 * (1 + sorte(4)));
    return d;
}

// Half of the lines are drinks, one to four of them; the other half are a single pizza, each kind
// equally likely. The same item may be drawn twice and is then inserted twice. The returned text
// reads like "1 Calabresa + 3 Refrigerante".
QString DiaAleatorio::encherCarrinho(int linhas)
{
    QStringList nomes;
    for (int i = 0; i < linhas; ++i) {
        const ItemCardapio &item = kItens[sorte(2) == 0 ? 2 : sorte(2)];
        const int qtde = item.id == 5 ? 1 + sorte(4) : 1;
        LinhaCarrinho::inserir(item.id, qtde, QString(), item.preco, nullptr);
        nomes << QStringLiteral("%1 %2").arg(qtde).arg(QLatin1String(item.nome));
    }
    return nomes.join(QStringLiteral(" + "));
}

// Maps the number of each table that has an order (column 4 not 0) to its row in m_mesas. The rows
// are valid only until m_mesas is read again, here or through abrirConta. QMap keeps its keys
// sorted, so a draw over keys() does not depend on the order of the rows.
QMap<int, int> DiaAleatorio::mesasAbertas()
{
    QMap<int, int> mesas;
    QueryUtility::LerMesas(nullptr, m_mesas.get(), 0);
    for (int r = 0; r < m_mesas->rowCount(); ++r)
        if (m_mesas->index(r, 4).data().toInt() != 0)
            mesas.insert(m_mesas->index(r, 1).data().toInt(), r);
    return mesas;
}

// Finds the table by its number in the sale's own list, since rows there need not match those of
// m_mesas. Returns null when the table is not listed, so callers must check before using the sale.
std::unique_ptr<VendaTeste> DiaAleatorio::abrirMesaNaVenda(int mesa)
{
    auto v = abrirVenda();
    clicarBotao(v.get(), "pushButton_lermesas");
    QAbstractItemModel *lista = tabelaMesas(v.get())->model();
    int linha = -1;
    for (int r = 0; r < lista->rowCount(); ++r)
        if (lista->index(r, 1).data().toInt() == mesa)
            linha = r;
    if (linha < 0)
        return nullptr;
    clicarMesa(v.get(), linha);
    return v;
}

// Reads the tables again, so the row handed to the closing belongs to the current m_mesas. Row
// numbers that a caller kept from before must not be used after this. Returns null when the table
// has no order; a bill that is returned may still not be ready, which pagarConta checks with
// pronta().
std::unique_ptr<FechamentoTeste> DiaAleatorio::abrirConta(int numMesa)
{
    const QMap<int, int> mesas = mesasAbertas();
    if (!mesas.contains(numMesa))
        return nullptr;
    auto d = std::make_unique<FechamentoTeste>();
    d->IniciarTela(mesas.value(numMesa), m_mesas.get(), TipoFechamento::Mesa, 0, 0, QString(),
                   false);
    d->show();
    return d;
}

// Done when the money's rows changed; refused when the program said so and
// wrote nothing; a refusal that wrote is a fault, said with a leading "!".
DiaAleatorio::Desfecho DiaAleatorio::desfecho(Atendente &a, const QString &antes, bool feito)
{
    // The windows still being answered and the pending events have to finish before the second
    // impressao(), or a late write would be missed and counted against the next step.
    a.esperar();
    QTest::qWait(0);
    Desfecho d;
    const QString depois = impressao();
    m_ditos += a.janelas();
    QStringList ditos;
    // Only message boxes explain an outcome. The part after the first "]" is their text, cut to
    // 110 characters to keep the report readable; m_ditos still receives every window in full.
    for (const QString &j : a.janelas())
        if (j.startsWith(QLatin1String("QMessageBox")))
            ditos << j.section(QLatin1Char(']'), 1).trimmed().left(110);
    // `feito` is the caller's own knowledge that the operation succeeded, and counts even when the
    // rows look the same. Callers without a return value to go by pass false and let the
    // comparison decide.
    if (feito || depois != antes) {
        d.tipo = Desfecho::Feito;
        if (!feito)
            d.texto = ditos.join(QStringLiteral(" / "));
        // The program said nothing was kept, yet the rows changed.
        for (const QString &dito : qAsConst(ditos))
            if (!feito && (dito.contains(QLatin1String("nada foi gravado"))
                           || dito.contains(QStringLiteral("não foi gravad")))) {
                // A message saying that nothing was kept contradicts the changed rows, so Feito is
                // turned back into Recusado with the "!" in front.
                d.tipo = Desfecho::Recusado;
                d.texto.prepend(QStringLiteral("!recusado, mas gravou: "));
                break;
            }
        return d;
    }
    // With the rows unchanged, a message makes it a refusal, and silence means that nothing
    // happened.
    d.tipo = ditos.isEmpty() ? Desfecho::Nada : Desfecho::Recusado;
    d.texto = ditos.join(QStringLiteral(" / "));
    return d;
}

// Sells a cart at the counter in one of seven ways: cash, card, split, discount, voucher, customer
// credit, or on a customer's account. The closing's result is built here as a ResultadoFechamento
// and given to the sale, so no payment window has to be driven. The defaults describe a cash sale,
// and each case changes only the fields in which it differs.
DiaAleatorio::Desfecho DiaAleatorio::venderNoBalcao(QString *acao)
{
    const int tipo = sorte(7);
    const int cliente = sorte(3);   // 0: none
    Atendente a;
    auto v = abrirVenda();
    const QString itens = encherCarrinho(1 + sorte(2));
    // The customer who earns the credit, picked as the credit button does.
    if (cliente != 0 && tipo != 6) {
        Cashback escolha;
        bool escolhido = false;
        // Called by name through the meta-object, so renaming inserirCliente or changing its
        // arguments would still compile here and fail only when the step runs.
        QMetaObject::invokeMethod(&escolha, "inserirCliente", Q_RETURN_ARG(bool, escolhido),
                                  Q_ARG(int, cliente));
    }
    // The cart was filled behind the screen's back, so it is loaded before valorTotal is read.
    v->carregarCarrinho();
    const double total = v->valorTotal;
    Venda::ResultadoFechamento r;
    r.contaFechada = true;
    r.modoPagto = 1;
    // The customer hands over the next multiple of ten: a total of 46 is paid with 50, and one of
    // 40 with exactly 40.
    r.valorPagamento = std::ceil(total / 10) * 10;
    QString como;
    switch (tipo) {
    case 0:
        como = QStringLiteral("dinheiro");
        break;
    case 1:
        r.modoPagto = 2;
        r.bandeira = 1 + sorte(2);
        r.valorPagamento = 0;
        como = QStringLiteral("cartão");
        break;
    case 2: {
        // Bounds of 1 and total - 1 leave at least 1.00 for each part. The smallest cart is one
        // drink at 6, so the range is never empty.
        const double dinheiro = centavosSorteados(1, total - 1);
        r.modoPagto = 16;
        // Entry i of each of these lists describes payment i, cash first and card second, so they
        // must keep the same length and order. The card's part goes through centavos to drop the
        // floating point remainder: 46 less 12.30 is stored as 33.70.
        r.valores = {dinheiro, centavos(total - dinheiro) / 100.0};
        r.trocos = {dinheiro, 0};
        r.modos = {1, 2};
        r.bandeiras = {0, 1};
        r.datas = {Relogio::agoraSegundos(), Relogio::agoraSegundos()};
        r.caixas = {gIdUsuario, gIdUsuario};
        como = QStringLiteral("dividido %1 + %2").arg(dinheiro).arg(r.valores.at(1));
        break;
    }
    case 3:
        r.desconto = centavosSorteados(1, total / 4);
        como = QStringLiteral("desconto %1").arg(r.desconto);
        break;
    case 4:
        // Capped at the total, so that a cart of one drink at 6 never gets a voucher worth more
        // than itself.
        r.voucher = centavosSorteados(1, qMin(total, 15.0));
        como = QStringLiteral("voucher %1").arg(r.voucher);
        break;
    case 5: {
        // Credit needs a customer who has some; otherwise the step ends before anything is sold,
        // with a description that says why.
        if (cliente == 0) {
            *acao = QStringLiteral("balcão %1 com crédito de ninguém").arg(itens);
            return Desfecho();
        }
        const double lido = QueryUtility::LerValorCashback(kDiasCredito, {cliente}, kCreditoLigado);
        // Compared in whole cents, so a leftover fraction of a cent does not count as credit.
        if (centavos(lido) <= 0) {
            *acao = QStringLiteral("balcão %1 sem crédito de %2").arg(itens, kClientes[cliente]);
            return Desfecho();
        }
        // With 50 of credit and a total of 46, the sale uses 46 and cashbackLido keeps the 50 that
        // was read. The same amount also goes in as the discount, so the two fields must stay
        // equal.
        r.cashback = qMin(lido, total);
        r.cashbackLido = lido;
        r.desconto = r.cashback;
        como = QStringLiteral("crédito %1 de %2").arg(r.cashback).arg(lido);
        break;
    }
    // On account, the debtor is drawn anew and has nothing to do with `cliente`, who is not given
    // credit for this kind of sale. Nothing is paid now, and in half of the cases a voucher
    // reduces the debt.
    default: {
        const int c = 1 + sorte(2);
        r.contaAberto = true;
        r.modoPagto = 64;
        r.idCliente = c;
        r.valorPagamento = 0;
        if (sorte(2))
            r.voucher = centavosSorteados(1, qMin(total, 15.0));
        como = QStringLiteral("na conta de %1, voucher %2").arg(kClientes[c]).arg(r.voucher);
        break;
    }
    }
    // The sale takes its answers from these fields when the button is clicked, so all three are
    // set first. Default customer and table choices keep a counter sale free of both.
    v->fechamento = r;
    v->cliente = Venda::EscolhaCliente();
    v->mesa = Venda::EscolhaMesa();
    *acao = QStringLiteral("balcão %1 (%2) %3%4")
                .arg(itens, dinheiro(total), como,
                     cliente ? QStringLiteral(", crédito para %1").arg(kClientes[cliente])
                             : QString());
    // Taken last before the click, so that opening the sale and picking the customer do not count
    // as the sale's own writes.
    const QString antes = impressao();
    clicarBotao(v.get(), "pushButton_finalizarcompra_2");
    return desfecho(a, antes, false);
}

DiaAleatorio::Desfecho DiaAleatorio::lancarNaMesa(QString *acao)
{
    const int mesa = 1 + sorte(3);
    Atendente a;
    auto v = abrirVenda();
    const QString itens = encherCarrinho(1 + sorte(2));
    *acao = QStringLiteral("lança na mesa %1: %2").arg(mesa).arg(itens);
    return lancarCarrinho(mesa, a, v.get());
}

// Chooses the table through the service combo and then finishes the cart onto it. The answer for
// the table window is registered first, because activating the combo is what asks for it.
DiaAleatorio::Desfecho DiaAleatorio::lancarCarrinho(int mesa, Atendente &a, VendaTeste *v)
{
    a.quando(QStringLiteral("Mesa"), [mesa](QWidget *w) {
        auto *mesas = w->findChild<QComboBox *>(QStringLiteral("comboBox_mesa"));
        const int i = mesas->findData(mesa);
        if (i < 0) {
            // A table that the combo does not offer is given up by closing the window; num_mesa
            // then differs from `mesa` and the launch stops below.
            static_cast<QDialog *>(w)->reject();
            return;
        }
        mesas->setCurrentIndex(i);
        emit mesas->activated(i);
        w->findChild<QSpinBox *>(QStringLiteral("spinBox_pessoas"))->setValue(2);
        auto *ok = w->findChild<QPushButton *>(QStringLiteral("pushButton_ok"));
        QTest::mouseClick(ok, Qt::LeftButton);
        // Fewer people refused on a bill paid in part: the dialog shows the
        // table's count, and the waiter goes on with it.
        if (w->isVisible())
            QTest::mouseClick(ok, Qt::LeftButton);
    });
    auto *modo = filho<QComboBox>(v, "comboBox_atendimento");
    const int i = modo->findData(2);
    modo->setCurrentIndex(i);
    emit modo->activated(i);
    // The table was not taken, so the cart must not be finished. Comparing impressao() with itself
    // leaves only the messages to tell a refusal from nothing.
    if (v->num_mesa != mesa)
        return desfecho(a, impressao(), false);
    v->carregarCarrinho();
    // Taken after the table was chosen, so only the launch itself is judged.
    const QString antes = impressao();
    clicarBotao(v, "pushButton_finalizarcompra_2");
    return desfecho(a, antes, false);
}

// Changes the quantity of a random line of an open table, by double click in the sale. The new
// quantity is one to five and may equal the present one, in which case an outcome of nothing is to
// be expected.
DiaAleatorio::Desfecho DiaAleatorio::alterarLinha(QString *acao)
{
    const QList<int> abertas = mesasAbertas().keys();
    if (abertas.isEmpty()) {
        *acao = QStringLiteral("muda uma linha: nenhuma mesa");
        return Desfecho();
    }
    const int mesa = abertas.at(sorte(abertas.size()));
    Atendente a;
    auto v = abrirMesaNaVenda(mesa);
    if (!v) {
        *acao = QStringLiteral("muda uma linha da mesa %1: não listada").arg(mesa);
        return Desfecho();
    }
    const int linhas = v->modelItensMesa->rowCount();
    if (linhas == 0) {
        *acao = QStringLiteral("muda uma linha da mesa %1: sem linhas").arg(mesa);
        return Desfecho();
    }
    const int k = sorte(linhas);
    const int qtde = 1 + sorte(5);
    *acao = QStringLiteral("muda %1 da mesa %2 para %3")
                .arg(v->modelItensMesa->index(k, 4).data().toString())
                .arg(mesa)
                .arg(qtde);
    a.quando(QStringLiteral("AlteraItem"), alterarItem(qtde, QString()));
    const QString antes = impressao();
    // Worked out from the model before the double click, because the line it describes is about to
    // change; conferirSubida then holds the outcome against it.
    const Subida subida = subidaDaLinha(v->modelItensMesa, k, qtde);
    duploCliqueLinhaMesa(v.get(), k);
    return conferirSubida(desfecho(a, antes, false), subida);
}

// Opens the bill of a random open table, lets abaterNaConta act on it first, and then closes it,
// pays a part, puts it on a customer's account or prints it. With maiorParte set it is always a
// partial payment that leaves a small rest.
DiaAleatorio::Desfecho DiaAleatorio::pagarConta(QString *acao, bool maiorParte)
{
    const QList<int> abertas = mesasAbertas().keys();
    if (abertas.isEmpty()) {
        *acao = QStringLiteral("conta: nenhuma mesa");
        return Desfecho();
    }
    const int mesa = abertas.at(sorte(abertas.size()));
    // 0-3 closing, 4-6 partial, 7-8 F1, 9 printed
    const int operacao = maiorParte ? 4 : sorte(10);
    const int modo = QList<int>{1, 2, 4}.at(sorte(3));
    const int bandeira = sorte(2);
    const int cliente = 1 + sorte(2);
    Atendente a;
    std::unique_ptr<FechamentoTeste> d = abrirConta(mesa);
    if (!d || !d->pronta()) {
        *acao = QStringLiteral("conta da mesa %1: não lida").arg(mesa);
        return desfecho(a, impressao(), false);
    }
    const QString abatido = abaterNaConta(d.get(), a, maiorParte);
    // Read after abaterNaConta, so the amounts below start from what the bill asks now. The rows
    // are printed after it too, which keeps its effects out of this payment's outcome.
    const double devido = valorRotulo(d.get(), "label_total");
    const QString antes = impressao();
    if (operacao < 4) {
        *acao = QStringLiteral("fecha a mesa %1 (%2) em %3").arg(mesa).arg(dinheiro(devido),
                                                               QString::fromUtf8(nomeModo(modo)));
        prepararModo(a, modo, bandeira);
        escolherFormaPagamento(d.get(), modo);
        clicarBotao(d.get(), "pushButton_fecharconta");
    } else if (operacao < 7) {
        // A partial payment must leave at least one cent, so a bill of 0.01 or less has no room
        // for one.
        if (centavos(devido) < 2) {
            *acao = QStringLiteral("parcial na mesa %1: nada devido").arg(mesa);
            return Desfecho();
        }
        double parte = centavosSorteados(1, devido - 0.01);
        // The draws below use generators of their own, so that these variations do not shift the
        // main sequence of a seed. The pointer has to be put back before anything else draws, so
        // no return may be added in between.
        std::mt19937 *gerador = m_gerador;
        // A party often pays most of the bill first, leaving a few coins.
        m_gerador = &m_sorteCaixa;
        if (sorte(3) == 0 || maiorParte)
            parte = devido - centavosSorteados(0.01, qMin(2.0, devido - 0.01));
        // Or types more than is due: the program keeps the bill paid no more
        // than it asks.
        m_gerador = &m_sorteParcial;
        if (sorte(6) == 0 && !maiorParte)
            parte = devido + centavosSorteados(0.01, 5);
        m_gerador = gerador;
        *acao = QStringLiteral("parcial de %1 na mesa %2 (%3) em %4")
                    .arg(dinheiro(parte))
                    .arg(mesa)
                    .arg(dinheiro(devido), QString::fromUtf8(nomeModo(modo)));
        prepararModo(a, modo, bandeira);
        escolherFormaPagamento(d.get(), modo);
        // Set only after the kind was chosen, because for cash prepararModo uses the same window
        // name to type 1000. Two fixed decimals make 45.5 come out as "45.50".
        a.quando(QStringLiteral("Keypad"), digitarKeypad(QString::number(parte, 'f', 2)));
        clicarBotao(d.get(), "pushButton_pagtoParcial");
        // Less than the closing asks is always taken (or refused for a
        // lock, never for its amount).
        Desfecho r = desfecho(a, antes, false);
        // Compared in cents, so rounding cannot make an equal amount look smaller. A refusal of an
        // amount equal to or above the bill is a fair answer and is left unmarked.
        if (centavos(parte) < centavos(devido) && r.tipo == Desfecho::Recusado
            && r.texto.contains(QLatin1String("Valor superior ou igual")))
            r.texto.prepend(QStringLiteral("!parcial de %1 abaixo dos %2 pedidos recusado: ")
                                .arg(dinheiro(parte), dinheiro(devido)));
        acao->prepend(abatido);
        return r;
    } else if (operacao < 9) {
        *acao = QStringLiteral("F1: mesa %1 (%2) na conta de %3")
                    .arg(mesa)
                    .arg(dinheiro(devido), QString::fromUtf8(kClientes[cliente]));
        // The customer is written straight into the closing, with no customer window to answer,
        // and must be there before the button is clicked.
        d->cliente.idCliente = cliente;
        d->cliente.nome = QString::fromUtf8(kClientes[cliente]);
        clicarBotao(d.get(), "pushButton_aberto");
    } else {
        *acao = QStringLiteral("imprime a conta da mesa %1 (%2)").arg(mesa).arg(dinheiro(devido));
        clicarBotao(d.get(), "pushButton_imprimirrecibo");
    }
    acao->prepend(abatido);
    return desfecho(a, antes, false);
}

// Settles some or all of one customer's open orders. Clicking the customer is what fills the order
// list, so the orders are counted only after that.
DiaAleatorio::Desfecho DiaAleatorio::pagarAbertos(QString *acao, bool meioCentavo)
{
    Atendente a;
    auto v = abrirVenda();
    v->contasAberto();
    auto *clientes = filho<QTableView>(v.get(), "tableView_cliente");
    QAbstractItemModel *lista = clientes->model();
    if (lista->rowCount() == 0) {
        *acao = QStringLiteral("abertos: nenhuma conta");
        return Desfecho();
    }
    const int r = sorte(lista->rowCount());
    const QString nome = lista->index(r, 0).data().toString();
    emit clientes->clicked(lista->index(r, 0));
    auto *pedidos = filho<QTableView>(v.get(), "tableView_pedabertos");
    QAbstractItemModel *contas = pedidos->model();
    const int n = contas->rowCount();
    if (n == 0) {
        *acao = QStringLiteral("abertos de %1: nenhum pedido").arg(nome);
        return Desfecho();
    }
    const bool tudo = n == 1 || sorte(2) == 0;
    QStringList escolhidos;
    for (int i = 0; i < n; ++i) {
        // Each order is skipped half of the time, but the last one is kept when nothing has been
        // chosen yet. With three orders and the first two skipped, the third is selected whatever
        // the draw says, so the payment never starts empty.
        if (!tudo && sorte(2) == 0 && !(i == n - 1 && escolhidos.isEmpty()))
            continue;
        // Select without Clear adds the row to those already chosen; clearing would leave only the
        // last one.
        pedidos->selectionModel()->select(contas->index(i, 0),
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
        escolhidos << contas->index(i, 0).data().toString();
    }
    const int modo = QList<int>{1, 2, 4}.at(sorte(3));
    const int bandeira = sorte(2);
    *acao = QStringLiteral("abertos de %1: pedidos %2 em %3")
                .arg(nome, escolhidos.join(QLatin1Char(',')), QString::fromUtf8(nomeModo(modo)));
    // Now and then a discount by rate on the accounts, as shown in the
    // closing (its own generator: the seeds keep their other steps).
    FechamentoAbertos visto;
    visto.taxa = taxaNosAbertos(devidoNosAbertos(contas, escolhidos), meioCentavo);
    if (visto.taxa > 0)
        *acao += QStringLiteral(", desconto de %1 %").arg(visto.taxa);
    // `visto` is passed by address so that the scripted closing can note what it showed. It must
    // therefore live until conferirAbertos has read it.
    prepararAbertos(a, modo, &visto);
    prepararModo(a, modo, bandeira);
    const QString antes = impressao();
    // What was paid and discounted so far can only be read before the click; conferirAbertos needs
    // both to tell this payment from earlier ones.
    const qint64 pagoAntes = pagoNosPedidos(escolhidos);
    visto.descontosAntes = descontosDosPedidos(escolhidos);
    clicarBotao(v.get(), "pushButton_selPagamento");
    const Desfecho d = desfecho(a, antes, false);
    return visto.taxa > 0 ? conferirAbertos(d, escolhidos, pagoAntes, visto) : d;
}

DiaAleatorio::Desfecho DiaAleatorio::juntarOuMover(QString *acao)
{
    const QMap<int, int> abertas = mesasAbertas();
    if (abertas.size() < 2) {
        *acao = QStringLiteral("junta ou move: menos de duas mesas");
        return Desfecho();
    }
    const QList<int> numeros = abertas.keys();
    const int i = sorte(numeros.size());
    // Draws a second table that is never the first, without retrying. With three tables and i = 2,
    // the draw of 0 or 1 gives 3 % 3 = 0 or 4 % 3 = 1.
    const int j = (i + 1 + sorte(numeros.size() - 1)) % numeros.size();
    const int origem = numeros.at(i), destino = numeros.at(j);
    return juntarMesasAbertas(abertas, origem, destino, sorte(2) == 0, acao);
}

// The day an order counts on (its `horario`), 0 for none.
qint64 DiaAleatorio::diaDoPedido(int idPedido)
{
    return m_db.valor(QStringLiteral("select coalesce(horario, 0) from pedido where id_pedido=%1")
                          .arg(idPedido))
        .toLongLong();
}

// A join or a move of all of a bill's lines: the bill that takes the other in
// counts on the day the first of the two was opened, whichever goes into
// which, so that no sale leaves its day.
DiaAleatorio::Desfecho DiaAleatorio::juntarMesasAbertas(const QMap<int, int> &abertas, int origem,
                                                        int destino, bool juntar, QString *acao)
{
    // Both order ids are taken before the operation, while m_mesas still shows the two tables as
    // they were.
    const int pedidoOrigem = m_mesas->index(abertas.value(origem), 4).data().toInt();
    const int pedidoDestino = m_mesas->index(abertas.value(destino), 4).data().toInt();
    QList<qint64> dias;
    for (int id : {pedidoOrigem, pedidoDestino})
        if (diaDoPedido(id) > 0)
            dias << diaDoPedido(id);
    Desfecho d = juntarOuMoverTudo(abertas, origem, destino, juntar, acao);
    if (d.tipo == Desfecho::Feito && !dias.isEmpty()) {
        // With one bill opened at 12:10 and the other at 12:40, the destination must count at
        // 12:10 in either direction. Orders without a time were left out above, so a 0 cannot pass
        // for the earliest.
        const qint64 esperado = *std::min_element(dias.begin(), dias.end());
        const qint64 visto = diaDoPedido(pedidoDestino);
        if (visto != esperado) {
            d.tipo = Desfecho::Recusado;
            d.texto = QStringLiteral("![mesa:dia] a conta da mesa %1 conta em %2, mas a primeira das"
                                     " duas foi aberta em %3: uma venda saiu do seu dia")
                          .arg(destino)
                          .arg(QDateTime::fromSecsSinceEpoch(visto).toString(QStringLiteral("dd/MM hh:mm")),
                               QDateTime::fromSecsSinceEpoch(esperado).toString(QStringLiteral("dd/MM hh:mm")));
        }
    }
    return d;
}

// Joins the two tables by a direct call, or moves the lines through the MoveItem screen. The rows
// in `abertas` must still match m_mesas, since the table ids are looked up with them.
DiaAleatorio::Desfecho DiaAleatorio::juntarOuMoverTudo(const QMap<int, int> &abertas, int origem,
                                                       int destino, bool juntar, QString *acao)
{
    Atendente a;
    const QString antes = impressao();
    if (juntar) {
        *acao = QStringLiteral("junta a mesa %1 na %2").arg(origem).arg(destino);
        JuncaoMesas juncao;
        juncao.idMesaOrigem = m_mesas->index(abertas.value(origem), 0).data().toInt();
        juncao.idMesaDestino = m_mesas->index(abertas.value(destino), 0).data().toInt();
        const ResultadoJuncao r = juntarMesas(juncao);
        Desfecho d = desfecho(a, antes, r.estado == ResultadoJuncao::Juntou);
        if (d.tipo != Desfecho::Feito) {
            d.tipo = Desfecho::Recusado;
            d.texto = textoJuncao(r) + d.texto;
            if (impressao() != antes)
                d.texto = QStringLiteral("!junção recusada gravou: ") + d.texto;
        }
        return d;
    }
    *acao = QStringLiteral("move as linhas da mesa %1 para a %2").arg(origem).arg(destino);
    MoveItem m;
    m.IniciarTela(nullptr);
    m.show();
    for (const char *nome : {"comboBox_origem", "comboBox_destino"}) {
        auto *combo = filho<QComboBox>(&m, nome);
        // The names are compared as QByteArray, by content; two const char pointers would be
        // compared by address. The combos are searched by the table number as shown.
        const int k = combo->findText(
            QString::number(nome == QByteArray("comboBox_origem") ? origem : destino));
        if (k < 0)
            return desfecho(a, antes, false);
        combo->setCurrentIndex(k);
        // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user,
        // so it is sent by hand.
        emit combo->activated(k);
    }
    QTest::mouseClick(filho<QPushButton>(&m, "pushButton_moveDireita"), Qt::LeftButton);
    return desfecho(a, antes, false);
}

DiaAleatorio::Desfecho DiaAleatorio::cancelar(QString *acao)
{
    QSqlQuery q;
    QList<int> pedidos;
    // The fixed order of the rows makes the same draw pick the same order each time a seed is
    // played.
    if (q.exec(QStringLiteral("select id_pedido from pedido where status not in (0, 32)"
                              " and total>0 order by id_pedido")))
        while (q.next())
            pedidos << q.value(0).toInt();
    if (pedidos.isEmpty()) {
        *acao = QStringLiteral("cancela: nenhum pedido");
        return Desfecho();
    }
    const int idPedido = pedidos.at(sorte(pedidos.size()));
    int noQuadro = 0, etapa = 0;
    // The board may settle on another order than the one drawn, so the description and the cancel
    // use the number it gives back.
    if (cancelarPeloQuadro(idPedido, &noQuadro, &etapa)) {
        *acao = QStringLiteral("cancela no quadro de pedidos o pedido %1").arg(noQuadro);
        return cancelarNoQuadro(noQuadro, etapa);
    }
    *acao = QStringLiteral("cancela o pedido %1").arg(idPedido);
    return cancelarNaLoja(idPedido);
}

DiaAleatorio::Desfecho DiaAleatorio::cancelarNaLoja(int idPedido)
{
    Atendente a;
    const QString antes = impressao();
    // As the order viewer cancels, with the manager's login.
    const bool feito = cancelarPedidoDaLoja(nullptr, idPedido, 2, QStringLiteral("Bia Gerente"));
    Desfecho d = desfecho(a, antes, feito);
    // desfecho takes changed rows for success, so a cancel that returned false and still wrote is
    // turned into a fault here.
    if (!feito && impressao() != antes) {
        d.tipo = Desfecho::Recusado;
        d.texto.prepend(QStringLiteral("!cancelamento recusado gravou: "));
    }
    return d;
}

DiaAleatorio::Desfecho DiaAleatorio::apagarMesa(QString *acao)
{
    const QMap<int, int> abertas = mesasAbertas();
    if (abertas.isEmpty()) {
        *acao = QStringLiteral("apaga mesa: nenhuma");
        return Desfecho();
    }
    const int mesa = abertas.keys().at(sorte(abertas.size()));
    const int linha = abertas.value(mesa);
    const int idMesa = m_mesas->index(linha, 0).data().toInt();
    const int idPedido = m_mesas->index(linha, 4).data().toInt();
    *acao = QStringLiteral("apaga a mesa %1").arg(mesa);
    Atendente a;
    auto v = abrirVenda();
    const QString antes = impressao();
    QString recusa;
    // Called directly, with the reason for a refusal coming back in `recusa`. That text replaces
    // whatever desfecho gathered from the windows.
    const bool feito = v->apagarMesa(mesa, idMesa, idPedido, &recusa);
    Desfecho d = desfecho(a, antes, feito);
    if (!feito) {
        d.tipo = Desfecho::Recusado;
        d.texto = recusa;
        if (impressao() != antes)
            d.texto.prepend(QStringLiteral("!apagar recusado gravou: "));
    }
    return d;
}

DiaAleatorio::Desfecho DiaAleatorio::moverRelogio(QString *acao)
{
    // Moves on by 20 to 159 minutes, far more than an ordinary step, so that a day also has idle
    // stretches. It counts as done although no row changes.
    const int minutos = 20 + sorte(140);
    Relogio::avancar(60 * minutos);
    *acao = QStringLiteral("relógio + %1 min").arg(minutos);
    Desfecho d;
    d.tipo = Desfecho::Feito;
    return d;
}
