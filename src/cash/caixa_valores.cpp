// Counted amounts of the cash session and their save.

#include "cash/caixa.h"
#include "ui_caixa.h"

#include "core/dinheiro.h"
#include "core/globais.h"
#include "core/relogio.h"
#include "core/texto.h"
#include "data/queryutility_caixa.h"
#include "data/queryutility_pessoal.h"
#include "widgets/keypad.h"

#include <QMessageBox>
#include <QSqlQueryModel>

namespace {
const int kRetiradasCaixa = 3;
}

// Keypad on the counted amount; the row is saved even when the keypad was closed.
void Caixa::contar(QString *membro, QPushButton *botao)
{
    double valor = membro->isEmpty() ? 0 : membro->toDouble();
    Keypad teclado;
    teclado.setValor(&valor);
    teclado.setModal(true);
    teclado.exec();
    *membro = dinheiro(valor);
    botao->setText(*membro);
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
    bool valido = false;
    const QString cartao = validarNumero(&valido, ui->pushButton_totalcartao->text());
    bool dinheiroValido = false;
    const QString dinheiro = validarNumero(&dinheiroValido, ui->pushButton_totaldinheiro->text());
    if (!valido || !dinheiroValido) {
        QMessageBox::information(this, QStringLiteral("Caixa"),
                                 QStringLiteral("Erro na digitação de dados!"));
        return;
    }
    totalCartao = cartao;
    totalDinheiro = dinheiro;

    if (!QueryUtility::GravarFechamentoCaixa(idFechamento, gIdUsuario, valorAbertura,
                                             totalCartao.toDouble(), vendaCartao,
                                             totalDinheiro.toDouble(), vendaDinheiro,
                                             Relogio::agoraSegundos(), totalPix.toDouble(),
                                             vendaPix)) {
        QMessageBox::information(this, QStringLiteral("Caixa"),
                                 QStringLiteral("Erro na gravação de dados!"));
        return;
    }
    idFechamento = QueryUtility::LerUltimoFechamento(gIdUsuario, modelFechamento);
    totalRetiradas = QueryUtility::LerSomaRetiradasUsuario(gIdUsuario, inicioCaixa, kRetiradasCaixa);
    MostraCaixa();
}
