#include "customers/cliente.h"

#include "customers/registro.h"

void Cliente::abrirNovoCondominio(const QString &, int *idCondominio, QString *nomeEscolhido)
{
    qCDebug(lcClientes) << "pendente: NovoCondominio";
    *idCondominio = 0;
    nomeEscolhido->clear();
}

void Cliente::abrirCadastrarNovaRua(const QString &, const QString &)
{
    qCDebug(lcClientes) << "pendente: CadastrarNovaRua";
}

void Cliente::abrirVoucher(const QString &)
{
    qCDebug(lcClientes) << "pendente: Voucher";
}

void Cliente::abrirPedidoOnline()
{
    qCDebug(lcClientes) << "pendente: PedidoOnline";
}

void Cliente::abrirRanking()
{
    qCDebug(lcClientes) << "pendente: Ranking";
}
