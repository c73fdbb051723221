/*
 * Fills the tables that receipt tests read, over the default database connection. The loaders
 * delete the old rows before inserting their own, so they can be run again. They stop at the first
 * statement that fails and open no transaction, so the statements before it stay in effect.
 * inserirPedido adds an order on top of that data and hands back its id.
 */
#include "pedidocupom.h"

#include "cardapiovenda.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace PedidoCupom {

namespace {

// `erro` may be null; otherwise it gets the statement followed by the database's message, which
// shows which one of a list failed.
bool executar(const QString &sql, QString *erro)
{
    QSqlQuery q;
    if (q.exec(sql))
        return true;
    if (erro)
        *erro = sql + QStringLiteral(": ") + q.lastError().text();
    return false;
}

} // namespace

bool carregarLoja(QString *erro)
{
    // The second loader runs only if the first succeeded, so `erro` holds the first failure.
    return carregarCardapioVenda(erro) && carregarFiscal(erro);
}

bool carregarFiscal(QString *erro)
{
    return executar(QStringLiteral("delete from loja"), erro)
           && executar(QStringLiteral("insert into loja (nome, inscrest, cnpj, inscrmunicipal)"
                                      " values ('Pizzaria', '111222333444', '1222333000181', '')"),
                       erro)
           && carregarSat(erro);
}

// The rows of the two stations differ in tax regime, apportionment flag, CNPJ and signature, so a
// result shows which hostname's row was used.
bool carregarSat(QString *erro)
{
    QStringList sql{
        "delete from sat_config", "delete from sat_item", "delete from sat_ncm",
        "insert into sat_config (regtribissqn, indratissqn, cnpj_sh, sign_ac, codativacao, ativo,"
        " hostname) values (3, 'N', '11111111000191', 'ASSINATURA-CAIXA-1', '', 1, 'caixa-1'),"
        " (1, 'S', '22222222000191', 'ASSINATURA-CAIXA-2', '', 1, 'caixa-2')",
        "insert into sat_ncm (codigo, descricao, nacionalfederal, estadual, municipal) values"
        " ('21069090', 'preparações', 13.45, 18, 2)"};
    // Price ids 1 to 6 get identical tax data, so six rows differ only in id_preco. An item sold
    // under another price id has no row here.
    for (int preco = 1; preco <= 6; ++preco)
        sql << QStringLiteral("insert into sat_item (id_preco, origem, cst_icms, perc_icms, csosn,"
                              " cst_pis, perc_pis, valiq_pis, cst_cofins, perc_cofins,"
                              " valiq_cofins, ncm, cfop) values (%1, 0, 0, 18, -9999, 1, 0.0165,"
                              " 0, 1, 0.076, 0, '21069090', '5102')")
                   .arg(preco);
    for (const QString &s : sql) {
        if (!executar(s, erro))
            return false;
    }
    return true;
}

bool carregarImpressoraCupom(quint16 porta, QString *erro)
{
    const QStringList sql{
        "delete from impressoras", "delete from servidores", "delete from modo_pag",
        "delete from sat_modpag",
        "insert into modo_pag (id_modopag, modo_pagamento, mask, ordem, ativo) values"
        " (1, 'Dinheiro', 1, 1, 1)",
        "insert into sat_modpag (id_modopag, id_satcodmodpag) values (1, 1)",
        "insert into impressoras (id_impressora, nome_sistema, printer_name, hostname) values"
        " (7, 'cupom', 'Cupom', 'caixa-1')",
        QStringLiteral("insert into servidores (hostname, ip, porta) values"
                       " ('caixa-1', '127.0.0.1', '%1')")
            .arg(porta)};
    for (const QString &s : sql) {
        if (!executar(s, erro))
            return false;
    }
    return true;
}

// Returns 0 on failure, but rows inserted before the failing one remain. `total` is stored as
// given and not checked against the lines; an empty list makes an order without lines.
int inserirPedido(const QList<Linha> &linhas, const QString &total)
{
    QSqlQuery q;
    q.prepare(QStringLiteral("insert into pedido (total, status) values (:total, 1)"));
    q.bindValue(QStringLiteral(":total"), total);
    if (!q.exec())
        return 0;
    // The generated key links the lines to their order, so the order row has to be inserted first.
    const int id = q.lastInsertId().toInt();
    for (const Linha &l : linhas) {
        QSqlQuery d;
        d.prepare(QStringLiteral("insert into pedido_detalhe (id_pedido, id_cardapio, hora, qtde,"
                                 " preco, fracao) values (:id, :cardapio, :hora, :qtde, :preco,"
                                 " :fracao)"));
        d.bindValue(QStringLiteral(":id"), id);
        d.bindValue(QStringLiteral(":cardapio"), l.cardapio);
        d.bindValue(QStringLiteral(":hora"), l.hora);
        d.bindValue(QStringLiteral(":qtde"), l.qtde);
        d.bindValue(QStringLiteral(":preco"), l.preco);
        d.bindValue(QStringLiteral(":fracao"), l.fracao);
        if (!d.exec())
            return 0;
    }
    return id;
}

}
