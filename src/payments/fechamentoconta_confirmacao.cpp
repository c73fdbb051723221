// A table's bill whose commit's answer was lost: unknown, not a failure. The
// dialog stays, its button off, until the server answers and tells whether
// the bill was saved; then it closes as saved, or its coupon is cancelled.

#include "payments/fechamentoconta.h"
#include "ui_fechamentoconta.h"

#include "data/conexao.h"
#include "fiscal/conclusaovenda.h"
#include "payments/registro.h"

#include <QMessageBox>
#include <QScopedValueRollback>

void FechamentoConta::aguardarConfirmacao(std::shared_ptr<ConclusaoVenda> conclusao)
{
    fechamentoIncerto = std::move(conclusao);
    qCWarning(lcPagamentos) << "fechamento da mesa com resultado incerto, pedido" << idPedido;
    ui->pushButton_fecharconta->setEnabled(false);
    QMessageBox::information(this, QStringLiteral("Fechamento de Conta"),
                             QStringLiteral("A conexão com o banco de dados caiu enquanto a conta "
                                            "era fechada: verificando se ela foi gravada, aguarde "
                                            "a resposta."));
    connect(&timerConfirmacao, &QTimer::timeout, this,
            &FechamentoConta::verificarFechamentoIncerto, Qt::UniqueConnection);
    timerConfirmacao.start(1000);
}

void FechamentoConta::verificarFechamentoIncerto()
{
    if (!fechamentoIncerto) {
        timerConfirmacao.stop();
        return;
    }
    if (verificandoFechamento || !Conexao::responde() || Conexao::transacaoAberta())
        return;
    ConclusaoVenda::Verificacao verificacao;
    {
        QScopedValueRollback<bool> emCurso(verificandoFechamento, true);
        verificacao = fechamentoIncerto->verificar();
    }
    if (verificacao == ConclusaoVenda::SemResposta)
        return;
    timerConfirmacao.stop();
    const std::shared_ptr<ConclusaoVenda> conclusao = std::move(fechamentoIncerto);
    fechamentoIncerto.reset();
    if (verificacao == ConclusaoVenda::Salva) {
        QMessageBox::information(this, QStringLiteral("Fechamento de Conta"),
                                 QStringLiteral("A conta da mesa foi fechada."));
        mesaFechada();
        return;
    }
    ui->pushButton_fecharconta->setEnabled(true);
    avisarMesaNaoFechada(*conclusao);
    encerrar();
}

void FechamentoConta::done(int resultado)
{
    if (recusarQuitacaoPendente() || parcialIncerto())
        return;
    if (fechamentoIncerto) {
        QMessageBox::information(this, QStringLiteral("Fechamento de Conta"),
                                 QStringLiteral("Ainda não se sabe se a conta foi fechada: "
                                                "aguarde a resposta do banco de dados."));
        return;
    }
    QDialog::done(resultado);
}
