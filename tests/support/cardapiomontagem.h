#ifndef CARDAPIOMONTAGEM_H
#define CARDAPIOMONTAGEM_H

class QString;

// The made-up catalogue of cardapiofixture.h with what the catalogue builder
// shows on top of it:
//   preco 5 (Coca-Cola, code "20", section Bebidas) 12.50, sold Mon and Wed
//           (mask 5), stock 5 / min 1 / optimal 10, under stock control
//   preco 3 (Pizza Mussarela, code "11") online price 1234.50, published
//   preco 4 (Pizza Chocolate, code "12") sold in fractions (vendafrac 0)
//   preco 7 item 6 "Suco D'Uva" (Bebidas, Lata) code "2'1" 5.00, in Bebidas
//           (entry 7), no stock row
// Section order by name: Bebidas, Bordas, Ingredientes, Observações, Pizzas, Ponto.
namespace CardapioMontagem {
enum { Suco = 6, PrecoSuco = 7, EntradaSuco = 7 };
}
bool carregarCardapioMontagem(QString *erro = nullptr);

#endif
