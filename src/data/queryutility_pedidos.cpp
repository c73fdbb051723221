/*
 * Writes orders to `pedido` and their lines to `pedido_detalhe`: creation, closing, payment,
 * status changes and corrected totals. InsertPedido comes first, because the id it returns is what
 * the lines and every later update refer to. Plain updates such as UpdatePedido overwrite the row
 * whatever it holds. FecharConsignadoSe and PagarContaSe instead put the payment kind they expect
 * into the where clause and leave the verdict to executarQuitacao. Nothing here opens a
 * transaction, so a caller that needs several writes to stand or fall together must open one.
 */
#include "data/linhaspedido.h"
#include "data/queryutility_analise.h"
#include "data/queryutility_auditoria.h"
#include "data/queryutility_pedidos.h"
#include "data/quitacao.h"
#include "data/registro.h"
#include "data/requisicaocancelamento.h"
#include "data/statuspedido.h"

#include "core/dinheiro.h"
#include "core/relogio.h"

#include <QDebug>
#include <QJsonDocument>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QtMath>

namespace {

// Only these stages carry the cashier who closed the order (2048 is kept
// among them although no status name has it).
bool statusComCaixa(int status)
{
    // Compares whole values, not bits: 16 matches, but 16 and 256 combined (272) does not.
    return status == 16 || status == 256 || status == 2048;
}

// The payment kinds of an order still to be paid: a consignment, an open account.
const int kPagamentoConsignado = 8;
// The value `pagamento` must still have when PagarContaSe runs its update; FecharConsignadoSe
// relies on the constant above in the same way.
const int kPagamentoCaderno = 64;

// Binds the closing values that UpdatePedido and UpdatePedidoCliente share.
void bindFechamento(QSqlQuery &query, int idPedido, double desconto, double servico, double total,
                    int pagamento, int status, int idCaixa, const QString &userCaixa,
                    double voucher)
{
    // For any other status the cashier columns are overwritten, not left alone. With idCaixa 7,
    // status 16 stores 7 but status 32 stores 0, even if an earlier closing had recorded a
    // cashier.
    const bool comCaixa = statusComCaixa(status);
    // Stored as passed: prepararUpdatePedido hands in the discount with the voucher already added,
    // UpdatePedidoCliente the bare discount.
    query.bindValue(QStringLiteral(":desconto"), desconto);
    query.bindValue(QStringLiteral(":servico"), servico);
    query.bindValue(QStringLiteral(":status"), status);
    query.bindValue(QStringLiteral(":pagto"), pagamento);
    query.bindValue(QStringLiteral(":total"), total);
    query.bindValue(QStringLiteral(":idcaixa"), comCaixa ? idCaixa : 0);
    query.bindValue(QStringLiteral(":usercaixa"), comCaixa ? userCaixa : QStringLiteral(""));
    query.bindValue(QStringLiteral(":voucher"), voucher);
    query.bindValue(QStringLiteral(":idpedido"), idPedido);
}

// UpdatePedido's statement, `mais` added to its set list and `condicao` to
// its where, bound.
void prepararUpdatePedido(QSqlQuery &query, const QString &mais, const QString &condicao,
                          int idPedido, double desconto, double servico, double total,
                          int pagamento, int status, int idCaixa, const QString &userCaixa,
                          double voucher, double couvert)
{
    // A discount of 5 with a voucher of 10 writes 15 to `desconto` and 10 to `voucher`, so the
    // bare discount is the difference of the two columns.
    const double descontoTotal = desconto + voucher;   // the voucher is booked as a discount
    // `mais` and `condicao` are pasted into the SQL as they are: the first has to start with a
    // comma, the second with " and". Pass only fixed text in them and put values in placeholders.
    // The caller binds those after this function returns, since the statement they belong to does
    // not exist before prepare().
    query.prepare(QStringLiteral(
                      "update pedido set desconto=:desconto, servico=:servico, status=:status, "
                      "pagamento=:pagto, total=:total, id_caixa=:idcaixa, user_caixa=:usercaixa, "
                      "voucher=:voucher, merchantvalor=:merchant, target=:target,couvert=:couvert")
                  + mais + QStringLiteral(" where id_pedido=:idpedido") + condicao);
    bindFechamento(query, idPedido, descontoTotal, servico, total, pagamento, status, idCaixa,
                   userCaixa, voucher);
    // `merchantvalor` repeats the amount of `desconto`, voucher included; the two must stay equal
    // if the calculation above changes.
    query.bindValue(QStringLiteral(":merchant"), descontoTotal);
    query.bindValue(QStringLiteral(":target"), QStringLiteral("CART"));
    query.bindValue(QStringLiteral(":couvert"), couvert);
}

// UpdatePedidoPagamentoCaixa's statement, as prepararUpdatePedido.
void prepararPagamentoCaixa(QSqlQuery &query, const QString &mais, const QString &condicao,
                            int idPedido, int idCaixa, const QString &userCaixa, int pagamento)
{
    // Same contract for `mais` and `condicao`. The cashier is stored without looking at the
    // order's status, unlike in bindFechamento, and status, total and discount keep their values.
    query.prepare(QStringLiteral(
                      "update pedido set pagamento=:modo, user_caixa=:user, id_caixa=:idCaixa")
                  + mais + QStringLiteral(" where id_pedido=:id") + condicao);
    query.bindValue(QStringLiteral(":modo"), pagamento);
    query.bindValue(QStringLiteral(":user"), userCaixa);
    query.bindValue(QStringLiteral(":idCaixa"), idCaixa);
    query.bindValue(QStringLiteral(":id"), idPedido);
}

} // namespace

// Returns the new order's id, or 0 when the insert failed, so check for 0 before writing lines
// with it. The unnamed parameters are ignored, and `servico`, `id_entrega` and `id_admin` start at
// a fixed 0.
int QueryUtility::InsertPedido(const QString &userEntrada, const QString &userCaixa,
                               const QString &userCozinha, const QString &userEntrega,
                               int idEndereco, double desconto, double entrega, double total,
                               qint64 horario, qint64 limite, int status, int pagamento,
                               double troco, int idCliente, const QString &,
                               const QString &userAdmin, int idMesa, int, int idEntrada,
                               int idCaixa, int, int embalagem, const QString &obsFinal, int,
                               const QString &nickname, const QString &cpf,
                               const QString &correlationId, const QJsonDocument &dadosUser)
{
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "insert into pedido (user_caixa, user_entrega, user_cozinha, id_endereco, desconto, "
        "entrega, total, horario, pagamento, troco, status, limite, id_cliente, user_admin, "
        "id_mesa, servico, id_caixa, id_entrega, embalagem, obsfinal, id_admin, user_entrada, "
        "id_entrada, nickname, cpf, correlationid, dadosUser)values (:user_caixa, "
        ":user_entrega, :user_cozinha, :id_endereco, :desconto, :entrega, :total, :horario, "
        ":pagamento, :troco, :status, :limite, :id_cliente, :user_admin, :id_mesa, 0, "
        ":idcaixa, 0, :embalagem, :obsfinal, 0, :user_entrada, :identrada, :nick, :cpf, "
        ":correlationid, :dadosuser) "));
    query.bindValue(QStringLiteral(":user_caixa"), userCaixa);
    query.bindValue(QStringLiteral(":user_entrega"), userEntrega);
    query.bindValue(QStringLiteral(":user_cozinha"), userCozinha);
    query.bindValue(QStringLiteral(":id_endereco"), idEndereco);
    query.bindValue(QStringLiteral(":desconto"), desconto);
    query.bindValue(QStringLiteral(":entrega"), entrega);
    query.bindValue(QStringLiteral(":total"), total);
    query.bindValue(QStringLiteral(":horario"), horario);
    query.bindValue(QStringLiteral(":pagamento"), pagamento);
    query.bindValue(QStringLiteral(":troco"), troco);
    query.bindValue(QStringLiteral(":status"), status);
    query.bindValue(QStringLiteral(":limite"), limite);
    query.bindValue(QStringLiteral(":id_cliente"), idCliente);
    query.bindValue(QStringLiteral(":user_admin"), userAdmin);
    query.bindValue(QStringLiteral(":id_mesa"), idMesa);
    query.bindValue(QStringLiteral(":idcaixa"), idCaixa);
    query.bindValue(QStringLiteral(":embalagem"), embalagem);
    query.bindValue(QStringLiteral(":obsfinal"), obsFinal);
    query.bindValue(QStringLiteral(":user_entrada"), userEntrada);
    query.bindValue(QStringLiteral(":identrada"), idEntrada);
    query.bindValue(QStringLiteral(":nick"), nickname);
    query.bindValue(QStringLiteral(":cpf"), cpf);
    query.bindValue(QStringLiteral(":correlationid"), correlationId);
    // A null document becomes SQL NULL through a null variant of string type. An empty JSON object
    // is not null and is stored as text.
    if (dadosUser.isNull()) {
        query.bindValue(QStringLiteral(":dadosuser"), QVariant(QVariant::String));
    } else {
        // Text up to the first NUL byte, as a C string would end.
        const QByteArray json = dadosUser.toJson(QJsonDocument::Indented);
        query.bindValue(QStringLiteral(":dadosuser"), QString::fromUtf8(json.constData()));
    }
    // The error is not logged here; the 0 is all the caller learns.
    if (!query.exec())
        return 0;
    // Has to be read from this same query after its insert. If the driver reports no id, the
    // conversion gives 0, which callers see as a failure.
    const int id = query.lastInsertId().toInt();
    // The customer data itself stays out of the debug output.
    if (!dadosUser.isNull())
        qCDebug(lcDados) << "InsertPedido dadosUser gravado no pedido" << id;
    return id;
}

// Overwrites the closing values unconditionally, so of two stations closing the same order the
// last one wins. True means that the statement ran, even if no row has this id. The settlement
// time is not touched.
bool QueryUtility::UpdatePedido(int idPedido, double desconto, double servico, double total,
                                int pagamento, int status, int idCaixa,
                                const QString &userCaixa, double voucher, double couvert)
{
    QSqlQuery query;
    prepararUpdatePedido(query, QString(), QString(), idPedido, desconto, servico, total,
                         pagamento, status, idCaixa, userCaixa, voucher, couvert);
    return query.exec();
}

// Closes a consignment only while the row still says it is one. Check and write are a single
// statement, so two stations cannot both succeed: the first changes `pagamento` from 8 to, say, 1,
// and the second then matches no row. This works only if `pagamento` is passed as something other
// than 8.
Quitacao QueryUtility::FecharConsignadoSe(int idPedido, double desconto, double servico,
                                          double total, int pagamento, int status, int idCaixa,
                                          const QString &userCaixa, double voucher)
{
    QSqlQuery query;
    // The final 0 is the couvert: closing a consignment resets whatever the row had there.
    prepararUpdatePedido(query, QStringLiteral(", horario_quitacao=:quitacao"),
                         QStringLiteral(" and pagamento=:lido"), idPedido, desconto, servico,
                         total, pagamento, status, idCaixa, userCaixa, voucher, 0);
    // The time that LerQuemPagouPedido reads back; UpdatePedido leaves that column alone.
    query.bindValue(QStringLiteral(":quitacao"), Relogio::agoraSegundos());
    query.bindValue(QStringLiteral(":lido"), kPagamentoConsignado);
    return executarQuitacao(query, "FecharConsignadoSe");
}

// Closes the order and assigns its customer and address in one statement, so neither can be saved
// without the other. It differs from UpdatePedido in two ways: `desconto` is stored without the
// voucher, and `merchantvalor` and `target` are not written.
bool QueryUtility::UpdatePedidoCliente(int idPedido, double desconto, double servico, double total,
                                       int pagamento, int status, int idCaixa,
                                       const QString &userCaixa, double voucher, int idCliente,
                                       int idEndereco, double couvert)
{
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "update pedido set desconto=:desconto, servico=:servico, status=:status, "
        "pagamento=:pagto, total=:total, id_caixa=:idcaixa, user_caixa=:usercaixa, "
        "voucher=:voucher,id_cliente=:id_cliente,id_endereco=:id_endereco,couvert=:couvert "
        "where id_pedido=:idpedido"));
    bindFechamento(query, idPedido, desconto, servico, total, pagamento, status, idCaixa,
                   userCaixa, voucher);
    query.bindValue(QStringLiteral(":id_cliente"), idCliente);
    query.bindValue(QStringLiteral(":id_endereco"), idEndereco);
    query.bindValue(QStringLiteral(":couvert"), couvert);
    return query.exec();
}

// The text is stored as passed; its format is not checked here.
bool QueryUtility::UpdatePedidoCpf(int idPedido, const QString &cpf)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("update pedido set cpf=:cpf where id_pedido=:idpedido"));
    query.bindValue(QStringLiteral(":cpf"), cpf);
    query.bindValue(QStringLiteral(":idpedido"), idPedido);
    return query.exec();
}

// Expects the discount without the voucher. Passing back a `desconto` read from the row would add
// the voucher a second time, because that column already contains it. The order's total is not
// recalculated.
bool QueryUtility::GravarAbatimentosConta(int idPedido, double desconto, double voucher)
{
    QSqlQuery query;
    // Each amount is cut off at zero after the sum is made, then written as text with two
    // decimals. A discount of 10 with a voucher of -4 gives 6.00 and 0.00; a discount of -3 with a
    // voucher of 2 gives 0.00 and 2.00.
    query.prepare(QStringLiteral(
        "update pedido set desconto=:desconto, voucher=:voucher where id_pedido=:idpedido"));
    // The voucher is booked as a discount, as the bill's printing books it.
    query.bindValue(QStringLiteral(":desconto"), QString::number(qMax(0.0, desconto + voucher), 'f', 2));
    query.bindValue(QStringLiteral(":voucher"), QString::number(qMax(0.0, voucher), 'f', 2));
    query.bindValue(QStringLiteral(":idpedido"), idPedido);
    // Only an SQL error counts as failure; an id without a row still returns true.
    if (!query.exec()) {
        qCWarning(lcDados) << "GravarAbatimentosConta" << idPedido << query.lastError().text();
        return false;
    }
    return true;
}

// Changes the payment kind alone: the cashier and the settlement time keep their old values.
bool QueryUtility::UpdatePedidoPagamento(int idPedido, int pagamento)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("update pedido set pagamento=:modo where id_pedido=:idpedido"));
    query.bindValue(QStringLiteral(":modo"), pagamento);
    query.bindValue(QStringLiteral(":idpedido"), idPedido);
    return query.exec();
}

// Replaces payment kind and cashier whatever the row held, and records no settlement time.
// PagarContaSe runs the same update with conditions and a time.
bool QueryUtility::UpdatePedidoPagamentoCaixa(int idPedido, int idCaixa, const QString &userCaixa,
                                              int pagamento)
{
    QSqlQuery query;
    prepararPagamentoCaixa(query, QString(), QString(), idPedido, idCaixa, userCaixa, pagamento);
    return query.exec();
}

// Settles an open account only while `pagamento` is still 64 and the order meets
// condicaoPedidoVendido(). As the conditions are part of the update itself, a second station that
// pays the same account finds the kind already changed and touches no row. `pagamento` therefore
// has to be a kind other than 64.
Quitacao QueryUtility::PagarContaSe(int idPedido, int idCaixa, const QString &userCaixa,
                                    int pagamento)
{
    QSqlQuery query;
    // Nor once it was cancelled (another station's list may still show it).
    prepararPagamentoCaixa(query, QStringLiteral(", horario_quitacao=:quitacao"),
                           QStringLiteral(" and pagamento=:lido and ")
                               + condicaoPedidoVendido(),
                           idPedido, idCaixa, userCaixa, pagamento);
    query.bindValue(QStringLiteral(":quitacao"), Relogio::agoraSegundos());
    query.bindValue(QStringLiteral(":lido"), kPagamentoCaderno);
    return executarQuitacao(query, "PagarContaSe");
}

// Adds to the stored discount instead of replacing it. The sum is made by the database, so two
// stations adding at once do not lose each other's amount. A NULL `desconto` counts as 0: adding 5
// and then 2.5 leaves 7.5. `desconto_quitacao` grows by the same amount, while `total` stays as it
// is. Calling it twice adds twice.
bool QueryUtility::SomarDescontoPedido(int idPedido, double desconto)
{
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "update pedido set desconto=coalesce(desconto, 0)+:desconto,"
        " desconto_quitacao=desconto_quitacao+:quitacao where id_pedido=:id"));
    query.bindValue(QStringLiteral(":desconto"), desconto);
    query.bindValue(QStringLiteral(":quitacao"), desconto);
    query.bindValue(QStringLiteral(":id"), idPedido);
    // Stricter than the plain updates: an id that matches no row is a failure here, and is logged
    // with an error text that may be blank.
    if (query.exec() && query.numRowsAffected() == 1)
        return true;
    qCWarning(lcDados) << "SomarDescontoPedido" << idPedido << query.lastError().text();
    return false;
}

// Hands lerQuemPagou a query that is prepared and bound but not yet run. The time selected is the
// one FecharConsignadoSe and PagarContaSe store.
QuemPagou QueryUtility::LerQuemPagouPedido(int idPedido, bool *ok)
{
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "select user_caixa, horario_quitacao from pedido where id_pedido=:id"));
    query.bindValue(QStringLiteral(":id"), idPedido);
    return lerQuemPagou(query, ok);
}

// Sets the id only; the matching name column, `user_entrada`, is written by UpdatePedidoUsuarios.
bool QueryUtility::UpdatePedidoStatusEntrada(int idPedido, int status, int idEntrada)
{
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "update pedido set status=:status, id_entrada=:iduser where id_pedido=:idpedido"));
    query.bindValue(QStringLiteral(":status"), status);
    query.bindValue(QStringLiteral(":iduser"), idEntrada);
    query.bindValue(QStringLiteral(":idpedido"), idPedido);
    return query.exec();
}

// Neither looks at the current status nor saves it in `oldstatus`; UpdateStatusCorrelationId does
// both.
bool QueryUtility::UpdatePedidoStatus(int idPedido, int status)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("update pedido set status=:status where id_pedido=:id"));
    query.bindValue(QStringLiteral(":status"), status);
    query.bindValue(QStringLiteral(":id"), idPedido);
    return query.exec();
}

// Id and name are written together so that they keep describing the same cashier.
bool QueryUtility::UpdatePedidoCaixa(int idPedido, int idCaixa, const QString &userCaixa)
{
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "update pedido set id_caixa=:idcaixa, user_caixa=:usercaixa where id_pedido=:idpedido"));
    query.bindValue(QStringLiteral(":idcaixa"), idCaixa);
    query.bindValue(QStringLiteral(":usercaixa"), userCaixa);
    query.bindValue(QStringLiteral(":idpedido"), idPedido);
    return query.exec();
}

// The unnamed last parameter is ignored. `id_entrada` is not updated along with the name.
bool QueryUtility::UpdatePedidoUsuarios(const QString &userEntrada, int idPedido, int status,
                                        qint64 limite, const QString &userEntrega, double)
{
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "update pedido set status=:status,user_entrada=:userentrada, "
        "user_entrega=:userentrega,limite=:limite where id_pedido=:idpedido"));
    query.bindValue(QStringLiteral(":status"), status);
    query.bindValue(QStringLiteral(":userentrada"), userEntrada);
    query.bindValue(QStringLiteral(":userentrega"), userEntrega);
    query.bindValue(QStringLiteral(":limite"), limite);
    query.bindValue(QStringLiteral(":idpedido"), idPedido);
    return query.exec();
}

// Pairs the lists by position: statuses 4 and 16 with ids 10 and 11 set order 10 to 4 and order 11
// to 16. Lists of different lengths are refused before anything is written. If a row fails midway,
// earlier ones may stay changed unless the caller has a transaction open.
bool QueryUtility::UpdatePedidosStatus(const QVariantList &status, const QVariantList &ids)
{
    if (status.size() != ids.size())
        return false;
    if (ids.isEmpty())
        return true;
    QSqlQuery query;
    query.prepare(QStringLiteral("update pedido set status=:status where id_pedido=:id"));
    // Whole lists are bound here, and execBatch() runs the statement once per position.
    query.bindValue(QStringLiteral(":status"), status);
    query.bindValue(QStringLiteral(":id"), ids);
    return query.execBatch();
}

// Finds the order by its correlation id and moves it to `status`, keeping the previous one in
// `oldstatus`. False means not found, cancelled on either side, or a failed query. True does not
// prove that a row changed: the status may have been set already, or the order may be too old.
bool QueryUtility::UpdateStatusCorrelationId(const QString &correlationId, int status)
{
    // The customer's cancellation request moves no money and never turns a
    // cancelled order back into a request.
    if (status == 8192) {
        // Handled before the order is read, so none of the checks below apply to this status.
        // Having nothing to do counts as success, like a recorded request.
        const RequisicaoCancelamento::Desfecho d =
            RequisicaoCancelamento::registrar(correlationId, QString());
        return d == RequisicaoCancelamento::Desfecho::Gravado
               || d == RequisicaoCancelamento::Desfecho::NadaAFazer;
    }
    QSqlQuery query;
    query.prepare(QStringLiteral("select id_pedido,status from pedido where correlationid=:id"));
    query.bindValue(QStringLiteral(":id"), correlationId);
    // A size of -1, which Qt gives when the driver cannot tell, is treated as not found too. If
    // several orders share the correlation id, only the first row returned is used.
    if (!query.exec() || query.size() <= 0 || !query.next())
        return false;
    const int idPedido = query.value(0).toInt();
    const int statusAntigo = query.value(1).toInt();
    // A cancelled order keeps its status; a cancel goes through cancelarPedido.
    if (pedidoCancelado(statusAntigo) || pedidoCancelado(status))
        return false;
    // Sent again: the status before the first one stays the order's.
    if (statusAntigo == status)
        return true;

    // Orders older than a day are left alone, and that is not a failure.
    QSqlQuery update;
    // `&&` as a logical AND is MySQL syntax. The age limit sits in the where clause, so an older
    // order simply matches no row and exec() still succeeds.
    update.prepare(QStringLiteral(
        "update pedido set status=:status, oldstatus=:old where id_pedido=:id && horario>=:hora"));
    update.bindValue(QStringLiteral(":status"), status);
    // Remembers one step only: going from 4 to 16 and then to 32 leaves 16 here.
    update.bindValue(QStringLiteral(":old"), statusAntigo);
    update.bindValue(QStringLiteral(":id"), idPedido);
    // 86400 seconds are 24 hours. With the clock at 1000000 the limit is 913600, and an order made
    // at exactly that second is still updated.
    update.bindValue(QStringLiteral(":hora"), Relogio::agoraSegundos() - 86400);
    return update.exec();
}

// Inserts one line per element of `idPedido`, whose length alone controls the loop; empty lists
// return true. In a shorter list value(i) yields an invalid variant instead of reading out of
// range, so the lists should be equally long for every column to get a value.
bool QueryUtility::InsertDetalhe(const QVariantList &idPedido, const QVariantList &idCardapio,
                                 const QVariantList &hora, const QVariantList &qtde,
                                 const QVariantList &obs, const QVariantList &preco,
                                 const QVariantList &fracao, const QVariantList &comanda,
                                 const QVariantList &idUsuario)
{
    QSqlQuery query;
    for (int i = 0; i < idPedido.size(); ++i) {
        query.prepare(QStringLiteral(
            "insert into pedido_detalhe (id_pedido, id_cardapio, hora, qtde, obs, preco, fracao, "
            "comanda, id_usuario, valorItem, lancamento) values (:id_pedido, :id_cardapio, :hora, "
            ":qtde, :obs, :preco, :fracao, :comanda, :id_usuario, :valor, :lancamento)"));
        query.bindValue(QStringLiteral(":id_pedido"), idPedido.value(i));
        query.bindValue(QStringLiteral(":id_cardapio"), idCardapio.value(i));
        query.bindValue(QStringLiteral(":hora"), hora.value(i));
        query.bindValue(QStringLiteral(":qtde"), qtde.value(i));
        query.bindValue(QStringLiteral(":obs"), obs.value(i));
        query.bindValue(QStringLiteral(":preco"), preco.value(i));
        query.bindValue(QStringLiteral(":fracao"), fracao.value(i));
        query.bindValue(QStringLiteral(":comanda"), comanda.value(i));
        query.bindValue(QStringLiteral(":id_usuario"), idUsuario.value(i));
        // The line's value, as the sales screen writes it: the items report sums it.
        query.bindValue(QStringLiteral(":valor"),
                        valorLinha(preco.value(i).toDouble(), qtde.value(i).toDouble(),
                                   fracao.value(i).toInt()));
        // Launched as it is written: a happy hour is judged at this moment.
        query.bindValue(QStringLiteral(":lancamento"), Relogio::agoraSegundos());
        // The first failure ends the loop. Lines already inserted are not undone here, so storing
        // all or none depends on the caller's transaction.
        if (!query.exec()) {
            QueryUtility::GravarAuditoria(QStringLiteral("QueryUtility::InsertDetalhe:")
                                              + query.lastError().text(),
                                          false);
            return false;
        }
    }
    return true;
}

// Column 10 of the model must hold the line's id. The row is not checked against the model: one
// out of range reads as id 0, which is then passed on to mudarQuantidade.
bool QueryUtility::UpdateDetalhe(int row, QSqlQueryModel *model, int qtde, const QString &obs)
{
    if (!model)
        return false;
    return LinhasPedido::mudarQuantidade(model->index(row, 10).data().toInt(), qtde, obs);
}

// Gives the same quantity and note to every line of the model whose column 2, the time, equals
// that of the chosen row. With times 100, 100 and 105, choosing row 1 changes rows 0 and 1 and
// leaves row 2. The model must carry the time in column 2 and the line id in column 10.
bool QueryUtility::UpdateDetalhesGrupo(int row, QSqlQueryModel *model, int qtde,
                                       const QString &obs)
{
    // Without the range check an invalid row would read as time 0, and lines whose time is 0 or
    // not a number would be changed instead.
    if (!model || row < 0 || row >= model->rowCount())
        return false;
    const qint64 hora = model->index(row, 2).data().toLongLong();
    for (int i = 0; i < model->rowCount(); ++i) {
        // The && keeps mudarQuantidade from being called for lines of another time. A failure
        // stops at that line, and the ones already changed are not restored here.
        if (model->index(i, 2).data().toLongLong() == hora
            && !LinhasPedido::mudarQuantidade(model->index(i, 10).data().toInt(), qtde, obs))
            return false;
    }
    return true;
}

// Replaces the total alone; discount, service and voucher are neither read nor adjusted. An id
// without a row also returns true.
bool QueryUtility::gravarTotalPedido(int idPedido, double total)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("update pedido set total=:total where id_pedido=:id"));
    // Rounds to whole cents, so float residue does not reach the table: 10.006 becomes 1000.6,
    // then 1001, and is stored as 10.01.
    query.bindValue(QStringLiteral(":total"), qRound64(total * 100.0) / 100.0);
    query.bindValue(QStringLiteral(":id"), idPedido);
    if (query.exec())
        return true;
    qCWarning(lcDados) << "gravarTotalPedido" << idPedido << query.lastError().text();
    return false;
}
