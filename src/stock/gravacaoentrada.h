#ifndef GRAVACAOENTRADA_H
#define GRAVACAOENTRADA_H

#include <QString>

// What the goods receipt screen posts with "Ok".
struct LancamentoEntrada
{
    int idEntrada = 0;       // pending entry (0: an item typed in without one)
    int idEstoque = 0;       // stock line being edited
    int idPreco = 0;         // price line chosen (0: a new one)
    int idItem = 0;          // item chosen (0: a new one)
    int idTipo = 0;
    int idTamanho = 0;
    int idMenu = 0;          // catalogue section of a new price line
    QString codigo;          // code of the price line (preco.id)
    QString descricao;
    QString cBarras;
    double quantidade = 0.0; // quantity posted now, or the stock set by an edit
    double qtdeIns = 0.0;    // quantity of the entry posted before
    double qtdeEntrada = 0.0;// quantity the entry received
    double precoVenda = 0.0;
};

// Writes of the goods receipt on the default connection.
namespace GravacaoEntrada {

// The three ways "Ok" posts, each in one transaction, rolled back on the
// first failure (false).
// A stock line edited: item, price line and the stock set to the quantity.
bool editarEstoque(const LancamentoEntrada &l);
// An existing price line: quantity added to its stock, price and barcode, the entry.
bool lancarPrecoExistente(const LancamentoEntrada &l);
// A new price line (and its item when idItem is 0), its catalogue entry, its
// stock and the entry; idItem and idPreco get the new ids.
bool criarPreco(LancamentoEntrada *l);

// The entry after posting `quantidade` more: pending until the posted total
// reaches what it received.
bool atualizarEntrada(const LancamentoEntrada &l);

// Single statements; each returns whether it ran; the caller owns the transaction.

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
