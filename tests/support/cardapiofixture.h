#ifndef CARDAPIOFIXTURE_H
#define CARDAPIOFIXTURE_H

class QString;

// Replaces the catalogue of the default connection's database (types, sizes,
// items, price lines, sections, entries, option links, stock, promotions and
// the order lines that reach them are emptied) with a small made-up store.
// Fixed ids, so tests can name rows:
//   tipo     1 Pizza, 2 Pizzas Doces, 3 Bebidas
//   tamanho  1 Grande ("G"), 2 Broto ("B"), 3 Lata ("L")
//   item     1 Pizza Calabresa ("Calabresa com cebola", Pizza)
//            2 Pizza Mussarela ("Queijo mussarela", Pizza)
//            3 Pizza Chocolate ("Chocolate ao leite", Pizzas Doces)
//            4 Coca-Cola ("Refrigerante", Bebidas)
//            5 Borda Catupiry ("Borda recheada", Pizza)
//   preco    1 item 1 Grande code "10"  45.00      2 item 1 Broto  code "10" 30.00
//            3 item 2 Grande code "11"  1234.50    4 item 3 Broto  code "12" 35.00
//            5 item 4 Lata   code "20"  6.00       6 item 5 Grande code "30" 8.00
//   menu     1 Pizzas (Menu, seq 1)   2 Bebidas (Menu, seq 2)   3 Bordas (Adicional, opcoes 1)
//            4 Ponto (Opcional, opcoes 1, minsel 1)   5 Ingredientes (Ingredientes)
//            6 Observações (Observação)
//   cardapio 1 menu 1 preco 1, 2 menu 1 preco 2, 3 menu 1 preco 3, 4 menu 1 preco 4,
//            5 menu 2 preco 5, 6 menu 3 preco 6
//   submenu  1 entry 1 -> menu 3, max 1
//   estoque  1 preco 1, quant 10
namespace CardapioFicticio {
enum Tipo { Pizza = 1, PizzasDoces = 2, Bebidas = 3 };
enum Tamanho { Grande = 1, Broto = 2, Lata = 3 };
enum Item { Calabresa = 1, Mussarela = 2, Chocolate = 3, Coca = 4, Borda = 5 };
enum Menu { MenuPizzas = 1, MenuBebidas = 2, MenuBordas = 3, MenuPonto = 4,
            MenuIngredientes = 5, MenuObservacoes = 6 };
}
bool carregarCardapioFicticio(QString *erro = nullptr);

#endif
