// Counted amounts of the cash session and their save.

#include "cash/caixa.h"
#include "ui_caixa.h"

#include "core/dinheiro.h"
#include "core/globais.h"
#include "core/relogio.h"
#include "data/conexao.h"
#include "data/queryutility_caixa.h"
#include "widgets/keypad.h"

#include <QMessageBox>
#include <QSqlQueryModel>

// Keypad on the counted amount; the row is saved even when the keypad was closed.
void Caixa::contar(double *membro, QPushButton *botao)
{
    double valor = *membro;
    Keypad teclado;
    teclado.setValor(&valor);
    teclado.setModal(true);
    teclado.exec();
    *membro = arredondarCentavos(valor);
    botao->setText(dinheiro(*membro));
    on_pushButton_atualizar_clicked();
}

void Caixa::on_pushButton_totaldinheiro_clicked()
{
    contar(&totalDinheiro, ui->pushButton_totaldinheiro);
}

void Caixa::on_pushButton_totalcartao_clicked()
{
    contar(&totalCartao, ui->pushButton_totalcartao);
}

void Caixa::on_pushButton_totalPix_clicked()
{
    contar(&totalPix, ui->pushButton_totalPix);
}

void Caixa::on_pushButton_atualizar_clicked()
{
    if (!QueryUtility::GravarFechamentoCaixa(idFechamento, gIdUsuario, valorAbertura, totalCartao,
                                             vendaCartao, totalDinheiro, vendaDinheiro,
                                             Relogio::agoraSegundos(), totalPix, vendaPix)) {
        QMessageBox::information(this, QStringLiteral("Caixa"), Conexao::mensagemFalhaGravacao());
        return;
    }
    // A failed read keeps the session in hand: 0 would open another at the next save.
    bool lido = false;
    const int id = QueryUtility::LerUltimoFechamento(gIdUsuario, modelFechamento, &lido);
    if (lido)
        idFechamento = id;
    atualizarFiguras();
}
