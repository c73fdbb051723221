// A table's bill whose commit's answer was lost: unknown, not a failure. The
// dialog stays, its button off, until the server answers and tells whether
// the bill was saved; then it closes as saved, or its coupon is cancelled.

#include "payments/fechamentoconta.h"
#include "ui_fechamentoconta.h"

#include "fiscal/conclusaovenda.h"
#include "fiscal/verificacaopendente.h"
#include "payments/registro.h"

#include <QMessageBox>

void FechamentoConta::aguardarConfirmacao(std::shared_ptr<ConclusaoVenda> conclusao)
{
    qCWarning(lcPagamentos) << "fechamento da mesa com resultado incerto, pedido" << idPedido;
    ui->pushButton_fecharconta->setEnabled(false);
    if (!verificacaoMesa) {
        verificacaoMesa = new VerificacaoPendente(this);
        connect(verificacaoMesa, &VerificacaoPendente::resolvida, this,
                [this](ConclusaoVenda::Verificacao v, std::shared_ptr<ConclusaoVenda> c) {
                    mesaVerificada(v == ConclusaoVenda::Salva, *c);
                });
    }
    verificacaoMesa->iniciar(std::move(conclusao));
    QMessageBox::information(this, QStringLiteral("Fechamento de Conta"),
                             QStringLiteral("A conexão com o banco de dados caiu enquanto a conta "
                                            "era fechada: verificando se ela foi gravada, aguarde "
                                            "a resposta."));
}

bool FechamentoConta::mesaPendente() const
{
    return verificacaoMesa && verificacaoMesa->pendente();
}

void FechamentoConta::mesaVerificada(bool salva, const ConclusaoVenda &conclusao)
{
    if (salva) {
        QMessageBox::information(this, QStringLiteral("Fechamento de Conta"),
                                 QStringLiteral("A conta da mesa foi fechada."));
        mesaFechada();
        return;
    }
    ui->pushButton_fecharconta->setEnabled(true);
    avisarMesaNaoFechada(conclusao);
    encerrar();
}

void FechamentoConta::done(int resultado)
{
    if (recusarQuitacaoPendente() || parcialIncerto())
        return;
    if (mesaPendente()) {
        QMessageBox::information(this, QStringLiteral("Fechamento de Conta"),
                                 QStringLiteral("Ainda não se sabe se a conta foi fechada: "
                                                "aguarde a resposta do banco de dados."));
        return;
    }
    QDialog::done(resultado);
}
