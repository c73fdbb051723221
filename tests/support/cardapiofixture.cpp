/*
 * Rebuilds the catalogue as one ordered list of SQL statements that executarSqls runs. Deletes go
 * from the rows that refer to others down to the rows referred to, and inserts go the other way,
 * so tipo, tamanho and item are there before preco, and preco and menu before cardapio. Ids are
 * written out instead of generated because later inserts refer to earlier rows by number.
 */
#include "cardapiofixture.h"

#include "executarsqls.h"

#include <QString>
#include <QStringList>

// The deletes have no where clause, so whatever a test put in these tables before is lost; load
// this first and add to it afterwards.
bool carregarCardapioFicticio(QString *erro)
{
    // Following entry 1 through the rows: cardapio 1 joins menu 1 to preco 1, which is item 1 in
    // size 1, a large Calabresa at 45.00 with 40.00 in promocao. Prices 1 and 2 share code '10'
    // and differ by size, so the code alone does not identify a price line.
    const QStringList sqls = {
        QStringLiteral("delete from pedido_detalhe"),
        QStringLiteral("delete from promocao"),
        QStringLiteral("delete from submenu"),
        QStringLiteral("delete from cardapio"),
        QStringLiteral("delete from estoque"),
        QStringLiteral("delete from consumivel"),
        QStringLiteral("delete from quant_ingrediente"),
        QStringLiteral("delete from relacaoconsumiveis"),
        QStringLiteral("delete from preco"),
        QStringLiteral("delete from item"),
        QStringLiteral("delete from tipo"),
        QStringLiteral("delete from tamanho"),
        QStringLiteral("delete from menu"),
        QStringLiteral("insert into tipo (id_tipo, tipo) values (1,'Pizza'),(2,'Pizzas Doces'),(3,'Bebidas')"),
        QStringLiteral("insert into tamanho (id_tamanho, tamanho, codpdv) values "
                       "(1,'Grande','G'),(2,'Broto','B'),(3,'Lata','L')"),
        QStringLiteral("insert into item (id_item, item_nome, item_descricao, id_tipo, cean) values "
                       "(1,'Pizza Calabresa','Calabresa com cebola',1,''),"
                       "(2,'Pizza Mussarela','Queijo mussarela',1,''),"
                       "(3,'Pizza Chocolate','Chocolate ao leite',2,''),"
                       "(4,'Coca-Cola','Refrigerante',3,''),"
                       "(5,'Borda Catupiry','Borda recheada',1,'')"),
        QStringLiteral("insert into preco (id_preco, id_item, id_tamanho, id, preco, ativo, promocao) values "
                       "(1,1,1,'10',45.00,1,40.00),(2,1,2,'10',30.00,1,0),(3,2,1,'11',1234.50,1,0),"
                       "(4,3,2,'12',35.00,1,0),(5,4,3,'20',6.00,1,0),(6,5,1,'30',8.00,1,0)"),
        QStringLiteral("insert into menu (id_menu, itemmenu, tipomenu, opcoes, sequencia, minsel) values "
                       "(1,'Pizzas',1,0,1,0),(2,'Bebidas',1,0,2,0),(3,'Bordas',2,1,1,0),"
                       "(4,'Ponto',4,1,1,1),(5,'Ingredientes',8,0,1,0),(6,'Observações',16,0,1,0)"),
        QStringLiteral("insert into cardapio (id_cardapio, id_menu, id_preco, ativo) values "
                       "(1,1,1,1),(2,1,2,1),(3,1,3,1),(4,1,4,1),(5,2,5,1),(6,3,6,1)"),
        QStringLiteral("insert into submenu (id_submenu, id_cardapio, id_menu, max) values (1,1,3,1)"),
        QStringLiteral("insert into estoque (id_estoque, id_preco, quant) values (1,1,10)"),
    };
    return executarSqls(sqls, erro);
}
