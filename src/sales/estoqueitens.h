#ifndef ESTOQUEITENS_H
#define ESTOQUEITENS_H

// Stock of a price line (`estoque` row of `id_preco`): `devolver` adds the
// quantity back, otherwise it is taken out; never below 0. The change is
// relative to the stored value, so another station's change in between is
// kept. A price line without stock control is left alone and counts as done.
// False when a statement failed.
bool ControlarEstoqueItens(int idPreco, double quantidade, bool devolver);

#endif
