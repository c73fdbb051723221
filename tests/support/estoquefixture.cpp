/*
 * Fills the database in three layers, each of which runs the one below it and then adds its own
 * rows, so a test calls only the highest one it needs. A layer that fails stops those above it,
 * and the same erro pointer is passed all the way down. Ids are fixed and rows refer to each other
 * by number, so a changed id has to be followed through the later layers and the enums of the
 * header.
 */
#include "estoquefixture.h"

#include "cardapiofixture.h"
#include "executarsqls.h"

#include <QString>
#include <QStringList>

bool carregarEstoqueFicticio(QString *erro)
{
    if (!carregarCardapioFicticio(erro))
        return false;
    // The catalogue has to be loaded before these run, since they use its rows, such as menu 5.
    // The flour shows how the rows link: item 6 has type 4, preco 7 joins item 6 to size 4, and
    // the new cardapio, consumivel and estoque rows all point at preco 7.
    const QStringList sqls = {
        QStringLiteral("delete from entrada"),
        QStringLiteral("delete from perc_venda"),
        QStringLiteral("insert into tipo (id_tipo, tipo) values (4,'Insumos')"),
        QStringLiteral("insert into tamanho (id_tamanho, tamanho, codpdv) values (4,'Kg','K')"),
        QStringLiteral("insert into item (id_item, item_nome, item_descricao, id_tipo, cean) values "
                       "(6,'Farinha de trigo','Farinha tipo 1',4,'255')"),
        QStringLiteral("insert into preco (id_preco, id_item, id_tamanho, id, preco, ativo, cbarraspreco)"
                       " values (7,6,4,'F1',20.00,1,'789100')"),
        QStringLiteral("insert into cardapio (id_cardapio, id_menu, id_preco, ativo) values (7,5,7,1)"),
        QStringLiteral("insert into consumivel (id_consumivel, id_precoitem, embalagem) values (1,7,12)"),
        QStringLiteral("insert into estoque (id_estoque, id_preco, qmin, qopt, quant, controle)"
                       " values (2,7,5,30,24,1)"),
        QStringLiteral("insert into perc_venda (id_percvenda, nomefaixa, percentual) values "
                       "(1,'Padrão',35),(2,'Custo',0)"),
        QStringLiteral("insert into entrada (id_entrada, data, notafiscal, descricao, cean, custo, qtde,"
                       " entrada, qtde_ins) values "
                       "(1,1718460000,1234,'Caneta azul esferográfica','CAN.AZ.01',10.00,10,0,0),"
                       "(2,1718460000,1234,'Caneta preta','CAN.PR',3.20,4,0,0),"
                       "(3,1718460000,777,'Lápis grafite','LAP.01',3.00,6,0,0),"
                       "(4,1718460000,777,'Pizza calabresa congelada','10',3.00,5,0,0),"
                       "(5,1718460000,777,'Farinha de trigo 1kg','f1',3.20,12,0,0),"
                       "(6,1718460000,555,'Caneta azul antiga','CAN.OLD',1.00,3,1,3)"),
    };
    return executarSqls(sqls, erro);
}

bool carregarConsumiveisFicticios(QString *erro)
{
    if (!carregarEstoqueFicticio(erro))
        return false;
    // Cardapio row 10 lists preco 7 a second time, in menu 7, next to row 7 in menu 5. Of the two
    // new products only the mozzarella (preco 9) gets a consumivel row; the yeast (preco 8) is
    // just on the menu.
    return executarSqls(
        {QStringLiteral("insert into item (id_item, item_nome, item_descricao, id_tipo, cean) values "
                        "(7,'Fermento biológico','',4,'255'),(8,'Mussarela ralada','',4,'255')"),
         QStringLiteral("insert into preco (id_preco, id_item, id_tamanho, id, preco, ativo) values "
                        "(8,7,4,'FE1',8.00,1),(9,8,4,'MU1',30.00,1)"),
         QStringLiteral("insert into menu (id_menu, itemmenu, tipomenu, opcoes, sequencia, minsel) values "
                        "(7,'Insumos extras',8,0,2,0)"),
         QStringLiteral("insert into cardapio (id_cardapio, id_menu, id_preco, ativo) values "
                        "(8,5,8,1),(9,5,9,1),(10,7,7,1)"),
         QStringLiteral("insert into consumivel (id_consumivel, id_precoitem, embalagem) values (2,9,1)"),
         QStringLiteral("insert into quant_ingrediente (id_quantingr, id_consumivel, quant) values (1,2,0.25)")},
        erro);
}

bool carregarReceitaCalabresa(QString *erro)
{
    if (!carregarConsumiveisFicticios(erro))
        return false;
    // The package is changed with an update because the layer below has already inserted
    // consumable 2. The recipe links in steps: preco 1 is tied to quant_ingrediente 2, which takes
    // 0.2 of consumivel 2, which is preco 9, whose stock row 3 holds 5. Quant_ingrediente 1, with
    // 0.25 of the same consumable, is not tied to a price line here.
    return executarSqls(
        {QStringLiteral("update consumivel set embalagem=2 where id_consumivel=2"),
         QStringLiteral("insert into estoque (id_estoque, id_preco, quant) values (3,9,5)"),
         QStringLiteral("insert into quant_ingrediente (id_quantingr, id_consumivel, quant) values (2,2,0.2)"),
         QStringLiteral("insert into relacaoconsumiveis (id_preco, id_quantingr) values (1,2)")},
        erro);
}
