/*
 * Turns the lines of an order into stock decreases and report rows, and reads those reports back
 * by period. CalcularConsumoPedido does the main work: it reads the order's lines, divides
 * multi-flavour lines among their flavours, collects new stock levels in NiveisEstoque and passes
 * parallel lists to the two insert functions. In those lists position i belongs to the same row
 * throughout, so they must be filled together. Amounts and costs are worked out before they are
 * stored, and the reports only add them up. No transaction is opened here, so rows written before
 * a failure are not undone by this code.
 */
#include "data/queryutility_consumo.h"
#include "data/queryutility_estoque.h"
#include "data/registro.h"
#include "data/leituramodelo.h"

#include "core/relogio.h"

#include <QDebug>
#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>

namespace {

// Runs `sql` once per position of the first list, binding each placeholder to
// the value of its list at that position. Stops at the first failure.
bool inserirLinhas(const QString &sql, const QStringList &marcadores,
                   const QList<QVariantList> &listas)
{
    if (listas.isEmpty())
        return true;
    QSqlQuery query;
    if (!query.prepare(sql))
        return false;
    // The first list sets the number of rows. A shorter list yields an invalid QVariant at the
    // missing positions, and there must be at least as many lists as placeholders.
    for (int i = 0; i < listas.first().size(); ++i) {
        for (int m = 0; m < marcadores.size(); ++m)
            query.bindValue(marcadores.at(m), listas.at(m).value(i));
        if (!query.exec())
            return false;
    }
    return true;
}

// New absolute stock levels, one statement per row; stops at the first failure.
// Cost of an amount of a consumable whose package (priced `preco`) holds
// `embalagem` units. A consumable with no package size has no unit cost.
double custoConsumo(double preco, double quant, double embalagem)
{
    // A package of 1000 units priced 20 makes 150 units cost 20 * 150 / 1000 = 3. The test also
    // keeps a missing package size, read as 0, from being a divisor.
    return embalagem > 0 ? preco * quant / embalagem : 0.0;
}

// Stock levels as a run of writes leaves them: every decrease of a row starts
// from the level the previous one left, not again from the level read.
class NiveisEstoque
{
public:
    // `lido` counts only on the first call for a row. With 10 read from the database, decreases of
    // 2 and 3 leave 5; starting from 10 each time would leave 7.
    void baixar(int idEstoque, double lido, double consumo)
    {
        // A left join without a stock row gives NULL, which reads as id 0: that item has no stock
        // to lower.
        if (idEstoque == 0)
            return;
        auto it = m_nivel.find(idEstoque);
        if (it == m_nivel.end()) {
            m_ordem << idEstoque;
            it = m_nivel.insert(idEstoque, lido);
        }
        *it -= consumo;
    }
    bool vazio() const { return m_ordem.isEmpty(); }
    bool gravar() const
    {
        // Writes final levels and not differences, so calling it twice stores the same numbers.
        // m_ordem supplies the order of first use, which a QHash does not keep.
        QVariantList ids, quants;
        for (int id : m_ordem) {
            ids << id;
            quants << m_nivel.value(id);
        }
        return QueryUtility::UpdateQuantEstoque(ids, quants);
    }

private:
    QList<int> m_ordem;
    QHash<int, double> m_nivel;
};

// A report over a period (":horaini" to ":horafim") into the caller's model.
bool lerPeriodo(const QString &tag, const QString &sql, int horaIni, int horaFim,
                QSqlQueryModel *model)
{
    QSqlQuery query;
    query.prepare(sql);
    query.bindValue(QStringLiteral(":horaini"), horaIni);
    query.bindValue(QStringLiteral(":horafim"), horaFim);
    // The pointer from qPrintable lives until the end of this statement, so it can be passed to
    // the call but not stored for later.
    return executarNoModelo(query, model, false, qPrintable(tag));
}

// The order's reads run whatever happens and always log the driver's message.
void lerDoPedido(QSqlQuery &query, const QString &sql, int idPedido)
{
    query.prepare(sql);
    query.bindValue(QStringLiteral(":idpedido"), idPedido);
    query.exec();
    // After a failed exec() the caller's next() is false, so its loop runs zero times.
    qCDebug(lcDados) << query.lastError().text();
}

} // namespace

bool QueryUtility::RelatorioItens(Login *, int horaIni, int horaFim, QSqlQueryModel *model)
{
    // Both ends of the period are included. Column 0 counts report rows and column 4 adds
    // quantities: two half shares of a flavour give 2 rows but a quantity of 1. The inner joins
    // leave out rows whose price line, item, type or size no longer exists.
    return lerPeriodo(QStringLiteral("RelatorioItens"), QStringLiteral(
        "select count(relatorio_itens.id_preco), item.item_nome, tipo.tipo, tamanho.tamanho, "
        "sum(relatorio_itens.qtde) as soma_qtde, sum(relatorio_itens.preco) as soma, "
        "preco.preco, relatorio_itens.id_preco from relatorio_itens "
        "inner join preco on relatorio_itens.id_preco=preco.id_preco "
        "inner join item on preco.id_item=item.id_item "
        "inner join tipo on item.id_tipo=tipo.id_tipo "
        "inner join tamanho on preco.id_tamanho=tamanho.id_tamanho "
        "where relatorio_itens.horaitem>=:horaini and relatorio_itens.horaitem<=:horafim "
        "group by id_preco order by soma desc"),
        horaIni, horaFim, model);
}

bool QueryUtility::RelatorioIngredientes(Login *, int horaIni, int horaFim, QSqlQueryModel *model)
{
    // Grouping is by item name, so the amounts and costs of consumables with the same name are
    // added into one row.
    return lerPeriodo(QStringLiteral("RelatorioIngredientes"), QStringLiteral(
        "select item.item_nome, sum(relatorio_ingredientes.qtde_item), embalagem, "
        "tamanho.tamanho, sum(relatorio_ingredientes.preco), preco.preco "
        "from relatorio_ingredientes "
        "inner join consumivel on relatorio_ingredientes.id_consumivel=consumivel.id_consumivel "
        "inner join preco on consumivel.id_precoitem=preco.id_preco "
        "inner join item on preco.id_item=item.id_item "
        "inner join tamanho on preco.id_tamanho=tamanho.id_tamanho "
        "where hora>=:horaini and hora <=:horafim group by item.item_nome"),
        horaIni, horaFim, model);
}

qint64 QueryUtility::LerUltimoRelatorioItens()
{
    QSqlQuery query;
    // Takes the row inserted last, by id, which need not be the one with the latest time. The
    // result is 0 for an empty table and for a failed read.
    query.prepare(QStringLiteral("SELECT horaitem,id_controleitens FROM `relatorio_itens` "
                                 "ORDER by id_controleitens DESC limit 1"));
    if (!query.exec() || !query.next())
        return 0;
    return query.value(0).toInt();
}

bool QueryUtility::InsertRelatorioItens(const QVariantList &horas, const QVariantList &idsPreco,
                                        const QVariantList &qtdes, const QVariantList &precos)
{
    // Placeholders and lists are paired by position, so a change to the order of one has to be
    // made in the other.
    return inserirLinhas(
        QStringLiteral("insert into relatorio_itens (horaitem, id_preco, qtde, preco) "
                       "values (:hora, :idpreco,:qtde, :preco)"),
        {QStringLiteral(":hora"), QStringLiteral(":idpreco"), QStringLiteral(":qtde"),
         QStringLiteral(":preco")},
        {horas, idsPreco, qtdes, precos});
}

bool QueryUtility::InsertRelatorioIngredientes(const QVariantList &idsConsumivel,
                                               const QVariantList &horas,
                                               const QVariantList &qtdes,
                                               const QVariantList &precos)
{
    // Same pairing as in InsertRelatorioItens, though here the id comes before the time.
    return inserirLinhas(
        QStringLiteral("insert into relatorio_ingredientes (id_consumivel, hora, qtde_item, "
                       "preco) values (:id, :hora, :qty, :preco)"),
        {QStringLiteral(":id"), QStringLiteral(":hora"), QStringLiteral(":qty"),
         QStringLiteral(":preco")},
        {idsConsumivel, horas, qtdes, precos});
}

bool QueryUtility::GravaRelIngredientes(Login *, int hora, double qtde, QSqlQueryModel *model)
{
    const int linhas = model->rowCount();
    // No ingredients means nothing to record, which counts as success.
    if (linhas == 0)
        return true;
    QVariantList ids, horas, quants, custos;
    for (int r = 0; r < linhas; ++r) {
        // The model is read by position: 2 is the consumable's id, 5 the portion, 6 the package
        // size and 8 the package price. A change to the SELECT behind the model has to keep these
        // places.
        auto campo = [&](int coluna) { return model->data(model->index(r, coluna)); };
        const double porcao = campo(5).toDouble();
        const double custoPorcao = custoConsumo(campo(8).toDouble(), porcao, campo(6).toDouble());
        ids << campo(2).toInt();
        horas << hora;
        // The portion is for one unit sold. With a portion of 150, package 1000, price 20 and qtde
        // 2, the row gets an amount of 300 and a cost of 2 * 3 = 6.
        quants << porcao * qtde;
        custos << qtde * custoPorcao;
    }
    QSqlQuery query;
    query.prepare(QStringLiteral("insert into relatorio_ingredientes (id_consumivel, hora, "
                                 "qtde_item, preco) values (:id, :hora, :qty, :preco)"));
    // Each placeholder receives a whole list, which execBatch() runs through position by position;
    // the loop above keeps the four lists equally long.
    query.bindValue(QStringLiteral(":id"), ids);
    query.bindValue(QStringLiteral(":hora"), horas);
    query.bindValue(QStringLiteral(":qty"), quants);
    query.bindValue(QStringLiteral(":preco"), custos);
    if (!query.execBatch()) {
        qCDebug(lcDados) << "GravaRelIngredientes" << query.lastError().text();
        return false;
    }
    return true;
}

// Writes in a fixed order: stock of the items sold, item report, ingredient report, ingredient
// stock. The first failure ends the run with false, and what was written before it stays unless
// the caller has a transaction open. A second call for the same order lowers the stock and adds
// the report rows again.
bool QueryUtility::CalcularConsumoPedido(int idPedido)
{
    // Taken once, so all report rows of the order carry the same time, whatever the `hora` of
    // their lines.
    const qint64 agora = Relogio::agoraSegundos();

    // The flavours of a multi-flavour line are Menu lines added together (one
    // `hora`); each takes its share of the line.
    QHash<qint64, int> divisores;
    QSqlQuery grupos;
    lerDoPedido(grupos, QStringLiteral(
        "select pedido_detalhe.hora, count(*) from pedido_detalhe "
        "inner join cardapio on pedido_detalhe.id_cardapio=cardapio.id_cardapio "
        "inner join menu on cardapio.id_menu=menu.id_menu "
        "where menu.tipomenu=1 and pedido_detalhe.id_pedido=:idpedido "
        "group by pedido_detalhe.hora"), idPedido);
    // Three flavours added under one `hora` give a divisor of 3.
    while (grupos.next())
        divisores.insert(grupos.value(0).toLongLong(), grupos.value(1).toInt());
    auto divisorDe = [&](const QVariant &hora) {
        // A `hora` that was not counted gets 1, and qMax rules out a division by zero.
        return qMax(1, divisores.value(hora.toLongLong(), 1));
    };

    QSqlQuery itens;
    // Lines with the same price line are merged and their quantities added. The left join to
    // estoque keeps items that have no stock row.
    lerDoPedido(itens, QStringLiteral(
        "select preco, cardapio.id_preco, hora, id_estoque, quant, SUM(qtde) as total "
        "from pedido_detalhe left join cardapio on pedido_detalhe.id_cardapio=cardapio.id_cardapio "
        "left join menu on cardapio.id_menu=menu.id_menu "
        "left join estoque on cardapio.id_preco=estoque.id_preco "
        "where tipomenu=1 and pedido_detalhe.id_pedido=:idpedido group by id_preco "), idPedido);
    NiveisEstoque estoqueItens;
    QVariantList horas, idsPreco, qtdes, valores;
    while (itens.next()) {
        const double total = itens.value(5).toDouble();
        const int divisor = divisorDe(itens.value(2));
        estoqueItens.baixar(itens.value(3).toInt(), itens.value(4).toDouble(), total);
        horas << agora;
        idsPreco << itens.value(1).toInt();
        // The report gets the flavour's share: a total of 1 at price 40 with two flavours is
        // stored as quantity 0.5 and value 20.
        qtdes << total / divisor;
        valores << itens.value(0).toDouble() * total / divisor;
    }
    // Stock is written only if some item had a stock row; an order without one goes straight on to
    // the report.
    if (!estoqueItens.vazio() && !estoqueItens.gravar())
        return false;
    if (!horas.isEmpty() && !InsertRelatorioItens(horas, idsPreco, qtdes, valores))
        return false;

    QSqlQuery ingredientes;
    // Has to run after estoqueItens.gravar(): if a consumable's stock row was also lowered as an
    // item sold, the level read here already includes that. Read earlier, the old level would be
    // written back over the decrease. Rows are grouped by quant_ingrediente, so two of them can
    // lead to the same stock row, which NiveisEstoque allows for.
    lerDoPedido(ingredientes, QStringLiteral(
        "select sum(qtde) as soma_qde, item_nome, cardapio.id_preco, id_estoque, "
        "consumivel.id_consumivel, hora, estoque.quant, quant_ingrediente.quant as total, "
        "embalagem, preco.preco, tipomenu from pedido_detalhe "
        "inner join cardapio on pedido_detalhe.id_cardapio=cardapio.id_cardapio "
        "inner join menu on cardapio.id_menu=menu.id_menu "
        "inner join relacaoconsumiveis on cardapio.id_preco=relacaoconsumiveis.id_preco "
        "inner join quant_ingrediente on relacaoconsumiveis.id_quantingr=quant_ingrediente.id_quantingr "
        "left join consumivel on quant_ingrediente.id_consumivel=consumivel.id_consumivel "
        "left join preco on preco.id_preco=consumivel.id_precoitem "
        "left join estoque on consumivel.id_precoitem=estoque.id_preco "
        "left join item on preco.id_item=item.id_item "
        "where pedido_detalhe.id_pedido=:idpedido group by quant_ingrediente.id_quantingr "), idPedido);
    NiveisEstoque estoqueIngredientes;
    QVariantList idsConsumivel, horasIngr, consumos, custos;
    while (ingredientes.next()) {
        // This query takes every kind of menu, and only tipomenu 1 has flavours to share; other
        // lines count in full.
        const int divisor = ingredientes.value(10).toInt() == 1 ? divisorDe(ingredientes.value(5)) : 1;
        // Amount per unit times units sold, still undivided. With 200 per unit, 1 sold, two
        // flavours, price 20 and package 1000, the report gets an amount of 100 and a cost of 4 /
        // 2 = 2, and the stock falls by 100.
        const double consumo = ingredientes.value(7).toDouble() * ingredientes.value(0).toDouble();
        idsConsumivel << ingredientes.value(4).toInt();
        horasIngr << agora;
        consumos << consumo / divisor;
        custos << custoConsumo(ingredientes.value(9).toDouble(), consumo,
                               ingredientes.value(8).toDouble()) / divisor;
        estoqueIngredientes.baixar(ingredientes.value(3).toInt(), ingredientes.value(6).toDouble(),
                                   consumo / divisor);
    }
    if (!idsConsumivel.isEmpty()
        && !InsertRelatorioIngredientes(idsConsumivel, horasIngr, consumos, custos))
        return false;
    // The ingredients used may have no stock row at all; their report rows are already written, so
    // the work is complete.
    if (estoqueIngredientes.vazio())
        return true;
    return estoqueIngredientes.gravar();
}
