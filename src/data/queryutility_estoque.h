#ifndef QUERYUTILITY_ESTOQUE_H
#define QUERYUTILITY_ESTOQUE_H

#include "data/queryutility_geral.h"

namespace QueryUtility {

// Stock, ingredients and recipes. Quantities are decimals (kilograms, litres):
// they are compared and written off as such, rounded to the columns' three
// decimals.

// Units of measure (est_tam).
bool LerEstTam(Login *, QSqlQueryModel *model);
bool LerTamanhosUnidade(QSqlQueryModel *model);
// id 0 inserts a unit, any other id updates it.
bool GravarEstTam(Login *, int id, const QString &nome, double qtdePacote,
                         int unidade, const QString &unidadeTexto);

// Consumables and recipes.
bool LerConsumiveis(Login *, QSqlQueryModel *model, const QString &texto);
bool LerTodosConsumiveis(Login *, QSqlQueryModel *model);
bool InsertConsumiveis(Login *, const QVariantList &idsPreco,
                              const QVariantList &embalagens);
bool UpdateConsumivelEmbalagem(Login *, int idConsumivel, double embalagem);
bool Ingredientes(Login *, QSqlQueryModel *model, const QString &texto);
// The recipe of a price line.
bool LerIngredientes(Login *, int idPreco, QSqlQueryModel *model);
bool LerRelacaoConsumiveis(Login *, QSqlQueryModel *model);
bool LerIngredientesCardapio(int idCardapio, QSqlQueryModel *model);
bool LerIngredientesCart(Login *, int idUsuario, QSqlQueryModel *model);
// Removes the price line's stock row and its role as an ingredient (its
// consumable, recipe quantities and the recipe lines that use it). Stops at
// the first statement that fails and returns false, with the driver's message
// in *erro; runs in the caller's transaction when one is open.
bool DeleteEstoquePreco(int idPreco, QString *erro = nullptr);

// Stock.
// Fifteen columns, newest stock rows first (see the definition for the order).
void LerEstoque(Login *, QSqlQueryModel *model, const QString &texto,
                       const QString &tipo, const QString &tamanho, int limite);
bool GravarEstoque(Login *, const QVariantList &idsPreco, const QVariantList &qmins,
                          const QVariantList &qopts, const QVariantList &quants);
bool AtualizarItemEstoque(Login *, int idEstoque, double qmin, double qopt, double quant);
void LerQuantEstoque(Login *, QSqlQueryModel *model);
// Adds `quant` to the price line's stock in the database itself, creating the
// row when there is none, so that stations adding at once lose nothing.
bool GravarQuantEstoque(int idPreco, double quant);
// Sets absolute quantities, position by position; stops at the first failure.
bool UpdateQuantEstoque(const QVariantList &idsEstoque, const QVariantList &quants);
bool LerEstoqueCardapio(int idCardapio, QSqlQueryModel *model);
void LerStatusEstoque(QSqlQueryModel *model);

// Sale decrease of a catalogue entry's own controlled stock: false, with
// nothing written, when the stock holds less than `quant`. Uncontrolled stock
// and entries without a stock row pass untouched. A sale that takes the last
// units switches the price line off.
bool atualizaEstoquefromCart(int idCardapio, double quant);

// One controlled ingredient of a recipe, for `quant` portions.
struct BaixaIngrediente
{
    int idEstoque = 0;
    double quant = 0;    // to write off: amount per portion x portions
    int nivel = 3;       // level before the sale: 1 at or below the minimum,
                         // 2 not above the optimum, 3 above it
};
// Checks every controlled ingredient of the entry's recipe for `quant`
// portions. *nivel gets the worst level among them (3 when there is none or
// the recipe cannot be read). *baixas gets one entry per controlled stock row,
// in recipe order, an ingredient named twice summed into one entry. Returns
// false as soon as an ingredient's stock is short; *baixas then ends with that
// ingredient. Uncontrolled ingredients are neither checked nor written off.
// Callers write off the list with BaixarEstoqueIngredientes.
bool VerificarEstoqueIngredientes(int idCardapio, double quant, int *nivel,
                                         QList<BaixaIngrediente> *baixas);
// A controlled row decreases only while it holds `quant` (false otherwise,
// nothing written); an uncontrolled row takes the plain decrease.
bool BaixarEstoque(int idEstoque, double quant);
// Writes off every entry of the list or none: inside the caller's transaction
// when there is one (through a savepoint), in its own otherwise. False means
// "not enough stock now" (another station took it since the check): callers
// roll back their order.
bool BaixarEstoqueIngredientes(const QList<BaixaIngrediente> &baixas);
// Writes off a saved order: each line's own stock, then its ingredients. The
// problems found (item names, "Ingredientes controlados em Falta no momento");
// empty when every line was written off. Nothing is undone.
QStringList BaixarEstoquePedido(int idPedido);

} // namespace QueryUtility

#endif
