/*
 * Changes the quantity of an order line and keeps its raises and its value in step.
 * mudarQuantidade compares the stored and the new quantity in whole thousandths, then records a
 * raise, takes raises back through devolver or, at zero, deletes the line through apagar; unless
 * deleted, the line itself is updated last. regravarValores instead hands all the lines of an
 * order to one calculation, and lerAcrescimos reads the raises back. The writers run several
 * statements without opening a transaction, so after a false the caller has to roll back to undo
 * those already run.
 */
#include "data/linhaspedido.h"

#include "core/dinheiro.h"
#include "core/globais.h"
#include "core/relogio.h"
#include "core/valorlinhas.h"
#include "data/registro.h"

#include <QPair>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <cmath>

namespace LinhasPedido {

namespace {

// Quantities in thousandths: a weighed line's quantity is decimal(10,3).
qint64 milesimos(double qtde)
{
    // Rounded, not truncated: 1.005 * 1000 comes out just below 1005 in binary, and a plain cast
    // would lose a thousandth.
    return std::llround(qtde * 1000.0);
}

bool executar(QSqlQuery &query, const char *oque, int idDetalhe)
{
    if (query.exec())
        return true;
    qCWarning(lcDados) << oque << "linha" << idDetalhe << query.lastError().text();
    return false;
}

// The raises go first, so a failure there leaves the line itself in place. A line that no longer
// exists still gives true, since deleting no row is not an SQL error.
bool apagar(int idDetalhe)
{
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "delete from pedido_detalhe_acrescimo where id_pedidodetalhe=:id"));
    query.bindValue(QStringLiteral(":id"), idDetalhe);
    if (!executar(query, "acréscimos da linha não apagados", idDetalhe))
        return false;
    query.prepare(QStringLiteral("delete from pedido_detalhe where id_pedidodetalhe=:id"));
    query.bindValue(QStringLiteral(":id"), idDetalhe);
    return executar(query, "linha não apagada", idDetalhe);
}

// The last `quanto` thousandths added to the line taken back, latest first.
bool devolver(int idDetalhe, qint64 quanto)
{
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "select id_acrescimo, qtde from pedido_detalhe_acrescimo where id_pedidodetalhe=:id"
        " order by lancamento desc, id_acrescimo desc"));
    query.bindValue(QStringLiteral(":id"), idDetalhe);
    if (!executar(query, "acréscimos da linha não lidos", idDetalhe))
        return false;
    // The raises are copied out before the first write, so the loop below does not change the
    // table while its rows are still being read.
    QVector<QPair<int, qint64>> acrescimos;
    while (query.next())
        acrescimos.append({query.value(0).toInt(), milesimos(query.value(1).toDouble())});
    QSqlQuery escrita;
    for (const auto &a : qAsConst(acrescimos)) {
        if (quanto <= 0)
            break;
        // With raises of 1 and then 2 units and 2.5 to take back, the latest (2000) is deleted
        // whole, 500 remain, and the older one is updated from 1000 to 500, stored as 0.5.
        const qint64 tirado = qMin(quanto, a.second);
        quanto -= tirado;
        if (tirado == a.second) {
            escrita.prepare(QStringLiteral(
                "delete from pedido_detalhe_acrescimo where id_acrescimo=:id"));
        } else {
            escrita.prepare(QStringLiteral(
                "update pedido_detalhe_acrescimo set qtde=:qtde where id_acrescimo=:id"));
            escrita.bindValue(QStringLiteral(":qtde"), double(a.second - tirado) / 1000.0);
        }
        escrita.bindValue(QStringLiteral(":id"), a.first);
        if (!executar(escrita, "acréscimo da linha não devolvido", idDetalhe))
            return false;
    }
    // Running out of raises is no failure: what is left of `quanto` comes off the units launched
    // with the line, which have no row here.
    return true;
}

} // namespace

bool mudarQuantidade(int idDetalhe, double qtde, const QString &obs)
{
    // Tested after rounding: 0.0004 is 0 thousandths and deletes the line, as does a negative
    // quantity.
    if (milesimos(qtde) <= 0)
        return apagar(idDetalhe);
    QSqlQuery query;
    // The row lock lasts until the caller's transaction ends, so the quantity the difference is
    // computed from cannot be changed by another station before the update below.
    query.prepare(QStringLiteral("select qtde, preco, fracao from pedido_detalhe"
                                 " where id_pedidodetalhe=:id for update"));
    query.bindValue(QStringLiteral(":id"), idDetalhe);
    if (!executar(query, "linha não lida", idDetalhe))
        return false;
    if (!query.next()) {
        qCWarning(lcDados) << "linha" << idDetalhe << "não existe mais";
        return false;
    }
    const qint64 antes = milesimos(query.value(0).toDouble());
    const double preco = query.value(1).toDouble();
    const int fracao = query.value(2).toInt();
    const qint64 agora = milesimos(qtde);
    // Going from 2 to 3.5 records a raise of 1.5 launched now; going back to 2 takes 1500
    // thousandths from the raises. An equal quantity touches no raise, and only the note and the
    // value are rewritten.
    if (agora > antes) {
        QSqlQuery acrescimo;
        acrescimo.prepare(QStringLiteral(
            "insert into pedido_detalhe_acrescimo (id_pedidodetalhe, qtde, lancamento)"
            " values (:id, :qtde, :lancamento)"));
        acrescimo.bindValue(QStringLiteral(":id"), idDetalhe);
        acrescimo.bindValue(QStringLiteral(":qtde"), double(agora - antes) / 1000.0);
        acrescimo.bindValue(QStringLiteral(":lancamento"), Relogio::agoraSegundos());
        if (!executar(acrescimo, "acréscimo da linha não gravado", idDetalhe))
            return false;
    } else if (agora < antes && !devolver(idDetalhe, antes - agora)) {
        return false;
    }
    QSqlQuery update;
    update.prepare(QStringLiteral("update pedido_detalhe set obs=:obs, qtde=:qtde,"
                                  " valorItem=:valor where id_pedidodetalhe=:id"));
    update.bindValue(QStringLiteral(":obs"), obs);
    update.bindValue(QStringLiteral(":qtde"), qtde);
    // Worked out from this line alone, with the price and fraction stored on it; regravarValores
    // is the one that looks at the order's lines together.
    update.bindValue(QStringLiteral(":valor"), valorLinha(preco, qtde, fracao));
    update.bindValue(QStringLiteral(":id"), idDetalhe);
    return executar(update, "quantidade da linha não gravada", idDetalhe);
}

bool regravarValores(int idPedido)
{
    QSqlQuery query;
    // The last sort key is the line's id, so lines with equal time and menu type reach the
    // calculation in the same order each time. The inner joins leave out a line whose catalogue
    // entry or menu is gone, and it keeps its stored value.
    query.prepare(QStringLiteral(
        "select d.id_pedidodetalhe, menu.tipomenu, d.hora, d.qtde, d.fracao, d.preco,"
        " d.valorItem from pedido_detalhe d"
        " inner join cardapio on d.id_cardapio=cardapio.id_cardapio"
        " inner join menu on cardapio.id_menu=menu.id_menu"
        " where d.id_pedido=:id order by d.hora asc, menu.tipomenu asc, d.id_pedidodetalhe asc"));
    query.bindValue(QStringLiteral(":id"), idPedido);
    if (!executar(query, "linhas não lidas para os valores, pedido", idPedido))
        return false;
    // Three parallel lists: position i is the same line in ids, gravados and linhas, and the
    // values computed below are read by that same position.
    QVector<int> ids;
    QVector<qint64> gravados;
    QVector<LinhaPreco> linhas;
    while (query.next()) {
        ids << query.value(0).toInt();
        LinhaPreco l;
        l.tipoMenu = query.value(1).toInt();
        l.hora = query.value(2).toLongLong();
        l.qtde = query.value(3).toDouble();
        l.fracao = query.value(4).toInt();
        l.preco = query.value(5).toDouble();
        linhas << l;
        gravados << centavos(query.value(6).toDouble());
    }
    const QVector<qint64> valores = centavosLinhas(linhas, (gLojaConfig & 0x2) != 0);
    QSqlQuery update;
    update.prepare(QStringLiteral("update pedido_detalhe set valorItem=:valor"
                                  " where id_pedidodetalhe=:id"));
    for (int i = 0; i < ids.size(); ++i) {
        // Compared in whole cents, so binary noise in the stored value does not cause a write.
        if (valores.at(i) == gravados.at(i))
            continue;
        update.bindValue(QStringLiteral(":valor"), deCentavos(valores.at(i)));
        update.bindValue(QStringLiteral(":id"), ids.at(i));
        if (!executar(update, "valor da linha não gravado", ids.at(i)))
            return false;
    }
    return true;
}

bool lerAcrescimos(int idPedido, QHash<int, QVector<Acrescimo>> *acrescimos)
{
    // Adds to the caller's hash without clearing it. A line with no raises gets no key, and the
    // query sets no order among the raises of one line.
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "select a.id_pedidodetalhe, a.qtde, a.lancamento from pedido_detalhe d"
        " join pedido_detalhe_acrescimo a on a.id_pedidodetalhe=d.id_pedidodetalhe"
        " where d.id_pedido=:id"));
    query.bindValue(QStringLiteral(":id"), idPedido);
    if (!query.exec()) {
        qCWarning(lcDados) << "acréscimos do pedido" << idPedido << "não lidos"
                           << query.lastError().text();
        return false;
    }
    while (query.next())
        (*acrescimos)[query.value(0).toInt()].append(
            {query.value(1).toDouble(), query.value(2).toLongLong()});
    return true;
}

} // namespace LinhasPedido
