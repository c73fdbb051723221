#ifndef CARDAPIOEXTRAS_H
#define CARDAPIOEXTRAS_H

class TestDatabase;

// A small catalogue for item-composition tests, loaded into the test database
// (its catalogue and stock tables are emptied first). Happy hours are written
// around Relogio::agora() at the time of loading: pin the clock first.
//
// Sections (menu):
//   pizzas      "Pizzas"      Menu (1),      opcoes 2
//   bordas      "Bordas"      Adicional (2), opcoes 1, minsel 1
//   adicionais  "Adicionais"  Adicional (2), opcoes 3
//   molhos      "Molhos"      Opcional (4),  opcoes 1
// Entries (cardapio), price code and price:
//   calabresa   "101" 30.00  stock controlled 10 (min 2, opt 5); quantity
//                            promotion: from 3 units at 27.00
//   portuguesa  "102" 40.00
//   marguerita  "103" 32.00  happy hour at 28.00, all day, every day
//   catupiry    "201"  5.00  (Bordas)
//   cheddar     "202"  6.00  (Bordas)
//   bacon       "301"  4.00  (Adicionais) stock controlled 1 (min 2, opt 5)
//   ovo         "302"  2.00  (Adicionais)
//   picante     "401"  1.00  (Molhos)
// Option groups (submenu): every flavour offers Bordas (max 1) and
// Adicionais (max 3); only portuguesa also offers Molhos (max 1).
struct CardapioExtras
{
    int pizzas = 0, bordas = 0, adicionais = 0, molhos = 0;
    int calabresa = 0, portuguesa = 0, marguerita = 0;
    int catupiry = 0, cheddar = 0, bacon = 0, ovo = 0, picante = 0;
    // Price lines (preco.id_preco) of the entries above.
    int precoCalabresa = 0, precoPortuguesa = 0, precoMarguerita = 0;
    int precoCatupiry = 0, precoBacon = 0;

    bool carregar(TestDatabase &db);
};

#endif
