#ifndef ESTOQUEFIXTURE_H
#define ESTOQUEFIXTURE_H

class QString;

// The made-up catalogue of cardapiofixture.h plus what the stock screens read
// (entries, bands and consumables are emptied first). Fixed ids:
//   tipo        4 Insumos
//   tamanho     4 Kg
//   item        6 Farinha de trigo ("Farinha tipo 1", Insumos)
//   preco       7 item 6 Kg code "F1" 20.00, barcode "789100"
//               (lines 1 and 2 share code "10"; lines 3 to 6 have no stock)
//   cardapio    7 menu 5 (Ingredientes, kind 8) preco 7
//   consumivel  1 preco 7, package 12
//   estoque     1 preco 1 quant 10 (cardapiofixture), 2 preco 7 quant 24,
//               qmin 5, qopt 30, controlled
//   perc_venda  1 "Padrão" 35 %, 2 "Custo" 0 %
//   entrada     pending (entrada 0), data 1718460000 (15/06/2024 11:00 local):
//               1 "Caneta azul esferográfica" code "CAN.AZ.01" cost 10.00 qtde 10 NF 1234
//               2 "Caneta preta"               code "CAN.PR"    cost 3.20  qtde 4  NF 1234
//               3 "Lápis grafite"              code "LAP.01"    cost 3.00  qtde 6  NF 777
//               4 "Pizza calabresa congelada"  code "10"        cost 3.00  qtde 5  NF 777
//                 (price lines 1 and 2)
//               5 "Farinha de trigo 1kg"       code "f1"        cost 3.20  qtde 12 NF 777
//                 (price line 7, with a barcode)
//               posted (entrada 1): 6 "Caneta azul antiga" code "CAN.OLD" qtde 3, qtde_ins 3
namespace EstoqueFicticio {
enum Tipo { Insumos = 4 };
enum Tamanho { Kg = 4 };
enum Item { Farinha = 6 };
enum Preco { PrecoFarinha = 7 };
enum IdEntrada { EntradaCaneta = 1, EntradaCanetaPreta = 2, EntradaLapis = 3, EntradaPizza = 4,
               EntradaFarinha = 5, EntradaLancada = 6 };
}
bool carregarEstoqueFicticio(QString *erro = nullptr);

// The store of carregarEstoqueFicticio plus consumables:
//   item        7 Fermento biológico, 8 Mussarela ralada (Insumos)
//   preco       8 item 7 Kg "FE1" 8.00, 9 item 8 Kg "MU1" 30.00
//   menu        7 Insumos extras (Ingredientes)
//   cardapio    8 menu 5 preco 8, 9 menu 5 preco 9, 10 menu 7 preco 7 (flour in two sections)
//   consumivel  1 preco 7 package 12 (as before), 2 preco 9 package 1
//   quant_ingrediente 1: consumable 2, 0.25
bool carregarConsumiveisFicticios(QString *erro = nullptr);

// The store of carregarConsumiveisFicticios plus one recipe: the calabresa of
// price line 1 takes 0.2 of grated mozzarella (consumable 2, now in packages
// of 2, stock row 3 with 5).
bool carregarReceitaCalabresa(QString *erro = nullptr);

#endif
