#include "data/cancelamentopedido.h"

#include "core/dinheiro.h"
#include "core/globais.h"
#include "core/relogio.h"
#include "data/queryutility_auditoria.h"
#include "data/queryutility_caixa.h"
#include "data/queryutility_geral.h"
#include "data/queryutility_mesas.h"
#include "data/queryutility_vouchers.h"
#include "data/registro.h"

#include <QLocale>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace {

const int kCancelado = 32;
const int kCancIfood = 32384;
const int kCancRequisitado = 8192;
const int kDinheiro = 1;
const qint64 kUmDia = 86400;
// The statuses whose money the figures count (a sold order); the iFood
// cancellation (32384) shares bits with them.
bool vendido(int status)
{
    for (int s : {1, 2, 4, 8, 16, 64, 256, 512, 1024})
        if (status == s)
            return true;
    return false;
}

// The start of the station's day of a moment.
qint64 inicioDoDia(qint64 momento)
{
    return QDateTime(QDateTime::fromSecsSinceEpoch(momento).date(), QTime(0, 0)).toSecsSinceEpoch();
}

// The order's payment rows (locked) taken before the cancel's day, or in a
// cash session signed off since (its drawer was handed over with it), what
// they add up to and the last day one was taken; a row without a date counts
// on no day. False when the read failed.
bool lerPagoAntesDeHoje(int idPedido, qint64 corte, ResultadoCancelamento *r, QList<int> *linhas)
{
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "select id_formapagto, valor, data, data>=:hoje1, modopagto from formapagto"
        " where id_pedido=:id and valor<>0 and data>0 and (data<:hoje2 or exists (select 1"
        " from fechamentocaixa f where f.id_usuario=formapagto.id_caixa and f.id_gerente<>0"
        " and f.horario<=:corte and formapagto.data between f.hor_abertura and f.horario))"
        " order by id_formapagto for update"));
    query.bindValue(QStringLiteral(":id"), idPedido);
    query.bindValue(QStringLiteral(":hoje1"), inicioDoDia(corte));
    query.bindValue(QStringLiteral(":hoje2"), inicioDoDia(corte));
    query.bindValue(QStringLiteral(":corte"), corte);
    if (!query.exec()) {
        qCWarning(lcDados) << "cancelarPedido: pagamentos" << idPedido << query.lastError().text();
        return false;
    }
    qint64 soma = 0, dinheiro = 0, primeiro = 0, ultimo = 0;
    while (query.next()) {
        *linhas << query.value(0).toInt();
        const qint64 valor = centavos(query.value(1).toDouble());
        soma += valor;
        if (query.value(4).toInt() == kDinheiro)
            dinheiro += valor;
        const qint64 data = query.value(2).toLongLong();
        primeiro = primeiro > 0 ? qMin(primeiro, data) : data;
        ultimo = qMax(ultimo, data);
        r->caixaAssinado = r->caixaAssinado || query.value(3).toInt() != 0;
    }
    r->pagoEmDiaAnterior = deCentavos(soma);
    r->pagoEmDinheiro = deCentavos(dinheiro);
    r->primeiroDiaPagamento = primeiro > 0 ? QDateTime::fromSecsSinceEpoch(primeiro).date() : QDate();
    r->diaPagamento = ultimo > 0 ? QDateTime::fromSecsSinceEpoch(ultimo).date() : QDate();
    return true;
}

QString listaDeIds(const QList<int> &ids)
{
    QStringList texto{QStringLiteral("0")};
    for (int id : ids)
        texto << QString::number(id);
    return texto.join(QLatin1Char(','));
}

bool executar(QSqlQuery &query, int idPedido, const char *oque)
{
    if (query.exec())
        return true;
    qCWarning(lcDados) << "cancelarPedido:" << oque << idPedido << query.lastError().text();
    return false;
}

// The money an earlier day or a signed-off session counted stays there; what
// is given back of it is a negative row of the same kind, now, in the
// session open at this station (0: none). Courier money of those rows and
// instalments paid before today stay too, given back the same way.
bool devolverPagoAntes(int idPedido, qint64 corte, const QList<int> &mantidos, int idCaixa,
                       QList<int> *novas)
{
    QSqlQuery devolver;
    devolver.prepare(QStringLiteral(
        "insert into formapagto (id_pedido, valor, troco, modopagto, id_bandeira, id_caixa, data,"
        " comprpix) select id_pedido, -valor, 0, modopagto, id_bandeira, :caixa, :agora, comprpix"
        " from formapagto where id_formapagto=:id"));
    for (int id : mantidos) {
        devolver.bindValue(QStringLiteral(":caixa"), idCaixa);
        devolver.bindValue(QStringLiteral(":agora"), Relogio::agoraSegundos());
        devolver.bindValue(QStringLiteral(":id"), id);
        if (!executar(devolver, idPedido, "devolução"))
            return false;
        *novas << devolver.lastInsertId().toInt();
    }
    QSqlQuery parcelas;
    parcelas.prepare(QStringLiteral(
        "insert into parcelamento (id_cliente, id_pedido, numparcela, parcela, data, pago,"
        " modopagto, id_caixa) select id_cliente, id_pedido, numparcela, -parcela, :agora, 1,"
        " modopagto, :caixa from parcelamento where id_pedido=:id and pago=1 and data>0"
        " and data<:hoje and parcela>0"));
    parcelas.bindValue(QStringLiteral(":agora"), Relogio::agoraSegundos());
    parcelas.bindValue(QStringLiteral(":caixa"), idCaixa);
    parcelas.bindValue(QStringLiteral(":id"), idPedido);
    parcelas.bindValue(QStringLiteral(":hoje"), inicioDoDia(corte));
    return executar(parcelas, idPedido, "devolução de parcelas");
}

// The payment rows the cancel takes out (those not kept), in all and in cash.
bool lerApagadoHoje(int idPedido, const QList<int> &mantidos, ResultadoCancelamento *r)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("select coalesce(sum(valor),0),"
                                 " coalesce(sum(case when modopagto=%1 then valor else 0 end),0)"
                                 " from formapagto where id_pedido=:id and id_formapagto not in (%2)")
                      .arg(kDinheiro)
                      .arg(listaDeIds(mantidos)));
    query.bindValue(QStringLiteral(":id"), idPedido);
    if (!query.exec() || !query.next()) {
        qCWarning(lcDados) << "cancelarPedido: pagamentos de hoje" << idPedido << query.lastError().text();
        return false;
    }
    r->apagadoHoje = deCentavos(centavos(query.value(0).toDouble()));
    r->apagadoEmDinheiro = deCentavos(centavos(query.value(1).toDouble()));
    return true;
}

// The order's money; with `manter`, but the payment rows kept (and those
// giving them back), their courier money and the instalments paid before
// today (and those giving them back).
bool apagarDinheiro(int idPedido, qint64 corte, bool manter, const QList<int> &mantidos)
{
    if (!manter) {
        for (const char *tabela : {"formapagto", "transferencia", "parcelamento"})
            if (!QueryUtility::DeleteIdTable(idPedido, QLatin1String(tabela),
                                             QStringLiteral("id_pedido")))
                return false;
        return true;
    }
    const QString ids = listaDeIds(mantidos);
    for (const QString &sql :
         {QStringLiteral("delete from formapagto where id_pedido=:id and id_formapagto not in (%1)"),
          QStringLiteral("delete from transferencia where id_pedido=:id"
                         " and coalesce(id_formapagto,0) not in (%1)"),
          QStringLiteral("delete from parcelamento where id_pedido=:id and not (pago=1 and data>0"
                         " and (data<:hoje or parcela<0))")}) {
        QSqlQuery query;
        query.prepare(sql.contains(QLatin1String("%1")) ? sql.arg(ids) : sql);
        query.bindValue(QStringLiteral(":id"), idPedido);
        if (sql.contains(QLatin1String(":hoje")))
            query.bindValue(QStringLiteral(":hoje"), inicioDoDia(corte));
        if (!executar(query, idPedido, "apagar"))
            return false;
    }
    return true;
}

// `primeiro`: the order was not cancelled before (a marketplace's cancel
// the store closes keeps the first one's time and status before it).
bool gravarStatus(const CancelamentoPedido &c, int anterior, bool primeiro, QString *erro)
{
    QString sql = QStringLiteral("update pedido set status=:status");
    if (primeiro)
        sql += QStringLiteral(", oldstatus=:anterior, cancelamento=:agora");
    if (c.comAdmin)
        sql += QStringLiteral(", user_admin=:admin, id_admin=:idadmin");
    if (c.idEntrada >= 0)
        sql += QStringLiteral(", id_entrada=:entrada");
    QSqlQuery query;
    query.prepare(sql + QStringLiteral(" where id_pedido=:id"));
    query.bindValue(QStringLiteral(":status"), c.status);
    if (primeiro) {
        query.bindValue(QStringLiteral(":anterior"), anterior);
        query.bindValue(QStringLiteral(":agora"), Relogio::agoraSegundos());
    }
    if (c.comAdmin) {
        query.bindValue(QStringLiteral(":admin"), c.nomeAdmin.isNull() ? QStringLiteral("") : c.nomeAdmin);
        query.bindValue(QStringLiteral(":idadmin"), c.idAdmin);
    }
    if (c.idEntrada >= 0)
        query.bindValue(QStringLiteral(":entrada"), c.idEntrada);
    query.bindValue(QStringLiteral(":id"), c.idPedido);
    if (query.exec())
        return true;
    *erro = query.lastError().text();
    return false;
}

// An open table's bill cancelled leaves the table free: its row is closed
// and a fresh one opened, as a join frees the table it empties.
bool liberarMesa(int idPedido)
{
    QSqlQuery mesa;
    mesa.prepare(QStringLiteral("select mesa.id_mesa, mesa.num_mesa from mesa inner join pedido"
                                " on pedido.id_mesa=mesa.id_mesa where pedido.id_pedido=:id"
                                " and mesa.fechamento_mesa=0 for update"));
    mesa.bindValue(QStringLiteral(":id"), idPedido);
    if (!executar(mesa, idPedido, "liberarMesa"))
        return false;
    if (!mesa.next())
        return true;
    qCInfo(lcDados) << "mesa" << mesa.value(1).toInt() << "liberada: pedido" << idPedido
                    << "cancelado";
    return QueryUtility::UpdateMesaFechamento(nullptr, mesa.value(0).toInt())
           && QueryUtility::AbrirMesa(mesa.value(1).toInt());
}

} // namespace

ResultadoCancelamento cancelarPedido(const CancelamentoPedido &c)
{
    ResultadoCancelamento r;
    QSqlDatabase db = QSqlDatabase::database();
    if (!db.transaction()) {
        qCWarning(lcDados) << "cancelarPedido: transação recusada" << c.idPedido << db.lastError().text();
        return r;
    }
    auto terminar = [&](ResultadoCancelamento::Estado estado) {
        db.rollback();
        r.estado = estado;
        return r;
    };

    QSqlQuery linha;
    linha.prepare(QStringLiteral("select status, id_caixa, coalesce(cancelamento,0), oldstatus"
                                 " from pedido where id_pedido=:id for update"));
    linha.bindValue(QStringLiteral(":id"), c.idPedido);
    if (!linha.exec()) {
        qCWarning(lcDados) << "cancelarPedido" << c.idPedido << linha.lastError().text();
        return terminar(ResultadoCancelamento::Falhou);
    }
    if (!linha.next())
        return terminar(ResultadoCancelamento::NaoEncontrado);
    const int anterior = linha.value(0).toInt();
    const int idCaixa = linha.value(1).toInt();
    if (anterior == kCancelado || anterior == c.status)
        return terminar(ResultadoCancelamento::JaCancelado);
    if (c.idCaixa >= 0 && idCaixa != 0 && idCaixa != c.idCaixa)
        return terminar(ResultadoCancelamento::OutroCaixa);
    // A marketplace's cancel the store closes: its money was settled then.
    const bool jaCancelado = anterior == kCancIfood && linha.value(2).toLongLong() > 0;
    // A customer's cancellation request the marketplace sent: the order is
    // still what it was before it (its money untouched, counted by the
    // figures); its decision is the cancel's moment.
    const bool requisitado = anterior == kCancRequisitado;
    const int vendidoComo = requisitado ? linha.value(3).toInt() : anterior;
    // What a day or a drawer already counted is judged at the cancel's moment.
    const qint64 corte = Relogio::agoraSegundos();
    // Money a closed day or a signed-off session already counts stays there
    // (and in the drawer it went to): the store's cancel is refused and the
    // cashier gives it back as a withdrawal of the open session; the
    // marketplace's goes through and records it given back now. An order the
    // figures never counted (not accepted yet) holds no such money.
    QList<int> mantidos;
    if (vendido(vendidoComo)) {
        if (!lerPagoAntesDeHoje(c.idPedido, corte, &r, &mantidos))
            return terminar(ResultadoCancelamento::Falhou);
        if (centavos(r.pagoEmDiaAnterior) > 0 && c.recusarPagoAntes && !requisitado) {
            qCInfo(lcDados) << "cancelamento recusado: pedido" << c.idPedido << "pago em"
                            << r.diaPagamento << r.pagoEmDiaAnterior;
            return terminar(ResultadoCancelamento::PagoEmDiaAnterior);
        }
    }
    // The store's cancel of rows that add up to nothing keeps them as well.
    const bool manter = jaCancelado || !mantidos.isEmpty();
    QList<int> guardados = mantidos;
    if (!mantidos.isEmpty()) {
        r.idCaixaDevolucao = c.idCaixaDevolucao;
        if (r.idCaixaDevolucao < 0)
            r.idCaixaDevolucao = gIdUsuario > 0 && QueryUtility::VerificarCaixaAberto(gIdUsuario) == 1
                                     ? gIdUsuario
                                     : 0;
        if (!devolverPagoAntes(c.idPedido, corte, mantidos, r.idCaixaDevolucao, &guardados))
            return terminar(ResultadoCancelamento::Falhou);
        r.devolvido = r.pagoEmDiaAnterior;
    }

    if (!jaCancelado && !lerApagadoHoje(c.idPedido, guardados, &r))
        return terminar(ResultadoCancelamento::Falhou);
    QueryUtility::CashbackDesfeito desfeito;
    if ((!jaCancelado && !apagarDinheiro(c.idPedido, corte, manter, guardados))
        || !QueryUtility::DesfazerCashback(c.idPedido, &desfeito)
        || !gravarStatus(c, vendidoComo, !jaCancelado, &r.erro)
        || !liberarMesa(c.idPedido))
        return terminar(ResultadoCancelamento::Falhou);
    if (!db.commit()) {
        r.erro = db.lastError().text();
        qCWarning(lcDados) << "cancelarPedido: commit" << c.idPedido << r.erro;
        return terminar(ResultadoCancelamento::Falhou);
    }
    if (centavos(r.devolvido) != 0)
        qCInfo(lcDados) << "pedido cancelado" << c.idPedido << "devolvido R$" << r.devolvido
                        << "recebido até" << r.diaPagamento << "caixa" << r.idCaixaDevolucao;
    qCInfo(lcDados) << "pedido cancelado" << c.idPedido << "status" << c.status;
    r.estado = ResultadoCancelamento::Cancelado;
    r.cashbackJaUsado = desfeito.jaUsado;
    r.avisoCashback = QueryUtility::TextoCashbackDesfeito(desfeito);
    return r;
}

namespace {

// How the customer gets `total` back, `dinheiro` of it paid in cash: that
// part out of the open drawer, the rest by the way it was paid.
QString comoDevolver(double total, double dinheiro)
{
    const QLocale brasil(QLocale::Portuguese, QLocale::Brazil);
    const qint64 emDinheiro = qBound<qint64>(0, centavos(dinheiro), centavos(total));
    const qint64 outras = centavos(total) - emDinheiro;
    const QString retirada = QStringLiteral("lance uma \"Retirada\" de R$ %1 no caixa aberto agora")
                                 .arg(dinheiroLocal(deCentavos(emDinheiro), brasil));
    const QString estorno =
        QStringLiteral("estorne R$ %1 pela forma em que foram pagos (cartão, PIX…)")
            .arg(dinheiroLocal(deCentavos(outras), brasil));
    if (outras == 0)
        return retirada;
    if (emDinheiro == 0)
        return estorno + QStringLiteral(", sem \"Retirada\" do caixa");
    return retirada + QStringLiteral(" (o que foi pago em dinheiro) e ") + estorno;
}

} // namespace

QString textoPagoEmDiaAnterior(const ResultadoCancelamento &r)
{
    const QLocale brasil(QLocale::Portuguese, QLocale::Brazil);
    const bool variosDias = r.primeiroDiaPagamento.isValid() && r.primeiroDiaPagamento != r.diaPagamento;
    const QString formato = QStringLiteral("dd/MM/yyyy");
    const QString quando = variosDias ? QStringLiteral("de %1 a %2")
                                            .arg(r.primeiroDiaPagamento.toString(formato),
                                                 r.diaPagamento.toString(formato))
                                      : QStringLiteral("em ") + r.diaPagamento.toString(formato);
    const QString motivo = r.caixaAssinado
                               ? QStringLiteral(" num caixa já assinado: cancelá-lo mudaria as "
                                                "contas daquele caixa")
                               : variosDias ? QStringLiteral(": cancelá-lo hoje mudaria as contas daqueles dias")
                                            : QStringLiteral(": cancelá-lo hoje mudaria as contas daquele dia");
    return QStringLiteral("Este pedido tem R$ %1 recebidos %2%3, e o cancelamento não foi feito.\n"
                          "Para devolver o dinheiro ao cliente, %4.")
        .arg(dinheiroLocal(r.pagoEmDiaAnterior, brasil), quando, motivo,
             comoDevolver(r.pagoEmDiaAnterior, r.pagoEmDinheiro));
}

namespace {

// "R$ x em dinheiro, do caixa e R$ y pela forma em que foram pagos (…)" of
// `total`, `dinheiro` of it paid in cash.
QString partesDevolucao(double total, double dinheiro, const QLocale &brasil)
{
    const qint64 emDinheiro = qBound<qint64>(0, centavos(dinheiro), centavos(total));
    const qint64 outras = centavos(total) - emDinheiro;
    QStringList partes;
    if (emDinheiro > 0)
        partes << QStringLiteral("R$ %1 em dinheiro, do caixa")
                      .arg(dinheiroLocal(deCentavos(emDinheiro), brasil));
    if (outras > 0)
        partes << QStringLiteral("R$ %1 pela forma em que foram pagos (cartão, PIX…)")
                      .arg(dinheiroLocal(deCentavos(outras), brasil));
    return partes.join(QStringLiteral(" e "));
}

} // namespace

QString textoDevolverHoje(const ResultadoCancelamento &r)
{
    if (centavos(r.apagadoHoje) <= 0)
        return QString();
    const QLocale brasil(QLocale::Portuguese, QLocale::Brazil);
    return QStringLiteral("O cancelamento tirou das contas do caixa os R$ %1 recebidos por este "
                          "pedido: devolva-os ao cliente (%2).")
        .arg(dinheiroLocal(r.apagadoHoje, brasil),
             partesDevolucao(r.apagadoHoje, r.apagadoEmDinheiro, brasil));
}

QString textoDevolvido(const ResultadoCancelamento &r)
{
    if (centavos(r.devolvido) <= 0)
        return QString();
    const QLocale brasil(QLocale::Portuguese, QLocale::Brazil);
    const QString onde = r.idCaixaDevolucao > 0
                             ? QStringLiteral("a devolução foi lançada agora (valor negativo) no"
                                              " caixa aberto nesta estação")
                             : QStringLiteral("a devolução foi lançada agora (valor negativo), sem"
                                              " caixa: nenhum caixa estava aberto nesta estação");
    return QStringLiteral("Os R$ %1 recebidos por este pedido até %2, num dia anterior ou num"
                          " caixa já assinado, ficaram nas contas de lá; %3. Devolva-os ao"
                          " cliente (%4).")
        .arg(dinheiroLocal(r.devolvido, brasil),
             r.diaPagamento.toString(QStringLiteral("dd/MM/yyyy")), onde,
             partesDevolucao(r.devolvido, r.pagoEmDinheiro, brasil));
}

bool cancelarPedidoExterno(const QString &correlationId, int status, double *devolvido)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("select id_pedido, horario from pedido where correlationid=:id"));
    query.bindValue(QStringLiteral(":id"), correlationId);
    if (!query.exec() || !query.next())
        return false;
    if (query.value(1).toLongLong() < Relogio::agoraSegundos() - kUmDia)
        return true;
    CancelamentoPedido c;
    c.idPedido = query.value(0).toInt();
    c.status = status;
    c.recusarPagoAntes = false;
    const ResultadoCancelamento r = cancelarPedido(c);
    if (r.estado == ResultadoCancelamento::Cancelado && centavos(r.devolvido) != 0) {
        qCWarning(lcDados) << "cancelamento externo de pedido pago em outro dia" << c.idPedido
                           << r.diaPagamento << "devolvido" << r.devolvido << "caixa"
                           << r.idCaixaDevolucao;
        QueryUtility::GravarAuditoria(
            QStringLiteral("Cancelamento externo:%1 pago em %2 R$ %3 devolvido no caixa %4")
                .arg(c.idPedido)
                .arg(r.diaPagamento.toString(QStringLiteral("dd/MM/yyyy")), dinheiro(r.devolvido))
                .arg(r.idCaixaDevolucao));
        if (devolvido)
            *devolvido += r.devolvido;
    }
    return r.estado == ResultadoCancelamento::Cancelado;
}
