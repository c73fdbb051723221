#ifndef CONFECCAO_CLIENTE_H
#define CONFECCAO_CLIENTE_H

#include <QString>

#include <functional>

class Login;

// What the customer picker answered: 0 for no customer or no address.
struct EscolhaClienteConfeccao {
    int idCliente = 0;
    int idEndereco = 0;
};

// How the reduced counter screen runs the customer picker. With `preencher`
// the picker is preloaded with the caption text and the current customer and
// address (a change of customer); otherwise it opens empty. The default runs
// `Cliente` modally; tests may replace it to script a choice.
using EscolherClienteConfeccao = std::function<EscolhaClienteConfeccao(
    Login *login, bool preencher, const QString &texto, int idCliente, int idEndereco)>;

EscolherClienteConfeccao &escolherClienteConfeccao();

// The default: Cliente built with the session and no parent, run modally.
EscolhaClienteConfeccao abrirClienteConfeccao(Login *login, bool preencher, const QString &texto,
                                              int idCliente, int idEndereco);

#endif
