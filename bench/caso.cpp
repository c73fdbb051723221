#include "caso.h"
#include "comum.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace Bench {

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

QString literal(const QString &texto)
{
    QString t = texto;
    t.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    t.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + t + QLatin1Char('\'');
}

QVariant valor(const QString &sql)
{
    QSqlQuery q;
    if (!q.exec(sql) || !q.next())
        Bench::falhar("pdv_bench", sql + QStringLiteral(": ") + q.lastError().text());
    return q.value(0);
}

qint64 perguntas()
{
    QSqlQuery q;
    if (!q.exec(QStringLiteral("show session status like 'Questions'")) || !q.next())
        Bench::falhar("pdv_bench", q.lastError().text());
    return q.value(1).toLongLong();
}

int esvaziar(QSqlQueryModel &model)
{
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
