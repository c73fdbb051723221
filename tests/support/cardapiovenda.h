#ifndef CARDAPIOVENDA_H
#define CARDAPIOVENDA_H

class QString;

// A small pizzeria catalogue in the default connection's database, for the
// sales screen's tests (ids of cardapio equal those of preco):
//   sections  1 "Pizzas" Menu, up to 3 flavours   2 "Bebidas" Menu, 1 flavour
//             3 "Bordas" Adicional                 4 "Granel" Menu, 1 flavour
//   entries   1 Calabresa 40.00 (code 101)  2 Mussarela 50.00 (102)
//             3 Portuguesa 45.00 (103)       — section 1, category "Pizza", size "Grande"
//             4 Borda Catupiry 4.00 (104)    — section 3, category "Adicional"
//             5 Refrigerante 6.00 (105)      — section 2, category "Bebida"
//             6 Queijo 30.00 per kg (106), sold by weight — section 4
//             7 Prato do dia, variable price (107) — section 2
// Every item has a preparation sector (item.cean "2"). Replaces the rows of
// those tables.
bool carregarCardapioVenda(QString *erro = nullptr);

#endif
