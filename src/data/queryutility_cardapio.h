#ifndef QUERYUTILITY_CARDAPIO_H
#define QUERYUTILITY_CARDAPIO_H

#include "data/queryutility_geral.h"

namespace QueryUtility {

// Menu sections, catalogue entries, products, sizes and price lines.
// Codes (`preco.id`) are texts compared as texts; several sizes of one product
// may share a code.

// Catalogue search of the sales screens. A row is listed when its price line
// is in the `ativo` state, is sold on today's weekday (`preco.diasemana`), its
// size and category hold `tamanho` and `tipo`, and either every word of
// `procura` is in the product name or the whole text is in the description,
// the code or the barcode; at most `limite` rows. Section 0 searches every
// section and gives seventeen columns; a section id adds four stock columns.
bool LeCardapio(int idMenu, const QString &procura, const QString &tamanho,
                       const QString &tipo, QSqlQueryModel *model, int ativo, int limite);

// Option groups of a catalogue entry, by `sequencia`.
bool LerSubmenus(int idCardapio, QSqlQueryModel *model);
bool LerTodosMenus(QSqlQueryModel *model);
bool LerItensMenu(int idMenu, QSqlQueryModel *model);
// Sections whose `tipomenu` has a bit of `tipoMenu`; an empty model on failure.
void LerMenusbyTipo(Login *, QSqlQueryModel *model, int tipoMenu);
// Every column of the sections whose `tipomenu` has a bit of `tipoMenu`.
void LerMenu(QSqlQueryModel *model, int tipoMenu);
bool ExisteSubmenu(Login *, int idCardapio, int idMenu);
bool LerCardapiobyId(int idCardapio, QSqlQueryModel *model);

// Categories, sizes and markup bands.
bool LerTipos(QSqlQueryModel *model);
void LerCategorias(QSqlQueryModel *model);
void LerTamanhos(QSqlQueryModel *model);
void LerPercVenda(QSqlQueryModel *model);

// Products and price lists.
bool LerProdutosCardapio(Login *, QSqlQueryModel *model, const QString &procura,
                                int tipoMenu);
// Every price line, in the catalogue or not.
bool LerProdutos(Login *, QSqlQueryModel *model, const QString &procura,
                        const QString &tipo, const QString &tamanho);
void LerListaPrecos(QSqlQueryModel *model);
bool LerPrecobyCean(const QString &codigo, QSqlQueryModel *model);
bool LerItemCardapiobyCodigo(int codigo, QSqlQueryModel *model);

// Lookups. The catalogue entry of a code (and size): its id, with the section's
// `tipomenu` in *tipoMenu; 0 and -1 when the code is empty or nothing matches.
int LerIdCardapiobyCodigoTamanho(const QString &codigo, int idTamanho, int *tipoMenu);
int LerIdCardapiobyCodigo(const QString &codigo, int *tipoMenu);
// The size whose `codpdv` is `codPdv`; 0 when the code is empty, or none or
// several sizes have it.
int LerTamanhobyCodPdv(const QString &codPdv);
// The price line of a code (in a size); 0 when the code is empty, or none or
// several lines match.
int LerIdPrecobyTamanho(const QString &codigo, int idTamanho);
int LerIdPreco(const QString &codigo);
// Whether any price line has the code, in any size (a failed query counts as
// yes, so a code is never taken as free on a guess).
bool ExisteCodigoPreco(const QString &codigo);
// The line's price; 0 when the line does not exist, -1 when the query fails.
double LerPreco(int idPreco);
// First price line of a product whose `cean` equals `setor`; 0 when none.
int LerIdPrecobyCean(const QString &setor);
// The ids of the first line of a code; false (and every out 0) when none.
bool LerIdsPrecobyCodigo(const QString &codigo, int *idPreco, int *idItem,
                                int *idTamanho, int *idTipo);

// Writers.
bool UpdatePreco(int idPreco, double preco, const QString &codigoBarras);
// Stores iFood ids in the price lines whose code matches (every size of the
// code; a line that already has an id keeps it). Returns the entries whose code
// matched no line ("Erro: code-name, ..."); empty when every coded entry matched.
QString GravarUuidPrecos(const QStringList &nomes, const QStringList &codigos,
                                const QStringList &uuids);

} // namespace QueryUtility

#endif
