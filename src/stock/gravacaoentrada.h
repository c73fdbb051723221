#ifndef GRAVACAOENTRADA_H
#define GRAVACAOENTRADA_H

#include <QString>

// Writes of the goods receipt on the default connection.
namespace GravacaoEntrada {

// Each statement returns whether it ran; the caller owns the transaction.

// Name and description (both `descricao`), category and barcode of an item.
// The item's `cean` holds its preparation-sector bits and is left alone.
bool atualizarItem(int idItem, const QString &descricao, int idTipo, const QString &cBarras);
// Size, code, sale price (rounded to cents) and barcode of a price line.
bool atualizarPreco(int idPreco, int idTamanho, const QString &codigo, double venda,
                    const QString &cBarras);
// Sets the stock of a price line to `quant` (rounded to thousandths).
bool definirEstoque(int idPreco, double quant);

}

#endif
