/*
 * Takes sold entries and their recipe ingredients out of the estoque table. BaixarEstoquePedido
 * walks the lines of an order: atualizaEstoquefromCart decreases the entry's own stock,
 * VerificarEstoqueIngredientes then builds the ingredient list without writing, and
 * BaixarEstoqueIngredientes writes that list off as a unit. Amounts are compared and summed as
 * integer thousandths and bound through decimal. The decreases test the balance in their own where
 * clause, so the number of affected rows is what reveals a shortage.
 */
#include "data/conexao.h"
#include "data/queryutility_estoque.h"
#include "data/registro.h"

#include "data/quantidadeestoque.h"

#include <QDebug>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>

#include <algorithm>

// Stock decreases of a sale: cart lines, recipes and whole orders.

namespace {

// A controlled row decreases only while it holds enough, checked by the
// database in the same statement, so another station's sale in between is
// seen; false when it did not. Uncontrolled rows take the plain decrease.
bool baixar(int idEstoque, qint64 quant)
{
    // A zero decrease changes no value, and a database that counts only changed rows would report
    // none, which reads as a shortage below.
    if (quant == 0)
        return true;
    QSqlQuery query;
    // With 2.000 held in a controlled row, taking 2.000 passes and leaves 0, while taking 2.001
    // matches no row. A NULL controle counts as uncontrolled, so that row may go below zero.
    query.prepare(QStringLiteral(
        "update estoque set quant=quant-:quant where id_estoque=:idEstoque"
        " and (coalesce(controle, 0)<>1 or quant>=:minimo)"));
    query.bindValue(QStringLiteral(":quant"), decimal(quant));
    query.bindValue(QStringLiteral(":idEstoque"), idEstoque);
    query.bindValue(QStringLiteral(":minimo"), decimal(quant));
    if (!query.exec()) {
        qCDebug(lcDados) << "BaixarEstoque" << query.lastError().text();
        return false;
    }
    if (query.numRowsAffected() > 0)
        return true;
    // No row changed: short when the row is controlled; a missing row is no stock.
    QSqlQuery controle;
    controle.prepare(QStringLiteral(
        "select 1 from estoque where id_estoque=:idEstoque and controle=1"));
    controle.bindValue(QStringLiteral(":idEstoque"), idEstoque);
    // True needs a lookup that ran and found no controlled row; a failed lookup counts as short.
    return controle.exec() && !controle.next();
}

// Runs the savepoint commands, which have no values to bind. The result matters to the caller:
// without a savepoint the list must not be started.
bool executarTexto(const QString &sql)
{
    QSqlQuery query;
    if (query.exec(sql))
        return true;
    qCDebug(lcDados) << "BaixarEstoqueIngredientes" << query.lastError().text();
    return false;
}

} // namespace

// Decreases the stock row with the lowest id among those of the entry's price. True also covers
// the cases with nothing to take, such as no stock row, controle 0 or a zero amount; false means
// the decrease failed or the balance was too small.
bool QueryUtility::atualizaEstoquefromCart(int idCardapio, double quant)
{
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "SELECT id_estoque, controle, quant, cardapio.id_preco FROM cardapio"
        " inner join preco on preco.id_preco=cardapio.id_preco"
        " inner JOIN estoque on preco.id_preco=estoque.id_preco"
        " WHERE id_cardapio=:idCardapio order by id_estoque"));
    query.bindValue(QStringLiteral(":idCardapio"), idCardapio);
    const bool lido = query.exec();
    qCDebug(lcDados) << "atualizaEstoquefromCart" << query.lastError().text();
    // Without a stock row the entry is not controlled.
    if (!lido || !query.next() || query.value(1).toInt() == 0)
        return true;
    const int idEstoque = query.value(0).toInt();
    const int idPreco = query.value(3).toInt();
    // Thousandths make the zero test exact: 1.5 becomes 1500.
    const qint64 q = milesimos(quant);
    if (q == 0)
        return true;

    // The check is part of the decrease, so two stations selling the last
    // units at once cannot both take them.
    QSqlQuery baixa;
    baixa.prepare(QStringLiteral("update estoque set quant=quant - :qtde"
                                 " WHERE id_estoque=:idEstoque and quant>=:minimo"));
    baixa.bindValue(QStringLiteral(":qtde"), decimal(q));
    baixa.bindValue(QStringLiteral(":idEstoque"), idEstoque);
    baixa.bindValue(QStringLiteral(":minimo"), decimal(q));
    const bool ok = baixa.exec();
    qCDebug(lcDados) << baixa.lastError().text();
    // With no row affected nothing was written, so the caller has nothing to undo for this entry.
    if (!ok || baixa.numRowsAffected() <= 0)
        return false;

    QSqlQuery desligar;
    // Switches the price off once its stock is used up: 2 held and 2 sold leaves 0 and sets ativo
    // to 0, while 3 held leaves 1 and the exists part fails. The result is ignored because the
    // decrease already stands.
    desligar.prepare(QStringLiteral(
        "update preco set ativo=0 WHERE id_preco=:idPreco and exists"
        " (select 1 from estoque where id_estoque=:idEstoque and quant<=0)"));
    desligar.bindValue(QStringLiteral(":idPreco"), idPreco);
    desligar.bindValue(QStringLiteral(":idEstoque"), idEstoque);
    desligar.exec();
    return true;
}

// Works out what a sale of quant portions takes from each controlled ingredient and stops at the
// first one that falls short. It reserves nothing, so BaixarEstoqueIngredientes has to test the
// balances again.
bool QueryUtility::VerificarEstoqueIngredientes(int idCardapio, double quant, int *nivel,
                                                QList<BaixaIngrediente> *baixas)
{
    int pior = 3;
    QList<BaixaIngrediente> lista;
    QList<qint64> totais;   // thousandths to write off, per entry of lista
    // Every exit after this point goes through here, so the caller receives the level and the list
    // gathered so far on false as well.
    const auto responder = [&](bool resultado) {
        if (nivel)
            *nivel = pior;
        if (baixas)
            *baixas = lista;
        return resultado;
    };

    QSqlQuery preco;
    preco.prepare(QStringLiteral("select id_preco from cardapio where id_cardapio=:idCardapio"));
    preco.bindValue(QStringLiteral(":idCardapio"), idCardapio);
    const int idPreco = (preco.exec() && preco.next()) ? preco.value(0).toInt() : 0;

    QSqlQuery receita;
    receita.prepare(QStringLiteral(
        "select id_relconsumiveis, quant, consumivel.id_consumivel,"
        " consumivel.id_precoitem as idIngr from relacaoconsumiveis"
        " left join preco on relacaoconsumiveis.id_preco=preco.id_preco"
        " left join item on preco.id_item=item.id_item"
        " left join quant_ingrediente on relacaoconsumiveis.id_quantingr=quant_ingrediente.id_quantingr"
        " left join consumivel on quant_ingrediente.id_consumivel=consumivel.id_consumivel"
        " where relacaoconsumiveis.id_preco=:idPreco order by id_relconsumiveis"));
    receita.bindValue(QStringLiteral(":idPreco"), idPreco);
    if (!receita.exec())
        return responder(true);

    while (receita.next()) {
        const double porPorcao = receita.value(1).toDouble();
        QSqlQuery estoque;
        estoque.prepare(QStringLiteral(
            "select id_estoque, qmin, qopt, quant, controle from estoque"
            " where id_preco=:idIngr order by id_estoque limit 1"));
        estoque.bindValue(QStringLiteral(":idIngr"), receita.value(3).toInt());
        // An ingredient without a stock row, or whose controle is not 1, affects neither the level
        // nor the list.
        if (!estoque.exec() || !estoque.next() || estoque.value(4).toInt() != 1)
            continue;

        const qint64 qmin = milesimos(estoque.value(1).toDouble());
        const qint64 qopt = milesimos(estoque.value(2).toDouble());
        const qint64 saldo = milesimos(estoque.value(3).toDouble());
        BaixaIngrediente baixa;
        baixa.idEstoque = estoque.value(0).toInt();
        // With qmin 2 and qopt 5, a balance of 6 gives level 3, 5 gives 2 and 2 gives 1; a balance
        // equal to a limit falls to the lower level.
        baixa.nivel = saldo > qopt ? 3 : (saldo > qmin ? 2 : 1);
        pior = std::min(pior, baixa.nivel);

        // Recipe rows that share a stock row are merged, since each might fit alone while their
        // sum does not. For 2 portions, rows of 0.1 and 0.2 add 200 and 400 thousandths, giving
        // one entry of 0.6.
        int i = 0;
        while (i < lista.size() && lista.at(i).idEstoque != baixa.idEstoque)
            ++i;
        if (i == lista.size()) {
            lista << baixa;
            totais << 0;
        }
        totais[i] += milesimos(porPorcao * double(quant));
        lista[i].quant = double(totais.at(i)) / 1000.0;

        if (saldo < totais.at(i)) {
            // The short ingredient goes last, where the caller can find it. The indexes of totais
            // no longer match lista after this move, so it must not be read again.
            lista.append(lista.takeAt(i));
            return responder(false);
        }
    }
    return responder(true);
}

bool QueryUtility::BaixarEstoque(int idEstoque, double quant)
{
    return baixar(idEstoque, milesimos(quant));
}

bool QueryUtility::BaixarEstoqueIngredientes(const QList<BaixaIngrediente> &baixas)
{
    if (baixas.isEmpty())
        return true;
    // All or none: inside the caller's transaction a savepoint undoes this
    // list alone; otherwise the list gets a transaction of its own.
    QSqlDatabase db = QSqlDatabase::database();
    // Decided once, before anything is opened, because starting a transaction here could change
    // the answer and the end must match the beginning.
    const bool propria = !Conexao::emTransacao();
    const QString ponto = QStringLiteral("baixa_ingredientes");
    if (propria ? !db.transaction()
                : !executarTexto(QStringLiteral("SAVEPOINT %1").arg(ponto)))
        return false;

    bool ok = true;
    for (const BaixaIngrediente &baixa : baixas) {
        if (!baixar(baixa.idEstoque, milesimos(baixa.quant))) {
            ok = false;
            break;
        }
    }
    if (propria) {
        // A failed commit falls through to the rollback, so it is reported like a shortage.
        if (ok && db.commit())
            return true;
        db.rollback();
        return false;
    }
    if (ok)
        return executarTexto(QStringLiteral("RELEASE SAVEPOINT %1").arg(ponto));
    // Undoes this list but leaves the caller's transaction open; whether to go on is up to the
    // caller.
    executarTexto(QStringLiteral("ROLLBACK TO SAVEPOINT %1").arg(ponto));
    return false;
}

// Goes through the whole order even after a shortage, adding one text per failing line: the item's
// name when its own stock is short, a fixed text when its ingredients are.
QStringList QueryUtility::BaixarEstoquePedido(int idPedido)
{
    QStringList problemas;
    QSqlQuery linhas;
    linhas.prepare(QStringLiteral(
        "SELECT cardapio.id_cardapio, qtde, item_nome FROM pedido_detalhe"
        " INNER join cardapio on pedido_detalhe.id_cardapio=cardapio.id_cardapio"
        " INNER join preco on cardapio.id_preco=preco.id_preco"
        " INNER join item on preco.id_item=item.id_item WHERE id_pedido=:idPedido"));
    linhas.bindValue(QStringLiteral(":idPedido"), idPedido);
    if (!linhas.exec())
        return problemas;
    while (linhas.next()) {
        const int idCardapio = linhas.value(0).toInt();
        const double quant = linhas.value(1).toDouble();
        if (!atualizaEstoquefromCart(idCardapio, quant)) {
            problemas << linhas.value(2).toString();
            continue;
        }
        int nivel = 3;
        QList<BaixaIngrediente> baixas;
        // The write-off runs only after a successful check, and can still fail when a balance
        // dropped in between.
        if (!VerificarEstoqueIngredientes(idCardapio, quant, &nivel, &baixas)
            || !BaixarEstoqueIngredientes(baixas))
            problemas << QStringLiteral("Ingredientes controlados em Falta no momento");
    }
    return problemas;
}
