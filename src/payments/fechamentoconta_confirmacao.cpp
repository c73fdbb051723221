// A table's bill whose commit's answer was lost: unknown, not a failure. The
// dialog stays, its button off, until the server answers and tells whether
// the bill was saved; then it closes as saved, or its coupon is cancelled.
// The same for the bill charged to an account or printed: it goes on as
// saved once known saved, and is never written twice.

#include "payments/fechamentoconta.h"
#include "ui_fechamentoconta.h"

#include "fiscal/conclusaovenda.h"
#include "fiscal/verificacaopendente.h"
#include "payments/registro.h"

#include <QMessageBox>

// Starts watching a table closing whose commit got no answer. The watcher is created and connected
// once and then reused, so a later result is not delivered twice; as a child of the dialog it is
// deleted with it.
void FechamentoConta::aguardarConfirmacao(std::shared_ptr<ConclusaoVenda> conclusao)
{
    qCWarning(lcPagamentos) << "fechamento da mesa com resultado incerto, pedido" << idPedido;
    ui->pushButton_fecharconta->setEnabled(false);
    if (!verificacaoMesa) {
        verificacaoMesa = new VerificacaoPendente(this);
        connect(verificacaoMesa, &VerificacaoPendente::resolvida, this,
                [this](ConclusaoVenda::Verificacao v, std::shared_ptr<ConclusaoVenda> c) {
                    // Anything but Salva counts as not saved.
                    mesaVerificada(v == ConclusaoVenda::Salva, *c);
                });
    }
    verificacaoMesa->iniciar(std::move(conclusao));
    QMessageBox::information(this, QStringLiteral("Fechamento de Conta"),
                             QStringLiteral("A conexão com o banco de dados caiu enquanto a conta "
                                            "era fechada: verificando se ela foi gravada, aguarde "
                                            "a resposta."));
}

// The watcher does not exist until the first uncertain closing, so a null pointer means nothing is
// pending.
bool FechamentoConta::mesaPendente() const
{
    return verificacaoMesa && verificacaoMesa->pendente();
}

// Ends the wait started by aguardarConfirmacao(). A saved bill follows the normal end of a
// closing; otherwise the cashier is warned using the attempt's own data and the dialog ends.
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

// Call it last, with the writes done and the transaction still open. False means refused, and the
// caller reports it. True means saved or still unknown, so a caller must not take it as proof of
// saving; work that depends on the save belongs in gravada.
bool FechamentoConta::concluirConta(const QString &titulo, const QString &naoGravada,
                                    const std::function<void()> &gravada)
{
    auto conclusao = std::make_shared<ConclusaoVenda>();
    switch (conclusao->concluir(idPedido, ConclusaoVenda::Emissao())) {
    case ConclusaoVenda::Gravada:
        gravada();
        return true;
    case ConclusaoVenda::Recusada:
        return false;
    case ConclusaoVenda::Incerta:
        break;
    }
    qCWarning(lcPagamentos) << "conta da mesa com resultado incerto, pedido" << idPedido
                            << "tentativa" << conclusao->chave();
    // Stored before the watcher starts, since contaResolvida() reads them when the answer comes.
    // gravada is copied and may run long after the caller returned, so it must not refer to the
    // caller's locals.
    tituloConta = titulo;
    contaNaoGravada = naoGravada;
    aoGravarConta = gravada;
    if (!contaPendente) {
        contaPendente = new VerificacaoPendente(this);
        connect(contaPendente, &VerificacaoPendente::resolvida, this,
                [this](ConclusaoVenda::Verificacao v) { contaResolvida(v == ConclusaoVenda::Salva); });
    }
    contaPendente->iniciar(conclusao);
    QMessageBox::information(this, titulo,
                             QStringLiteral("A conexão com o banco de dados caiu enquanto a conta "
                                            "era gravada: verificando se ela foi gravada, aguarde "
                                            "a resposta."));
    return true;
}

// Besides answering, it tells the cashier to wait, so callers simply return on true.
bool FechamentoConta::contaIncerta()
{
    if (!contaPendente || !contaPendente->pendente())
        return false;
    QMessageBox::information(this, tituloConta,
                             QStringLiteral("Ainda não se sabe se a conta foi gravada: aguarde a "
                                            "resposta do banco de dados."));
    return true;
}

// When not saved, the dialog stays open and the cashier can try again. When saved, the stored
// callback may close the dialog, which done() allows only if the watcher no longer reports itself
// pending.
void FechamentoConta::contaResolvida(bool salva)
{
    if (salva) {
        qCInfo(lcPagamentos) << "conta da mesa gravada, pedido" << idPedido;
        QMessageBox::information(this, tituloConta, QStringLiteral("A conta foi gravada."));
        aoGravarConta();
        return;
    }
    qCWarning(lcPagamentos) << "conta da mesa não gravada, pedido" << idPedido;
    QMessageBox::critical(this, tituloConta, contaNaoGravada);
}

// QDialog's accept() and reject() both end here, so this one place keeps the dialog open while an
// outcome is unknown. Closing earlier would destroy the watchers' target before the answer could
// be acted on.
void FechamentoConta::done(int resultado)
{
    if (recusarQuitacaoPendente() || parcialIncerto() || contaIncerta())
        return;
    if (mesaPendente()) {
        QMessageBox::information(this, QStringLiteral("Fechamento de Conta"),
                                 QStringLiteral("Ainda não se sabe se a conta foi fechada: "
                                                "aguarde a resposta do banco de dados."));
        return;
    }
    QDialog::done(resultado);
}
