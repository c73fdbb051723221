// Tables tab.

#include "sales/venda.h"
#include "ui_venda.h"

#include "board/mesa.h"

void Venda::on_pushButton_lermesas_clicked()
{
}

Venda::EscolhaMesa Venda::abrirMesa(int numMesa, const QString &nomeComanda)
{
    Mesa dialogo(login, numMesa, nomeComanda);
    dialogo.setModal(true);
    dialogo.exec();
    EscolhaMesa escolha;
    escolha.idMesa = dialogo.getIdMesa();
    escolha.pessoas = dialogo.getPessoas();
    escolha.numMesa = dialogo.getNumMesa();
    escolha.nome = dialogo.getNome();
    return escolha;
}
