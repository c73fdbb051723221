/*
 * Replaces an order's payment rows with a new split of the same total. alterarPagamento checks the
 * split, settles any earlier attempt whose commit went unanswered, then locks the order, has
 * lerSituacaoPagamento sort its rows into those to rewrite and those to reverse, and writes the
 * lot before committing. Outcomes that stay unknown are kept in memory by order, and the next
 * change of that order consults them before it writes anything. Money is added and compared in
 * whole cents throughout, and the remaining functions word the refusals and notices shown to the
 * user.
 */
#include "data/alteracaopagamento.h"

#include "core/dinheiro.h"
#include "core/globais.h"
#include "core/relogio.h"
#include "data/conexao.h"
#include "data/estornopagamento.h"
#include "data/queryutility_pagamentos.h"
#include "data/queryutility_pedidos.h"
#include "data/registro.h"
#include "data/statuspedido.h"
#include "data/tentativagravacao.h"

#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <QMap>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

namespace {

const QLocale &brasil()
{
    static const QLocale l(QLocale::Portuguese, QLocale::Brazil);
    return l;
}

QString reais(qint64 valor)
{
    return QStringLiteral("R$ ") + dinheiroLocal(deCentavos(valor), brasil());
}

// "em 09/03/2026", "de 08/03/2026 a 09/03/2026", plus " num caixa já
// assinado" when some of it was in one.
QString quando(const SituacaoPagamento &s)
{
    const QString formato = QStringLiteral("dd/MM/yyyy");
    // Each part brings its own leading space, because the callers put this text straight after
    // "recebidos"; with no dates and no signed-off session it stays empty and the sentence still
    // reads on.
    QString texto;
    if (s.primeiroDia.isValid() && s.primeiroDia != s.ultimoDia)
        texto = QStringLiteral(" de %1 a %2").arg(s.primeiroDia.toString(formato),
                                                   s.ultimoDia.toString(formato));
    else if (s.ultimoDia.isValid())
        texto = QStringLiteral(" em ") + s.ultimoDia.toString(formato);
    if (s.caixaAssinado)
        texto += QStringLiteral(" num caixa já assinado");
    return texto;
}

// The user names of these cashiers, "a e b".
QString nomesCaixas(const QList<int> &ids)
{
    QStringList nomes;
    QSqlQuery query;
    // A blank username counts as missing and falls back to nome. The query uses the default
    // connection, so during a change it runs inside that change's transaction.
    query.prepare(QStringLiteral("select coalesce(nullif(username, ''), nome) from usuario"
                                 " where id_usuario=:id"));
    for (int id : ids) {
        query.bindValue(QStringLiteral(":id"), id);
        QString nome;
        if (query.exec() && query.next())
            nome = query.value(0).toString();
        // A failed read, a user that no longer exists and an empty name all end up as "usuário 7"
        // for id 7, so the refusal can still be worded.
        nomes << (nome.isEmpty() ? QStringLiteral("usuário %1").arg(id) : nome);
    }
    return nomes.join(QStringLiteral(" e "));
}

QString recusaOutroCaixa(const QMap<int, qint64> &outros)
{
    qint64 soma = 0;
    for (qint64 v : outros)
        soma += v;
    // Number agreement follows the count of cashiers, not of rows: 3000 cents with one and 2000
    // with another give 5000 in all and the plural wording, while two rows of the same cashier
    // share one key and keep the singular.
    const bool varios = outros.size() > 1;
    const QString nomes = nomesCaixas(outros.keys());
    // The values go in through a single arg() call, which replaces all the markers in one pass;
    // with chained calls, a user name holding something like "%4" would be filled in by the next
    // one. %3, the names, is used twice.
    return QStringLiteral(
               "Este pedido tem %1 recebidos %2 de %3, que ainda %4 aberto%5, e o pagamento não "
               "foi alterado: alterá-lo aqui mudaria as contas %6.\nPara alterar o pagamento, "
               "faça-o na estação em que o caixa de %3 está aberto, ou aqui depois que %7 for "
               "assinado.")
        .arg(reais(soma), varios ? QStringLiteral("nos caixas") : QStringLiteral("no caixa"),
             nomes, varios ? QStringLiteral("estão") : QStringLiteral("está"),
             varios ? QStringLiteral("s") : QString(),
             varios ? QStringLiteral("daqueles caixas") : QStringLiteral("daquele caixa"),
             varios ? QStringLiteral("cada um") : QStringLiteral("ele"));
}

QString recusaSemCaixa(const SituacaoPagamento &s)
{
    const QString oQueFazer = QStringLiteral(
        "\nPara alterar o pagamento, abra o caixa nesta estação (ou faça-o na estação de um "
        "caixa aberto).");
    // With nothing to reverse, only the new payment lacks a session, so no amount is named. This
    // is also the text for an order whose rows were all taken today by this station's user.
    if (s.estornar.isEmpty())
        return QStringLiteral("Não há caixa aberto nesta estação para receber o novo pagamento, "
                              "e o pagamento não foi alterado.")
               + oQueFazer;
    return QStringLiteral("Este pedido tem %1 recebidos%2, e o pagamento não foi alterado: o "
                          "estorno desse valor e o novo pagamento são lançados no caixa aberto "
                          "nesta estação, e não há caixa aberto aqui.")
               .arg(reais(s.estornado), quando(s))
           + oQueFazer;
}

// A change whose commit's answer was lost, by order: its attempt, the
// payments as that change read them, and its split.
struct AlteracaoIncerta {
    TentativaGravacao tentativa;
    SituacaoPagamento situacao;
    // Kept only to recognise a repeat of the same request; mesmaDivisao compares them with those
    // of the new one.
    QVariantList valores, modos, bandeiras;
};

bool mesmaDivisao(const AlteracaoIncerta &i, const AlteracaoPagamento &a)
{
    // The lists are compared element by element, so the same rows in another order count as
    // another split.
    return i.valores == a.valores && i.modos == a.modos && i.bandeiras == a.bandeiras;
}

QHash<int, AlteracaoIncerta> &incertas()
{
    // One table for the whole process, held in memory only: it starts empty at each program start.
    // No lock guards it, so its users must stay on one thread.
    static QHash<int, AlteracaoIncerta> t;
    return t;
}

// The order's change left unknown, asked again before a new one: Alterado when
// it was written and the new one asks the same split (never written twice),
// Incerto while still unknown, Falhou (go on with the new change, from the
// rows as they are) when there is none, it was not written, or another split
// is asked now.
ResultadoAlteracao retomarIncerta(const AlteracaoPagamento &a)
{
    const int idPedido = a.idPedido;
    ResultadoAlteracao r;
    auto it = incertas().find(idPedido);
    // Nothing is pending for this order. r still holds its default state, Falhou, which tells
    // alterarPagamento to go on.
    if (it == incertas().end())
        return r;
    // Set before the checks below, so that their early returns report the outcome as still unknown
    // and leave the entry in place for the next try.
    r.estado = ResultadoAlteracao::Incerto;
    // Never read inside a transaction, nor while the server does not answer.
    if (!Conexao::responde() || Conexao::emTransacao())
        return r;
    switch (it->tentativa.verificar()) {
    case TentativaGravacao::SemResposta:
        // The entry is kept: dropping it here would let the next change write without knowing
        // whether this one was kept.
        return r;
    case TentativaGravacao::Salva:
        qCInfo(lcDados) << "pagamento alterado: pedido" << idPedido << "(resposta perdida)";
        // The same split means the user is repeating the lost request, so it is reported as done,
        // with the rows as that change read them, which textoEstornoPagamento needs. With another
        // split the earlier change stands, and the new one starts from the rows it left.
        if (mesmaDivisao(*it, a)) {
            r.estado = ResultadoAlteracao::Alterado;
            r.situacao = it->situacao;
        } else {
            r.estado = ResultadoAlteracao::Falhou;
        }
        break;
    case TentativaGravacao::NaoSalva:
        r.estado = ResultadoAlteracao::Falhou;
        break;
    }
    // Reached only once the outcome is settled. What the caller needs was copied into r before, as
    // the iterator is no longer valid after this.
    incertas().erase(it);
    return r;
}

qint64 inicioDeHoje()
{
    // Midnight in local time, as epoch seconds, so that it compares directly with formapagto.data
    // and the session's opening time.
    return QDateTime(Relogio::agora().date(), QTime(0, 0)).toSecsSinceEpoch();
}

} // namespace

// Reads the opening time of the user's session, then all the order's payment rows in one query,
// and sorts each row into rewrite, reverse or held by another cashier. If either read fails, lido
// stays false and the other fields must not be relied on. With bloquear the rows stay locked until
// the transaction ends, so the caller must have opened one.
SituacaoPagamento lerSituacaoPagamento(int idPedido, int idCaixa, bool bloquear)
{
    SituacaoPagamento s;
    bool ok = true;
    const qint64 abertura = aberturaCaixaAberto(idCaixa, &ok);
    if (!ok)
        return s;
    // Zero when the user has no open session. The sorting below still goes by the idCaixa passed
    // in, so the user's own rows are recognised even then.
    s.idCaixa = abertura > 0 ? idCaixa : 0;
    // Each row with whether its cashier's signed-off session holds it, and
    // whether its cashier's open session does.
    QSqlQuery query;
    // Null cashiers and times are read as 0. A session with id_gerente other than 0 is signed off
    // and has both ends, hor_abertura and horario; one with id_gerente 0 is still open and has
    // only its start.
    query.prepare(QStringLiteral(
                      "select id_formapagto, valor, coalesce(id_caixa, 0), coalesce(data, 0),"
                      " exists (select 1 from fechamentocaixa a where a.id_usuario=formapagto.id_caixa"
                      " and a.id_gerente<>0 and formapagto.data between a.hor_abertura and a.horario),"
                      " exists (select 1 from fechamentocaixa a where a.id_usuario=formapagto.id_caixa"
                      " and a.id_gerente=0 and formapagto.data>=a.hor_abertura)"
                      " from formapagto where id_pedido=:id order by id_formapagto")
                  + (bloquear ? QStringLiteral(" for update") : QString()));
    query.bindValue(QStringLiteral(":id"), idPedido);
    if (!query.exec()) {
        qCWarning(lcDados) << "alteração de pagamento: pagamentos" << idPedido
                           << query.lastError().text();
        return s;
    }
    // The later of midnight and the session's opening. For a session opened today at 09:00, a row
    // taken at 08:30 is not rewritten; for one opened yesterday at 18:00 midnight decides, so a
    // row from yesterday at 20:00 is reversed although the same session holds it.
    const qint64 hoje = qMax(inicioDeHoje(), abertura);
    QMap<int, qint64> outrosAbertos;   // cashier -> cents
    qint64 primeiro = 0, ultimo = 0;
    while (query.next()) {
        const int id = query.value(0).toInt();
        // Converted row by row, so that the sums are exact integers and can be tested for equality
        // with pagoLido.
        const qint64 valor = centavos(query.value(1).toDouble());
        const int caixa = query.value(2).toInt();
        const qint64 data = query.value(3).toLongLong();
        const bool assinado = query.value(4).toInt() != 0;
        const bool aberto = query.value(5).toInt() != 0;
        s.pago += valor;
        // With no session open here, today's rows of this station's user are
        // still its own: the refusal only asks for a session.
        if (idCaixa > 0 && caixa == idCaixa && data >= hoje && !assinado) {
            // These rows will be deleted and written anew, so they add nothing to estornado.
            s.reescrever << id;
        } else if (caixa != 0 && caixa != idCaixa && aberto && !assinado) {
            // Summed by cashier, for the refusal to name each one once. One such row is enough to
            // refuse the whole change, even if the others could be handled here.
            outrosAbertos[caixa] += valor;
        } else if (valor != 0) {
            // All the rest comes here: rows of an earlier day, of a signed-off session, of a
            // cashier whose open session does not hold them, or with no cashier at all. A row of
            // value 0 is left out of every list, since reversing it would change no sum.
            s.estornar << id;
            s.estornado += valor;
            s.caixaAssinado = s.caixaAssinado || assinado;
            // A row without a time stays out of the range; its 0 would be read as a day around the
            // start of 1970. In primeiro, 0 means that no time was seen yet.
            if (data > 0) {
                primeiro = primeiro > 0 ? qMin(primeiro, data) : data;
                ultimo = qMax(ultimo, data);
            }
        }
    }
    if (primeiro > 0) {
        s.primeiroDia = QDateTime::fromSecsSinceEpoch(primeiro).date();
        s.ultimoDia = QDateTime::fromSecsSinceEpoch(ultimo).date();
    }
    // Set even when a refusal follows: lido says that the rows could be read, recusa whether the
    // change may go on. Money in another cashier's open session is named ahead of a missing
    // session here, as opening one would not lift that refusal.
    s.lido = true;
    if (!outrosAbertos.isEmpty())
        s.recusa = recusaOutroCaixa(outrosAbertos);
    else if (s.idCaixa == 0)
        s.recusa = recusaSemCaixa(s);
    return s;
}

ResultadoAlteracao alterarPagamento(const AlteracaoPagamento &a)
{
    // The state starts as Falhou, so a return that does not set it reports a failure.
    ResultadoAlteracao r;
    const int n = a.valores.size();
    qint64 soma = 0;
    // The four lists describe the same rows by position, so their sizes must agree before any
    // index is used.
    bool valido = n > 0 && a.trocos.size() == n && a.modos.size() == n && a.bandeiras.size() == n;
    // Stops at the first amount that is not above zero. For a pagoLido of 5000, 30.00 and 20.00
    // add up to 3000 + 2000 = 5000 and pass; 30.00 and 19.99 give 4999 and are turned down below.
    for (int i = 0; valido && i < n; ++i) {
        const qint64 v = centavos(a.valores.at(i).toDouble());
        valido = v > 0;
        soma += v;
    }
    // A payment below zero, or a split of another amount, is never written.
    if (!valido || soma != a.pagoLido) {
        qCWarning(lcDados) << "alteração de pagamento: divisão inválida" << a.idPedido << soma
                           << a.pagoLido;
        return r;
    }
    // Any id from 0 up is taken as given; a negative one stands for the user logged in here.
    const int idCaixa = a.idCaixa >= 0 ? a.idCaixa : gIdUsuario;
    // Must come before the transaction is opened: inside one, retomarIncerta does not ask the
    // server and would answer Incerto for a pending order.
    const ResultadoAlteracao anterior = retomarIncerta(a);
    // Falhou means here that no earlier attempt stands in the way; any other state is the final
    // answer to this call.
    if (anterior.estado != ResultadoAlteracao::Falhou)
        return anterior;

    QSqlDatabase db = QSqlDatabase::database();
    if (!db.transaction()) {
        qCWarning(lcDados) << "alteração de pagamento: transação" << db.lastError().text();
        return r;
    }
    // The way out for each stop between the opening of the transaction and its commit: it undoes
    // what was written and frees the locks. It returns r itself, so a situation already read goes
    // back to the caller too.
    auto terminar = [&](ResultadoAlteracao::Estado estado, const QString &texto = QString()) {
        db.rollback();
        r.estado = estado;
        r.texto = texto;
        return r;
    };

    QSqlQuery pedido;
    // Locking the order's row first makes two stations changing the same order take turns: the
    // second waits here, and then reads what the first one left.
    pedido.prepare(QStringLiteral("select status from pedido where id_pedido=:id for update"));
    pedido.bindValue(QStringLiteral(":id"), a.idPedido);
    if (!pedido.exec()) {
        qCWarning(lcDados) << "alteração de pagamento: pedido" << a.idPedido
                           << pedido.lastError().text();
        return terminar(ResultadoAlteracao::Falhou);
    }
    // Kept for later, as conferir runs first even when the order is gone: its text can say what
    // happened, while the plain Mudou further down has none.
    const bool existe = pedido.next();
    if (a.conferir) {
        // Tested before the text, because a check that could not be read says nothing about
        // whether the order changed.
        bool falhou = false;
        const QString mudou = a.conferir(&falhou);
        if (falhou)
            return terminar(ResultadoAlteracao::Falhou);
        if (!mudou.isEmpty())
            return terminar(ResultadoAlteracao::Mudou, mudou);
    }
    if (!existe)
        return terminar(ResultadoAlteracao::Mudou);
    if (pedidoCancelado(pedido.value(0).toInt()))
        return terminar(ResultadoAlteracao::Cancelado);
    r.situacao = lerSituacaoPagamento(a.idPedido, idCaixa, true);
    // A reference into r, so that each later return carries the situation read under the locks.
    const SituacaoPagamento &s = r.situacao;
    if (!s.lido)
        return terminar(ResultadoAlteracao::Falhou);
    // The split was made for the amount the screen read. If that was 5000 cents and another
    // payment has brought the rows to 7000, writing it would lose 2000, so the user has to start
    // again.
    if (s.pago != a.pagoLido)
        return terminar(ResultadoAlteracao::Mudou);
    if (!s.recusa.isEmpty())
        return terminar(ResultadoAlteracao::Recusado, s.recusa);

    // The leading 0 keeps the list from being empty when there is nothing to rewrite, as "in ()"
    // is a syntax error. It must match no row, or the count checked after the delete would be off.
    QStringList ids{QStringLiteral("0")};
    for (int id : s.reescrever)
        ids << QString::number(id);
    QSqlQuery apagar;
    // The ids are integers read from the table, so they can be put in the text directly; id_pedido
    // keeps the delete within this order.
    apagar.prepare(QStringLiteral("delete from formapagto where id_pedido=:id and id_formapagto in (%1)")
                       .arg(ids.join(QLatin1Char(','))));
    apagar.bindValue(QStringLiteral(":id"), a.idPedido);
    QVariantList caixas, datas;
    for (int i = 0; i < n; ++i) {
        // Not 0 at this point: without an open session recusa is filled, and the change has
        // already stopped.
        caixas << s.idCaixa;
        datas << Relogio::agoraSegundos();
    }
    // Evaluated from left to right and stopped at the first failure: reversals, delete, count of
    // deleted rows, new rows, then the order's payment kind. The count guards the total: if two
    // rows were to be rewritten and only one was deleted, the new rows would stand beside the old
    // one. Any failure undoes all the steps.
    if (!estornarPagamentos(s.estornar, s.idCaixa) || !apagar.exec()
        || apagar.numRowsAffected() != s.reescrever.size()
        || !QueryUtility::GravaFormaPagto(nullptr, a.idPedido, n, a.valores, a.trocos, a.modos,
                                          a.bandeiras, caixas, datas)
        || !QueryUtility::UpdatePedidoPagamento(a.idPedido, a.modoPagto)) {
        qCWarning(lcDados) << "alteração de pagamento" << a.idPedido << apagar.lastError().text();
        return terminar(ResultadoAlteracao::Falhou);
    }
    TentativaGravacao tentativa;
    // Registered before the commit and in the same transaction, so the record is kept or lost
    // together with the change; this is what lets verificar() settle an unanswered commit later.
    if (!tentativa.registrar(a.idPedido))
        return terminar(ResultadoAlteracao::Falhou);
    switch (tentativa.commit()) {
    case TentativaGravacao::Gravada:
        break;
    case TentativaGravacao::Incerta:
        qCWarning(lcDados) << "alteração de pagamento com resultado incerto, pedido" << a.idPedido
                           << "tentativa" << tentativa.chave();
        // No older entry is overwritten: retomarIncerta found none for this order or has removed
        // it, else this point would not be reached.
        incertas().insert(a.idPedido, AlteracaoIncerta{tentativa, s, a.valores, a.modos, a.bandeiras});
        // Returned without terminar: the commit was already sent, so there is nothing left to roll
        // back, and the change may well have been kept.
        r.estado = ResultadoAlteracao::Incerto;
        return r;
    case TentativaGravacao::Recusada:
        // Rolled back.
        return r;
    }
    qCInfo(lcDados) << "pagamento alterado: pedido" << a.idPedido << "reescritos"
                    << s.reescrever.size() << "estornados" << s.estornar.size() << "caixa"
                    << s.idCaixa;
    r.estado = ResultadoAlteracao::Alterado;
    return r;
}

QString textoEstornoPagamento(const SituacaoPagamento &s)
{
    if (s.estornar.isEmpty())
        return QString();
    // The amount is the sum of the reversed rows alone, not the whole payment: rows of today's
    // session were simply rewritten and left no trace in another day's accounts.
    return QStringLiteral("Os %1 recebidos%2 ficaram nas contas em que foram contados: o estorno "
                          "deles e o novo pagamento foram lançados agora, no caixa aberto nesta "
                          "estação.")
        .arg(reais(s.estornado), quando(s));
}

QString textoAlteracaoIncerta()
{
    // The promise not to change it twice rests on the table behind incertas(), which lives in this
    // process; hence the advice to repeat the change at this same station.
    return QStringLiteral("A conexão com o banco de dados caiu durante a alteração do pagamento e "
                          "ainda não se sabe se ela foi gravada.\nQuando o banco de dados "
                          "responder, altere o pagamento de novo nesta estação: se ele já estiver "
                          "alterado, não será alterado outra vez.");
}
