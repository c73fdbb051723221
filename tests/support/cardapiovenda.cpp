/*
 * Replaces the catalogue tables used by the sales screen with a small pizzeria, running a fixed
 * list of SQL on the default connection. Rows that refer to others are deleted first and inserted
 * last.
 */
#include "cardapiovenda.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

bool carregarCardapioVenda(QString *erro)
{
    // Entry 4 shows how the rows connect: cardapio 4 joins menu 3 (Bordas) to preco 4, which is
    // item 4, Borda Catupiry, at 4. Only preco 6 has vendafrac 0 and only preco 7 has variavel 1,
    // with a price of 0. Tables not named in the list, such as submenu and estoque, are not
    // emptied here.
    const QStringList sql{
        "delete from cardapio", "delete from preco", "delete from item", "delete from menu",
        "delete from tipo", "delete from tamanho",
        "insert into tipo (id_tipo, tipo) values (1, 'Pizza'), (2, 'Bebida'), (3, 'Adicional')",
        "insert into tamanho (id_tamanho, tamanho) values (1, 'Grande')",
        "insert into menu (id_menu, itemmenu, tipomenu, opcoes, sequencia, diasemana) values"
        " (1, 'Pizzas', 1, 3, 1, 127), (2, 'Bebidas', 1, 1, 2, 127),"
        " (3, 'Bordas', 2, 1, 3, 127), (4, 'Granel', 1, 1, 4, 127)",
        "insert into item (id_item, id_tipo, item_nome, item_descricao, cean) values"
        " (1, 1, 'Calabresa', 'calabresa e cebola', '2'),"
        " (2, 1, 'Mussarela', 'queijo e tomate', '2'),"
        " (3, 1, 'Portuguesa', 'presunto e ovo', '2'),"
        " (4, 3, 'Borda Catupiry', 'borda recheada', '2'),"
        " (5, 2, 'Refrigerante', 'lata', '2'),"
        " (6, 1, 'Queijo', 'queijo a granel', '2'),"
        " (7, 1, 'Prato do dia', 'preço do dia', '2')",
        "insert into preco (id_preco, id_item, id_tamanho, id, preco, ativo, vendafrac, variavel,"
        " diasemana) values"
        " (1, 1, 1, 101, 40, 1, 1, 0, 127), (2, 2, 1, 102, 50, 1, 1, 0, 127),"
        " (3, 3, 1, 103, 45, 1, 1, 0, 127), (4, 4, 1, 104, 4, 1, 1, 0, 127),"
        " (5, 5, 1, 105, 6, 1, 1, 0, 127), (6, 6, 1, 106, 30, 1, 0, 0, 127),"
        " (7, 7, 1, 107, 0, 1, 1, 1, 127)",
        "insert into cardapio (id_cardapio, id_menu, id_preco, ativo) values"
        " (1, 1, 1, 1), (2, 1, 2, 1), (3, 1, 3, 1), (4, 3, 4, 1), (5, 2, 5, 1), (6, 4, 6, 1),"
        " (7, 2, 7, 1)"};
    // The first failure ends the load and puts the whole statement before the database message, so
    // the caller can tell which one broke.
    for (const QString &s : sql) {
        QSqlQuery q;
        if (!q.exec(s)) {
            if (erro)
                *erro = s + QStringLiteral(": ") + q.lastError().text();
            return false;
        }
    }
    return true;
}
