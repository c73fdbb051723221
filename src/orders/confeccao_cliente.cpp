/*
 * Runs the customer picker and reads its two ids however it was closed, behind a function object
 * that callers can replace.
 */
#include "orders/confeccao_cliente.h"

#include "customers/cliente.h"

EscolhaClienteConfeccao abrirClienteConfeccao(Login *login, bool preencher, const QString &texto,
                                              int idCliente, int idEndereco)
{
    Cliente dialogo(login);
    if (preencher)
        dialogo.SetValues(texto, idCliente, idEndereco);
    dialogo.setModal(true);
    dialogo.exec();
    EscolhaClienteConfeccao escolha;
    escolha.idCliente = dialogo.getIdCliente();
    escolha.idEndereco = dialogo.getIdEndereco();
    return escolha;
}

EscolherClienteConfeccao &escolherClienteConfeccao()
{
    // Built on the first call and returned by reference, so an assignment through it lasts for
    // later calls.
    static EscolherClienteConfeccao escolher = abrirClienteConfeccao;
    return escolher;
}
