/*
 * Turns one DadosDevolucao into a pedido row, a pedido_detalhe row that points at it, and a stock
 * movement. gravarDevolucao opens the transaction, and both insert helpers run on the same default
 * connection, so neither of them commits anything alone. The id produced by inserirPedido is
 * needed by inserirLinha, which fixes their order. The first step that fails skips the later ones
 * and leads to a rollback and a result of 0.
 */
#include "orders/gravacaodevolucao.h"

#include "core/globais.h"
#include "core/relogio.h"
#include "data/queryutility_auditoria.h"
#include "data/queryutility_estoque.h"
#include "orders/registro.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// Qt binds a null QString as SQL NULL but an empty one as ''. User names that were never set
// therefore reach the insert as empty text.
QString texto(const QString &s)
{
    return s.isNull() ? QStringLiteral("") : s;
}

// Returns the new id, or 0 on failure. A driver that gives no insert id also ends as 0 through
// toInt(), which the caller treats as a failed insert.
int inserirPedido(qint64 agora)
{
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "insert into pedido (user_caixa, user_entrega, user_cozinha, id_endereco, desconto,"
        " entrega, total, horario, pagamento, troco, status, limite, id_cliente, user_admin,"
        " id_mesa, servico, id_caixa, id_entrega, embalagem, obsfinal, id_admin, user_entrada,"
        " id_entrada, nickname, cpf) values (:usercaixa, :userentrega, :usercozinha,"
        " :idendereco, :desconto, :entrega, :total, :horario, :pagamento, :troco, :status,"
        " :limite, :idcliente, :useradmin, :idmesa, 0, :idcaixa, 0, :embalagem, :obsfinal, 0,"
        " :userentrada, :identrada, :nickname, :cpf)"));
    query.bindValue(QStringLiteral(":usercaixa"), texto(gUsername));
    query.bindValue(QStringLiteral(":userentrega"), QStringLiteral("Devolução"));
    query.bindValue(QStringLiteral(":usercozinha"), QStringLiteral(""));
    query.bindValue(QStringLiteral(":idendereco"), 0);
    query.bindValue(QStringLiteral(":desconto"), 0.0);
    query.bindValue(QStringLiteral(":entrega"), 0.0);
    query.bindValue(QStringLiteral(":total"), 0.0);
    query.bindValue(QStringLiteral(":horario"), agora);
    query.bindValue(QStringLiteral(":pagamento"), 1);
    query.bindValue(QStringLiteral(":troco"), 0.0);
    query.bindValue(QStringLiteral(":status"), 16);
    // limite gets the same second as horario, so the two columns are equal on a return.
    query.bindValue(QStringLiteral(":limite"), agora);
    query.bindValue(QStringLiteral(":idcliente"), 0);
    query.bindValue(QStringLiteral(":useradmin"), QStringLiteral(""));
    query.bindValue(QStringLiteral(":idmesa"), 0);
    query.bindValue(QStringLiteral(":idcaixa"), gIdUsuario);
    query.bindValue(QStringLiteral(":embalagem"), 0);
    query.bindValue(QStringLiteral(":obsfinal"), QStringLiteral(""));
    query.bindValue(QStringLiteral(":userentrada"), texto(gUsername));
    query.bindValue(QStringLiteral(":identrada"), gIdUsuario);
    query.bindValue(QStringLiteral(":nickname"), texto(gApelido));
    query.bindValue(QStringLiteral(":cpf"), QStringLiteral(""));
    if (!query.exec()) {
        qCWarning(lcPedidos) << "Devolucao pedido" << query.lastError().text();
        return 0;
    }
    return query.lastInsertId().toInt();
}

// Must run after inserirPedido and inside the same transaction. The price is bound as 0 whatever
// the entry costs, so only qtde carries information about the goods.
bool inserirLinha(int idPedido, const DadosDevolucao &d, qint64 agora)
{
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "insert into pedido_detalhe (id_pedido, id_cardapio, hora, qtde, obs, preco, fracao,"
        " comanda, lancamento) values (:idpedido, :idcardapio, :hora, :qtde, :obs, :preco,"
        " :fracao, :comanda, :lancamento)"));
    query.bindValue(QStringLiteral(":idpedido"), idPedido);
    query.bindValue(QStringLiteral(":idcardapio"), d.idCardapio);
    query.bindValue(QStringLiteral(":hora"), agora);
    query.bindValue(QStringLiteral(":qtde"), d.pecas);
    query.bindValue(QStringLiteral(":obs"), QStringLiteral(""));
    query.bindValue(QStringLiteral(":preco"), 0.0);
    query.bindValue(QStringLiteral(":fracao"), 1);
    // A return belongs to no comanda.
    query.bindValue(QStringLiteral(":comanda"), 0);
    query.bindValue(QStringLiteral(":lancamento"), agora);
    if (!query.exec()) {
        qCWarning(lcPedidos) << "Devolucao linha" << query.lastError().text();
        return false;
    }
    return true;
}

} // namespace

int gravarDevolucao(const DadosDevolucao &dados)
{
    QSqlDatabase db = QSqlDatabase::database();
    // Without an open transaction each insert would be committed separately, so nothing is written
    // when it cannot start.
    if (!db.transaction()) {
        qCWarning(lcPedidos) << "Devolucao transaction" << db.lastError().text();
        return 0;
    }
    // Read once, so that the order and its line carry the same time even if the second changes
    // between the inserts.
    const qint64 agora = Relogio::agoraSegundos();
    const int idPedido = inserirPedido(agora);
    // The && chain sets the order: commit() is reached only after both inserts and the stock
    // update succeeded. With 3 pieces, the line stores 3 and the stock call receives 3.0.
    const bool ok = idPedido > 0 && inserirLinha(idPedido, dados, agora)
        && QueryUtility::GravarQuantEstoque(dados.idPreco, double(dados.pecas)) && db.commit();
    // Also reached when commit() itself fails. idPedido may be positive here, but its row is
    // undone, so 0 is returned instead.
    if (!ok) {
        db.rollback();
        return 0;
    }
    // The result of this call is not looked at: the return is already committed and its id is
    // handed back either way.
    QueryUtility::GravarAuditoria(QStringLiteral("Devolucao pedido %1 id_preco %2 qtde %3")
                                      .arg(idPedido)
                                      .arg(dados.idPreco)
                                      .arg(dados.pecas),
                                  false);
    return idPedido;
}
