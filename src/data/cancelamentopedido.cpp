#include "data/cancelamentopedido.h"

#include "core/dinheiro.h"
#include "core/globais.h"
#include "core/relogio.h"
#include "data/cancelamentopedido_registro.h"
#include "data/estornopagamento.h"
#include "data/queryutility_auditoria.h"
#include "data/queryutility_caixa.h"
#include "data/queryutility_geral.h"
#include "data/queryutility_mesas.h"
#include "data/queryutility_vouchers.h"
#include "data/registro.h"

#include <QLocale>
#include <QMap>
#include <QPair>

#include <algorithm>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace {

const int kCancelado = 32;
const int kCancIfood = 32384;
const int kCancRequisitado = 8192;
const int kIntegracao = 128;   // a marketplace order still waiting to be accepted
const int kDinheiro = 1;
const int kPagoOnline = 32;
const qint64 kUmDia = 86400;
// The cashier of a refund row that waits for the next session opened.
const int kPendente = -1;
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

// A payment row (or a paid instalment) of the order as the cancel judges
// it: taken before the cancel's day, in a session signed off since (its
// drawer was handed over with it), or in a cashier's session; a row without
// a date counts on no day. A paid instalment's money is the payment row the
// closing wrote with it: its own row is its status, judged for where it
// stays, never counted as money.
struct LinhaPagamento {
    int id = 0;
    bool parcela = false;
    qint64 centavos = 0;
    qint64 data = 0;
    bool dinheiro = false;
    bool online = false;        // paid online: the marketplace gives it back
    bool comEntregador = false; // a courier still owes it (a transfer of it stands)
    int idCaixa = 0;
    bool anterior = false;
    bool assinado = false;
    int modo = 0;
    int bandeira = -1;
    // A row and the reversal a change of payment wrote of it, one of them
    // staying where it was counted: both stay, settled, and neither is the
    // order's money any more.
    bool estornado = false;
};

// Rows a cancel keeps where they were counted, and the rows giving them back.
struct Mantidos {
    QList<int> pagamentos;
    QList<int> parcelas;
    bool vazio() const { return pagamentos.isEmpty() && parcelas.isEmpty(); }
    bool contem(const LinhaPagamento &l) const
    {
        return (l.parcela ? parcelas : pagamentos).contains(l.id);
    }
};

// The order's payment rows and paid instalments, locked. False when the
// read failed.
bool lerPagamentos(int idPedido, qint64 corte, QList<LinhaPagamento> *linhas)
{
    for (const bool parcelas : {false, true}) {
        const QString tabela = parcelas ? QStringLiteral("parcelamento") : QStringLiteral("formapagto");
        QSqlQuery query;
        query.prepare(QStringLiteral(
            "select %2, %3, data, modopagto, id_caixa, data>0 and data<:hoje,"
            " data>0 and exists (select 1 from fechamentocaixa f where f.id_usuario=%1.id_caixa"
            " and f.id_gerente<>0 and f.horario<=:corte and %1.data between f.hor_abertura"
            " and f.horario), %5, %6 from %1 where id_pedido=:id and %3<>0%4"
            " order by %2 for update")
                          .arg(tabela,
                               parcelas ? QStringLiteral("id_parcela") : QStringLiteral("id_formapagto"),
                               parcelas ? QStringLiteral("parcela") : QStringLiteral("valor"),
                               parcelas ? QStringLiteral(" and pago=1") : QString(),
                               parcelas ? QStringLiteral("0")
                                        : QStringLiteral("exists (select 1 from transferencia t where"
                                                         " t.id_formapagto=formapagto.id_formapagto"
                                                         " and t.id_pedido=formapagto.id_pedido and t.id_entrega>0)"),
                               parcelas ? QStringLiteral("-1") : QStringLiteral("coalesce(id_bandeira,-1)")));
        query.bindValue(QStringLiteral(":id"), idPedido);
        query.bindValue(QStringLiteral(":hoje"), inicioDoDia(corte));
        query.bindValue(QStringLiteral(":corte"), corte);
        if (!query.exec()) {
            qCWarning(lcDados) << "cancelarPedido:" << tabela << idPedido << query.lastError().text();
            return false;
        }
        while (query.next()) {
            LinhaPagamento l;
            l.id = query.value(0).toInt();
            l.parcela = parcelas;
            l.centavos = centavos(query.value(1).toDouble());
            l.data = query.value(2).toLongLong();
            l.dinheiro = query.value(3).toInt() == kDinheiro;
            l.online = !parcelas && query.value(3).toInt() == kPagoOnline;
            l.idCaixa = query.value(4).toInt();
            l.anterior = query.value(5).toInt() != 0;
            l.assinado = query.value(6).toInt() != 0;
            l.comEntregador = query.value(7).toInt() != 0;
            l.modo = query.value(3).toInt();
            l.bandeira = query.value(8).toInt();
            *linhas << l;
        }
    }
    return true;
}

// Each reversal (a payment row below zero) with the row it reverses: same
// kind, brand and opposite amount, the earliest first, as
// condicaoPagamentoEmPe pairs them. Pairs of indexes into `linhas`.
QList<QPair<int, int>> estornos(const QList<LinhaPagamento> &linhas)
{
    QList<QPair<int, int>> pares;
    QList<int> usados;
    for (int e = 0; e < linhas.size(); ++e) {
        const LinhaPagamento &estorno = linhas.at(e);
        if (estorno.parcela || estorno.centavos >= 0)
            continue;
        for (int o = 0; o < linhas.size(); ++o) {
            const LinhaPagamento &l = linhas.at(o);
            if (!l.parcela && !usados.contains(o) && l.centavos == -estorno.centavos
                && l.modo == estorno.modo && l.bandeira == estorno.bandeira) {
                usados << o;
                pares << qMakePair(o, e);
                break;
            }
        }
    }
    return pares;
}

// The kept rows add up to nothing in every kind and brand.
bool zeradosPorForma(const QList<LinhaPagamento> &linhas, const Mantidos &mantidos)
{
    QMap<QPair<int, int>, qint64> somas;
    for (const LinhaPagamento &l : linhas)
        if (!l.parcela && mantidos.contem(l))
            somas[qMakePair(l.modo, l.bandeira)] += l.centavos;
    for (qint64 soma : somas)
        if (soma != 0)
            return false;
    return true;
}

// The rows by day, cashier and where they stay, with the cashiers' names.
bool agruparRecebido(const QList<LinhaPagamento> &linhas, const Mantidos &mantidos,
                     QList<RecebidoCancelamento> *recebido)
{
    for (const LinhaPagamento &l : linhas) {
        if (l.parcela || l.estornado)
            continue;
        RecebidoCancelamento novo;
        novo.dia = l.data > 0 ? QDateTime::fromSecsSinceEpoch(l.data).date() : QDate();
        novo.idCaixa = l.idCaixa;
        novo.anterior = l.anterior;
        novo.assinado = l.assinado && !l.anterior;
        novo.mantido = mantidos.contem(l);
        auto it = std::find_if(recebido->begin(), recebido->end(), [&](const RecebidoCancelamento &g) {
            return g.dia == novo.dia && g.idCaixa == novo.idCaixa && g.anterior == novo.anterior
                   && g.assinado == novo.assinado && g.mantido == novo.mantido;
        });
        if (it == recebido->end())
            it = recebido->insert(recebido->end(), novo);
        it->centavos += l.centavos;
        if (l.dinheiro)
            it->emDinheiro += l.centavos;
    }
    QStringList ids{QStringLiteral("0")};
    for (const RecebidoCancelamento &g : *recebido)
        if (g.idCaixa > 0)
            ids << QString::number(g.idCaixa);
    QSqlQuery nomes;
    if (!nomes.exec(QStringLiteral("select id_usuario, username from usuario where id_usuario in (%1)")
                        .arg(ids.join(QLatin1Char(','))))) {
        qCWarning(lcDados) << "cancelarPedido: nomes dos caixas" << nomes.lastError().text();
        return false;
    }
    while (nomes.next())
        for (RecebidoCancelamento &g : *recebido)
            if (g.idCaixa == nomes.value(0).toInt())
                g.caixa = nomes.value(1).toString();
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

// The money an earlier day, a signed-off session or another cashier's
// drawer counted stays there; what is given back of it is a negative row of
// the same kind, now, in the session open at the canceller's station, or
// one that waits for the next session opened (kPendente, no date). Courier
// money of those rows stays too. A paid instalment kept stays paid: its
// money is given back by its payment row's refund.
bool devolverPagoAntes(int idPedido, const Mantidos &mantidos, int idCaixa, Mantidos *novas)
{
    const qint64 agora = idCaixa == kPendente ? 0 : Relogio::agoraSegundos();
    QSqlQuery devolver;
    devolver.prepare(QStringLiteral(
        "insert into formapagto (id_pedido, valor, troco, modopagto, id_bandeira, id_caixa, data,"
        " comprpix) select id_pedido, -valor, 0, modopagto, id_bandeira, :caixa, :agora, comprpix"
        " from formapagto where id_formapagto=:id"));
    for (int id : mantidos.pagamentos) {
        devolver.bindValue(QStringLiteral(":caixa"), idCaixa);
        devolver.bindValue(QStringLiteral(":agora"), agora);
        devolver.bindValue(QStringLiteral(":id"), id);
        if (!executar(devolver, idPedido, "devolução"))
            return false;
        novas->pagamentos << devolver.lastInsertId().toInt();
    }
    return true;
}

// Where the money the cancel takes out of the figures is (the payment rows
// not kept): in the drawer (the customer gets it back from it), the cash a
// courier still owes (his debt goes with the order, nothing leaves the
// drawer) or paid online (the marketplace gives it back). The change a
// courier took from the drawer for the order is due back to it.
bool planejarApagado(int idPedido, const QList<LinhaPagamento> &linhas, const Mantidos &mantidos,
                     ResultadoCancelamento *r)
{
    qint64 caixa = 0, caixaDinheiro = 0, entregador = 0, online = 0;
    for (const LinhaPagamento &l : linhas) {
        if (l.parcela || l.estornado || mantidos.contem(l))
            continue;
        if (l.online) {
            online += l.centavos;
        } else if (l.comEntregador && l.dinheiro) {
            entregador += l.centavos;
        } else {
            caixa += l.centavos;
            caixaDinheiro += l.dinheiro ? l.centavos : 0;
        }
    }
    r->apagadoHoje = deCentavos(caixa);
    r->apagadoEmDinheiro = deCentavos(caixaDinheiro);
    r->comEntregador = deCentavos(entregador);
    r->pagoOnline = deCentavos(online);
    QSqlQuery query;
    query.prepare(QStringLiteral("select coalesce(sum(t.valor),0), group_concat(distinct"
                                 " coalesce(nullif(u.username, ''), u.nome) order by u.id_usuario"
                                 " separator ' e ') from transferencia t left join usuario u"
                                 " on u.id_usuario=t.id_entrega where t.id_pedido=:id and t.id_entrega>0"
                                 " and coalesce(t.id_formapagto,0) not in (%1)")
                      .arg(listaDeIds(mantidos.pagamentos)));
    query.bindValue(QStringLiteral(":id"), idPedido);
    if (!query.exec() || !query.next()) {
        qCWarning(lcDados) << "cancelarPedido: entregador" << idPedido << query.lastError().text();
        return false;
    }
    r->trocoEntregador = deCentavos(qMax<qint64>(0, centavos(query.value(0).toDouble())));
    r->entregador = query.value(1).toString();
    return true;
}

// The order's money; with `manter`, but the payment rows and instalments
// kept (and those giving them back) and the courier money of those rows.
bool apagarDinheiro(int idPedido, bool manter, const Mantidos &mantidos)
{
    if (!manter) {
        for (const char *tabela : {"formapagto", "transferencia", "parcelamento"})
            if (!QueryUtility::DeleteIdTable(idPedido, QLatin1String(tabela),
                                             QStringLiteral("id_pedido")))
                return false;
        return true;
    }
    const QString ids = listaDeIds(mantidos.pagamentos);
    for (const QString &sql :
         {QStringLiteral("delete from formapagto where id_pedido=:id and id_formapagto not in (%1)").arg(ids),
          QStringLiteral("delete from transferencia where id_pedido=:id"
                         " and coalesce(id_formapagto,0) not in (%1)").arg(ids),
          QStringLiteral("delete from parcelamento where id_pedido=:id and id_parcela not in (%1)"
                         " and coalesce(id_caixa,0)<>-1").arg(listaDeIds(mantidos.parcelas))}) {
        QSqlQuery query;
        query.prepare(sql);
        query.bindValue(QStringLiteral(":id"), idPedido);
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
    // This station's cancel of it whose answer was lost is known first.
    if (!verificarCancelamentoIncerto(c.idPedido)) {
        r.estado = ResultadoCancelamento::Incerto;
        return r;
    }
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
    if (anterior == kCancelado || anterior == c.status) {
        // This station's own cancel, its answer lost, is told now.
        db.rollback();
        r = retomarCancelamento(c.idPedido);
        if (r.estado == ResultadoCancelamento::JaCancelado && c.statusVisto != 0
            && anterior != c.statusVisto)
            r.estado = ResultadoCancelamento::Mudou;
        return r;
    }
    if (c.statusVisto != 0 && anterior != c.statusVisto)
        return terminar(ResultadoCancelamento::Mudou);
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
    // marketplace's goes through and records it given back now. Today's
    // money in another cashier's drawer stays there as well, given back from
    // the canceller's. An order the figures never counted (not accepted yet)
    // holds no such money.
    const int cancelador = c.idCaixaDevolucao >= 0 ? c.idCaixaDevolucao : gIdUsuario;
    r.idCaixaCancelamento = cancelador;
    Mantidos mantidos;
    QList<LinhaPagamento> linhas;
    if (vendido(vendidoComo)) {
        if (!lerPagamentos(c.idPedido, corte, &linhas))
            return terminar(ResultadoCancelamento::Falhou);
        // The canceller's own money taken before his open session (a bill
        // closed while none was open) was never in that drawer's figures:
        // it stays where it was taken, given back from the open session.
        bool lido = true;
        const qint64 abertura = cancelador > 0 ? aberturaCaixaAberto(cancelador, &lido) : 0;
        if (!lido)
            return terminar(ResultadoCancelamento::Falhou);
        // With no canceller known every drawer's money of today goes.
        auto ficaOnde = [&](const LinhaPagamento &l) {
            return l.data > 0
                   && (l.anterior || l.assinado
                       || !(cancelador <= 0 || l.idCaixa == 0 || l.idCaixa == cancelador)
                       || (l.idCaixa == cancelador && l.data < abertura));
        };
        // A payment changed in another session, on another day or before a
        // sign-off: the old row and its reversal stay where each was
        // counted (the money was given back then); what stands is the rest.
        for (const QPair<int, int> &par : estornos(linhas))
            if (ficaOnde(linhas.at(par.first)) || ficaOnde(linhas.at(par.second)))
                linhas[par.first].estornado = linhas[par.second].estornado = true;
        qint64 antes = 0, antesDinheiro = 0, devolver = 0, devolverDinheiro = 0, online = 0;
        qint64 primeiro = 0, ultimo = 0;
        for (const LinhaPagamento &l : linhas) {
            if (l.data <= 0 || l.estornado)
                continue;
            const bool contado = l.anterior || l.assinado;
            const bool fica = ficaOnde(l);
            // A paid instalment stays paid where its payment stays; its
            // money is that payment row.
            if (l.parcela) {
                if (fica)
                    mantidos.parcelas << l.id;
                continue;
            }
            if (contado) {
                antes += l.centavos;
                antesDinheiro += l.dinheiro ? l.centavos : 0;
                r.caixaAssinado = r.caixaAssinado || !l.anterior;
            }
            if (!fica)
                continue;
            mantidos.pagamentos << l.id;
            devolver += l.centavos;
            devolverDinheiro += l.dinheiro ? l.centavos : 0;
            online += l.online ? l.centavos : 0;
            primeiro = primeiro > 0 ? qMin(primeiro, l.data) : l.data;
            ultimo = qMax(ultimo, l.data);
        }
        r.pagoEmDiaAnterior = deCentavos(antes);
        r.pagoEmDinheiro = deCentavos(antesDinheiro);
        r.primeiroDiaPagamento = primeiro > 0 ? QDateTime::fromSecsSinceEpoch(primeiro).date() : QDate();
        r.diaPagamento = ultimo > 0 ? QDateTime::fromSecsSinceEpoch(ultimo).date() : QDate();
        r.devolvido = deCentavos(devolver);
        r.devolvidoEmDinheiro = deCentavos(devolverDinheiro);
        r.devolvidoOnline = deCentavos(online);
        if (!agruparRecebido(linhas, mantidos, &r.recebido))
            return terminar(ResultadoCancelamento::Falhou);
        if (antes > 0 && c.recusarPagoAntes && !requisitado) {
            qCInfo(lcDados) << "cancelamento recusado: pedido" << c.idPedido << "pago em"
                            << r.diaPagamento << r.pagoEmDiaAnterior;
            return terminar(ResultadoCancelamento::PagoEmDiaAnterior);
        }
    }
    // What is given back leaves the drawer that gives it back: the session
    // open at the canceller's station. With none there the store's cancel is
    // refused; the marketplace's cannot be, and its refund waits for the next
    // session opened. Kept rows adding up to nothing in every kind give
    // nothing back.
    Mantidos guardados = mantidos;
    for (const LinhaPagamento &l : linhas)
        if (l.estornado)
            guardados.pagamentos << l.id;
    const bool manter = jaCancelado || !guardados.vazio();
    if (!mantidos.pagamentos.isEmpty()) {
        const int aberto = cancelador > 0 ? QueryUtility::VerificarCaixaAberto(cancelador) : 0;
        if (aberto < 0)
            return terminar(ResultadoCancelamento::Falhou);
        int caixa = cancelador;
        if (aberto == 0 && zeradosPorForma(linhas, mantidos)) {
            caixa = 0;
        } else if (aberto == 0 && c.recusarPagoAntes) {
            qCInfo(lcDados) << "cancelamento recusado: pedido" << c.idPedido << "sem caixa aberto"
                            << "para devolver" << r.devolvido;
            return terminar(ResultadoCancelamento::SemCaixaAberto);
        } else if (aberto == 0) {
            caixa = kPendente;
        }
        if (caixa != 0
            && !devolverPagoAntes(c.idPedido, mantidos, caixa, &guardados))
            return terminar(ResultadoCancelamento::Falhou);
        r.idCaixaDevolucao = qMax(caixa, 0);
        r.devolucaoPendente = caixa == kPendente;
        if (caixa == 0)
            r.devolvido = r.devolvidoEmDinheiro = r.devolvidoOnline = 0;
    }

    // An order not accepted yet was never in a drawer: nothing to give back.
    if (!jaCancelado && vendido(vendidoComo) && !planejarApagado(c.idPedido, linhas, guardados, &r))
        return terminar(ResultadoCancelamento::Falhou);
    QueryUtility::CashbackDesfeito desfeito;
    if ((!jaCancelado && !apagarDinheiro(c.idPedido, manter, guardados))
        || !QueryUtility::DesfazerCashback(c.idPedido, &desfeito)
        || !gravarStatus(c, vendidoComo, !jaCancelado, &r.erro)
        || !liberarMesa(c.idPedido))
        return terminar(ResultadoCancelamento::Falhou);
    // The plan is kept with the cancel: a lost answer is told once found kept.
    r.cashbackJaUsado = desfeito.jaUsado;
    r.avisoCashback = QueryUtility::TextoCashbackDesfeito(desfeito);
    r = concluirCancelamento(r, c.idPedido);
    if (r.estado != ResultadoCancelamento::Cancelado) {
        qCWarning(lcDados) << "cancelarPedido: commit" << c.idPedido << r.estado << r.erro;
        return r;
    }
    if (centavos(r.devolvido) != 0)
        qCInfo(lcDados) << "pedido cancelado" << c.idPedido << "devolvido R$" << r.devolvido
                        << "recebido até" << r.diaPagamento << "caixa" << r.idCaixaDevolucao;
    qCInfo(lcDados) << "pedido cancelado" << c.idPedido << "status" << c.status;
    return r;
}

bool cancelarPedidoExterno(const QString &correlationId, int status, ResultadoCancelamento *plano)
{
    ResultadoCancelamento nada;
    ResultadoCancelamento &r = plano ? *plano : nada;
    r = ResultadoCancelamento();
    QSqlQuery query;
    query.prepare(QStringLiteral("select id_pedido, horario, status from pedido where correlationid=:id"));
    query.bindValue(QStringLiteral(":id"), correlationId);
    if (!query.exec() || !query.next()) {
        r.estado = query.isActive() ? ResultadoCancelamento::NaoEncontrado : ResultadoCancelamento::Falhou;
        return false;
    }
    // An older order is left as it is, unless it still waits to be accepted:
    // no day's figures hold it, and accepted later it would stand cancelled.
    if (query.value(2).toInt() != kIntegracao
        && query.value(1).toLongLong() < Relogio::agoraSegundos() - kUmDia) {
        r.estado = ResultadoCancelamento::NaoEncontrado;
        return true;
    }
    CancelamentoPedido c;
    c.idPedido = query.value(0).toInt();
    c.status = status;
    c.recusarPagoAntes = false;
    // Found cancelled (read as committed, no lock waited for): only this
    // station's own cancel whose answer was lost is left to tell.
    const int agora = query.value(2).toInt();
    r = agora == kCancelado || agora == status ? retomarCancelamento(c.idPedido) : cancelarPedido(c);
    if (r.estado == ResultadoCancelamento::Cancelado && centavos(r.devolvido) != 0) {
        qCWarning(lcDados) << "cancelamento externo de pedido pago em outro dia ou caixa"
                           << c.idPedido << r.diaPagamento << "devolvido" << r.devolvido << "caixa"
                           << r.idCaixaDevolucao << "pendente" << r.devolucaoPendente;
        const QString onde = r.devolucaoPendente
                                 ? QStringLiteral("à espera do próximo caixa aberto")
                                 : QStringLiteral("no caixa %1").arg(r.idCaixaDevolucao);
        QueryUtility::GravarAuditoria(
            QStringLiteral("Cancelamento externo:%1 pago em %2 R$ %3 devolvido %4")
                .arg(c.idPedido)
                .arg(r.diaPagamento.toString(QStringLiteral("dd/MM/yyyy")), dinheiro(r.devolvido),
                     onde));
    }
    return r.estado == ResultadoCancelamento::Cancelado;
}
