/*
 * Reads the store's orders, their lines and their sums through the default connection, mostly into
 * models that the caller owns. The order list and its totals are built from the same SQL pieces:
 * filtroPedidos writes the joins and conditions, and vincularFiltroPedidos fills their
 * placeholders, so a placeholder added to one needs its value in the other. Ticket and coupon
 * readers share their columns, joins and sector test in the same way. Callers read the models by
 * column position, which makes the select order part of the contract. Errors mostly end up in the
 * log.
 */
#include "data/queryutility_analise.h"
#include "data/queryutility_config.h"
#include "data/queryutility_leiturapedidos.h"
#include "data/registro.h"

#include "core/dinheiro.h"
#include "core/relogio.h"
#include "core/sistema.h"
#include "data/configtags.h"
#include "data/leituramodelo.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>

namespace {

const qint64 umDia = 24 * 60 * 60;

// "ana" becomes "%ana%". An empty text becomes "%%", which passes any value except NULL, because
// NULL like '%%' is not true. Percent signs and underscores in the text act as wildcards.
QString padraoLike(const QString &texto)
{
    return QLatin1Char('%') + texto + QLatin1Char('%');
}

// Columns 0-33 shared by the ticket and coupon readers; column 10 is the line's
// price for coupons and the catalogue's price for comanda tickets.
QString colunasItensImpressao(const QString &preco)
{
    // The single marker is filled with an expression, not a bound value, so it must come from the
    // code and not from user input. Extra columns go after number 33, as LerItensCupom does, or
    // the positions shared by both readers shift.
    return QStringLiteral(
               "select preco.id, menu.tipomenu, pedido_detalhe.hora, pedido_detalhe.qtde,"
               " item.item_nome, menu.itemmenu, tamanho.tamanho, pedido_detalhe.obs,"
               " pedido_detalhe.fracao, preco.id_preco, %1, pedido.desconto, pedido.total,"
               " pedido.entrega, modo_pag.modo_pagamento, pedido.horario, pedido.servico,"
               " pedido.id_mesa, pedido.user_caixa, pedido.embalagem, pedido.obsfinal,"
               " mesa.num_pessoas, pedido.user_entrada, pedido.pagamento, pedido.voucher,"
               " pedido.target, tipo.tipo, pedido.ifoodvalor, pedido.merchantvalor, pedido.limite,"
               " pedido.id_endereco, mesa.num_mesa, pedido.user_entrega, defmesa.nummesa")
        .arg(preco);
}

// The payment name is joined on the whole value of pedido.pagamento, not bit by bit. An order
// whose value combines several kinds has a name only if modo_pag holds a row with that exact mask;
// otherwise the column is null and the line is still listed.
const QString tabelasItensImpressao = QStringLiteral(
    " from pedido_detalhe left join cardapio on pedido_detalhe.id_cardapio=cardapio.id_cardapio"
    " left join menu on cardapio.id_menu=menu.id_menu"
    " left join preco on cardapio.id_preco=preco.id_preco"
    " left join item on preco.id_item=item.id_item"
    " left join tamanho on preco.id_tamanho=tamanho.id_tamanho"
    " left join pedido on pedido_detalhe.id_pedido=pedido.id_pedido"
    " left join modo_pag on pedido.pagamento=modo_pag.mask"
    " left join mesa on pedido.id_mesa=mesa.id_mesa"
    " left join tipo on item.id_tipo=tipo.id_tipo"
    " left join defmesa on mesa.num_mesa=defmesa.numero");

// The line's item shares a sector with the mask; an item without sectors
// (empty or NULL item.cean) belongs to the main ticket (sector 1). A line whose
// catalogue entry is gone has no item and is not listed.
QString setoresItem(const QString &mascara)
{
    // The null test has to come with the coalesce: after a left join, a missing item also has a
    // NULL cean and would otherwise pass as sector 1. With mask 2, an item in sectors 3 passes (3
    // & 2 = 2) and an item without sectors does not (1 & 2 = 0). The argument is the placeholder's
    // name, which the caller binds afterwards.
    return QStringLiteral("(item.id_item is not null"
                          " and (if(coalesce(item.cean,'')='',1,item.cean) & %1))")
        .arg(mascara);
}

// Header of one order as LerPedido and lerPedidosbyCliente give it (23 columns).
const QString colunasPedido = QStringLiteral(
    "select pedido.id_pedido, pedido.status, pedido.user_entrada, pedido.user_caixa,"
    " pedido.user_entrega, pedido.total,pedido.entrega, pedido.horario_entrega,"
    " pedido.horario, pedido.limite, cliente.nome, coalesce(log_bairro.bai_no, endereco.bairro),"
    " pedido.troco,"
    " pedido.desconto, pedido.pagamento, pedido.embalagem, pedido.id_caixa,"
    " pedido.id_endereco, pedido.nickname, pedido.cpf, pedido.correlationid, pedido.obsfinal,"
    " pedido.id_cliente");
// lerPedidosbyCliente cuts the log_bairro join out of a copy of this text by exact match. If the
// wording or spacing changes here, the removal there finds nothing and the join stays. The
// customer is reached through the address, so an order without an address shows no customer name.
const QString tabelasPedido = QStringLiteral(
    " from pedido left join endereco on pedido.id_endereco=endereco.id_endereco"
    " left join log_bairro on endereco.bai_nu_sequencial=log_bairro.bai_nu_sequencial"
    " left join cliente on endereco.id_cliente=cliente.id_cliente");

} // namespace

// ---- Order lists and single orders ----

namespace {

// The joins and filters of the order list, shared by the list and its totals.
struct FiltroPedidos
{
    // The SQL expression for the neighbourhood. The list selects it and the search looks in it, so
    // both see the same name.
    QString bairro;
    // Kept apart from the conditions because the payment and settlement sums need these joins with
    // date filters of their own.
    QString juncoes;
    // Begins and ends without "and", so it can follow any other condition. The status is tested as
    // a bit mask: status 4 passes a mask of 6 (4 & 6 = 4) but not one of 3, and status 0 passes
    // none.
    QString condicaoComum;
    // Complete from "from" to the last condition, with the period applied to pedido.horario. More
    // conditions can be appended with "and".
    QString tabelasECondicao;
};

// A database whose upgrades did not create the DNE street register (the
// log_* tables) shows the neighbourhood typed in the address instead of
// failing; so does an address whose neighbourhood the register lacks (a
// store's register is empty until it loads one).
bool temRegistroDne()
{
    // A failed lookup counts as no register, which leads to the address's own neighbourhood and a
    // query that does not name the missing table.
    QSqlQuery query;
    return query.exec(QStringLiteral("select 1 from information_schema.tables"
                                     " where table_schema=database() and table_name='log_bairro'"))
        && query.next();
}

// `noDia`: for the figures, where an order cancelled after its own day
// passes the status filter in the status it had (statusNoDia).
FiltroPedidos filtroPedidos(bool entregaFlag, bool noDia = false)
{
    // Marketplace orders carry no address of ours (id_endereco 0) but are
    // delivered all the same: the delivery list keeps them after dispatch,
    // or they could never be settled.
    const QString filtroEndereco =
        entregaFlag ? QStringLiteral("(pedido.id_endereco > 0 or pedido.status=1"
                                     " or pedido.user_entrada='IFOOD')")
                    : QStringLiteral("pedido.id_endereco >= 0");
    QString bancoCep;
    QueryUtility::LerConfig(TagConfig::bancoCep, &bancoCep);
    const bool cepNovo = usarCepNovo(bancoCep);
    // With the CEP register in use the second test is skipped, so the schema is not queried.
    const bool bairroDoEndereco = cepNovo || !temRegistroDne();

    FiltroPedidos f;
    f.bairro = bairroDoEndereco ? QStringLiteral("endereco.bairro")
                                : QStringLiteral("coalesce(log_bairro.bai_no, endereco.bairro)");
    // The same flag decides this join and the expression in f.bairro. They must change together,
    // since the coalesce names log_bairro and the statement would fail without the join.
    const QString juncaoBairro =
        bairroDoEndereco ? QString()
                : QStringLiteral(" left join log_bairro"
                                 " on endereco.bai_nu_sequencial=log_bairro.bai_nu_sequencial");
    // The external id is searched only with the CEP street register.
    const QString procuraExterna =
        cepNovo ? QStringLiteral(" or correlationid like :procura") : QString();
    f.juncoes = QStringLiteral(" left join endereco on pedido.id_endereco=endereco.id_endereco%1"
                               " left join cliente on endereco.id_cliente=cliente.id_cliente"
                               " left join mesa on pedido.id_mesa=mesa.id_mesa")
                    .arg(juncaoBairro);
    // What filters an order's payments as well as the order itself.
    f.condicaoComum =
        QStringLiteral(
            "%4 & :status and user_entrega like :entrega and %2"
            " and user_entrada like :entrada and (pedido.id_pedido like :procura"
            " or %1 like :procura or cliente.nome like :procura"
            " or pedido.obsfinal like :procura%3)")
            .arg(f.bairro, filtroEndereco, procuraExterna,
                 noDia ? QueryUtility::statusNoDia() : QStringLiteral("status"));
    // An order with pagamento 0 passes whatever the payment mask is. With a mask of 5, pagamento 4
    // passes (4 & 5 = 4) and pagamento 8 does not. Both ends of the period are included.
    f.tabelasECondicao =
        QStringLiteral(" from pedido") + f.juncoes
        + QStringLiteral(" where (pedido.horario>=:hoje and pedido.horario<=:fim)"
                         " and user_caixa like :caixa"
                         " and (pedido.pagamento & :pagto or pedido.pagamento=0) and ")
        + f.condicaoComum;
    return f;
}

// Shared by the list and the three totals queries. The names :hoje and :fim are the same in all of
// them, but the column they limit differs: the order's time, the payment's date or the
// settlement's time. A placeholder that occurs several times, such as :procura, is bound once by
// name.
void vincularFiltroPedidos(QSqlQuery &query, int status, const QString &entrada,
                           const QString &caixa, const QString &entrega, const QString &procura,
                           int pagto, qint64 inicio, qint64 fim)
{
    query.bindValue(QStringLiteral(":hoje"), inicio);
    query.bindValue(QStringLiteral(":fim"), fim);
    query.bindValue(QStringLiteral(":status"), status);
    query.bindValue(QStringLiteral(":pagto"), pagto);
    query.bindValue(QStringLiteral(":entrega"), padraoLike(entrega));
    query.bindValue(QStringLiteral(":caixa"), padraoLike(caixa));
    query.bindValue(QStringLiteral(":entrada"), padraoLike(entrada));
    query.bindValue(QStringLiteral(":procura"), padraoLike(procura));
}

// The lines' signature of each listed order, one index lookup a row.
QString linhasDoPedido()
{
    // The subselect refers to the outer query's pedido row, so it works only inside a statement
    // that has pedido in its from clause.
    return QStringLiteral("(select %1 from pedido_detalhe"
                          " where pedido_detalhe.id_pedido=pedido.id_pedido)")
        .arg(QueryUtility::assinaturaLinhasPedido());
}

} // namespace

// Gives a text such as "2:" followed by the sum of the lines' checksums, so that a change to a
// line's quantity, price or note shows without reading the lines. A sum does not depend on the
// order of the rows, so no sorting is needed. An order without lines gives "0:0". The coalesce on
// obs makes a NULL note and an empty one count as the same.
QString QueryUtility::assinaturaLinhasPedido()
{
    return QStringLiteral(
        "concat(count(*), ':', coalesce(sum(crc32(concat_ws('|', pedido_detalhe.id_pedidodetalhe,"
        " pedido_detalhe.id_cardapio, pedido_detalhe.hora, pedido_detalhe.qtde,"
        " pedido_detalhe.preco, pedido_detalhe.fracao, pedido_detalhe.comanda,"
        " coalesce(pedido_detalhe.obs, '')))), 0))");
}

QString QueryUtility::LerPedidos(int status, const QString &entrada, const QString &caixa,
                                 const QString &entrega, const QString &procura, int pagto,
                                 qint64 inicio, qint64 fim, QSqlQueryModel *model,
                                 bool entregaFlag)
{
    // Taken before the query runs, so the time returned is not later than the data it goes with.
    const QTime agora = Relogio::agora().time();
    // The search text may be a customer's name: only its length goes to the log.
    qCDebug(lcDados) << "LerPedidos" << status << inicio << fim << pagto << "entrada:" << entrada
             << "caixa:" << caixa << "entrega:" << entrega << "procura:" << procura.size();

    const FiltroPedidos f = filtroPedidos(entregaFlag);
    // Money comes twice: as formatted text for display in the early columns, and as plain numbers
    // from column 33 on. A total of 1234.5 is "1,234.50" in column 5, which does not convert back
    // to a number, and 1234.5 in column 33. Column 41 holds the lines' signature for the delivery
    // list and null otherwise, so the column count stays the same. The limit keeps the 500 highest
    // ids, while LerTotaisPedidos has no limit and may cover more orders than the list shows.
    const QString sql =
        QStringLiteral(
            "select pedido.id_pedido, pedido.status, pedido.user_entrada, pedido.user_caixa,"
            " pedido.user_entrega, format(pedido.total,2) as valor,format(pedido.entrega,2),"
            " pedido.horario_entrega, pedido.horario, pedido.limite, cliente.nome, %1,"
            " pedido.troco, format(pedido.desconto,2), pedido.pagamento, pedido.embalagem,"
            " pedido.id_caixa, pedido.id_endereco, pedido.nickname, pedido.cpf,"
            " pedido.correlationid, pedido.obsfinal, pedido.id_cliente, pedido.id_mesa,"
            " mesa.num_pessoas, format(pedido.voucher,2),pedido.target,"
            " format(pedido.ifoodvalor,2),format(pedido.merchantvalor,2), pedido.oldstatus,"
            " format(pedido.servico,2), dadosUser, format(pedido.couvert,2) as Couvert,"
            " pedido.total, pedido.entrega, pedido.desconto, pedido.voucher, pedido.ifoodvalor,"
            " pedido.merchantvalor, pedido.servico, pedido.couvert, %2")
            .arg(f.bairro, entregaFlag ? linhasDoPedido() : QStringLiteral("null"))
        + f.tabelasECondicao + QStringLiteral(" order by pedido.id_pedido desc limit 500");

    QSqlQuery query;
    query.prepare(sql);
    vincularFiltroPedidos(query, status, entrada, caixa, entrega, procura, pagto, inicio, fim);
    executarSempreNoModelo(query, model, true);
    qCDebug(lcDados) << "LerPedidos error:" << query.lastError().text();

    // Returned even when the query failed. Both parts have two digits, as in "09:05".
    return QStringLiteral("%1:%2").arg(agora.toString(QStringLiteral("hh")),
                                       agora.toString(QStringLiteral("mm")));
}

// Runs three queries with the same filters: the orders of the period, the payments dated in it,
// and the discounts of accounts settled in it. If one of them fails, the result goes back as it
// was constructed, with lido not set, so callers must check lido before using the figures.
QueryUtility::TotaisPedidos QueryUtility::LerTotaisPedidos(int status, const QString &entrada,
                                                           const QString &caixa,
                                                           const QString &entrega,
                                                           const QString &procura, int pagto,
                                                           qint64 inicio, qint64 fim,
                                                           bool entregaFlag)
{
    const FiltroPedidos f = filtroPedidos(entregaFlag, true);
    // An order without a table may hold NULL or 0 in id_mesa, and both count as no table.
    const QString semMesa = QStringLiteral("coalesce(pedido.id_mesa,0)=0");
    // The money of the list's days through the same filters: a payment by
    // its own kind and the cashier who took it, besides its order's filters.
    const QString pagamentoFiltrado =
        QStringLiteral("(%1.modopagto & :pagto or pedido.pagamento & :pagto & 16)%2")
            .arg(QStringLiteral("%1"),
                 caixa.isEmpty() ? QString()
                                 : QStringLiteral(" and exists (select 1 from usuario pelo_caixa"
                                                  " where pelo_caixa.id_usuario=%1.id_caixa"
                                                  " and pelo_caixa.username like :caixa)"));
    const PeriodoAnalise p{inicio, fim};
    // The inner select gives one row per order with 1 or 0 flags, and the outer one multiplies by
    // them to split the sums. A counter order of 30 and a table of four people with 100 give 2
    // orders, a total of 130, 30 without a table, 100 at tables and 4 people. The address flag is
    // independent of the table flag, so an order may count in both groups. The columns from
    // somasNoDia start at position 12, where linhasNoDia reads them.
    const QString sql =
        QStringLiteral(
            "select count(*), coalesce(sum(v.total),0), coalesce(sum(v.entrega),0),"
            " coalesce(sum(v.desconto),0), coalesce(sum(v.couvert),0),"
            " coalesce(sum(v.servico),0), coalesce(sum(v.sem_mesa),0),"
            " coalesce(sum(v.sem_mesa*v.total),0), coalesce(sum(v.pessoas),0),"
            " coalesce(sum((1-v.sem_mesa)*v.total),0), coalesce(sum(v.fone),0),"
            " coalesce(sum(v.fone*v.total),0), %1 from"
            " (select pedido.total, pedido.entrega, %2 as desconto,"
            " coalesce(pedido.couvert,0) as couvert, pedido.servico,"
            " case when %3 then 1 else 0 end as sem_mesa,"
            " case when %3 then 0 else coalesce(mesa.num_pessoas,0) end as pessoas,"
            " case when pedido.id_endereco>0 then 1 else 0 end as fone, %4")
            .arg(somasNoDia(QStringLiteral("v")), descontoNaVenda(), semMesa,
                 colunasNoDia(QStringLiteral("pedido"), p,
                              pagamentoFiltrado.arg(QStringLiteral("pago_dia"))))
        + f.tabelasECondicao + QStringLiteral(" and ") + condicaoPedidoVendidoNoDia()
        + QStringLiteral(") v");

    TotaisPedidos t;
    QSqlQuery query;
    query.prepare(sql);
    vincularFiltroPedidos(query, status, entrada, caixa, entrega, procura, pagto, inicio, fim);
    if (!query.exec() || !query.next()) {
        qCDebug(lcDados) << "LerTotaisPedidos error:" << query.lastError().text();
        return t;
    }
    QSqlQuery pagos;
    // The period applies to the payment's date here, not to the order's time, so tabelasECondicao
    // cannot be reused. An order made on Monday and paid on Wednesday adds its payment to
    // Wednesday's sum.
    pagos.prepare(QStringLiteral("select coalesce(sum(pg.valor),0) from formapagto pg"
                                 " inner join pedido on pedido.id_pedido=pg.id_pedido")
                  + f.juncoes
                  + QStringLiteral(" where pg.data>=:hoje and pg.data<=:fim and %1 and %2 and ")
                        .arg(pagamentoFiltrado.arg(QStringLiteral("pg")),
                             condicaoPagamentoVendido(QStringLiteral("pg")))
                  + f.condicaoComum);
    vincularFiltroPedidos(pagos, status, entrada, caixa, entrega, procura, pagto, inicio, fim);
    if (!pagos.exec() || !pagos.next()) {
        qCDebug(lcDados) << "LerTotaisPedidos error:" << pagos.lastError().text();
        return t;
    }
    // The accounts paid in the list's days, through its filters: the
    // discounts their payments gave.
    QSqlQuery quitados;
    // Selects accounts by the time they were settled, again leaving the order's own time out. The
    // cashier filter is the one on the order, as in the list, because no payment row is joined.
    quitados.prepare(QStringLiteral("select coalesce(sum(pedido.desconto_quitacao),0) from pedido")
                     + f.juncoes
                     + QStringLiteral(" where pedido.horario_quitacao>=:hoje"
                                      " and pedido.horario_quitacao<=:fim and user_caixa like :caixa"
                                      " and (pedido.pagamento & :pagto or pedido.pagamento=0)"
                                      " and %1 and %2 and ")
                           .arg(condicaoPedidoVendidoNoDia(), quitacaoDepoisDoDia())
                     + f.condicaoComum);
    vincularFiltroPedidos(quitados, status, entrada, caixa, entrega, procura, pagto, inicio, fim);
    if (!quitados.exec() || !quitados.next()) {
        qCDebug(lcDados) << "LerTotaisPedidos error:" << quitados.lastError().text();
        return t;
    }
    // Set only after all three queries have delivered their row.
    t.lido = true;
    t.pedidos = query.value(0).toInt();
    t.valores = query.value(1).toDouble();
    t.entregas = query.value(2).toDouble();
    t.descontos = query.value(3).toDouble();
    t.couverts = query.value(4).toDouble();
    t.servicos = query.value(5).toDouble();
    t.pedidosSemMesa = query.value(6).toInt();
    t.valoresSemMesa = query.value(7).toDouble();
    t.pessoasMesa = query.value(8).toInt();
    t.valoresMesa = query.value(9).toDouble();
    t.pedidosFone = query.value(10).toInt();
    t.valoresFone = query.value(11).toDouble();
    // The query must still stand on its row, since columns from 12 on are read from it here. Both
    // calls receive recebidoContas, so the second one works on what the first has left there; keep
    // them in this order.
    linhasNoDia(query, 12, pagos.value(0).toDouble(), &t.aReceber, &t.recebidoContas);
    somarDescontoQuitado(quitados.value(0).toDouble(), t.descontos, &t.descontos,
                         &t.recebidoContas);
    return t;
}

void QueryUtility::lerPedidosbyCliente(int idCliente, qint64 inicio, QSqlQueryModel *model)
{
    // A store on the CEP register, or without any street register, has no
    // log_bairro: the address keeps the name.
    QString bancoCep;
    QueryUtility::LerConfig(TagConfig::bancoCep, &bancoCep);
    // Edits copies, because LerPedido uses the same constants unchanged. The expression and the
    // join are taken out together, or the statement would name a table that it does not join.
    QString colunas = colunasPedido;
    QString tabelas = tabelasPedido;
    if (usarCepNovo(bancoCep) || !temRegistroDne()) {
        colunas.replace(QStringLiteral("coalesce(log_bairro.bai_no, endereco.bairro)"),
                        QStringLiteral("endereco.bairro"));
        tabelas.remove(QStringLiteral(" left join log_bairro on endereco.bai_nu_sequencial=log_bairro.bai_nu_sequencial"));
    }
    QSqlQuery query;
    // The six added columns take positions 23 to 28, where LerPedidos has the same fields, so a
    // reader can use one set of positions up to 28. The amounts here are plain numbers, not
    // formatted text.
    query.prepare(colunas
                  + QStringLiteral(", pedido.id_mesa, mesa.num_pessoas, pedido.voucher,"
                                   "pedido.target, pedido.ifoodvalor,pedido.merchantvalor")
                  + tabelas
                  + QStringLiteral(" left join mesa on pedido.id_mesa=mesa.id_mesa"
                                   " where pedido.id_cliente=:id and pedido.horario>=:hora"
                                   " order by pedido.id_pedido desc limit 500"));
    query.bindValue(QStringLiteral(":id"), idCliente);
    query.bindValue(QStringLiteral(":hora"), inicio);
    executarSempreNoModelo(query, model, true);
    qCDebug(lcDados) << "lerPedidosbyCliente error:" << query.lastError().text();
}

bool QueryUtility::LerPedido(int idPedido, QSqlQueryModel *model)
{
    QSqlQuery query;
    query.prepare(colunasPedido + tabelasPedido
                  + QStringLiteral(" where pedido.id_pedido=:idpedido"));
    query.bindValue(QStringLiteral(":idpedido"), idPedido);
    return executarNoModelo(query, model, true, "LerPedido");
}

// Unlike lerPedidosbyCliente, this has neither a start time nor a row limit: it lists the
// customer's whole history, newest first.
void QueryUtility::LerPedidosCliente(int idCliente, QSqlQueryModel *model)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("SELECT pedido.id_pedido, pedido.total, pedido.horario FROM pedido"
                                 " WHERE pedido.id_cliente=:idcliente"
                                 " ORDER BY pedido.id_pedido DESC"));
    query.bindValue(QStringLiteral(":idcliente"), idCliente);
    executarNoModelo(query, model, false, "LerPedidosCliente");
}

// A customer id of 0 asks for the orders of all customers. The customer is joined by the order's
// own id_cliente with an inner join, so an order without a known customer is left out.
void QueryUtility::LerPedidosbyPagamento(int idCliente, QSqlQueryModel *model)
{
    const QString colunas = QStringLiteral(
        "SELECT pedido.id_pedido, pedido.horario, cliente.nome, pedido.total, pedido.desconto,"
        " cliente.id_cliente, pedido.id_endereco FROM pedido"
        " inner join cliente on pedido.id_cliente=cliente.id_cliente WHERE ");
    QSqlQuery query;
    if (idCliente != 0) {
        query.prepare(colunas + QStringLiteral("pedido.id_cliente=:idcliente and"
                                               " pedido.pagamento=:status"
                                               " ORDER BY pedido.id_pedido DESC"));
        query.bindValue(QStringLiteral(":idcliente"), idCliente);
    } else {
        query.prepare(colunas
                      + QStringLiteral("pedido.pagamento=:status ORDER BY pedido.id_pedido DESC"));
    }
    // Compared with equality and not as a mask, so an order whose pagamento is 12 is not listed
    // although it contains 8.
    query.bindValue(QStringLiteral(":status"), 8);   // CONSIGNADO, exactly
    executarNoModelo(query, model, false, "LerPedidosbyPagamento");
}

// The status must match exactly, unlike the mask in the order list. There is no date limit, so old
// orders still in that status come back too.
bool QueryUtility::LerPedidosStatus(int status, QSqlQueryModel *model)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("select id_pedido, limite, nickname, id_endereco from pedido"
                                 " where status=:status order by nickname asc, id_pedido asc "));
    query.bindValue(QStringLiteral(":status"), status);
    return executarNoModelo(query, model, false, "LerPedidosStatus");
}

// ---- Order lines ----

void QueryUtility::LerItensPedido(int idPedido, QSqlQueryModel *model)
{
    QSqlQuery query;
    // The inner joins drop a line whose menu entry, price or item no longer exists. The user is
    // joined with a left join, so a line without one is still listed. The line id closes the sort,
    // which gives lines with the same hora and menu type a fixed order. The aliases reach the
    // model as column names.
    query.prepare(QStringLiteral(
        "select preco.id, menu.tipomenu, pedido_detalhe.hora, pedido_detalhe.qtde as Qtde,"
        " item.item_nome as Nome, menu.itemmenu as Menu, tamanho.tamanho as Tamanho,"
        " pedido_detalhe.obs, pedido_detalhe.fracao, pedido_detalhe.comanda,"
        " pedido_detalhe.id_pedidodetalhe, pedido_detalhe.preco, pedido.nickname,"
        " pedido.id_pedido, menu.cozinha, menu.opcoes, cardapio.id_preco,"
        " usuario.username as Garçom from pedido_detalhe"
        " inner join cardapio on pedido_detalhe.id_cardapio=cardapio.id_cardapio"
        " inner join menu on cardapio.id_menu=menu.id_menu"
        " inner join preco on cardapio.id_preco=preco.id_preco"
        " inner join item on preco.id_item=item.id_item"
        " inner join tamanho on preco.id_tamanho=tamanho.id_tamanho"
        " inner join pedido on pedido_detalhe.id_pedido=pedido.id_pedido"
        " left join usuario on pedido_detalhe.id_usuario=usuario.id_usuario"
        " where pedido_detalhe.id_pedido=:idpedido"
        " order by pedido_detalhe.hora asc, menu.tipomenu asc,"
        " pedido_detalhe.id_pedidodetalhe asc"));
    query.bindValue(QStringLiteral(":idpedido"), idPedido);
    executarNoModelo(query, model, false, "LerItensPedido");
}

// Columns 0 to 11 hold the same fields as in LerItensPedido, so both results can be read with the
// same positions. The order id is needed beside the comanda, since the number alone does not pick
// out one order's lines.
void QueryUtility::LerItensPedidoComanda(int idPedido, int comanda, QSqlQueryModel *model)
{
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "select preco.id, menu.tipomenu, pedido_detalhe.hora, pedido_detalhe.qtde,"
        " item.item_nome, menu.itemmenu, tamanho.tamanho, pedido_detalhe.obs,"
        " pedido_detalhe.fracao, pedido_detalhe.comanda, pedido_detalhe.id_pedidodetalhe,"
        " pedido_detalhe.preco from pedido_detalhe"
        " inner join cardapio on pedido_detalhe.id_cardapio=cardapio.id_cardapio"
        " inner join menu on cardapio.id_menu=menu.id_menu"
        " inner join preco on cardapio.id_preco=preco.id_preco"
        " inner join item on preco.id_item=item.id_item"
        " inner join tamanho on preco.id_tamanho=tamanho.id_tamanho"
        " where pedido_detalhe.id_pedido=:idpedido and pedido_detalhe.comanda=:comanda"
        " order by pedido_detalhe.hora asc, menu.tipomenu asc,"
        " pedido_detalhe.id_pedidodetalhe asc"));
    query.bindValue(QStringLiteral(":idpedido"), idPedido);
    query.bindValue(QStringLiteral(":comanda"), comanda);
    executarNoModelo(query, model, false, "LerItensPedidoComanda");
}

// Adds three columns after the shared ones: 34 dadosUser, 35 the order's couvert and 36 the
// table's couvert. The price is the one stored on the line, so a later change in the catalogue
// does not alter the coupon. The Login argument is not used.
bool QueryUtility::LerItensCupom(Login *, int idPedido, QSqlQueryModel *model, int setores)
{
    QSqlQuery query;
    query.prepare(colunasItensImpressao(QStringLiteral("pedido_detalhe.preco"))
                  + QStringLiteral(", pedido.dadosUser, pedido.couvert, mesa.couvert")
                  + tabelasItensImpressao
                  + QStringLiteral(" where pedido_detalhe.id_pedido=:idpedido and ")
                  + setoresItem(QStringLiteral(":relat"))
                  + QStringLiteral(" order by pedido_detalhe.hora asc, menu.tipomenu asc,"
                                   " pedido_detalhe.id_pedidodetalhe asc"));
    query.bindValue(QStringLiteral(":idpedido"), idPedido);
    query.bindValue(QStringLiteral(":relat"), setores);
    return executarNoModelo(query, model, false, "tipo ");
}

// Same columns 0 to 33 as the coupon, without the extra three, and with the catalogue's present
// price in column 10. Both the comanda and the sector mask must match, so the result may be empty
// for a sector that has nothing in this comanda.
bool QueryUtility::LerItensComanda(Login *, int idPedido, int comanda, QSqlQueryModel *model,
                                   int setores)
{
    QSqlQuery query;
    query.prepare(colunasItensImpressao(QStringLiteral("preco.preco")) + tabelasItensImpressao
                  + QStringLiteral(" where pedido_detalhe.id_pedido=:idpedido"
                                   " and pedido_detalhe.comanda=:comanda and ")
                  + setoresItem(QStringLiteral(":prt"))
                  + QStringLiteral(" order by pedido_detalhe.hora asc, menu.tipomenu asc,"
                                   " pedido_detalhe.id_pedidodetalhe asc"));
    query.bindValue(QStringLiteral(":idpedido"), idPedido);
    query.bindValue(QStringLiteral(":comanda"), comanda);
    query.bindValue(QStringLiteral(":prt"), setores);
    return executarNoModelo(query, model, false, "erro LerItensComanda ");
}

bool QueryUtility::LerItensPedidoDesde(qint64 hora, QSqlQueryModel *model)
{
    QSqlQuery query;
    // The time test is strict: a caller that passes the latest hora it holds gets later lines and
    // not that one again. A line whose menu entry is gone still appears, with a null id_preco.
    query.prepare(QStringLiteral(
        "SELECT id_pedido,pedido_detalhe.id_cardapio,hora,fracao,qtde,id_preco,"
        "pedido_detalhe.preco FROM `pedido_detalhe`"
        " left join cardapio on pedido_detalhe.id_cardapio=cardapio.id_cardapio"
        " WHERE hora>:hora order by hora DESC"));
    query.bindValue(QStringLiteral(":hora"), hora);
    return executarNoModelo(query, model);
}

// ---- Sums and tests ----

void QueryUtility::LerItensVendidos(qint64 inicio, qint64 fim, const QString &categoria,
                                    QSqlQueryModel *model)
{
    // The lines of the period's sold orders are summed per menu entry and
    // price first, so the period narrows the work (the price as part of the
    // key costs the server less than the smallest and largest price of each
    // entry); the menu tables
    // join the sums, in that order (each by its key, at most once per entry
    // sold). Size and price belong to the item's lines: one size shows it with
    // its price, several show "Vários" with the average unit value (as does
    // one size sold at several prices).
    QSqlQuery query;
    // Each line counts qtde/fracao, so two halves of quantity 1 with fracao 2 add up to one unit.
    // With one size sold twice for 10 and once for 13, and line values of 20 and 13, the shown
    // price is 33 / 3 = 11.00. Rows are grouped by item name, so items of equal name become one
    // row. The limit keeps the 400 names with the highest result.
    query.prepare(QStringLiteral(
        "select straight_join item.item_nome, min(tipo.tipo) as tipo,"
        " case when min(tamanho.id_tamanho)=max(tamanho.id_tamanho) then min(tamanho.tamanho)"
        " else 'Vários' end as tamanho,"
        " sum(v.soma) as soma,"
        " case when min(tamanho.id_tamanho)=max(tamanho.id_tamanho) and min(v.preco)=max(v.preco)"
        " then min(v.preco) else round(sum(v.result)/sum(v.soma), 2) end as preco,"
        " sum(v.result) as result from"
        " (select pedido_detalhe.id_cardapio, pedido_detalhe.preco,"
        " sum(pedido_detalhe.qtde/pedido_detalhe.fracao) as soma,"
        " sum(pedido_detalhe.valorItem) as result from pedido"
        " inner join pedido_detalhe on pedido_detalhe.id_pedido=pedido.id_pedido"
        " where pedido.horario>=:ini and pedido.horario<=:fim and ")
        + condicaoPedidoVendidoNoDia() + QStringLiteral(
        " group by pedido_detalhe.id_cardapio, pedido_detalhe.preco) v"
        " inner join cardapio on v.id_cardapio=cardapio.id_cardapio"
        " inner join menu on cardapio.id_menu=menu.id_menu"
        " inner join preco on cardapio.id_preco=preco.id_preco"
        " inner join item on preco.id_item=item.id_item"
        " inner join tipo on item.id_tipo=tipo.id_tipo"
        " inner join tamanho on preco.id_tamanho=tamanho.id_tamanho"
        " where menu.tipomenu & :tipomenu and tipo.tipo like :tipo"
        " group by item.item_nome order by result desc, item.item_nome limit 400 "));
    // Main-menu items only, unless a category was asked for.
    query.bindValue(QStringLiteral(":tipomenu"), categoria.isEmpty() ? 1 : 255);
    query.bindValue(QStringLiteral(":ini"), inicio);
    query.bindValue(QStringLiteral(":fim"), fim);
    // An empty category becomes "%%" and lets all named types through; the tipomenu mask then
    // narrows the result instead. A menu with tipomenu 2 is left out without a category (2 & 1 =
    // 0) and admitted with one (2 & 255 = 2).
    query.bindValue(QStringLiteral(":tipo"), padraoLike(categoria));
    executarSempreNoModelo(query, model);
    qCDebug(lcDados) << "LerItensVendidos" << query.lastError().text() << inicio << fim << categoria;
}

// Sums ifoodvalor over the period, both ends included, whatever the status of the orders.
double QueryUtility::lerDescIFOOD(qint64 inicio, qint64 fim)
{
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "select sum(ifoodvalor) as total from pedido where horario >= :ini and horario<= :fim"));
    query.bindValue(QStringLiteral(":ini"), inicio);
    query.bindValue(QStringLiteral(":fim"), fim);
    query.exec();
    qCDebug(lcDados) << "lerDescIFOOD" << query.lastError().text();
    // The sum gives one row even when no order matches, with a NULL that converts to 0.0. The size
    // is -1 when the query failed or the driver cannot tell, so next() decides in that case, and
    // after a failure it is false.
    if (query.size() != 0 && query.next())
        return query.value(0).toDouble();
    return 0.0;
}

// Returns the number of matching orders: 0 means that the order has not been taken in. A failed
// query gives -1, which callers must keep apart from 0, or a database error would look like a new
// order.
int QueryUtility::VerificarPedidoImportado(int idExterno)
{
    QSqlQuery query;
    // At any age: an order still open on the service after a day is not taken in twice.
    query.prepare(QStringLiteral("select id_pedido from pedido where correlationid=:id"
                                 " and user_entrada=:entrada"));
    // The column is text: a number here would make the server convert every row.
    query.bindValue(QStringLiteral(":id"), QString::number(idExterno));
    query.bindValue(QStringLiteral(":entrada"), QStringLiteral("PRATOLIVRE"));
    if (!query.exec()) {
        qCDebug(lcDados) << "VerificarPedidoImportado" << query.lastError().text();
        return -1;
    }
    return query.size();
}

// Tells whether an order with status exactly 128 has come in during the last 24 hours. A failed
// query gives the same false as no such order, with only the log to tell them apart.
bool QueryUtility::VerificarPedidoIntegracao()
{
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "select id_pedido from pedido where pedido.status=128 and horario>=:hora"));
    // A rolling window of 86400 seconds, not the calendar day: at second 1000000 it starts at
    // 913600, and that second is included.
    query.bindValue(QStringLiteral(":hora"), Relogio::agoraSegundos() - umDia);
    if (!query.exec()) {
        qCDebug(lcDados) << "VerificarPedidoIntegracao" << query.lastError().text();
        return false;
    }
    return query.size() > 0;
}
