// Screens the cash session opens; the figures they change are read again afterwards.

#include "cash/caixa.h"
#include "ui_caixa.h"

#include "board/pedidos.h"
#include "cash/aberturacaixa.h"
#include "cash/detalhesdiario.h"
#include "cash/pagtogarcom.h"
#include "cash/retirada.h"
#include "core/globais.h"
#include "delivery/pagtoentregador.h"
#include "reports/vendascategoria.h"
#include "widgets/password.h"

#include <QMessageBox>
#include <QSqlQueryModel>
#include <QSqlRecord>

namespace {

// A bit mask: types 1 and 2 match it, while the cashier's type 4 gives 4 & 3 = 0.
const int kGerente = 3;   // ADMIN or GERENTE

// `exec()` blocks until the screen is closed, so the caller's next statement already sees what the
// user did there.
template <typename Tela>
void executar(Tela &tela)
{
    tela.setModal(true);
    tela.exec();
}

} // namespace

// A user whose type matches the mask passes without a dialog. Otherwise the password screen
// decides, and the caller's `texto` appears only for a refused password, not for a cancel.
bool Caixa::senhaGerente(const QString &titulo, const QString &texto)
{
    if (gTipoUsuario & kGerente)
        return true;
    PassWord senha(0, kGerente);
    senha.setModal(true);
    senha.exec();
    if (senha.isOk())
        return true;
    // "Cancelar" or the title bar's X: a quiet cancel.
    if (senha.recusada())
        QMessageBox::critical(this, titulo, texto);
    return false;
}

// The inner block destroys the opening screen before the figures are read again. They are read
// again even if the user changed nothing, since the screen's result is not looked at.
void Caixa::on_pushButton_troco_clicked()
{
    if (!senhaGerente(QStringLiteral("Atualizar Troco"), QStringLiteral("Acesso não Permitido")))
        return;
    {
        AberturaCaixa tela(conexao);
        executar(tela);
    }
    atualizarFiguras();
}

void Caixa::on_pushButton_retirada_clicked()
{
    if (!senhaGerente(QStringLiteral("Trocar Usuário"), QStringLiteral("Senha Incorreta")))
        return;
    {
        Retirada tela;
        tela.setDados(conexao, inicioCaixa, gIdUsuario, impressora);
        executar(tela);
    }
    atualizarFiguras();
}

// No manager password here, unlike the change and withdrawal screens; the payments are tied to the
// session through `inicioCaixa`.
void Caixa::on_pushButton_pagtoentregador_clicked()
{
    {
        PagtoEntregador tela;
        tela.LerValorEntrega(conexao, inicioCaixa);
        executar(tela);
    }
    atualizarFiguras();
}

void Caixa::on_pushButton_pagtogarcom_clicked()
{
    {
        PagtoGarcom tela;
        tela.setDados(conexao, inicioCaixa);
        executar(tela);
    }
    atualizarFiguras();
}

void Caixa::on_pushButton_detalhes_clicked()
{
    // With no stored row the record is empty, and each missing field converts to 0. Both times are
    // then equal, which makes the details screen leave its closing label blank.
    const QSqlRecord linha = modelFechamento->rowCount() > 0 ? modelFechamento->record(0)
                                                             : QSqlRecord();
    DetalhesDiario tela;
    tela.setDados(conexao, gIdUsuario, idFechamento,
                  linha.value(QStringLiteral("hor_abertura")).toLongLong(),
                  linha.value(QStringLiteral("horario")).toLongLong(),
                  linha.value(QStringLiteral("total_dinheiro")).toDouble(),
                  linha.value(QStringLiteral("total_cartao")).toDouble());
    // When the payments could not be read, `setDados()` has already told the user, so the screen
    // is skipped without a second message.
    if (tela.pronta())
        executar(tela);
}

void Caixa::on_pushButton_vendas_clicked()
{
    abrirVendasCategoria();
}

void Caixa::abrirVendasCategoria()
{
    VendasCategoria tela;
    tela.setupData(conexao, impressora);
    executar(tela);
}

// No control triggers it: the order board, opened for an authorising manager.
void Caixa::on_pushButton_clicked()
{
    abrirPedidos(conexao, bot, this);
}
