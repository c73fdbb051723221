#ifndef LINHACARRINHO_H
#define LINHACARRINHO_H

#include "fiscal/conclusaovenda.h"

#include <QString>

#include <memory>

// A cart line written on its own (a barcode, a variable price, a weighed
// item), with its attempt's key in the same transaction: a commit whose
// answer was lost is checked by that key (ConclusaoVenda), never called "not
// saved" while it may still land.
namespace LinhaCarrinho {

// Gravada; Recusada: nothing written (Conexao::mensagemFalhaGravacao() says
// why); Incerta: *tentativa gets the attempt, to be checked once the server
// answers.
ConclusaoVenda::Resultado inserir(int idCardapio, double quantidade, const QString &obs,
                                  double preco, std::shared_ptr<ConclusaoVenda> *tentativa);

} // namespace LinhaCarrinho

#endif
