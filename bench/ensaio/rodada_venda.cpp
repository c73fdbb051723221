// Counter sales on the real sales screen and tables' bills from its table
// list. A sale left unknown (its commit's answer lost) is watched every
// second: what the "Cupons sem venda" search would offer meanwhile.

#include "rodadas.h"

#include "core/globais.h"
#include "core/relogio.h"
#include "fiscal/buscacuponssemvenda.h"
#include "support/filho.h"
#include "support/vendateste.h"

#include <QDir>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

#include <type_traits>
#include <utility>

namespace {

// A coupon whose sale may still stand is listed as such (emVerificacao, where
// the search knows it) and not offered for a cancellation.
template <typename T, typename = void>
struct MarcaVerificacao : std::false_type
{
};
// Chosen only when T has a member emVerificacao; otherwise the substitution fails quietly and the
// false version above stands.
template <typename T>
struct MarcaVerificacao<T, std::void_t<decltype(std::declval<T>().emVerificacao)>> : std::true_type
{
};
// The branch not taken is discarded at compile time, so this builds with either form of the coupon
// type. Without the member, a listed coupon always counts as offered.
template <typename T>
bool emVerificacao(const T &cupom)
{
    if constexpr (MarcaVerificacao<T>::value)
        return cupom.emVerificacao;
    else
        return false;
}

// NaoGravada may be tried again; SemCarrinho makes the callers stop, since there is nothing to
// ring.
enum class FimVenda { Gravada, NaoGravada, SemCarrinho };

// The wildcard is only a first sieve; the expression then asks for exactly 44 digits. Cutting the
// 4 characters of ".xml" leaves CFe plus the digits, the key later given to the search.
QSet<QString> cuponsNaPasta()
{
    static const QRegularExpression chave(QStringLiteral("^CFe\\d{44}\\.xml$"));
    QSet<QString> nomes;
    for (const QString &n : QDir(gDirCupons).entryList({QStringLiteral("CFe*.xml")}, QDir::Files)) {
        if (chave.match(n).hasMatch())
            nomes.insert(n.chopped(4));
    }
    return nomes;
}

// The cart line as the item chooser writes it, once per sale: a sale not
// saved keeps its cart and is rung again. False after 600 s without a server.
bool encherCarrinho(EstacaoEnsaio &e)
{
    QElapsedTimer espera;
    espera.start();
    // An insert whose answer was lost may be there: it is read before it is
    // written again.
    const QString host = e.host;
    // -1 stands for a count that could not be read, kept apart from 0 so that an unknown cart is
    // not taken for an empty one.
    auto noCarrinho = [&host]() {
        QSqlQuery q;
        if (!q.exec(QStringLiteral("select count(*) from cart where hostname='%1'").arg(host)) || !q.next())
            return -1;
        return q.value(0).toInt();
    };
    // A line already there is success, an unread cart (-1) is a failure with nothing written, and
    // only a sure 0 inserts. Success is then judged by counting again, so an insert whose answer
    // was lost still passes.
    auto inserir = [&]() {
        const int n = noCarrinho();
        if (n != 0)
            return n > 0;
        // The arguments fill the markers by number, not by position: %1 the time, %2 the host, %3
        // the user. Two units at 6 make a sale of 12.
        executar(QStringLiteral("insert into cart (id_usuario, id_cardapio, qde, obs, hora, preco,"
                                " hostname, vendafrac) values (%3, 5, 2, '', %1, 6, '%2', 1)")
                     .arg(QDateTime::currentSecsSinceEpoch())
                     .arg(host)
                     .arg(e.usuario));
        return noCarrinho() > 0;
    };
    while (!inserir()) {
        if (espera.elapsed() > 600000) {
            e.log->linha(QStringLiteral("ERRO carrinho sem servidor por 600 s"));
            return false;
        }
        QTest::qWait(500);
    }
    return true;
}

// One attempt at the cart's sale through the real bill-closing dialog.
FimVenda tentarVenda(EstacaoEnsaio &e, int tentativa)
{
    VendaTeste *v = e.venda;
    // Lines left by a sale that was not saved are rung as they are; only an empty grid is filled.
    if (v->grade()->rowCount() == 0) {
        if (!encherCarrinho(e))
            return FimVenda::SemCarrinho;
        v->carregarCarrinho();
        // The line is in the table but the grid did not show it. The next attempt finds it there
        // and does not insert a second one.
        if (v->grade()->rowCount() == 0) {
            QTest::qWait(500);
            return FimVenda::NaoGravada;
        }
    }
    v->fechamento.reset();   // the real bill-closing dialog
    // The click below runs the button's handler before it returns, so the answers must be ready
    // first. The last total is cleared so that an older sale's amount is not counted for this one.
    e.respostas->acao = Respondedor::Acao::Fechar;
    e.respostas->teclar({QStringLiteral("100")});
    e.respostas->ultimoTotal.clear();
    // Taken before the click: the coupons of this attempt are the names in the folder afterwards
    // that are not in this set.
    const QSet<QString> cuponsAntes = cuponsNaPasta();
    const MarcaRodada rodada(e);
    QTest::mouseClick(filho<QPushButton>(v, "pushButton_finalizarcompra_2"), Qt::LeftButton);
    bool verificando = v->vendaIncerta();
    // The sale's coupon, when the device issued one in this attempt.
    QString chave;
    // Stays empty when no new coupon appeared; the probes below then have none to look for and
    // report it as not listed.
    for (const QString &c : cuponsNaPasta() - cuponsAntes)
        chave = c;
    int sondas = 0, oferecido = 0;
    qint64 proxima = 0;
    // Seconds from the environment, or 600 s when unset or not positive. The LL keeps the product
    // in 64 bits: 3000000 s would not fit in 32.
    const qint64 limite = qEnvironmentVariableIntValue("ENSAIO_INCERTA_S") > 0
                              ? qEnvironmentVariableIntValue("ENSAIO_INCERTA_S") * 1000LL
                              : 600000;
    // The short waits keep the event loop running, so the window can settle the sale while this
    // watches. It ends on a settled sale or on the limit.
    while (v->vendaIncerta() && rodada.ms() < limite) {
        if (rodada.ms() >= proxima) {
            // Counted from the start of the probe: one begun at 3200 ms allows the next from 4200
            // ms, and a slow one delays its successor without piling up.
            proxima = rodada.ms() + 1000;
            QElapsedTimer t;
            t.start();
            // A new search for each probe, so nothing is carried over from the one before. The
            // coupon pointer is used only while this object lives.
            BuscaCuponsSemVenda busca(gDirCupons);
            const bool lida = busca.buscar(Relogio::agora());
            const CupomSemVenda *este = chave.isEmpty() ? nullptr : busca.cupom(chave);
            // Being listed is not enough: a coupon marked as under verification is shown but does
            // not count as offered.
            const bool oferece = este && !emVerificacao(*este);
            ++sondas;
            oferecido += oferece ? 1 : 0;
            e.log->linha(QStringLiteral("INCERTA %1 +%2ms cupons-sem-venda=%3 oferece-este=%4 listado=%5 lista=%6 sonda-ms=%7")
                             .arg(tentativa)
                             .arg(rodada.ms())
                             .arg(lida ? QStringLiteral("lida") : QStringLiteral("sem-leitura"))
                             .arg(oferece ? QStringLiteral("SIM") : QStringLiteral("nao"))
                             .arg(!este ? QStringLiteral("nao") : emVerificacao(*este) ? QStringLiteral("em-verificacao")
                                                                                      : QStringLiteral("sim"))
                             .arg(busca.cupons().size())
                             .arg(t.elapsed()));
        }
        QTest::qWait(50);
    }
    QTest::qWait(300);   // a box that follows the check
    const QString tudo = rodada.ditos().join(QStringLiteral(" | "));
    // The doubt may have come and gone before the click returned; the text of the box still gives
    // it away.
    verificando = verificando || tudo.contains(QStringLiteral("verificando se ela foi gravada"));
    // The emptied grid is this round's sign of a saved sale: it decides the result, the money and
    // the return value.
    const bool carrinhoVazio = v->grade()->rowCount() == 0;
    QString resultado;
    int pedido = -1;
    // The number comes from the text of the boxes when one names it; -1 until then.
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("pedido (\\d+)")).match(tudo);
    if (m.hasMatch())
        pedido = m.captured(1).toInt();
    // Tested first, because while the sale is in doubt the state of the cart proves nothing.
    if (v->vendaIncerta())
        resultado = QStringLiteral("AINDA-INCERTA");
    else if (carrinhoVazio)
        resultado = verificando ? QStringLiteral("verificando->gravada") : QStringLiteral("gravada");
    else
        resultado = verificando ? QStringLiteral("verificando->nao-gravada") : QStringLiteral("nao-gravada");
    if (carrinhoVazio) {
        // A negative amount counts as 0, so it cannot lower the station's expected cash.
        e.dinheiro += qMax<qint64>(0, centavosDoTexto(e.respostas->ultimoTotal));
        // No box named the order: the station's newest saved sale is used. The number goes only
        // into the log line.
        if (pedido < 0) {
            QSqlQuery q;
            if (q.exec(QStringLiteral("select id_pedido from gravacao_venda where estacao='%1'"
                                      " order by horario desc, id_pedido desc limit 1").arg(e.host))
                && q.next())
                pedido = q.value(0).toInt();
        }
    }
    // An unknown outcome: the sale's coupon, how many reads of "Cupons sem
    // venda" offered it, and how often the window stopped over 500 ms.
    QString incerta;
    // Only a sale that was probed at least once carries these fields; a dash stands for no coupon.
    if (sondas > 0)
        incerta = QStringLiteral(" cupom=%1 sondas=%2 oferecido=%3 pausas-longas=%4")
                      .arg(chave.isEmpty() ? QStringLiteral("-") : chave)
                      .arg(sondas)
                      .arg(oferecido)
                      .arg(e.pausas->longas());
    e.log->linha(QStringLiteral("VENDA %1 %2 pedido=%3 ms=%4 pausa=%5%6 caixas=%7")
                     .arg(tentativa)
                     .arg(resultado)
                     .arg(pedido)
                     .arg(rodada.ms())
                     .arg(e.pausas->trecho())
                     .arg(incerta, rodada.caixas()));
    // A longer pause after a failure, before the caller tries the same cart again.
    QTest::qWait(carrinhoVazio ? 300 : 1000);
    return carrinhoVazio ? FimVenda::Gravada : FimVenda::NaoGravada;
}

} // namespace

// The marker in obsfinal is what makes a repeated call harmless: it is searched before the inserts
// and again after a failure.
int abrirMesa(const QString &marca, int numMesa)
{
    // Three answers: the order's id, 0 when no order has the marker, -1 when the query failed.
    auto achar = [&marca]() {
        QSqlQuery q;
        q.prepare(QStringLiteral("select id_pedido from pedido where obsfinal=:m"));
        q.bindValue(QStringLiteral(":m"), marca);
        if (!q.exec())
            return -1;
        return q.next() ? q.value(0).toInt() : 0;
    };
    // Returns on -1 too: without knowing whether the order exists, a second one must not be made.
    const int ja = achar();
    if (ja != 0)
        return ja;
    QSqlDatabase db = QSqlDatabase::database();
    if (!db.transaction())
        return -1;
    const qint64 agora = QDateTime::currentSecsSinceEpoch();
    QSqlQuery m;
    m.prepare(QStringLiteral("insert into mesa (num_mesa, abertura_mesa, num_pessoas) values (:n, :a, 2)"));
    m.bindValue(QStringLiteral(":n"), numMesa);
    m.bindValue(QStringLiteral(":a"), agora);
    // Each later insert runs only if those before it worked, so the 0 that stands for a missing id
    // is never written.
    bool ok = m.exec();
    const int idMesa = ok ? m.lastInsertId().toInt() : 0;
    QSqlQuery p;
    p.prepare(QStringLiteral("insert into pedido (total, status, pagamento, id_mesa, obsfinal, horario)"
                             " values (12.00, 1, 1, :mesa, :m, :h)"));
    p.bindValue(QStringLiteral(":mesa"), idMesa);
    p.bindValue(QStringLiteral(":m"), marca);
    p.bindValue(QStringLiteral(":h"), agora);
    ok = ok && p.exec();
    const int id = ok ? p.lastInsertId().toInt() : 0;
    QSqlQuery d;
    d.prepare(QStringLiteral("insert into pedido_detalhe (id_pedido, id_cardapio, hora, qtde, preco,"
                             " fracao) values (:id, 5, :h, 2, 6.00, 1)"));
    d.bindValue(QStringLiteral(":id"), id);
    d.bindValue(QStringLiteral(":h"), agora);
    ok = ok && d.exec();
    // The three rows stand or fall together. When the commit reports failure it may still have
    // reached the server, so the marker is read again: an id if it did, 0 if not, -1 if unread.
    if (ok && db.commit())
        return id;
    db.rollback();
    return achar();
}

QString abrirContaNaTela(EstacaoEnsaio &e, int idPedido, const QString &fechada, const QString &aberta)
{
    VendaTeste *v = e.venda;
    // Called on the window's own thread, the slot runs directly and has finished on return, so the
    // list can be read at once.
    QMetaObject::invokeMethod(v, "on_pushButton_lermesas_clicked");
    auto *vista = v->findChild<QTableView *>("tableView_mesas");
    QAbstractItemModel *modelo = vista ? vista->model() : nullptr;
    int linha = -1;
    // Column 4 is compared with the order's id. A missing view or model leaves the row at -1, the
    // same as a table not listed.
    for (int i = 0; modelo && i < modelo->rowCount(); ++i) {
        if (modelo->index(i, 4).data().toInt() == idPedido)
            linha = i;
    }
    // Status 16 is read as closed, any other as open. A failed query or a missing row gives
    // sem-leitura, so doubt is never reported as open.
    auto situacao = [idPedido](const QString &sim, const QString &nao) {
        QSqlQuery q;
        q.prepare(QStringLiteral("select status from pedido where id_pedido=:id"));
        q.bindValue(QStringLiteral(":id"), idPedido);
        if (!q.exec() || !q.next())
            return QStringLiteral("sem-leitura");
        return q.value(0).toInt() == 16 ? sim : nao;
    };
    // Closed already (its closing's end not read in the round before).
    if (linha < 0)
        return situacao(QStringLiteral("ja-fechada"), QStringLiteral("nao-listada"));
    const QModelIndex indice = modelo->index(linha, 1);
    // Calling the slots by name moves no selection, as a real click would, so the row is selected
    // here first.
    vista->selectionModel()->select(indice, QItemSelectionModel::ClearAndSelect);
    QMetaObject::invokeMethod(v, "on_tableView_mesas_clicked", Q_ARG(QModelIndex, indice));
    // Raised only around the double click, whose handler ends before the call returns, so later
    // sales do not find it set.
    e.respostas->mesa = true;
    QMetaObject::invokeMethod(v, "on_tableView_mesas_doubleClicked", Q_ARG(QModelIndex, indice));
    e.respostas->mesa = false;
    return situacao(fechada, aberta);
}

namespace {

// A table's bill not seen closed after its round (its state not read, the
// link down): read at the end, when the run stops before another round of it.
void lerMesaPendente(EstacaoEnsaio &e, int pedido, qint64 total, int *mesas)
{
    // The first read that works settles it, open or closed; failed reads are repeated every 500 ms
    // for up to 60 s.
    QElapsedTimer espera;
    espera.start();
    while (espera.elapsed() < 60000) {
        QSqlQuery q;
        q.prepare(QStringLiteral("select status from pedido where id_pedido=:id"));
        q.bindValue(QStringLiteral(":id"), pedido);
        if (q.exec() && q.next()) {
            const bool fechada = q.value(0).toInt() == 16;
            e.log->linha(QStringLiteral("MESA fim %1 pedido=%2")
                             .arg(fechada ? QStringLiteral("ja-fechada") : QStringLiteral("aberta"))
                             .arg(pedido));
            // Only now do the money and the table count, with the total the dialog showed in an
            // earlier round.
            if (fechada) {
                e.dinheiro += total;
                ++*mesas;
            }
            return;
        }
        QTest::qWait(500);
    }
    e.log->linha(QStringLiteral("MESA fim sem-leitura pedido=%1").arg(pedido));
}

} // namespace

bool venderComMesas(EstacaoEnsaio &e, int quantos, int *gravadas, int *mesas)
{
    // Every third round closes a table's bill instead.
    int numeroMesa = 1, pedidoMesa = 0;
    // What the bill-closing dialog last showed of the table's bill not seen
    // closed (-1: nothing): a later read that finds it closed counts it.
    qint64 totalMesa = -1;
    // Only counter sales count towards the target; closed tables do not. The counters belong to
    // the caller and are not reset here.
    for (int tentativa = 1; *gravadas < quantos && e.duracao.elapsed() < e.limiteMs; ++tentativa) {
        // Attempts 3, 6, 9 and so on, but only with an empty grid: a sale still in the cart is
        // finished first.
        if (e.venda->grade()->rowCount() == 0 && tentativa % 3 == 0) {
            const QString marca = QStringLiteral("ensaio %1 mesa %2").arg(e.host).arg(numeroMesa);
            // An order still pending is kept for another try. User 3 gets tables from 101 and
            // other users from 201, which keeps the two ranges apart for the first 100 tables.
            if (pedidoMesa <= 0)
                pedidoMesa = abrirMesa(marca, (e.usuario == 3 ? 100 : 200) + numeroMesa);
            if (pedidoMesa <= 0) {
                e.log->linha(QStringLiteral("MESA %1 nao-aberta").arg(tentativa));
                QTest::qWait(1000);
                continue;
            }
            const MarcaRodada rodada(e);
            e.respostas->acao = Respondedor::Acao::Fechar;
            e.respostas->teclar({QStringLiteral("100")});
            e.respostas->ultimoTotal.clear();
            const QString resultado = abrirContaNaTela(e, pedidoMesa, QStringLiteral("fechada"),
                                                       QStringLiteral("aberta"));
            e.log->linha(QStringLiteral("MESA %1 %2 pedido=%3 ms=%4 pausa=%5 caixas=%6")
                             .arg(tentativa)
                             .arg(resultado)
                             .arg(pedidoMesa)
                             .arg(rodada.ms())
                             .arg(e.pausas->trecho())
                             .arg(rodada.caixas()));
            const qint64 mostrado = qMax<qint64>(0, centavosDoTexto(e.respostas->ultimoTotal));
            // A table found already closed opened no dialog this round, so the remembered total is
            // used. If attempt 3 showed 1200 cents but its state was not read, and attempt 6 finds
            // it closed, 1200 is added then.
            if (resultado == QLatin1String("fechada") || resultado == QLatin1String("ja-fechada")) {
                e.dinheiro += resultado == QLatin1String("ja-fechada") && totalMesa >= 0 ? totalMesa
                                                                                         : mostrado;
                ++*mesas;
                ++numeroMesa;
                pedidoMesa = 0;
                totalMesa = -1;
            } else if (mostrado > 0) {
                // Remembered only when something was shown, so a round without a dialog does not
                // wipe an earlier total.
                totalMesa = mostrado;
            }
            QTest::qWait(300);
            continue;
        }
        const FimVenda r = tentarVenda(e, tentativa);
        if (r == FimVenda::SemCarrinho)
            return false;
        if (r == FimVenda::Gravada)
            ++*gravadas;
    }
    // Without a remembered total there would be no amount to add, so such a table is not read.
    if (pedidoMesa > 0 && totalMesa >= 0)
        lerMesaPendente(e, pedidoMesa, totalMesa, mesas);
    // Also true when the time ran out before the target; the caller has to look at the counters.
    return true;
}

// Folds the other two endings, sale not saved and cart not written, into false.
bool venderUmaVez(EstacaoEnsaio &e, int tentativa)
{
    return tentarVenda(e, tentativa) == FimVenda::Gravada;
}

bool rodadaVenda(EstacaoEnsaio &e, int numero)
{
    // A sale still unknown refuses the next one: nothing to ring.
    if (e.venda->vendaIncerta()) {
        // Logged with the round's number times ten, so a refused round 4 appears as 40 and its
        // attempts would be 41 to 43.
        e.log->linha(QStringLiteral("VENDA %1 nao-tentada: a anterior ainda incerta").arg(numero * 10));
        return false;
    }
    // The doubt is checked again before each try: a sale whose outcome is unknown may be saved
    // already, and ringing it again could sell it twice.
    for (int vez = 1; vez <= 3 && e.duracao.elapsed() < e.limiteMs && !e.venda->vendaIncerta(); ++vez) {
        const FimVenda r = tentarVenda(e, numero * 10 + vez);
        if (r == FimVenda::Gravada)
            return true;
        if (r == FimVenda::SemCarrinho)
            return false;
    }
    return false;
}
