/*
 * Holds the SQL fragments and the small query helpers that the groups of cases share. The
 * fragments let a plain statement ask for the same columns and count the same payments as the data
 * layer. The helpers use the default connection, and those that run a statement end the run when
 * it fails, so that an error is never timed as a result. esvaziar() reads out a model and
 * executarPuro() a bare query, so both sides of a case pay for fetching their values.
 */
#include "caso.h"
#include "comum.h"

#include "data/queryutility_analise.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace Bench {

// The money columns come twice, first formatted as text and then raw. The text ends without a
// space, so whatever is joined to it must begin with one.
const QString colunasListaPedidos = QStringLiteral(
    "select pedido.id_pedido, pedido.status, pedido.user_entrada, pedido.user_caixa,"
    " pedido.user_entrega, format(pedido.total,2), format(pedido.entrega,2),"
    " pedido.horario_entrega, pedido.horario, pedido.limite, cliente.nome, endereco.bairro,"
    " pedido.troco, format(pedido.desconto,2), pedido.pagamento, pedido.embalagem,"
    " pedido.id_caixa, pedido.id_endereco, pedido.nickname, pedido.cpf,"
    " pedido.correlationid, pedido.obsfinal, pedido.id_cliente, pedido.id_mesa,"
    " mesa.num_pessoas, format(pedido.voucher,2), pedido.target,"
    " format(pedido.ifoodvalor,2), format(pedido.merchantvalor,2), pedido.oldstatus,"
    " format(pedido.servico,2), dadosUser, format(pedido.couvert,2),"
    " pedido.total, pedido.entrega, pedido.desconto, pedido.voucher, pedido.ifoodvalor,"
    " pedido.merchantvalor, pedido.servico, pedido.couvert");

const QString colunasCardapioSecao = QStringLiteral(
    "select c.id_cardapio, p.id, i.item_nome, i.item_descricao, t.tipo, p.preco, c.id_menu,"
    " m.tipomenu, tm.tamanho, m.opcoes, m.minsel, p.vendafrac, p.variavel, p.id_preco,"
    " m.itemmenu, p.diasemana, p.uuid, e.quant, e.qmin, e.qopt, e.controle"
    " from cardapio c join preco p on c.id_preco=p.id_preco join item i on p.id_item=i.id_item"
    " join tipo t on i.id_tipo=t.id_tipo join menu m on c.id_menu=m.id_menu"
    " join tamanho tm on p.id_tamanho=tm.id_tamanho left join estoque e on e.id_preco=p.id_preco");

const QString pagamentosContados =
    QStringLiteral("formapagto f left join pedido p on p.id_pedido=f.id_pedido");
// Keeps payments without an order: the left join leaves p.id_pedido null for them. With an order,
// the data layer's own condition decides.
const QString condicaoPagamentosContados =
    QStringLiteral("(p.id_pedido is null or %1)").arg(QueryUtility::condicaoPedidoVendido(QStringLiteral("p")));

// Turns D'água into 'D''água'. Backslashes are doubled because MySQL by default reads them as
// escapes.
QString literal(const QString &texto)
{
    QString t = texto;
    t.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    t.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + t + QLatin1Char('\'');
}

// A statement that finds no row ends the run too, not just one that fails.
QVariant valor(const QString &sql)
{
    QSqlQuery q;
    if (!q.exec(sql) || !q.next())
        Bench::falhar("pdv_bench", sql + QStringLiteral(": ") + q.lastError().text());
    return q.value(0);
}

// The row holds the name and then the value. Reading the counter is itself a statement, which the
// caller must subtract.
qint64 perguntas()
{
    QSqlQuery q;
    if (!q.exec(QStringLiteral("show session status like 'Questions'")) || !q.next())
        Bench::falhar("pdv_bench", q.lastError().text());
    return q.value(1).toLongLong();
}

int esvaziar(QSqlQueryModel &model)
{
    // The model fetches in blocks, and rowCount() covers only what is fetched so far, so this has
    // to finish before the loop.
    while (model.canFetchMore())
        model.fetchMore();
    for (int r = 0; r < model.rowCount(); ++r)
        for (int c = 0; c < model.columnCount(); ++c)
            model.data(model.index(r, c));
    return model.rowCount();
}

void executar(const QString &sql)
{
    QSqlQuery q;
    if (!q.exec(sql))
        Bench::falhar("pdv_bench", sql.left(200) + QStringLiteral(": ") + q.lastError().text());
}

int executarPuro(const QString &sql)
{
    QSqlQuery q;
    // Has to be set before exec(); it spares the query from keeping rows already read.
    q.setForwardOnly(true);
    if (!q.exec(sql))
        Bench::falhar("pdv_bench", sql.left(200) + QStringLiteral(": ") + q.lastError().text());
    int linhas = 0;
    const int colunas = q.record().count();
    while (q.next()) {
        for (int c = 0; c < colunas; ++c)
            q.value(c);
        ++linhas;
    }
    return linhas;
}

}
