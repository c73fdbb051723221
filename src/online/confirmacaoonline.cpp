/*
 * Writes the cashier's answer to an online order: acceptance, release of a scheduled order,
 * cancellation, or denial of a customer's cancellation request. An acceptance runs in one
 * transaction: lerSituacao locks the order, textoMudanca compares it with what the screen showed,
 * then stock, dates and status or table are written, and concluir commits or undoes them together.
 * mudancaPedidoOnline and verificarEstoqueOnline answer the same questions beforehand without
 * leaving a change. Cancellations go to cancelarPedido or RequisicaoCancelamento, and their
 * outcomes become texts for the cashier.
 */
#include "online/confirmacaoonline.h"

#include "core/globais.h"
#include "core/relogio.h"
#include "data/cancelamentopedido.h"
#include "data/cancelamentopedido_registro.h"
#include "data/queryutility_analise.h"
#include "data/queryutility_estoque.h"
#include "data/queryutility_geral.h"
#include "data/queryutility_mesas.h"
#include "data/queryutility_pagamentos.h"
#include "data/queryutility_pedidos.h"
#include "data/requisicaocancelamento.h"
#include "online/registro.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// On false no transaction was opened, so the callers return without a rollback.
bool iniciar(QSqlDatabase &db, const char *onde)
{
    if (db.transaction())
        return true;
    qCWarning(lcOnline) << onde << "transação recusada" << db.lastError().text();
    return false;
}

// A false `ok` skips the commit. A failed step and a failed commit both end in the rollback, so
// true means the changes were committed.
bool concluir(QSqlDatabase &db, bool ok, const char *onde)
{
    if (ok && db.commit())
        return true;
    qCWarning(lcOnline) << onde << "desfeito" << db.lastError().text();
    db.rollback();
    return false;
}

const int kAgendamento = 1024;

// Statuses an acceptance takes: INTEGRAÇÂO, INTEGR AGEND, and AGENDAMENTO
// (an order accepted for later, released at its time).
bool aceitavel(int status)
{
    return status == 128 || status == 4096 || status == kAgendamento;
}

// The order as the acceptance reads it (locked or not).
struct Situacao {
    // Separates a query that failed from an order that is gone: with `lida` false the other fields
    // say nothing about the order.
    bool lida = false;
    bool existe = false;
    int status = 0;
    QString usuario;     // of id_entrada
    qint64 aceite = 0;
    qint64 cancelamento = 0;
};

// With `travar` the row stays locked until the transaction ends, so the status checked is still
// the status when the writes follow. That form has to be called inside a transaction.
Situacao lerSituacao(int idPedido, bool travar)
{
    Situacao s;
    QSqlQuery q;
    // A null moment becomes 0, which quemQuando leaves out of the text.
    q.prepare(QStringLiteral("select status, id_entrada, coalesce(aceite, 0),"
                             " coalesce(cancelamento, 0) from pedido where id_pedido=:id%1")
                  .arg(travar ? QStringLiteral(" for update") : QString()));
    q.bindValue(QStringLiteral(":id"), idPedido);
    if (!q.exec()) {
        qCWarning(lcOnline) << "situação do pedido" << idPedido << q.lastError().text();
        return s;
    }
    s.lida = true;
    if (!q.next())
        return s;
    s.existe = true;
    s.status = q.value(0).toInt();
    s.aceite = q.value(2).toLongLong();
    s.cancelamento = q.value(3).toLongLong();
    QSqlQuery usuario;
    usuario.prepare(QStringLiteral("select username from usuario where id_usuario=:id"));
    usuario.bindValue(QStringLiteral(":id"), q.value(1).toInt());
    // An order without a user, or a failed lookup, just leaves the name empty; the reading still
    // counts as good.
    if (q.value(1).toInt() != 0 && usuario.exec() && usuario.next())
        s.usuario = usuario.value(0).toString();
    return s;
}

// " por caio às 23:45" (" às 23:45 de 09/03/2026" on another day); what is
// not known is left out.
QString quemQuando(const QString &usuario, qint64 momento)
{
    QString texto;
    if (!usuario.isEmpty())
        texto += QStringLiteral(" por %1").arg(usuario);
    if (momento > 0) {
        const QDateTime quando = QDateTime::fromSecsSinceEpoch(momento);
        texto += QStringLiteral(" às %1").arg(quando.toString(QStringLiteral("hh:mm")));
        if (quando.date() != Relogio::agora().date())
            texto += QStringLiteral(" de %1").arg(quando.toString(QStringLiteral("dd/MM/yyyy")));
    }
    return texto;
}

// What the cashier is told when the order no longer is as the screen showed
// it; empty while it is.
QString textoMudanca(int idPedido, int statusVisto, const Situacao &s, bool aceite = true)
{
    const QString nada = QStringLiteral(" Nada foi gravado.");
    if (!s.existe)
        return QStringLiteral("O pedido %1 não está mais à espera: foi aceito para uma mesa ou"
                              " apagado em outra estação.")
                   .arg(idPedido) + nada;
    // An acceptance needs an acceptable status that is also the one seen; a `statusVisto` of 0
    // takes whichever acceptable status is found. Seen 128 and found 4096 is therefore a change,
    // while seen 0 and found 4096 is not. A cancellation asks just for equality, whatever the
    // status.
    if (aceite ? aceitavel(s.status) && (statusVisto == 0 || s.status == statusVisto)
               : s.status == statusVisto)
        return QString();
    // Reached when the order differs from what was seen or cannot be accepted. 1024 is listed here
    // because a scheduled order has already been accepted once: a station that still shows it as
    // 128 is told so.
    switch (s.status) {
    case 1: case 2: case 4: case 8: case 16: case 64: case 256: case 512: case kAgendamento:
        // Order 57 accepted today gives "Pedido 57 já aceito por caio às 23:45. Nada foi gravado."
        return QStringLiteral("Pedido %1 já aceito%2.").arg(idPedido).arg(quemQuando(s.usuario, s.aceite))
               + nada;
    case 32:
        // Once accepted, id_entrada may still name who accepted it.
        return QStringLiteral("Pedido %1 já cancelado%2.")
                   .arg(idPedido)
                   .arg(quemQuando(s.aceite > 0 ? QString() : s.usuario, s.cancelamento)) + nada;
    case 32384:
        return QStringLiteral("Pedido %1 já cancelado pelo iFood%2.")
                   .arg(idPedido).arg(quemQuando(QString(), s.cancelamento)) + nada;
    case 8192:
        return QStringLiteral("O cliente pediu o cancelamento do pedido %1: responda o pedido"
                              " de cancelamento.").arg(idPedido) + nada;
    default:
        break;
    }
    const QString nome = nomeStatus(s.status);
    // A status without a name is shown as its number.
    return QStringLiteral("O pedido %1 mudou em outra estação: agora está %2.")
               .arg(idPedido)
               .arg(nome.isEmpty() ? QString::number(s.status) : nome) + nada;
}

// The sale is the acceptance: a waiting order counted in no figure, so its
// payments take the moment and the session of the acceptance, and an order
// placed on an earlier day counts on the acceptance's day (its own day may be
// closed already). Before a table transfer too: the table's bill then never
// takes the order's earlier day.
bool datarAceite(int idPedido, int idUsuario)
{
    const QDateTime agora = Relogio::agora();
    // One reading of the clock serves both updates, so the payments and `aceite` carry the same
    // second.
    const qint64 segundos = agora.toSecsSinceEpoch();
    const qint64 inicioDoDia = QDateTime(agora.date(), QTime(0, 0)).toSecsSinceEpoch();
    QSqlQuery pagamentos;
    pagamentos.prepare(QStringLiteral("update formapagto set data=:agora where id_pedido=:id"));
    pagamentos.bindValue(QStringLiteral(":agora"), segundos);
    pagamentos.bindValue(QStringLiteral(":id"), idPedido);
    QSqlQuery pedido;
    // An order placed at 23:50 and accepted at 00:10 moves to 00:10; one placed at 18:00 and
    // accepted at 18:05 keeps 18:00. `aceite` takes the moment of acceptance in both cases.
    pedido.prepare(QStringLiteral("update pedido set horario=if(horario<:inicio, :agora, horario),"
                                  " aceite=:momento where id_pedido=:id"));
    pedido.bindValue(QStringLiteral(":inicio"), inicioDoDia);
    pedido.bindValue(QStringLiteral(":agora"), segundos);
    pedido.bindValue(QStringLiteral(":momento"), segundos);
    pedido.bindValue(QStringLiteral(":id"), idPedido);
    // The steps stop at the first failure. What was already written is undone by the caller, which
    // owns the transaction.
    if (QueryUtility::UpdateFormaPagtoCaixa(idPedido, idUsuario) && pagamentos.exec()
        && pedido.exec())
        return true;
    qCWarning(lcOnline) << "aceite do pedido" << idPedido << pagamentos.lastError().text()
                        << pedido.lastError().text();
    return false;
}

// A scheduled order's release: its new status and who released it, when.
bool liberarAgendado(const ConfirmacaoOnline &c)
{
    QSqlQuery q;
    q.prepare(QStringLiteral("update pedido set status=:status, id_entrada=:usuario,"
                             " aceite=:agora where id_pedido=:id"));
    q.bindValue(QStringLiteral(":status"), c.novoStatus);
    q.bindValue(QStringLiteral(":usuario"), c.idUsuario);
    q.bindValue(QStringLiteral(":agora"), Relogio::agoraSegundos());
    q.bindValue(QStringLiteral(":id"), c.idPedido);
    if (q.exec())
        return true;
    qCWarning(lcOnline) << "liberação do pedido" << c.idPedido << q.lastError().text();
    return false;
}

} // namespace

// " 12 " gives 12. Empty text, "abc" and "0" give 0, which the acceptance takes as no table.
int numeroMesaOnline(const QString &mesa)
{
    bool ok = false;
    const int numero = mesa.trimmed().toInt(&ok);
    return ok ? numero : 0;
}

ResultadoConfirmacao gravarConfirmacaoOnline(const ConfirmacaoOnline &c)
{
    ResultadoConfirmacao r;
    QSqlDatabase db = QSqlDatabase::database();
    if (!iniciar(db, "gravarConfirmacaoOnline"))
        return r;
    // Read with the lock before any write, so two stations accepting the same order go one after
    // the other, and the second sees what the first wrote.
    const Situacao situacao = lerSituacao(c.idPedido, true);
    if (!situacao.lida) {
        db.rollback();
        return r;
    }
    // An empty text means the order is still as the screen showed it.
    r.recusa = textoMudanca(c.idPedido, c.statusVisto, situacao);
    if (!r.recusa.isEmpty()) {
        db.rollback();
        qCInfo(lcOnline) << "aceite recusado: pedido" << c.idPedido << "visto" << c.statusVisto
                         << "agora" << situacao.existe << situacao.status;
        r.estado = ResultadoConfirmacao::Recusado;
        return r;
    }
    bool ok;
    // A release ends here: stock, payments and table are left alone, and just the status, the user
    // and the moment are written.
    if (situacao.status == kAgendamento) {
        ok = liberarAgendado(c);
        r.estado = concluir(db, ok, "gravarConfirmacaoOnline") ? ResultadoConfirmacao::Gravado
                                                               : ResultadoConfirmacao::FalhaGravacao;
        return r;
    }
    r.faltas = QueryUtility::BaixarEstoquePedido(c.idPedido);
    // One missing item refuses the whole order; the rollback also undoes what was deducted for the
    // others.
    if (!r.faltas.isEmpty()) {
        db.rollback();
        r.estado = ResultadoConfirmacao::SemEstoque;
        return r;
    }
    // In both branches a failed step skips the rest, and concluir then undoes the stock deduction
    // along with them.
    if (numeroMesaOnline(c.mesa) != 0) {
        ok = datarAceite(c.idPedido, c.idUsuario)
             && QueryUtility::TransferirPedidoMesa(c.idPedido, c.mesa.trimmed(), c.total,
                                                   r.idPedidoMesa, r.comanda);
    } else {
        ok = QueryUtility::UpdatePedidoStatusEntrada(c.idPedido, c.novoStatus, c.idUsuario)
             && datarAceite(c.idPedido, c.idUsuario);
    }
    r.estado = concluir(db, ok, "gravarConfirmacaoOnline") ? ResultadoConfirmacao::Gravado
                                                           : ResultadoConfirmacao::FalhaGravacao;
    qCDebug(lcOnline) << "confirmação" << c.idPedido << r.estado << r.idPedidoMesa;
    return r;
}

// Reads without a lock, so the answer can be out of date by the time the cashier acts;
// gravarConfirmacaoOnline repeats the test under the lock. An empty text also covers a read that
// failed.
QString mudancaPedidoOnline(int idPedido, int statusVisto, bool aceite)
{
    const Situacao s = lerSituacao(idPedido, false);
    return s.lida ? textoMudanca(idPedido, statusVisto, s, aceite) : QString();
}

QStringList verificarEstoqueOnline(int idPedido, bool *ok)
{
    // A trial run: the same deduction as the acceptance is made and then rolled back. `ok` must
    // point to a bool, and when it comes back false the empty list does not mean that there is
    // enough stock.
    QSqlDatabase db = QSqlDatabase::database();
    *ok = iniciar(db, "verificarEstoqueOnline");
    if (!*ok)
        return {};
    const QStringList faltas = QueryUtility::BaixarEstoquePedido(idPedido);
    db.rollback();
    return faltas;
}

ResultadoCancelamentoOnline cancelarPedidoOnline(const CancelamentoOnline &c)
{
    ResultadoCancelamentoOnline resultado;
    // Without `apagarPagamentos` this denies the customer's cancellation request, and the order
    // itself is not cancelled.
    if (!c.apagarPagamentos) {
        switch (RequisicaoCancelamento::negar(c.idPedido, c.idUsuario)) {
        case RequisicaoCancelamento::Desfecho::Gravado:
            resultado.gravado = true;
            break;
        case RequisicaoCancelamento::Desfecho::NadaAFazer:
        case RequisicaoCancelamento::Desfecho::NaoEncontrado:
            resultado.recusa = QStringLiteral("Este pedido não tem mais cancelamento pedido pelo"
                                              " cliente: foi respondido ou cancelado em outra"
                                              " estação. Nada foi alterado.");
            break;
        // Leaves both `gravado` false and `recusa` empty, which is how the caller tells a failure
        // from a refusal.
        case RequisicaoCancelamento::Desfecho::Falhou:
            break;
        }
        qCDebug(lcOnline) << "pedido de cancelamento negado" << c.idPedido << resultado.gravado;
        return resultado;
    }
    // Only an order the figures counted as sold took money into the drawer
    // (one still waiting to be accepted never did); one found cancelled is
    // told only the plan this station's own cancel wrote.
    bool vendido = false;
    {
        // Asked before cancelarPedido, because the cancellation changes the status this query
        // reads.
        QSqlQuery antes;
        // Under 8192 the status before the customer's request decides: an `oldstatus` of 2 counts
        // as sold, one of 128 does not.
        antes.prepare(QStringLiteral("select 1 from pedido where id_pedido=:id and (%1 or (status=8192"
                                     " and oldstatus in (1,2,4,8,16,64,256,512,1024))"
                                     " or status in (32, 32384))")
                          .arg(QueryUtility::condicaoStatusVendido()));
        antes.bindValue(QStringLiteral(":id"), c.idPedido);
        vendido = antes.exec() && antes.next();
    }
    CancelamentoPedido cancelamento;
    cancelamento.idPedido = c.idPedido;
    cancelamento.status = c.novoStatus;
    cancelamento.idEntrada = c.idUsuario;
    cancelamento.statusVisto = c.statusVisto;
    // `statusVisto` goes along so that an order changed at another station comes back as Mudou,
    // which is explained below.
    const ResultadoCancelamento r = cancelarPedido(cancelamento);
    if (r.estado == ResultadoCancelamento::PagoEmDiaAnterior
        || r.estado == ResultadoCancelamento::SemCaixaAberto)
        resultado.recusa = textoPagoEmDiaAnterior(r);
    // An uncertain outcome gets its own text and leaves `gravado` false, so it is not reported as
    // written.
    if (r.estado == ResultadoCancelamento::Incerto)
        resultado.recusa = textoCancelamentoIncerto();
    // Accepted, cancelled or passed on meanwhile at another station.
    if (r.estado == ResultadoCancelamento::Mudou || r.estado == ResultadoCancelamento::NaoEncontrado)
        resultado.recusa = mudancaPedidoOnline(c.idPedido, c.statusVisto, false);
    // Cancelled meanwhile at another station: nothing is left to write.
    resultado.cancelado = r.estado == ResultadoCancelamento::Cancelado;
    // An order already cancelled counts as written but not as cancelled here, so it brings no
    // notice about money to return.
    resultado.gravado = resultado.cancelado || r.estado == ResultadoCancelamento::JaCancelado;
    if (resultado.cancelado) {
        QStringList avisos;
        // Empty texts are left out before joining, so a single notice has no blank lines around
        // it.
        for (const QString &texto : {vendido ? textoDevolverHoje(r) : QString(), r.avisoCashback})
            if (!texto.isEmpty())
                avisos << texto;
        resultado.aviso = avisos.join(QStringLiteral("\n\n"));
    }
    qCDebug(lcOnline) << "cancelamento" << c.idPedido << c.novoStatus << resultado.gravado;
    return resultado;
}

bool gravarCancelamentoOnline(const CancelamentoOnline &c, QString *recusa)
{
    const ResultadoCancelamentoOnline r = cancelarPedidoOnline(c);
    // Overwritten on success too, so a text from an earlier call does not remain. A null pointer
    // means the caller does not want the reason.
    if (recusa)
        *recusa = r.recusa;
    return r.gravado;
}

QString infoFinalOnline(const QString &obsfinal)
{
    // Takes the fourteenth colon-separated field, counting from zero; with fewer fields value()
    // returns an empty string instead of reading past the end.
    return obsfinal.split(QLatin1Char(':')).value(13);
}
