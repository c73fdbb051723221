#include "data/queryutility_cart.h"
#include "data/leituramodelo.h"
#include "data/registro.h"

#include "core/globais.h"
#include "core/relogio.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>

namespace {

// A line shows only while its catalogue entry, price, item, size, category and
// menu section all exist.
QString juncoesCart()
{
    return QStringLiteral(
        "INNER JOIN cardapio ON cart.id_cardapio=cardapio.id_cardapio "
        "INNER JOIN menu ON cardapio.id_menu=menu.id_menu "
        "INNER JOIN preco ON cardapio.id_preco=preco.id_preco "
        "INNER JOIN item  ON preco.id_item=item.id_item "
        "INNER JOIN tamanho ON tamanho.id_tamanho=preco.id_tamanho "
        "INNER JOIN tipo ON item.id_tipo=tipo.id_tipo ");
}

} // namespace

qint64 QueryUtility::NovaHoraCart(int idUsuario)
{
    QSqlQuery query;
    // After this user's groups and after any key taken from now on by
    // another user's cart (another station launching to the same table this
    // second) or by a bill (an online order accepted this second): a launch
    // never joins another's group on a bill. Only the latest bill lines are
    // read: "hora" has no index.
    query.prepare(QStringLiteral(
        "select greatest(:agora, coalesce(max(hora), 0) + 1) from (select hora from cart where"
        " id_usuario=:id or hora>=:desdecart union all select hora from (select hora from"
        " pedido_detalhe order by id_pedidodetalhe desc limit 2000) recentes where hora>=:desde) t"));
    const qint64 agora = Relogio::agoraSegundos();
    query.bindValue(QStringLiteral(":agora"), agora);
    query.bindValue(QStringLiteral(":id"), idUsuario);
    query.bindValue(QStringLiteral(":desdecart"), agora);
    query.bindValue(QStringLiteral(":desde"), agora);
    if (!query.exec() || !query.next()) {
        qCDebug(lcDados) << "NovaHoraCart" << query.lastError().text();
        return 0;
    }
    return query.value(0).toLongLong();
}

bool QueryUtility::InsertCart(int idUsuario, int idCardapio, double qtde, const QString &obs,
                              double preco, const QString &hostname, bool vendaFrac)
{
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "insert into cart (id_usuario, id_cliente, id_endereco, id_cardapio, qde, obs, hora, "
        "preco, hostname, vendafrac)values (:id_usuario, :id_cliente, :id_endereco, "
        ":id_cardapio, :quantidade, :observacao, :timestamp, :preco, :hostname, :vendafrac) "));
    query.bindValue(QStringLiteral(":id_usuario"), idUsuario);
    query.bindValue(QStringLiteral(":id_cliente"), 0);
    query.bindValue(QStringLiteral(":id_endereco"), 0);
    query.bindValue(QStringLiteral(":id_cardapio"), idCardapio);
    query.bindValue(QStringLiteral(":quantidade"), qtde);
    query.bindValue(QStringLiteral(":observacao"), obs);
    const qint64 hora = NovaHoraCart(idUsuario);
    if (hora == 0)
        return false;
    query.bindValue(QStringLiteral(":timestamp"), hora);
    query.bindValue(QStringLiteral(":preco"), preco);
    query.bindValue(QStringLiteral(":hostname"), hostname);
    query.bindValue(QStringLiteral(":vendafrac"), vendaFrac ? 1 : 0);
    return query.exec();
}

bool QueryUtility::LerCart(const QString &hostname, QSqlQueryModel *model)
{
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "SELECT cart.id_cart, cart.id_cardapio, menu.tipomenu, cart.hora, cart.qde, "
        "item.item_nome, tipo.tipo, tamanho.tamanho, cart.obs, cart.preco, "
        "preco.id_preco, preco.id, item.item_descricao, cart.vendafrac,preco.promocao,"
        "preco.promoligado FROM cart ")
        + juncoesCart() + QStringLiteral(
        "WHERE cart.id_usuario = :id_usuario and cart.hostname=:hostname "
        "order by cart.id_cart asc"));
    query.bindValue(QStringLiteral(":id_usuario"), gIdUsuario);
    query.bindValue(QStringLiteral(":hostname"), hostname);
    return executarNoModelo(query, model, false, "");
}

void QueryUtility::LerCartHora(int idUsuario, int hora, QSqlQueryModel *model)
{
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "SELECT cart.id_cart, cart.id_cardapio, menu.tipomenu, cart.hora, cart.qde, "
        "item.item_nome, tipo.tipo, tamanho.tamanho, cart.obs, cart.preco, preco.id_preco, "
        "preco.id, item.item_descricao, cart.vendafrac, cart.desconto FROM cart ")
        + juncoesCart() + QStringLiteral(
        "WHERE cart.id_usuario = :id_usuario and cart.hora=:hora order by cart.id_cart asc"));
    query.bindValue(QStringLiteral(":id_usuario"), idUsuario);
    query.bindValue(QStringLiteral(":hora"), hora);
    query.exec();
    model->setQuery(query);
}

bool QueryUtility::LerCartUsuario(Login *, int idUsuario, QSqlQueryModel *model)
{
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "select cart.id_cardapio, cardapio.id_preco, cart.qde, item.item_nome, cart.hora, "
        "menu.tipomenu, preco.preco from cart "
        "inner join cardapio on cart.id_cardapio=cardapio.id_cardapio "
        "inner join preco on cardapio.id_preco=preco.id_preco "
        "inner join item on preco.id_item=item.id_item "
        "inner join menu on cardapio.id_menu=menu.id_menu "
        "where cart.id_usuario=:id order by cart.hora asc, menu.tipomenu asc "));
    query.bindValue(QStringLiteral(":id"), idUsuario);
    return executarNoModelo(query, model);
}

bool QueryUtility::ApagarCartOutrasEstacoes(int idUsuario, const QString &hostname)
{
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "delete from cart where id_usuario=:id and not (hostname <=> :hostname)"));
    query.bindValue(QStringLiteral(":id"), idUsuario);
    query.bindValue(QStringLiteral(":hostname"), hostname);
    if (query.exec())
        return true;
    qCDebug(lcDados) << "ApagarCartOutrasEstacoes" << query.lastError().text();
    return false;
}
