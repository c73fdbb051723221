/*
 * Stores an imported iFood order in one transaction and keeps track of saves whose outcome is
 * unknown. gravar inserts the order's row, lets the caller's function write the rest under the new
 * id, and hands the transaction to ConclusaoVenda to be concluded. A save with an uncertain result
 * stays in pendentes, and situacao asks about it before looking in the table, so that an order is
 * not inserted twice. Failures that may pass are put off without being counted; the others add to
 * gIfoodTentativas. The pending saves and the asked cancellations live only in this process's
 * memory.
 */
#include "ifood/gravacaoifood.h"

#include "core/globais.h"
#include "core/relogio.h"
#include "data/conexao.h"
#include "data/queryutility_auditoria.h"
#include "data/queryutility_pagamentos.h"
#include "data/queryutility_usuarios.h"
#include "fiscal/conclusaovenda.h"
#include "ifood/importacaoifood.h"
#include "ifood/registro.h"

#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <memory>

using PedidoIfood::centavos;

namespace {

// A null QString would be bound as SQL NULL; this turns it into an empty text, so texto(QString())
// writes '' in the column.
QVariant texto(const QString &t)
{
    return t.isNull() ? QVariant(QStringLiteral("")) : QVariant(t);
}

// This station's saves whose commit's answer was lost, by correlation id.
QHash<QString, std::shared_ptr<ConclusaoVenda>> &pendentes()
{
    // Created on first use and shared by every caller through the reference. The shared_ptr keeps
    // the ConclusaoVenda alive after gravar returns, so that verificar can be asked later about
    // the same attempt.
    static QHash<QString, std::shared_ptr<ConclusaoVenda>> p;
    return p;
}

// Orders whose cancellation this station asked of iFood.
QSet<QString> &cancelamentos()
{
    static QSet<QString> c;
    return c;
}

} // namespace

namespace GravacaoIfood {

// Returns the new id_pedido, or 0 with the database's text in *erro, which must not be null. It
// opens no transaction of its own: gravar calls it inside one.
int inserirPedido(const Pedido &p, QString *erro)
{
    QSqlQuery q;
    q.prepare(QStringLiteral(
        "insert into pedido (user_caixa, user_entrega, user_cozinha, id_endereco, desconto, entrega,"
        " total, horario, pagamento, troco, status, limite, id_cliente, user_admin, id_mesa, servico,"
        " id_caixa, id_entrega, embalagem, obsfinal, id_admin, user_entrada, id_entrada, nickname,"
        " cpf, correlationid, voucher, target, ifoodvalor, merchantvalor, dadosUser) values"
        " (:user_caixa, :user_entrega, :user_cozinha, :id_endereco, :desconto, :entrega, :total,"
        " :horario, :pagamento, :troco, :status, :limite, :id_cliente, :user_admin, :id_mesa,"
        " :servico, :id_caixa, :id_entrega, :embalagem, :obsfinal, :id_admin, :user_entrada,"
        " :id_entrada, :nickname, :cpf, :correlationid, :voucher, :target, :ifoodvalor,"
        " :merchantvalor, :dadosUser)"));
    q.bindValue(QStringLiteral(":user_caixa"), texto(QString()));
    q.bindValue(QStringLiteral(":user_entrega"), texto(p.userEntrega));
    q.bindValue(QStringLiteral(":user_cozinha"), texto(QString()));
    q.bindValue(QStringLiteral(":id_endereco"), 0);
    q.bindValue(QStringLiteral(":desconto"), centavos(p.desconto));
    q.bindValue(QStringLiteral(":entrega"), centavos(p.entrega));
    q.bindValue(QStringLiteral(":total"), centavos(p.total));
    q.bindValue(QStringLiteral(":horario"), p.horario);
    q.bindValue(QStringLiteral(":pagamento"), p.pagamento);
    q.bindValue(QStringLiteral(":troco"), centavos(p.troco));
    q.bindValue(QStringLiteral(":status"), p.status);
    q.bindValue(QStringLiteral(":limite"), p.limite);
    q.bindValue(QStringLiteral(":id_cliente"), 0);
    q.bindValue(QStringLiteral(":user_admin"), texto(QString()));
    q.bindValue(QStringLiteral(":id_mesa"), 0);
    q.bindValue(QStringLiteral(":servico"), centavos(p.servico));
    q.bindValue(QStringLiteral(":id_caixa"), 0);
    q.bindValue(QStringLiteral(":id_entrega"), 0);
    q.bindValue(QStringLiteral(":embalagem"), 1);
    q.bindValue(QStringLiteral(":obsfinal"), texto(p.obsFinal));
    q.bindValue(QStringLiteral(":id_admin"), 0);
    q.bindValue(QStringLiteral(":user_entrada"), QStringLiteral("IFOOD"));
    q.bindValue(QStringLiteral(":id_entrada"), gIdUsuario);
    q.bindValue(QStringLiteral(":nickname"), QStringLiteral("iFood"));
    q.bindValue(QStringLiteral(":cpf"), texto(p.cpf));
    q.bindValue(QStringLiteral(":correlationid"), texto(p.correlationId));
    q.bindValue(QStringLiteral(":voucher"), centavos(p.voucher));
    q.bindValue(QStringLiteral(":target"), texto(p.target));
    q.bindValue(QStringLiteral(":ifoodvalor"), centavos(p.ifoodValor));
    q.bindValue(QStringLiteral(":merchantvalor"), centavos(p.merchantValor));
    // Unlike the texts passed through texto(), a missing dadosUser stays NULL in the table: a
    // QVariant built from a type alone is null.
    q.bindValue(QStringLiteral(":dadosUser"), p.dadosUser.isNull() ? QVariant(QVariant::String)
                                                                   : QVariant(p.dadosUser));
    if (!q.exec()) {
        *erro = q.lastError().text();
        return 0;
    }
    // Should the driver give no id, toInt makes it 0, which gravar treats as a failed insert.
    return q.lastInsertId().toInt();
}

// Stops at the first line that fails; those already inserted are left for the caller's transaction
// to undo. An empty list succeeds and writes nothing. The value of a line is price times quantity
// over the fraction: 30.00 with qtde 1 and fracao 2 gives 15.00. A fracao of 0 or less gives 0.0,
// which avoids dividing by zero.
bool inserirLinhas(int idPedido, const QList<PedidoIfood::Linha> &linhas, QString *erro)
{
    QSqlQuery q;
    q.prepare(QStringLiteral("insert into pedido_detalhe (id_pedido, id_cardapio, hora, qtde, obs,"
                             " preco, fracao, comanda, valorItem, lancamento) values (:id_pedido,"
                             " :id_cardapio, :hora, :qtde, :obs, :preco, :fracao, :comanda, :valor,"
                             " :lancamento)"));
    for (const PedidoIfood::Linha &l : linhas) {
        q.bindValue(QStringLiteral(":id_pedido"), idPedido);
        q.bindValue(QStringLiteral(":id_cardapio"), l.idCardapio);
        q.bindValue(QStringLiteral(":hora"), l.hora);
        q.bindValue(QStringLiteral(":qtde"), l.qtde);
        q.bindValue(QStringLiteral(":obs"), texto(l.obs));
        q.bindValue(QStringLiteral(":preco"), centavos(l.preco));
        q.bindValue(QStringLiteral(":fracao"), l.fracao);
        // The order line's hora goes into both the hora and comanda columns, while lancamento
        // takes the moment of writing.
        q.bindValue(QStringLiteral(":comanda"), l.hora);
        q.bindValue(QStringLiteral(":lancamento"), Relogio::agoraSegundos());
        // The line's value, as the sales screen writes it: the items report sums it.
        q.bindValue(QStringLiteral(":valor"),
                    l.fracao > 0 ? centavos(centavos(l.preco) * l.qtde / l.fracao) : 0.0);
        if (!q.exec()) {
            *erro = q.lastError().text();
            // gravar writes the audit line only when the error text is not empty, so a failure
            // without a driver message still needs some text to be recorded.
            if (erro->isEmpty())
                *erro = QStringLiteral("?");
            return false;
        }
    }
    return true;
}

// GravaFormaPagto takes parallel lists, one entry per payment; here each holds exactly one, so
// they stay in step. The card brand passes through BandeiraImportada together with the payment
// mode.
bool gravarPagamento(int idPedido, double valor, double troco, int modo, int idBandeira)
{
    return QueryUtility::GravaFormaPagto(nullptr, idPedido, 1, {centavos(valor)}, {centavos(troco)},
                                         {modo}, {QueryUtility::BandeiraImportada(modo, idBandeira)},
                                         {gIdUsuario},
                                         {Relogio::agoraSegundos()});
}

namespace {

// Decides what a failed save costs. A passing failure returns Adiado and leaves the counter alone,
// so a long outage does not use up the attempts; any other is counted by falhou and returns
// Recusado.
Resultado encerrarFalha(bool passageira, const QJsonDocument &doc)
{
    if (passageira) {
        qCDebug(lcIfood) << "importação iFood: falha passageira, fica para o próximo tick";
        return Resultado::Adiado;
    }
    falhou(doc);
    return Resultado::Recusado;
}

} // namespace

void falhou(const QJsonDocument &doc)
{
    // The counter is a single global, not one per order, and a successful save sets it back to 0.
    // Failures 1 and 2 only count; the third hands the document to iFood_gravarErro and starts
    // again from 0.
    ++gIfoodTentativas;
    qCDebug(lcIfood) << "NÃO inseriu no sistema " << gIfoodTentativas;
    if (gIfoodTentativas >= 3) {
        iFood_gravarErro(doc);
        gIfoodTentativas = 0;
    }
}

// resto runs inside the open transaction with the new id; returning false makes gravar undo
// everything, and a text left in its second argument goes to the audit after rotuloAuditoria.
// Gravado means concluded, Adiado that the order is to be tried or checked again, Recusado that
// the failure was counted.
Resultado gravar(const Pedido &p, const QJsonDocument &doc, const QString &rotuloAuditoria,
                 const std::function<bool(int idPedido, QString *erroLinha)> &resto)
{
    QSqlDatabase db = QSqlDatabase::database();
    if (!db.transaction()) {
        // Nothing of the order was tried: the server did not take the transaction.
        qCWarning(lcIfood) << "importação iFood: transação" << db.lastError().text();
        return Resultado::Adiado;
    }
    QString erro, erroLinha;
    const int idPedido = inserirPedido(p, &erro);
    if (idPedido == 0)
        qCDebug(lcIfood) << "importação iFood: pedido" << erro;
    // The short circuit matters: without an order row resto is not called, as there is no id for
    // its lines to point to.
    if (idPedido == 0 || !resto(idPedido, &erroLinha)) {
        // Told before the rollback and the audit line, which may fail in turn.
        const bool passageira = Conexao::falhaPassageira();
        db.rollback();
        // After the rollback, or the audit line would go with it.
        if (!erroLinha.isEmpty())
            QueryUtility::GravarAuditoria(rotuloAuditoria + erroLinha);
        return encerrarFalha(passageira, doc);
    }
    // No commit is issued here: concluir ends the transaction. The object is shared because an
    // uncertain result has to outlive this call.
    auto conclusao = std::make_shared<ConclusaoVenda>();
    switch (conclusao->concluir(idPedido, ConclusaoVenda::Emissao())) {
    case ConclusaoVenda::Gravada:
        gIfoodTentativas = 0;
        return Resultado::Gravado;
    case ConclusaoVenda::Incerta:
        qCWarning(lcIfood) << "importação iFood: resultado incerto, pedido" << p.correlationId
                           << "tentativa" << conclusao->chave();
        // Keyed by correlation id, so the next situacao for this order finds the attempt and asks
        // what became of it instead of offering the order as new.
        pendentes().insert(p.correlationId, conclusao);
        return Resultado::Adiado;
    case ConclusaoVenda::Recusada:
        break;
    }
    return encerrarFalha(Conexao::falhaPassageira(), doc);
}

// Tells whether an order may be imported now. A pending save of this station is settled first;
// only then, or when there is none, does the table decide. Retida means that the answer could not
// be had, and the pending entry, if there is one, is kept for the next call.
Situacao situacao(const QString &correlationId)
{
    const auto it = pendentes().constFind(correlationId);
    if (it != pendentes().constEnd()) {
        if (!Conexao::responde())
            return Situacao::Retida;
        switch ((*it)->verificar()) {
        case ConclusaoVenda::Salva:
            // Removing the entry invalidates the iterator, which is not used again on either path
            // that removes. Gravada, unlike JaGuardada, tells the caller that it was this
            // station's own pending save that went through.
            pendentes().remove(correlationId);
            gIfoodTentativas = 0;
            return Situacao::Gravada;
        case ConclusaoVenda::NaoSalva:
            pendentes().remove(correlationId);
            // Leaves only the inner switch: the save did not happen, so the table is consulted
            // below and, with no row there, the order comes out as Nova.
            break;
        case ConclusaoVenda::SemResposta:
            return Situacao::Retida;
        }
    }
    // The -1 of a failed read falls to the default and holds the order back; taking it for 0 could
    // insert an order that is already stored.
    switch (guardado(correlationId)) {
    case 1:
        return Situacao::JaGuardada;
    case 0:
        return Situacao::Nova;
    default:
        return Situacao::Retida;
    }
}

// Returns 1 when stored, 0 when not and -1 when the query failed. Only orders of the last day
// count: at second 1700000000 the limit is 1699913600, and a row older than that answers 0 even
// with the same id.
int guardado(const QString &correlationId)
{
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "select correlationid from pedido where correlationid=:id and horario>=:hora"));
    query.bindValue(QStringLiteral(":id"), correlationId);
    query.bindValue(QStringLiteral(":hora"), Relogio::agora().addDays(-1).toSecsSinceEpoch());
    if (!query.exec()) {
        qCWarning(lcIfood) << "pedido iFood" << correlationId << "não verificado"
                           << query.lastError().text();
        return -1;
    }
    return query.next() ? 1 : 0;
}

bool pendente(const QString &correlationId)
{
    return pendentes().contains(correlationId);
}

bool canceladoAqui(const QString &correlationId)
{
    return cancelamentos().contains(correlationId);
}

void marcarCancelado(const QString &correlationId)
{
    // A set, so marking the same order twice changes nothing.
    cancelamentos().insert(correlationId);
}

// Forgets without checking: a save still uncertain is no longer verified, and situacao then goes
// by the table alone.
void esquecerPendencias()
{
    pendentes().clear();
    cancelamentos().clear();
}

} // namespace GravacaoIfood
