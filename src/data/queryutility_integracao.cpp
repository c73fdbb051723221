/*
 * Reads the integration tables through the store's default connection, and sends order, price and
 * menu statements to the online service's database through a handle the caller passes in. The
 * statement functions that take such a handle test it with rotaAberta before they create a query,
 * and give up without running SQL when the test fails. ConectarBancoOnline opens no handle: it
 * resets gOnlineDbEstado and reports false. Rows go to the caller's QSqlQueryModel. How a failure
 * shows differs from function to function, so look at what each one returns before relying on it.
 */
#include "data/queryutility_integracao.h"
#include "data/registro.h"
#include "data/leituramodelo.h"

#include "core/globais.h"

#include <QDebug>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>

namespace {

// Compares the first row's hostname with gHostName. A failed query and an empty result both answer
// true, so the caller goes ahead as if no station held the link. The comparison is case-sensitive:
// a stored "caixa1" does not match a gHostName of "CAIXA1". With several active rows, the
// statement has no order, so the server decides which one is compared.
bool hostAtivoEhEste(const QString &sql)
{
    QSqlQuery query;
    query.prepare(sql);
    if (!query.exec() || !query.next())
        return true;
    return query.value(0).toString() == gHostName;
}

// The online service's database is reached only through a handle of its own
// that is open. A statement built on an invalid handle would fall back to the
// default connection, where these updates would hit the store's own orders.
bool rotaAberta(const QSqlDatabase &conexao)
{
    // The name test matters even for a valid, open handle: the default connection passes the first
    // two checks, yet it is the store's own database.
    return conexao.isValid() && conexao.isOpen()
           && conexao.connectionName() != QLatin1String(QSqlDatabase::defaultConnection);
}

} // namespace

bool QueryUtility::LerIfood(QSqlQueryModel *model)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("select * from ifood"));
    if (!query.exec())
        return false;
    // The row test comes before the hand-over because the model shares this query's result and
    // moves its cursor. The model seeks to rows by number, so the first row is still shown. An
    // empty table reaches the model as columns without rows, whereas a failed read returns earlier
    // and leaves the model's old contents.
    const bool temLinha = query.next();
    if (model)
        model->setQuery(query);
    return temLinha;
}

// A failed read and a table without active stores both give an empty list, so the caller cannot
// tell them apart.
QStringList QueryUtility::LerIfoodLojas()
{
    QStringList ids;
    QSqlQuery query;
    query.prepare(QStringLiteral("select id from ifood_lojas where ativa=1"));
    if (!query.exec())
        return ids;
    while (query.next())
        ids << query.value(0).toString();
    return ids;
}

// Because the model is emptied before the query runs, a failed read leaves no old rows behind,
// unlike LerIfood. With no return value, the caller sees a failure as zero rows.
void QueryUtility::LerPratolivre(QSqlQueryModel *model)
{
    if (model)
        model->clear();
    QSqlQuery query;
    query.prepare(QStringLiteral("select * from pratolivre"));
    if (query.exec() && model)
        model->setQuery(query);
}

// Changes the rows of the given host and no others. Setting one station active does not clear
// another, so moving the link takes one call with false for the old host and one with true for the
// new.
bool QueryUtility::UpdateIfoodAtivo(const QString &host, bool ativo)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("update ifood set ativo=:ativo where hostname=:hostname"));
    query.bindValue(QStringLiteral(":ativo"), ativo ? 1 : 0);
    query.bindValue(QStringLiteral(":hostname"), host);
    query.exec();
    return ativo;
}

bool QueryUtility::VerificarHostIfood()
{
    return hostAtivoEhEste(QStringLiteral("select hostname from ifood where ativo=1"));
}

bool QueryUtility::VerificarHostPratolivre()
{
    return hostAtivoEhEste(QStringLiteral("select hostname from pratolivre where ativo=1"));
}

bool QueryUtility::ConectarBancoOnline(const QString &, const QString &, const QString &,
                                       const QString &, const QString &, QSqlDatabase &)
{
    // Switched off: the live exchange with the service is its REST interface and
    // its broker. No connection is added or opened and the handle stays as given.
    gOnlineDbEstado = 0;
    return false;
}

// Writes the status as given, without looking at the order's current one. The caller gets no
// outcome: a closed handle, a failed statement and an unknown order all return the same way, and
// the log line is written only after the statement has run.
void QueryUtility::PL_Aproval(const QSqlDatabase &conexao, int idPedido, int status)
{
    if (!rotaAberta(conexao))
        return;
    QSqlQuery query(conexao);
    query.prepare(QStringLiteral("update pedido set status=:status where id_pedido=:id"));
    query.bindValue(QStringLiteral(":status"), status);
    query.bindValue(QStringLiteral(":id"), idPedido);
    query.exec();
    qCDebug(lcDados) << "PL_Aproval" << query.lastError().text();
}

// The reason and status 4 go in one statement, so they change together. The reason replaces
// whatever info_final held, and leaving status 0 takes the order out of what LerPL_NewOrder lists.
void QueryUtility::PL_Cancel(const QSqlDatabase &conexao, int idPedido, const QString &motivo)
{
    if (!rotaAberta(conexao))
        return;
    QSqlQuery query(conexao);
    query.prepare(QStringLiteral(
        "update pedido set info_final=:motivo, status=4 where id_pedido=:id "));
    query.bindValue(QStringLiteral(":motivo"), motivo);
    query.bindValue(QStringLiteral(":id"), idPedido);
    query.exec();
}

bool QueryUtility::LerPL_NewOrder(const QSqlDatabase &conexao, int idLoja, QSqlQueryModel *model)
{
    if (!rotaAberta(conexao))
        return false;
    QSqlQuery query(conexao);
    // The left joins give one row per order line, with the order's own columns repeated: an order
    // of three lines comes back as three rows. An order without lines still gives one row, with
    // null item columns.
    query.prepare(QStringLiteral(
        "select pedido.id_pedido, data, data_limite, valor, pedido.desconto, taxa_entrega, troco,"
        " modo_pag, codcartao, info_final, precoitem.id, qty, tipo, max_item, info, time, idx,"
        " precoitem.preco,precoitem.promohh, precoitem.starthh,"
        " precoitem.endhh,precoitem.diasemanahh from pedido"
        " left join pedido_detalhe on pedido.id_pedido=pedido_detalhe.id_pedido"
        " left join cardapio on pedido_detalhe.id_cardapio=cardapio.id_cardapio"
        " left join precoitem on cardapio.id_precoitem=precoitem.id_precoitem"
        " where status=0 and pedido.id_pizzaria=:id"));
    query.bindValue(QStringLiteral(":id"), idLoja);
    const bool ok = query.exec();
    qCDebug(lcDados) << "LerPL_NewOrder" << query.lastError().text();
    // A failed query empties the model and the function still returns true, since its result
    // speaks for the connection alone. When the route is closed the model is not touched at all.
    if (model) {
        if (ok)
            model->setQuery(query);
        else
            model->clear();
    }
    return true;
}

QString QueryUtility::LerPL_DadosCliente(const QSqlDatabase &conexao, int idLoja, int idPedido,
                                         QString *cpf)
{
    // Cleared before any early return, so a failed read cannot leave the previous buyer's number
    // in the caller's string.
    if (cpf)
        cpf->clear();
    if (!rotaAberta(conexao))
        return QString();
    QSqlQuery query(conexao);
    query.prepare(QStringLiteral(
        "select nome_user, endereco.fone, nome_endereco, rua, numero, apto_num, bairro,"
        " complemento, cidade, referencia, valor, taxa_entrega, modo_pag, cartao, troco_txt,"
        " pedido.status, pedido.info_final, descricao, cpf, cep1 from pedido"
        " left join usuarios on pedido.id_user=usuarios.id_user"
        " left join endereco on pedido.id_endereco=endereco.id_endereco"
        " left join bandeirascartao on pedido.codcartao=bandeirascartao.codigo"
        " where pedido.id_pizzaria=:id and pedido.id_pedido=:id_pedido "));
    query.bindValue(QStringLiteral(":id"), idLoja);
    query.bindValue(QStringLiteral(":id_pedido"), idPedido);
    if (!query.exec() || !query.next())
        return QString();

    const auto texto = [&query](const char *coluna) {
        return query.value(QLatin1String(coluna)).toString();
    };
    const QString apto = texto("apto_num");
    // The text "0" stands for no flat. Flat 12 with the reference "fundos" gives "APTO 12 fundos",
    // and flat 0 gives just "fundos".
    QString andar = apto != QLatin1String("0") ? QStringLiteral("APTO %1 ").arg(apto) : QString();
    const QString referencia = texto("referencia");
    if (!referencia.isEmpty())
        andar += referencia;
    const QString complemento = texto("complemento");
    if (cpf)
        *cpf = texto("cpf");
    // The phone is taken by position, so endereco.fone must stay second in the select. A
    // complement of "0" becomes empty but keeps its colon, so later fields do not shift:
    // "Ana:5550:Rua A:10:Centro::APTO 12 fundos:Recife:::". Passing all eight values in one arg
    // call keeps a percent sign in a customer's text from being read as a marker.
    return QStringLiteral("%1:%2:%3:%4:%5:%6:%7:%8:::")
        .arg(texto("nome_user"), query.value(1).toString(), texto("rua"), texto("numero"),
             texto("bairro"), complemento != QLatin1String("0") ? complemento : QString(),
             andar, texto("cidade"));
}

// True means that the statement ran, not that a price changed: an item id the store does not have
// matches no row and still gives true. The price is written to precoitem, and the join to cardapio
// is what ties the item to the store.
bool QueryUtility::PLivre_UpdatePrice(const QSqlDatabase &conexao, int idLoja,
                                      const QString &idItem, double preco)
{
    if (idItem.isEmpty() || !rotaAberta(conexao))
        return false;
    QSqlQuery query(conexao);
    query.prepare(QStringLiteral(
        "update cardapio inner join precoitem on cardapio.id_precoitem=precoitem.id_precoitem"
        " set precoitem.preco=:preco where cardapio.id_pizzaria=:id and precoitem.id=:iditem "));
    query.bindValue(QStringLiteral(":preco"), preco);
    query.bindValue(QStringLiteral(":id"), idLoja);
    query.bindValue(QStringLiteral(":iditem"), idItem);
    const bool ok = query.exec();
    qCDebug(lcDados) << "PLivre_UpdatePrice" << query.lastError().text();
    return ok;
}

bool QueryUtility::PLivre_ChangeStatus(const QSqlDatabase &conexao, const QVariantList &idsLoja,
                                       const QVariantList &idsItem, const QVariantList &estados)
{
    if (!rotaAberta(conexao))
        return false;
    QSqlQuery query(conexao);
    query.prepare(QStringLiteral(
        "update cardapio inner join precoitem on cardapio.id_precoitem=precoitem.id_precoitem"
        " set cardapio.ativo=:status where cardapio.id_pizzaria=:id and precoitem.id=:iditem "));
    // Each list is one column of the batch, and position i of the three lists makes one update, so
    // they must have the same length. States {1, 0}, stores {7, 7} and items {"A", "B"} switch A
    // on and B off in store 7. No transaction is opened here to group the updates.
    query.bindValue(QStringLiteral(":status"), estados);
    query.bindValue(QStringLiteral(":id"), idsLoja);
    query.bindValue(QStringLiteral(":iditem"), idsItem);
    const bool ok = query.execBatch();
    qCDebug(lcDados) << (ok ? "PLivre_ChangeStatus ok" : "PLivre_ChangeStatus nok")
             << query.lastError().text();
    return ok;
}

bool QueryUtility::PLivre_ReadMenu(const QSqlDatabase &conexao, int idLoja,
                                   QSqlQueryModel *model, bool tipo)
{
    // Emptying the model before the route test means a closed handle shows no rows instead of
    // those of an earlier menu. PLivre_ReadItens does the same.
    if (model)
        model->clear();
    if (!rotaAberta(conexao))
        return false;
    QSqlQuery query(conexao);
    query.prepare(QStringLiteral(
        "select id_menu,item_menu,opcional,mascara,max_sel, min_sel from menu"
        " where menu.id_pizzaria=:idpizzaria and menu.cardapio=:tipo "));
    query.bindValue(QStringLiteral(":idpizzaria"), idLoja);
    query.bindValue(QStringLiteral(":tipo"), tipo ? 1 : 0);
    return executarNoModelo(query, model, false, "PLivre_ReadMenu");
}

bool QueryUtility::PLivre_ReadItens(const QSqlDatabase &conexao, int idMenu,
                                    QSqlQueryModel *model, const QString &categoria,
                                    const QString &tamanho)
{
    if (model)
        model->clear();
    if (!rotaAberta(conexao))
        return false;
    QSqlQuery query(conexao);
    // The left joins keep menu entries that have no item_especial row, with null limits, while an
    // entry with two such rows is listed twice. The joined menu is the one item_especial points
    // to, not the :idmenu being read.
    query.prepare(QStringLiteral(
        "select cardapio.id_cardapio,cardapio.id_precoitem,cardapio.dia_semana,"
        " cardapio.mask_cardapio, precoitem.id, item_cardapio.nome_item, tamanho.nome,"
        "tipocardapio.tipocardapio, cardapio.id_tamanho,item_cardapio.id_tipocardapio,"
        " menu.item_menu, item_especial.adic_min, item_especial.adic_max  from cardapio"
        " inner join precoitem on cardapio.id_precoitem=precoitem.id_precoitem"
        " inner join item_cardapio on precoitem.id_itemcardapio=item_cardapio.id_itemcardapio"
        " inner join tamanho on precoitem.id_tamanho=tamanho.id_tamanho"
        " inner join tipocardapio on item_cardapio.id_tipocardapio=tipocardapio.id_tipocardapio"
        " left  join item_especial on cardapio.id_cardapio=item_especial.id_cardapio"
        " left join  menu on item_especial.id_menu=menu.id_menu"
        " where cardapio.id_menu=:idmenu and (tamanho.nome like :tamanho"
        " and tipocardapio.tipocardapio like :tipo ) "));
    query.bindValue(QStringLiteral(":idmenu"), idMenu);
    // The marker sits between two literal percent signs, so "Grande" becomes "%Grande%". An empty
    // text becomes "%%", which matches any name that is not null.
    query.bindValue(QStringLiteral(":tamanho"), QStringLiteral("%%1%").arg(tamanho));
    query.bindValue(QStringLiteral(":tipo"), QStringLiteral("%%1%").arg(categoria));
    return executarNoModelo(query, model, false, "PLivre_ReadItens");
}
