// Cancels with the answer to their commit lost: the store's own (a bill
// closed in cash, then cancelled from the order viewer of the sales screen's
// "Diários" list), iFood's (a CANCELLED event taken by the order polling),
// and the landing of refunds that waited for a session, at two openings at
// once. What the cashier is told to give back is taken out of the station's
// drawer model.

#include "rodadas.h"

#include "cash/caixa.h"
#include "core/dinheiro.h"
#include "core/globais.h"
#include "online/confirmacaoonline.h"
#include "support/vendateste.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>

namespace {

// The order's state: status, its payment rows (count, sum) and its refunds.
QString estadoPedido(int pedido)
{
    const QVariant v = valorSql(
        QStringLiteral("select concat('status=', p.status, ' pagamentos=', count(f.id_formapagto),"
                       " ' soma=', coalesce(sum(f.valor), 0), ' devolucoes=', coalesce(sum(f.valor<0), 0),"
                       " ' linhas=', coalesce(group_concat(concat(f.valor, '@', f.id_caixa) order by"
                       " f.id_formapagto), '')) from pedido p left join formapagto f on"
                       " f.id_pedido=p.id_pedido where p.id_pedido=%1 group by p.id_pedido")
            .arg(pedido));
    return v.isValid() ? v.toString() : QStringLiteral("sem-leitura");
}

// The cash a box told the cashier to hand back from her drawer, in cents.
qint64 dinheiroDito(const QString &texto)
{
    static const QRegularExpression re(QStringLiteral("R\\$ ?([0-9.]+,[0-9]{2}) em dinheiro, do caixa"));
    qint64 soma = 0;
    auto it = re.globalMatch(texto);
    while (it.hasNext()) {
        QString v = it.next().captured(1);
        v.remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.'));
        soma += centavos(v.toDouble());
    }
    return soma;
}

// The boxes since `antes` that told cash to give back: how many, and how much.
void ditosDesde(const EstacaoEnsaio &e, int antes, int *vezes, qint64 *soma)
{
    for (int i = antes; i < e.respostas->textos.size(); ++i) {
        const qint64 d = dinheiroDito(e.respostas->textos.at(i));
        if (d > 0) {
            ++*vezes;
            *soma += d;
        }
    }
}

bool disse(const EstacaoEnsaio &e, int antes, const QString &texto)
{
    for (int i = antes; i < e.respostas->textos.size(); ++i) {
        if (e.respostas->textos.at(i).contains(texto))
            return true;
    }
    return false;
}

// The order searched by its number in the "Diários" list ("OK"),
// double-clicked, and `botao` pressed in the order viewer ("Cancelar", or
// "Cupom Fiscal" with the coupon dialog's "Ok"); the viewer closed
// afterwards. False when the list did not show it.
bool noVisor(EstacaoEnsaio &e, int pedido, const char *botao)
{
    VendaTeste *v = e.venda;
    v->findChild<QLineEdit *>(QStringLiteral("lineEdit_filtrardiarios"))->setText(QString::number(pedido));
    // The number typed in the list's search, then its "OK".
    QTest::mouseClick(v->findChild<QPushButton *>(QStringLiteral("pushButton_okdiarios")), Qt::LeftButton);
    auto *vista = v->findChild<QTableView *>(QStringLiteral("tableView_finalizados"));
    QAbstractItemModel *modelo = vista->model();
    int linha = -1;
    for (int i = 0; modelo && i < modelo->rowCount(); ++i) {
        if (modelo->index(i, 0).data().toInt() == pedido)
            linha = i;
    }
    if (linha < 0) {
        e.log->linha(QStringLiteral("DIARIOS pedido %1 fora da lista de %2 linhas").arg(pedido)
                         .arg(modelo ? modelo->rowCount() : -1));
        return false;
    }
    const QModelIndex indice = modelo->index(linha, 1);
    vista->selectionModel()->select(indice, QItemSelectionModel::ClearAndSelect);
    const QString nome = QLatin1String(botao);
    e.respostas->outro = [&e, nome](QWidget *w) {
        const QString classe = QString::fromLatin1(w->metaObject()->className());
        if (classe == QLatin1String("EmitirNotaFiscal")) {
            e.log->linha(QStringLiteral("CUPOM Ok"));
            QTimer::singleShot(0, w, [w] {
                QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("pushButton")), Qt::LeftButton);
            });
            return true;
        }
        if (classe != QLatin1String("ShowOrder"))
            return false;
        QTimer::singleShot(0, w, [&e, w, nome] {
            e.log->linha(QStringLiteral("VISOR ") + nome);
            QTest::mouseClick(w->findChild<QPushButton *>(nome), Qt::LeftButton);
            if (auto *d = qobject_cast<QDialog *>(w))
                d->reject();
        });
        return true;
    };
    QMetaObject::invokeMethod(v, "on_tableView_finalizados_doubleClicked", Q_ARG(QModelIndex, indice));
    e.respostas->outro = nullptr;
    return true;
}

bool cancelarNaTela(EstacaoEnsaio &e, int pedido)
{
    return noVisor(e, pedido, "pushButton_cancelar");
}

// A bill of this round closed in cash: a table's (odd rounds) or a counter
// sale. The order's id, 0 when not closed; *valor what the dialog showed.
int fecharConta(EstacaoEnsaio &e, int numero, qint64 *valor)
{
    if (numero % 2 == 1) {
        const QString marca = QStringLiteral("ensaio cancela %1 mesa %2").arg(e.host).arg(numero);
        int pedido = 0;
        for (int vez = 0; vez < 30 && pedido <= 0; ++vez) {
            pedido = abrirMesa(marca, (e.usuario == 3 ? 300 : 350) + numero);
            if (pedido <= 0)
                QTest::qWait(1000);
        }
        if (pedido <= 0)
            return 0;
        for (int vez = 1; vez <= 3; ++vez) {
            e.respostas->acao = Respondedor::Acao::Fechar;
            e.respostas->teclar({QStringLiteral("100")});
            e.respostas->ultimoTotal.clear();
            const QString r = abrirContaNaTela(e, pedido, QStringLiteral("fechada"), QStringLiteral("aberta"));
            e.log->linha(QStringLiteral("MESA %1.%2 %3 pedido=%4 total=%5").arg(numero).arg(vez)
                             .arg(r).arg(pedido).arg(e.respostas->ultimoTotal));
            if (r == QLatin1String("fechada") || r == QLatin1String("ja-fechada")) {
                *valor = qMax<qint64>(0, centavosDoTexto(e.respostas->ultimoTotal));
                return pedido;
            }
            QTest::qWait(2000);
        }
        return 0;
    }
    const qint64 antes = e.dinheiro;
    for (int vez = 1; vez <= 3; ++vez) {
        if (venderUmaVez(e, numero * 10 + vez)) {
            *valor = e.dinheiro - antes;
            e.dinheiro = antes;
            return valorSql(QStringLiteral("select id_pedido from gravacao_venda where estacao='%1'"
                                           " order by horario desc, id_pedido desc limit 1")
                                .arg(e.host)).toInt();
        }
    }
    return 0;
}

} // namespace

bool rodadaCancela(EstacaoEnsaio &e, int numero)
{
    qint64 valor = 0;
    const int pedido = fecharConta(e, numero, &valor);
    if (pedido <= 0) {
        e.log->linha(QStringLiteral("CANCELA %1 sem-venda").arg(numero));
        return false;
    }
    e.dinheiro += valor;
    // The cancel: the kept statements emptied, so the cut armed by the
    // cancel's locking read sees it prepared.
    executar(QStringLiteral("set session sql_mode=@@session.sql_mode"));
    const MarcaRodada rodada(e);
    QString resultado = QStringLiteral("nao-cancelado");
    int vezes = 0;
    // The cashier does what the screen says: after a failure she opens the
    // order again and presses "Cancelar" again, every 2 s, for 90 s at most.
    while (rodada.ms() < 90000) {
        ++vezes;
        const int antes = e.respostas->textos.size();
        if (!cancelarNaTela(e, pedido)) {
            resultado = QStringLiteral("nao-listado");
            QTest::qWait(2000);
            continue;
        }
        if (disse(e, antes, QStringLiteral("Pedido cancelado!"))) {
            resultado = QStringLiteral("cancelado");
            break;
        }
        if (disse(e, antes, QStringLiteral("já está cancelado"))) {
            resultado = QStringLiteral("ja-cancelado");
            break;
        }
        QTest::qWait(2000);
    }
    int ditos = 0;
    qint64 dito = 0;
    QStringList boxes = rodada.ditos();
    for (const QString &t : boxes) {
        const qint64 d = dinheiroDito(t);
        ditos += d > 0 ? 1 : 0;
        dito += d;
    }
    e.dinheiro -= dito;
    e.log->linha(QStringLiteral("CANCELA %1 %2 pedido=%3 venda=%4 dito=%5 avisos=%6 vezes=%7 ms=%8 %9 caixas=%10")
                     .arg(numero)
                     .arg(resultado)
                     .arg(pedido)
                     .arg(valor)
                     .arg(dito)
                     .arg(ditos)
                     .arg(vezes)
                     .arg(rodada.ms())
                     .arg(estadoPedido(pedido), rodada.caixas()));
    return resultado == QLatin1String("cancelado");
}

bool rodadaIfoodCancela(EstacaoEnsaio &e, int numero)
{
    const QString id = QStringLiteral("%1-c%2").arg(e.host).arg(numero);
    const MarcaRodada rodada(e);
    if (pedirAoMarketplace("POST", QStringLiteral("/ensaio/pedido?pag=DIN&id=") + id).isEmpty()) {
        e.log->linha(QStringLiteral("IFOODCANCELA %1 sem-marketplace id=%2").arg(numero).arg(id));
        return false;
    }
    // Taken and acknowledged first.
    int pedido = 0;
    while (rodada.ms() < 90000) {
        QTest::qWait(500);
        pedido = valorSql(QStringLiteral("select id_pedido from pedido where correlationid='%1'").arg(id)).toInt();
        const QJsonObject estado = pedirAoMarketplace("GET", QStringLiteral("/ensaio/pedido?id=") + id);
        if (pedido > 0 && estado.value(QLatin1String("confirmado")).toBool())
            break;
    }
    // Accepted on the incoming orders screen (its save): a sale from now on,
    // its payment taken by this cashier.
    ConfirmacaoOnline c;
    c.idPedido = pedido;
    c.novoStatus = 1;
    c.total = valorSql(QStringLiteral("select total from pedido where id_pedido=%1").arg(pedido)).toDouble();
    c.idUsuario = e.usuario;
    const int aceite = pedido > 0 ? int(gravarConfirmacaoOnline(c).estado) : -1;
    // What the drawer got of it: its cash rows in this cashier's session.
    const qint64 recebido = centavos(valorSql(QStringLiteral(
        "select coalesce(sum(valor), 0) from formapagto where id_pedido=%1 and modopagto=1 and id_caixa=%2")
                                                  .arg(pedido).arg(e.usuario)).toDouble());
    e.dinheiro += recebido;
    // Its coupon, from the order viewer's "Cupom Fiscal", when the SAT is on.
    if (gSatAtivo != 0 && pedido > 0)
        noVisor(e, pedido, "pushButton_cupomFiscal");
    const QString aceito = estadoPedido(pedido);
    const int cuponsAntes = valorSql(QStringLiteral("select count(*) from sat_venda where pedido=%1 and status=1")
                                         .arg(pedido)).toInt();
    // iFood cancels it; the cancel's statements prepared anew (the cut).
    executar(QStringLiteral("set session sql_mode=@@session.sql_mode"));
    const int antes = e.respostas->textos.size();
    const MarcaRodada cancel(e);
    pedirAoMarketplace("POST", QStringLiteral("/ensaio/evento?fullCode=CANCELLED&id=") + id);
    QJsonObject estado;
    while (cancel.ms() < 90000) {
        QTest::qWait(500);
        estado = pedirAoMarketplace("GET", QStringLiteral("/ensaio/pedido?id=") + id);
        const QJsonArray pendentes = estado.value(QLatin1String("pendentes")).toArray();
        const QVariant status = valorSql(QStringLiteral("select status from pedido where id_pedido=%1").arg(pedido));
        if (pendentes.isEmpty() && status.toInt() == 32384)
            break;
    }
    // The incoming orders screen's boxes come with the tick after.
    QTest::qWait(3000);
    int ditos = 0;
    qint64 dito = 0;
    ditosDesde(e, antes, &ditos, &dito);
    e.dinheiro -= dito;
    const QVariant cupons = valorSql(QStringLiteral(
        "select concat('cupons=', count(*), ' validos=', coalesce(sum(status=1), 0)) from sat_venda where pedido=%1")
                                         .arg(pedido));
    e.log->linha(QStringLiteral("IFOODCANCELA %1 pedido=%2 id=%3 recebido=%4 dito=%5 avisos=%6 cupons-antes=%7 %8"
                                " aceite=%14 aceito: %9 depois: %10 eventos=%11 ms=%12 caixas=%13")
                     .arg(numero)
                     .arg(pedido)
                     .arg(id)
                     .arg(recebido)
                     .arg(dito)
                     .arg(ditos)
                     .arg(cuponsAntes)
                     .arg(cupons.toString(), aceito, estadoPedido(pedido),
                          QString::fromUtf8(QJsonDocument(estado.value(QLatin1String("eventos")).toArray())
                                                .toJson(QJsonDocument::Compact)))
                     .arg(cancel.ms())
                     .arg(cancel.caixas())
                     .arg(aceite));
    return true;
}

namespace {

// This cashier's open session signed off, as the manager's sign-off writes
// it (the screen the trial does not drive).
bool assinarSessao(const EstacaoEnsaio &e)
{
    for (int vez = 0; vez < 60; ++vez) {
        if (executar(QStringLiteral("update fechamentocaixa set id_gerente=2, user_gerente='bia', horario=%1"
                                    " where id_usuario=%2 and id_gerente=0")
                         .arg(QDateTime::currentSecsSinceEpoch())
                         .arg(e.usuario)))
            return true;
        QTest::qWait(1000);
    }
    return false;
}

// An order of 24.00 paid in cash an hour ago in the manager's drawer, known
// to the iFood stand-in (no event of its own): iFood's cancel of it at a
// station with no session open leaves its refund waiting.
bool pedidoEsperando(const QString &id, const QString &marca)
{
    const qint64 hora = QDateTime::currentSecsSinceEpoch() - 3600;
    if (!executar(QStringLiteral("insert into pedido (total, status, oldstatus, pagamento, id_caixa, obsfinal,"
                                 " horario, correlationid, nickname, user_entrada) values (24.00, 16, 0, 1, 2,"
                                 " '%1', %2, '%3', 'iFood', 'IFOOD')")
                      .arg(marca)
                      .arg(hora)
                      .arg(id)))
        return false;
    return executar(QStringLiteral("insert into formapagto (id_pedido, valor, troco, modopagto, id_bandeira,"
                                   " id_caixa, data) select id_pedido, 24.00, 0, 1, 0, 2, %1 from pedido where"
                                   " correlationid='%2'")
                        .arg(hora)
                        .arg(id))
           && !pedirAoMarketplace("POST", QStringLiteral("/ensaio/pedido?evento=0&id=") + id).isEmpty();
}

// The cash screen opened as a cashier does; its figures and boxes logged.
// *lida: whether its cash figure was read.
qint64 abrirCaixa(EstacaoEnsaio &e, const QString &nome, bool *lida)
{
    const MarcaRodada rodada(e);
    Caixa caixa(nullptr);
    qint64 figura = 0;
    QString texto;
    *lida = false;
    if (caixa.pronta()) {
        auto *l = caixa.findChild<QLabel *>(QStringLiteral("label_dinheiro"));
        texto = l ? l->text() : QString();
        figura = centavosDoTexto(texto, lida);
    }
    e.log->linha(QStringLiteral("%1 pronta=%2 dinheiro=%3 ms=%4 caixas=%5")
                     .arg(nome)
                     .arg(caixa.pronta() ? 1 : 0)
                     .arg(texto)
                     .arg(rodada.ms())
                     .arg(rodada.caixas()));
    return figura;
}

} // namespace

FigurasTela aberturas(EstacaoEnsaio &e, int quantas)
{
    FigurasTela inicio;
    const bool primeira = e.usuario == 3;
    const QString outro = primeira ? QStringLiteral("caixa-2") : QStringLiteral("caixa-1");
    auto sinal = [&e](int k, const QString &nome) {
        return QStringLiteral("%1/abre_%2_%3").arg(e.comum).arg(k).arg(nome);
    };
    for (int k = 1; k <= quantas && e.duracao.elapsed() < e.limiteMs; ++k) {
        const bool assinada = assinarSessao(e);
        escreverSinal(sinal(k, QStringLiteral("assinado_") + e.host), QString::number(assinada));
        esperarSinal(sinal(k, QStringLiteral("assinado_") + outro), 120000);
        if (primeira) {
            // iFood cancels an order with no session open at this station.
            const QString id = QStringLiteral("abre-%1").arg(k);
            const bool ok = pedidoEsperando(id, QStringLiteral("ensaio abre %1").arg(k));
            QString pendente;
            if (ok) {
                pedirAoMarketplace("POST", QStringLiteral("/ensaio/evento?fullCode=CANCELLED&id=") + id);
                QElapsedTimer espera;
                espera.start();
                while (espera.elapsed() < 60000 && pendente.isEmpty()) {
                    QTest::qWait(500);
                    pendente = valorSql(QStringLiteral("select group_concat(f.valor) from formapagto f join pedido p on"
                                                       " p.id_pedido=f.id_pedido where p.correlationid='%1' and"
                                                       " f.id_caixa=-1").arg(id)).toString();
                }
            }
            e.log->linha(QStringLiteral("ESPERA %1 id=%2 escrito=%3 pendente=%4").arg(k).arg(id).arg(ok).arg(pendente));
            // Both open in 2 s from now.
            escreverSinal(sinal(k, QStringLiteral("vai")),
                          QString::number(QDateTime::currentMSecsSinceEpoch() + 2000));
        }
        const qint64 momento = esperarSinal(sinal(k, QStringLiteral("vai")), 180000).toLongLong();
        QTest::qWait(int(qMax<qint64>(0, momento - QDateTime::currentMSecsSinceEpoch())));
        // The landing's statements prepared anew: the cut armed by them sees them.
        executar(QStringLiteral("set session sql_mode=@@session.sql_mode"));
        const int antes = e.respostas->textos.size();
        bool aberta = false;
        abrirCaixa(e, QStringLiteral("ABERTURA %1").arg(k), &aberta);
        // A screen not shown: the cashier opens it again, every 2 s.
        for (int vez = 0; vez < 45 && !aberta; ++vez) {
            QTest::qWait(2000);
            abrirCaixa(e, QStringLiteral("ABERTURA %1 de novo").arg(k), &aberta);
        }
        // Later in the shift, once the link is back, the screen again (as at
        // the sign-off): what it says too is done.
        QTest::qWait(qEnvironmentVariableIntValue("ENSAIO_ABERTURA_ESPERA_S") > 0
                         ? qEnvironmentVariableIntValue("ENSAIO_ABERTURA_ESPERA_S") * 1000
                         : 20000);
        bool lida = false;
        int antesFim = e.respostas->textos.size();
        qint64 fim = abrirCaixa(e, QStringLiteral("ABERTURA %1 assinatura").arg(k), &lida);
        // A landing the screen says is still unknown: opened again every 5 s
        // (90 s at most) until it says no more.
        for (int vez = 0; vez < 18 && disse(e, antesFim, QStringLiteral("ainda não se sabe")); ++vez) {
            QTest::qWait(5000);
            antesFim = e.respostas->textos.size();
            fim = abrirCaixa(e, QStringLiteral("ABERTURA %1 assinatura de novo").arg(k), &lida);
        }
        int ditos = 0;
        qint64 dito = 0;
        ditosDesde(e, antes, &ditos, &dito);
        const bool igual = lida && fim == -dito;
        e.log->linha(QStringLiteral("ABERTURA %1 CAIXA-CONFERE %2 tela=%3 estacao=%4 avisos=%5")
                         .arg(k)
                         .arg(igual ? QStringLiteral("ok") : QStringLiteral("DIFERENTE"))
                         .arg(dinheiro(deCentavos(fim)), dinheiro(deCentavos(-dito)))
                         .arg(ditos));
        // The last session is the one the run's cash check reads.
        inicio.lidas = aberta;
        inicio.dinheiro = 0;
        inicio.retiradas = 0;
        e.dinheiro = -dito;
        e.retiradas = 0;
        escreverSinal(sinal(k, QStringLiteral("fim_") + e.host), QStringLiteral("1"));
        esperarSinal(sinal(k, QStringLiteral("fim_") + outro), 180000);
    }
    return inicio;
}
