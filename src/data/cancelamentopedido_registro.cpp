/*
 * Ends a cancel's transaction and keeps what the cashier must be told until it has been told.
 * concluirCancelamento stores the plan as JSON in aviso_devolucao inside the cancel's own
 * transaction, then commits. When the commit's answer is lost, the attempt is held in this
 * process's memory by order. A later retomarCancelamento settles that attempt first, then looks
 * for this station's untold notice and rebuilds the plan from it. tomarAviso marks a notice told,
 * and the caller that succeeds in marking it is the one that tells it.
 */
#include "data/cancelamentopedido_registro.h"

#include "core/dinheiro.h"
#include "core/globais.h"
#include "core/relogio.h"
#include "data/conexao.h"
#include "data/registro.h"
#include "data/tentativagravacao.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// diaJson and diaDe share this pattern: days already stored stop reading back if it changes.
const QString kFormatoDia = QStringLiteral("yyyy-MM-dd");

// This station's cancels whose commit's answer was lost, by order.
QHash<int, TentativaGravacao> &incertos()
{
    // Held in memory, so it is lost when the program ends. The notice row outlives it, and
    // retomarCancelamento finds that row by order and station even with no entry here.
    static QHash<int, TentativaGravacao> t;
    return t;
}

// This station's name; a null text would be bound as NULL.
QString estacao()
{
    // gravarAviso and retomarCancelamento both go through here, so the value written is the value
    // searched for. In SQL `estacao=NULL` matches no row, so a notice stored with NULL would never
    // be found.
    return gHostName.isNull() ? QStringLiteral("") : gHostName;
}

// Money is kept as whole centavos, so that no binary fraction goes through the text: 12.34 is
// written as 1234 and dinheiroDe turns it back into 12.34.
QJsonValue dinheiroJson(double valor)
{
    return double(centavos(valor));
}

double dinheiroDe(const QJsonValue &v)
{
    return deCentavos(qint64(v.toDouble()));
}

// A row without a date gives an invalid day: it is written as an empty text, which diaDe reads
// back as an invalid day.
QString diaJson(const QDate &d)
{
    return d.isValid() ? d.toString(kFormatoDia) : QString();
}

QDate diaDe(const QJsonValue &v)
{
    return QDate::fromString(v.toString(), kFormatoDia);
}

} // namespace

// Every field but `estado` and `erro` is written. The keys must match those of planoDeJson: one
// changed on one side only reads back as zero, false or empty, with no error.
QJsonObject planoEmJson(const ResultadoCancelamento &r)
{
    QJsonArray recebido;
    // These amounts are already in centavos, so they skip dinheiroJson, which would convert them a
    // second time: 1234 would become 123400.
    for (const RecebidoCancelamento &g : r.recebido)
        recebido.append(QJsonObject{{QStringLiteral("dia"), diaJson(g.dia)},
                                    {QStringLiteral("idCaixa"), g.idCaixa},
                                    {QStringLiteral("caixa"), g.caixa},
                                    {QStringLiteral("centavos"), double(g.centavos)},
                                    {QStringLiteral("emDinheiro"), double(g.emDinheiro)},
                                    {QStringLiteral("anterior"), g.anterior},
                                    {QStringLiteral("assinado"), g.assinado},
                                    {QStringLiteral("mantido"), g.mantido}});
    return QJsonObject{{QStringLiteral("cashbackJaUsado"), dinheiroJson(r.cashbackJaUsado)},
                       {QStringLiteral("avisoCashback"), r.avisoCashback},
                       {QStringLiteral("pagoEmDiaAnterior"), dinheiroJson(r.pagoEmDiaAnterior)},
                       {QStringLiteral("pagoEmDinheiro"), dinheiroJson(r.pagoEmDinheiro)},
                       {QStringLiteral("primeiroDiaPagamento"), diaJson(r.primeiroDiaPagamento)},
                       {QStringLiteral("diaPagamento"), diaJson(r.diaPagamento)},
                       {QStringLiteral("caixaAssinado"), r.caixaAssinado},
                       {QStringLiteral("devolvido"), dinheiroJson(r.devolvido)},
                       {QStringLiteral("devolvidoEmDinheiro"), dinheiroJson(r.devolvidoEmDinheiro)},
                       {QStringLiteral("idCaixaDevolucao"), r.idCaixaDevolucao},
                       {QStringLiteral("devolucaoPendente"), r.devolucaoPendente},
                       {QStringLiteral("recebido"), recebido},
                       {QStringLiteral("idCaixaCancelamento"), r.idCaixaCancelamento},
                       {QStringLiteral("apagadoHoje"), dinheiroJson(r.apagadoHoje)},
                       {QStringLiteral("apagadoEmDinheiro"), dinheiroJson(r.apagadoEmDinheiro)},
                       {QStringLiteral("devolvidoOnline"), dinheiroJson(r.devolvidoOnline)},
                       {QStringLiteral("comEntregador"), dinheiroJson(r.comEntregador)},
                       {QStringLiteral("trocoEntregador"), dinheiroJson(r.trocoEntregador)},
                       {QStringLiteral("entregador"), r.entregador},
                       {QStringLiteral("pagoOnline"), dinheiroJson(r.pagoOnline)}};
}

ResultadoCancelamento planoDeJson(const QJsonObject &o)
{
    ResultadoCancelamento r;
    // The state is not stored because the row implies it: the notice is written in the cancel's
    // transaction, so one that can be read back belongs to a cancel that was committed.
    r.estado = ResultadoCancelamento::Cancelado;
    r.cashbackJaUsado = dinheiroDe(o.value(QStringLiteral("cashbackJaUsado")));
    r.avisoCashback = o.value(QStringLiteral("avisoCashback")).toString();
    r.pagoEmDiaAnterior = dinheiroDe(o.value(QStringLiteral("pagoEmDiaAnterior")));
    r.pagoEmDinheiro = dinheiroDe(o.value(QStringLiteral("pagoEmDinheiro")));
    r.primeiroDiaPagamento = diaDe(o.value(QStringLiteral("primeiroDiaPagamento")));
    r.diaPagamento = diaDe(o.value(QStringLiteral("diaPagamento")));
    r.caixaAssinado = o.value(QStringLiteral("caixaAssinado")).toBool();
    r.devolvido = dinheiroDe(o.value(QStringLiteral("devolvido")));
    r.devolvidoEmDinheiro = dinheiroDe(o.value(QStringLiteral("devolvidoEmDinheiro")));
    r.idCaixaDevolucao = o.value(QStringLiteral("idCaixaDevolucao")).toInt();
    r.devolucaoPendente = o.value(QStringLiteral("devolucaoPendente")).toBool();
    for (const QJsonValue &v : o.value(QStringLiteral("recebido")).toArray()) {
        const QJsonObject g = v.toObject();
        RecebidoCancelamento p;
        p.dia = diaDe(g.value(QStringLiteral("dia")));
        p.idCaixa = g.value(QStringLiteral("idCaixa")).toInt();
        p.caixa = g.value(QStringLiteral("caixa")).toString();
        p.centavos = qint64(g.value(QStringLiteral("centavos")).toDouble());
        p.emDinheiro = qint64(g.value(QStringLiteral("emDinheiro")).toDouble());
        p.anterior = g.value(QStringLiteral("anterior")).toBool();
        p.assinado = g.value(QStringLiteral("assinado")).toBool();
        p.mantido = g.value(QStringLiteral("mantido")).toBool();
        r.recebido << p;
    }
    r.idCaixaCancelamento = o.value(QStringLiteral("idCaixaCancelamento")).toInt();
    r.apagadoHoje = dinheiroDe(o.value(QStringLiteral("apagadoHoje")));
    r.apagadoEmDinheiro = dinheiroDe(o.value(QStringLiteral("apagadoEmDinheiro")));
    r.devolvidoOnline = dinheiroDe(o.value(QStringLiteral("devolvidoOnline")));
    r.comEntregador = dinheiroDe(o.value(QStringLiteral("comEntregador")));
    r.trocoEntregador = dinheiroDe(o.value(QStringLiteral("trocoEntregador")));
    r.entregador = o.value(QStringLiteral("entregador")).toString();
    r.pagoOnline = dinheiroDe(o.value(QStringLiteral("pagoOnline")));
    return r;
}

// The user is sent back to this same station because both the unknown attempt and the search for
// the notice belong to the station that cancelled.
QString textoCancelamentoIncerto()
{
    return QStringLiteral("A conexão com o banco de dados caiu durante o cancelamento e ainda não se "
                          "sabe se ele foi gravado.\nQuando o banco de dados responder, cancele o "
                          "pedido de novo nesta estação: se ele já estiver cancelado, será dito o "
                          "que devolver ao cliente.");
}

// Runs in the transaction the caller has open and leaves the rollback to it on false. The landing
// of waiting refunds uses it too, with order 0, which keeps its notices apart from those of a
// cancel.
bool gravarAviso(const QString &chave, int idPedido, int idUsuario, const QJsonObject &plano)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("insert into aviso_devolucao (chave, id_pedido, estacao, id_usuario,"
                                 " horario, plano, avisado) values (?, ?, ?, ?, ?, ?, 0)"));
    query.addBindValue(chave);
    query.addBindValue(idPedido);
    query.addBindValue(estacao());
    query.addBindValue(idUsuario);
    query.addBindValue(Relogio::agoraSegundos());
    query.addBindValue(QString::fromUtf8(QJsonDocument(plano).toJson(QJsonDocument::Compact)));
    if (query.exec())
        return true;
    qCWarning(lcDados) << "aviso de devolução" << idPedido << query.lastError().text();
    return false;
}

// The test of `avisado=0` and the mark are one statement, so of two callers after the same notice
// one changes a row and gets true, and the other changes none and gets false. False also covers a
// failed update: either way the caller must not tell it.
bool tomarAviso(const QString &chave)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("update aviso_devolucao set avisado=1 where chave=? and avisado=0"));
    query.addBindValue(chave);
    if (!query.exec()) {
        qCWarning(lcDados) << "aviso de devolução: não marcado" << chave << query.lastError().text();
        return false;
    }
    return query.numRowsAffected() == 1;
}

// Expects the cancel's writes done and their transaction still open on the default connection. `r`
// comes by value and goes back with its state set; its amounts are not touched here.
ResultadoCancelamento concluirCancelamento(ResultadoCancelamento r, int idPedido)
{
    TentativaGravacao tentativa;
    // Both rows go in before the commit, so they stand or fall with the cancel: there is no notice
    // of a cancel that was not kept.
    if (!gravarAviso(tentativa.chave(), idPedido, r.idCaixaCancelamento, planoEmJson(r))
        || !tentativa.registrar(idPedido)) {
        // Undoes the cancel's own writes as well, not just the notice.
        QSqlDatabase::database().rollback();
        r.estado = ResultadoCancelamento::Falhou;
        return r;
    }
    switch (tentativa.commit()) {
    // The notice is marked after the commit, not inside the transaction: marked earlier, a lost
    // answer would leave it as told and retomarCancelamento would pass over it.
    case TentativaGravacao::Gravada:
        // Told by the caller now.
        tomarAviso(tentativa.chave());
        r.estado = ResultadoCancelamento::Cancelado;
        return r;
    case TentativaGravacao::Incerta:
        qCWarning(lcDados) << "cancelamento com resultado incerto, pedido" << idPedido << "tentativa"
                           << tentativa.chave();
        // The plan is not kept here, as the notice row holds it; the attempt is enough to ask
        // later whether the commit was kept.
        incertos().insert(idPedido, tentativa);
        r.estado = ResultadoCancelamento::Incerto;
        return r;
    case TentativaGravacao::Recusada:
        break;
    }
    r.erro = QSqlDatabase::database().lastError().text();
    r.estado = ResultadoCancelamento::Falhou;
    return r;
}

// True means that no doubt is left about the order, not that the cancel was kept: a saved attempt
// and an unsaved one both end in true, as does an order with no attempt. The notice row tells them
// apart.
bool verificarCancelamentoIncerto(int idPedido)
{
    auto it = incertos().find(idPedido);
    if (it == incertos().end())
        return true;
    // Never read inside a transaction, nor while the server does not answer.
    if (!Conexao::responde() || Conexao::emTransacao())
        return false;
    // The entry stays in place, so the next call asks again.
    if (it->verificar() == TentativaGravacao::SemResposta)
        return false;
    incertos().erase(it);
    return true;
}

// Gives Incerto while the attempt is unknown, Falhou when the notices cannot be read, Cancelado
// with the stored plan when an untold notice is taken, and JaCancelado when there is none to take.
// It writes nothing to the order itself.
ResultadoCancelamento retomarCancelamento(int idPedido)
{
    ResultadoCancelamento r;
    if (!verificarCancelamentoIncerto(idPedido)) {
        r.estado = ResultadoCancelamento::Incerto;
        return r;
    }
    r.estado = ResultadoCancelamento::JaCancelado;
    QSqlQuery query;
    // Another station's notice is left out, so its cancel comes back as JaCancelado here. The
    // newest comes first, as an order may have more than one.
    query.prepare(QStringLiteral("select chave, plano from aviso_devolucao where id_pedido=?"
                                 " and estacao=? and avisado=0 order by horario desc, chave"));
    query.addBindValue(idPedido);
    query.addBindValue(estacao());
    if (!query.exec()) {
        qCWarning(lcDados) << "cancelamento retomado" << idPedido << query.lastError().text();
        r.estado = ResultadoCancelamento::Falhou;
        return r;
    }
    while (query.next()) {
        const QString chave = query.value(0).toString();
        // Taken or not marked: the next older notice is tried.
        if (!tomarAviso(chave))
            continue;
        qCInfo(lcDados) << "pedido" << idPedido << "cancelado por esta estação (resposta perdida):"
                        << "aviso" << chave;
        return planoDeJson(QJsonDocument::fromJson(query.value(1).toString().toUtf8()).object());
    }
    return r;
}
