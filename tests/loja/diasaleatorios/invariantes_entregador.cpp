// After every step: the courier is offered every delivery he made and not
// yet paid, once (one whose customer's request waits is shown as such and
// left out of the amount); each of the deliveries' iFood orders was paid what
// iFood charged its customer, and the courier takes the change of that; every
// card figure is the day's card money, brand by brand, a brand the store
// does not know under "Outras".

#include "diaaleatorio.h"

#include "atendente.h"

#include "core/dinheiro.h"
#include "core/globais.h"
#include "core/relogio.h"
#include "data/queryutility_analise.h"
#include "data/queryutility_caixa.h"
#include "data/queryutility_pagamentos.h"
#include "delivery/pagtoentregador.h"
#include "orders/textospedido.h"
#include "support/filho.h"
#include "support/testdatabase.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTableView>

namespace {

const int kEntregador = 10;
// Order statuses whose delivery can be paid. The text goes as it stands into the SQL "in (...)"
// lists, once for the current status and once for the status before a cancellation request.
const QString kPagavel = QStringLiteral("1,2,4,16,64,256");
// Compared whole with the cell the payment screen shows, so a change of wording there has to be
// made here too.
const QString kSolicitado = QStringLiteral("Cancelamento solicitado: paga quando decidido");

QString reais(qint64 c)
{
    return QString::number(c / 100.0, 'f', 2);
}

// Brand totals as one text, used both to compare two maps and to print them. Zero amounts are left
// out, so a brand listed with 0.00 equals a brand not listed; QMap keeps its keys sorted, so the
// order of the rows does not matter.
QString mapa(const QMap<QString, qint64> &m)
{
    QStringList r;
    for (auto it = m.cbegin(); it != m.cend(); ++it)
        if (it.value() != 0)
            r << it.key() + QLatin1Char('=') + reais(it.value());
    return r.isEmpty() ? QStringLiteral("nada") : r.join(QLatin1Char(' '));
}

QMap<QString, qint64> porNome(QSqlQueryModel &m, int nome, int valor)
{
    // QSqlQueryModel may load a long result in batches, and rowCount() counts the loaded rows
    // only; without this the sums could miss the last ones.
    while (m.canFetchMore())
        m.fetchMore();
    QMap<QString, qint64> r;
    // Rows with the same name add up, so a brand split over several rows still gives one figure.
    for (int i = 0; i < m.rowCount(); ++i)
        r[m.index(i, nome).data().toString()] += centavos(m.index(i, valor).data().toDouble());
    return r;
}

// What the customer pays for an iFood order: the items, the delivery and
// iFood's additional fee, less iFood's discounts (the POS API's total price
// holds the first three).
qint64 cobradoPeloIfood(const QByteArray &json)
{
    const QJsonObject p = QJsonDocument::fromJson(json).object();
    qint64 descontos = 0;
    for (const QJsonValue &b : p.value(QStringLiteral("benefits")).toArray())
        descontos += centavos(b.toObject().value(QStringLiteral("value")).toDouble());
    const QJsonObject t = p.value(QStringLiteral("total")).toObject();
    // An order without a "total" object is read by its "totalPrice", which already holds items,
    // delivery and fee; only the discounts are left to take off.
    if (t.isEmpty())
        return centavos(p.value(QStringLiteral("totalPrice")).toDouble()) - descontos;
    // For example items 50.00, delivery 8.00, fee 1.00 and benefits of 10.00 give 5000 + 800 + 100
    // - 1000 = 4900 cents.
    return centavos(t.value(QStringLiteral("subTotal")).toDouble())
           + centavos(t.value(QStringLiteral("deliveryFee")).toDouble())
           + centavos(t.value(QStringLiteral("additionalFees")).toDouble()) - descontos;
}

} // namespace

QString DiaAleatorio::conferirEntregador()
{
    QStringList erros;
    QString passo;
    // The swap takes the error left by a step and empties the member, so it is reported once and
    // not again at each later check.
    passo.swap(m_erroEntregador);
    if (!passo.isEmpty())
        erros << passo;
    // The three rules all run, even when an earlier one fails, and their errors come out together,
    // one to a line.
    for (QString (DiaAleatorio::*regra)() :
         {&DiaAleatorio::conferirEntregas, &DiaAleatorio::conferirCobrados, &DiaAleatorio::conferirCartoes}) {
        const QString erro = (this->*regra)();
        if (!erro.isEmpty())
            erros << erro;
    }
    return erros.join(QStringLiteral("\n  "));
}

// The courier payment screen of an open session, the courier chosen: every
// delivery of his not paid yet is listed, whenever it was made; one done (its
// order standing, settled) is in the amount, one whose request waits is
// shown as such and out of it; none paid or cancelled is offered.
QString DiaAleatorio::conferirEntregas()
{
    // A fingerprint of what the rule depends on: the courier's orders (count and a checksum of
    // their status, fee and time), the deliveries already paid, and the open sessions. Opening the
    // screen is the slow part, so it is done only when this text changes.
    const auto lerVisto = [this] {
        return m_db.valor(QStringLiteral(
            "select concat((select concat(count(*), ':', coalesce(sum(crc32(concat_ws(':', id_pedido, status,"
            " oldstatus, entrega, horario))), 0)) from pedido where id_entrega=%1), '/',"
            " (select concat(count(*), ':', coalesce(sum(id_pedido), 0)) from pagtoentregador_pedido), '/',"
            " (select coalesce(group_concat(id_fechacaixa), '') from fechamentocaixa where id_gerente=0))")
                              .arg(kEntregador)).toString();
    };
    const QString visto = lerVisto();
    if (visto == m_entregasVistas)
        return QString();
    // Kept before the checks run, so a broken state is reported once and stays quiet until
    // something in the fingerprint changes.
    m_entregasVistas = visto;
    // Checked in the table itself, before the screen: an order with two payment rows was paid
    // twice, whatever the screen offers now.
    QSqlQuery duas(QStringLiteral("select id_pedido, group_concat(id_pagtoentregador) from pagtoentregador_pedido"
                                  " group by id_pedido having count(*)>1 limit 1"));
    if (duas.next())
        return QStringLiteral("[entregador:uma vez] a entrega do pedido %1 foi paga pelos pagamentos %2")
            .arg(duas.value(0).toString(), duas.value(1).toString());
    // What each delivery is owed: 1 in the amount, 2 shown waiting its
    // request, 0 not offered.
    QMap<int, int> devidas;
    // Delivery fees in cents, under the same order ids as devidas.
    QMap<int, qint64> taxas;
    // For example status 4 gives 1, status 8192 with oldstatus 4 gives 2, and status 32 gives 0.
    // Orders timed after the present moment of Relogio are left out, and so are those that already
    // have a payment row.
    QSqlQuery q(QStringLiteral(
        "select p.id_pedido, case when p.status in (%2) then 1 when p.status=8192 and p.oldstatus in (%2)"
        " then 2 else 0 end, p.entrega from pedido p where p.id_entrega=%1 and p.horario<=%3 and not exists"
        " (select 1 from pagtoentregador_pedido g where g.id_pedido=p.id_pedido)")
                    .arg(kEntregador)
                    .arg(kPagavel)
                    .arg(Relogio::agoraSegundos()));
    while (q.next()) {
        devidas.insert(q.value(0).toInt(), q.value(1).toInt());
        taxas.insert(q.value(0).toInt(), centavos(q.value(2).toDouble()));
    }
    // The newest open session is used. With none there is no screen to read; opening one changes
    // the fingerprint, so the rule then runs again.
    QSqlQuery sessao(QStringLiteral("select id_fechacaixa, hor_abertura from fechamentocaixa where id_gerente=0"
                                    " order by id_fechacaixa desc limit 1"));
    if (!sessao.next())
        return QString();
    Atendente a;
    PagtoEntregador tela;
    tela.LerValorEntrega(nullptr, sessao.value(1).toLongLong());
    const QAbstractItemModel *entregadores = filho<QTableView>(&tela, "tableView_entregador")->model();
    // Stays at -1 when the courier is not in the list. Nothing is then read as listed, and a
    // delivery still owed to him is reported below.
    int linha = -1;
    for (int r = 0; entregadores && r < entregadores->rowCount(); ++r)
        if (entregadores->index(r, 0).data().toInt() == kEntregador)
            linha = r;
    QMap<int, int> listadas;
    qint64 bruto = 0;
    if (linha >= 0) {
        // The slot is called by its name with the row's index, as a click on the courier would do;
        // the deliveries are read only after the wait that follows.
        QMetaObject::invokeMethod(&tela, "on_tableView_entregador_clicked",
                                  Q_ARG(QModelIndex, entregadores->index(linha, 1)));
        a.esperar();
        const QAbstractItemModel *m = filho<QTableView>(&tela, "tableView_entregas")->model();
        for (int r = 0; m && r < m->rowCount(); ++r) {
            // A value other than zero in column 5 marks a delivery that waits for its request;
            // column 4 must then carry the agreed text.
            const bool pendente = m->index(r, 5).data().toInt() != 0;
            if (pendente && m->index(r, 4).data().toString() != kSolicitado)
                return QStringLiteral("[entregador:pendente] a entrega do pedido %1 é mostrada \"%2\"")
                    .arg(m->index(r, 0).data().toInt())
                    .arg(m->index(r, 4).data().toString());
            // The same codes as in devidas, 1 payable and 2 waiting, so the two maps can be
            // compared value by value.
            listadas.insert(m->index(r, 0).data().toInt(), pendente ? 2 : 1);
        }
        QString t = textoDe(&tela, "label_totalbruto");
        bruto = centavos(t.mid(t.indexOf(QLatin1String("R$")) + 2).toDouble());
    }
    // Read again at the next step when the deliveries changed while the
    // screen was read.
    if (lerVisto() != visto) {
        // The fingerprint is never an empty text, so clearing the kept one makes the next call
        // read everything again. What was read here may mix two states and is not judged.
        m_entregasVistas.clear();
        return QString();
    }
    qint64 devido = 0;
    for (auto it = devidas.cbegin(); it != devidas.cend(); ++it) {
        // Only payable deliveries enter the sum: fees of 5.00 and 7.00 payable and 6.00 waiting
        // make 1200 cents, not 1800.
        if (it.value() == 1)
            devido += taxas.value(it.key());
        // An order the screen does not list reads as 0, the same code as "not offered", so a
        // cancelled delivery that is missing from the list agrees.
        const int lista = listadas.value(it.key());
        if (lista == it.value())
            continue;
        const QString sessaoTexto = QStringLiteral("a tela de pagamento do entregador da sessão %1")
                                        .arg(sessao.value(0).toInt());
        // Owed nothing, yet listed: the message gives the order's status and the one before it,
        // which decided the 0.
        if (it.value() == 0)
            return QStringLiteral("[entregador:uma vez] %1 oferece a entrega do pedido %2 (%3), que não se paga")
                .arg(sessaoTexto)
                .arg(it.key())
                .arg(m_db.valor(QStringLiteral("select concat(status, '/', oldstatus) from pedido where id_pedido=%1")
                                    .arg(it.key())).toString());
        // What is left is a delivery owed as 1 or 2 that the screen shows otherwise. Owed 2 and
        // listed 1 reads "paga já"; owed 1 and listed 2 reads "deixa à espera"; listed 0 reads
        // "não lista".
        return QStringLiteral("[entregador:pendente] %1 %2 a entrega do pedido %3, %4 (pedido %5; o entregador %6)")
            .arg(sessaoTexto,
                 lista == 0 ? QStringLiteral("não lista") : lista == 1 ? QStringLiteral("paga já")
                                                                       : QStringLiteral("deixa à espera"))
            .arg(it.key())
            .arg(it.value() == 1 ? QStringLiteral("feita e não paga") : QStringLiteral("com um pedido de cancelamento à espera"),
                 m_db.valor(QStringLiteral("select concat('status ', status, '/', oldstatus, ', pagamento ', pagamento,"
                                           " ', horário ', from_unixtime(horario)) from pedido where id_pedido=%1")
                                .arg(it.key())).toString(),
                 linha < 0 ? QStringLiteral("fora da lista de entregadores") : QStringLiteral("escolhido"));
    }
    // The other direction: the loop above goes through the owed deliveries only, so a listed one
    // that the query left out has to be looked for here. The payment number is added when the
    // steps recorded it.
    for (auto it = listadas.cbegin(); it != listadas.cend(); ++it)
        if (!devidas.contains(it.key()))
            return QStringLiteral("[entregador:uma vez] a tela de pagamento do entregador oferece a entrega do pedido %1,"
                                  " já paga%2")
                .arg(it.key())
                .arg(m_entregasPagas.contains(it.key())
                         ? QStringLiteral(" no pagamento %1").arg(m_entregasPagas.value(it.key()))
                         : QString());
    // The amount is compared only when the courier's row was found, since otherwise bruto was
    // never read, and only while gIfoodTaxa is 0.
    if (linha >= 0 && gIfoodTaxa == 0 && bruto != devido)
        return QStringLiteral("[entregador:pendente] a tela de pagamento do entregador soma %1 de entregas, as"
                              " entregas feitas e não pagas somam %2")
            .arg(reais(bruto), reais(devido));
    return QString();
}

// Each iFood order that stands: its payment is what iFood charged the
// customer; for the deliveries of these steps paid in cash, the slip and the
// courier's change count from it.
QString DiaAleatorio::conferirCobrados()
{
    for (const PedidoMercado &m : qAsConst(m_mercado)) {
        const auto it = m_cobrancas.constFind(m.id);
        // Worked out from the order's own JSON, apart from what the step recorded, so the two can
        // be held against each other before the database is asked.
        const qint64 cobrado = cobradoPeloIfood(m.json);
        if (it != m_cobrancas.cend() && it.value().cobrado != cobrado)
            return QStringLiteral("[mercado:cobrado] pedido %1: o passo cobrou %2, o pedido do iFood diz %3")
                .arg(m.id, reais(it.value().cobrado), reais(cobrado));
        QSqlQuery q;
        // One row per order: the sum of its payments, how many there are, and the largest troco
        // among the cash ones (modopagto 1). The coalesce turns an order without payments into 0
        // instead of null.
        q.prepare(QStringLiteral(
            "select p.id_pedido, p.status, (select coalesce(sum(f.valor), 0) from formapagto f where"
            " f.id_pedido=p.id_pedido), (select count(*) from formapagto f where f.id_pedido=p.id_pedido),"
            " (select coalesce(max(f.troco), 0) from formapagto f where f.id_pedido=p.id_pedido and f.modopagto=1)"
            " from pedido p where p.correlationid=:id"));
        q.bindValue(QStringLiteral(":id"), m.id);
        // An order of the marketplace that has no row in pedido has nothing to compare yet.
        if (!q.exec() || !q.next())
            continue;
        const int idPedido = q.value(0).toInt();
        const int status = q.value(1).toInt();
        // Cancelled orders are left out; the rule holds for standing ones.
        if (status == 32 || status == 32384)
            continue;
        const qint64 pago = centavos(q.value(2).toDouble());
        if (pago != cobrado)
            return QStringLiteral("[mercado:cobrado] pedido %1 (%2): o iFood cobrou %3 do cliente, o pagamento é %4")
                .arg(idPedido)
                .arg(m.id, reais(cobrado), reais(pago));
        // Its payment as imported (not changed since): the change asked for.
        const qint64 para = it != m_cobrancas.cend() ? it.value().trocoPara : 0;
        // The slip is checked only for an order with a single payment whose troco still equals the
        // amount the step recorded. A payment split or changed since then no longer has to show
        // the imported figures.
        if (q.value(3).toInt() != 1 || para <= 0 || centavos(q.value(4).toDouble()) != para)
            continue;
        // trocoPara is the money the customer hands over, not the change: with 87.50 charged and
        // 100.00 handed over, the slip must name both 100.00 and the 12.50 to give back.
        const QString troco = QStringLiteral("Troco p/ R$%1 (R$%2)").arg(dinheiro(para / 100.0), dinheiro((para - cobrado) / 100.0));
        const QString slip = montaTextoPedido(nullptr, idPedido, QString(), QString(), QString(), 0, false);
        if (!slip.contains(troco))
            return QStringLiteral("[mercado:cobrado] pedido %1 (%2): cobrado %3, troco para %4; a via do pedido"
                                  " não diz \"%5\": %6")
                .arg(idPedido)
                .arg(m.id, reais(cobrado), reais(para), troco,
                     slip.mid(slip.indexOf(QLatin1String("Pagamento"))).simplified().left(160));
        // In transferencia, valor must be the change the courier takes along and total what he
        // collects, here 12.50 and 87.50. An order without such a row passes.
        QSqlQuery t(QStringLiteral("select valor, total from transferencia where id_pedido=%1").arg(idPedido));
        while (t.next())
            if (centavos(t.value(0).toDouble()) != para - cobrado || centavos(t.value(1).toDouble()) != cobrado)
                return QStringLiteral("[mercado:cobrado] pedido %1 (%2): cobrado %3, troco para %4; o entregador"
                                      " leva %5 de troco e cobra %6")
                    .arg(idPedido)
                    .arg(m.id, reais(cobrado), reais(para), reais(centavos(t.value(0).toDouble())),
                         reais(centavos(t.value(1).toDouble())));
    }
    return QString();
}

// Every day so far: the brand screen and "Faturamento por cartão" show the
// day's card money brand by brand, a card of a brand the store does not know
// under "Outras", and the sessions list's card column adds up to it; each
// open session's payments name a brand for every card.
QString DiaAleatorio::conferirCartoes()
{
    // A fingerprint of the payments, today's date and the order statuses. The date is there
    // because a new day adds a turn to the loop, the statuses because a change of status can take
    // an order's money out of the day without touching formapagto.
    const QString visto = m_db.valor(QStringLiteral(
        "select concat(count(*), ':', coalesce(sum(valor), 0), ':', coalesce(max(id_formapagto), 0), ':',"
        " coalesce(sum(id_bandeira), 0), ':', coalesce(sum(modopagto), 0), ':', coalesce(sum(data), 0))"
        " from formapagto")).toString()
                          + QStringLiteral("/%1/%2").arg(Relogio::agora().date().toString(Qt::ISODate))
                                .arg(m_db.valor(QStringLiteral("select coalesce(sum(status), 0) from pedido")).toString());
    if (visto == m_cartoesVistos)
        return QString();
    // Kept before the comparison, so the same wrong figures are not reported again at each step.
    m_cartoesVistos = visto;
    const QDate hoje = Relogio::agora().date();
    for (QDate dia = m_primeiroDia; dia <= hoje; dia = dia.addDays(1)) {
        const qint64 inicio = QDateTime(dia, QTime(0, 0)).toSecsSinceEpoch();
        // One second before the next midnight, taken from the calendar and not by adding 86399
        // seconds, which would miss on a day when the clock changes. The SQL "between" includes
        // both ends.
        const qint64 fim = QDateTime(dia.addDays(1), QTime(0, 0)).toSecsSinceEpoch() - 1;
        QSqlQueryModel esperado;
        // The expected figures come straight from the tables. The left join keeps card payments
        // whose brand has no row, and coalesce names them "Outras". Orders in status 128 or 4096
        // do not count, nor those in 8192 that came from one of these.
        esperado.setQuery(QStringLiteral(
            "select coalesce(b.nomebandeira, 'Outras'), sum(f.valor) from formapagto f left join"
            " bandeira_cartaocredito b on b.id_bandeira=f.id_bandeira where f.modopagto=2 and f.data between %1"
            " and %2 and f.id_pedido not in (select e.id_pedido from pedido e where e.status in (128, 4096)"
            " or (e.status=8192 and e.oldstatus in (128, 4096))) group by 1")
                              .arg(inicio)
                              .arg(fim));
        const QMap<QString, qint64> dinheiroDoDia = porNome(esperado, 0, 1);
        qint64 total = 0;
        for (qint64 c : dinheiroDoDia)
            total += c;
        QSqlQueryModel marcas, faturamento;
        QueryUtility::LerTotalBandeiras(int(inicio), int(fim), &marcas);
        QueryUtility::LerFaturamentoByCartao(inicio, fim, &faturamento);
        const QString nomeDia = dia.toString(QStringLiteral("dd/MM"));
        // Both reports are reduced to name and amount and compared as text, so the message can
        // show the two sides just as they were compared.
        for (const auto &tela : {qMakePair(QStringLiteral("a tela de bandeiras"), porNome(marcas, 0, 1)),
                                 qMakePair(QStringLiteral("\"Faturamento por cartão\""), porNome(faturamento, 0, 1))})
            if (mapa(tela.second) != mapa(dinheiroDoDia))
                return QStringLiteral("[caixa:cartão] dia %1: %2 mostra %3; o dinheiro em cartão do dia é %4")
                    .arg(nomeDia, tela.first, mapa(tela.second), mapa(dinheiroDoDia));
        QSqlQueryModel sessoes;
        QueryUtility::LerFechamentosAnalise(QueryUtility::periodoAnalise(dia, dia), QString(), &sessoes);
        // Found by its header, as in the check of the daily results. If the column is missing the
        // sum stays 0, which is reported on a day that has card money.
        int coluna = -1;
        for (int c = 0; c < sessoes.columnCount(); ++c)
            if (sessoes.headerData(c, Qt::Horizontal).toString() == QStringLiteral("Venda Cartão (R$)"))
                coluna = c;
        qint64 lista = 0;
        for (int r = 0; r < sessoes.rowCount() && coluna >= 0; ++r)
            lista += centavos(sessoes.index(r, coluna).data().toString().remove(QLatin1Char(',')).toDouble());
        // The sessions' list has no brands, so only its total can be compared with the day's card
        // money.
        if (lista != total)
            return QStringLiteral("[caixa:cartão] dia %1: a lista das sessões de \"Resultados diários\" soma %2 em"
                                  " cartão; o dinheiro em cartão do dia é %3")
                .arg(nomeDia, reais(lista), reais(total));
    }
    // Here each payment is looked at by itself: the sums above would not show a card row whose
    // brand cell is empty.
    QSqlQuery abertas(QStringLiteral("select id_fechacaixa, id_usuario, hor_abertura from fechamentocaixa"
                                     " where id_gerente=0"));
    while (abertas.next()) {
        QSqlQueryModel pagamentos;
        QueryUtility::LerPagamentosFechamento(abertas.value(1).toInt(), abertas.value(0).toInt(), &pagamentos,
                                              abertas.value(2).toLongLong(), abertas.value(2).toLongLong());
        for (int r = 0; r < pagamentos.rowCount(); ++r)
            if (pagamentos.index(r, 1).data().toString() == QStringLiteral("Cartão")
                && pagamentos.index(r, 5).data().toString().isEmpty())
                return QStringLiteral("[caixa:cartão] sessão %1: o pagamento em cartão do pedido %2 (%3) não tem"
                                      " bandeira")
                    .arg(abertas.value(0).toString(), pagamentos.index(r, 0).data().toString(),
                         pagamentos.index(r, 2).data().toString());
    }
    return QString();
}
