// A sale whose commit's answer was lost: the outcome is unknown, not a
// failure. Kept, with its attempt's key and its coupon, until the server
// answers and tells whether it was saved; until then no sale is finalised.

#include "sales/venda.h"
#include "ui_venda.h"

#include "core/globais.h"
#include "data/conexao.h"
#include "data/queryutility_cart.h"
#include "sales/registro.h"

#include <QScopedValueRollback>

// Keeps one sale whose outcome is unknown and polls until it is settled. aguardarConfirmacao takes
// over the recording attempt, stores it in incerta and starts the timer; each tick runs
// verificarVendaIncerta, which ends either in the normal completion of the sale or in the cart
// being read again. While incerta is set, recusarComIncerta turns callers away, and done uses it
// to keep the dialog open.
struct Venda::VendaIncerta
{
    // Declared before gravacao, so this reference is released only after the attempt has been
    // destroyed.
    std::shared_ptr<ServicosGravacao> servicos;
    std::unique_ptr<GravacaoPedido> gravacao;
    int tela = 1;
    bool retirarBalcao = false;
    bool verificando = false;
};

void Venda::aguardarConfirmacao(std::shared_ptr<ServicosGravacao> servicos,
                                std::unique_ptr<GravacaoPedido> gravacao, int tela,
                                bool retirarBalcao)
{
    incerta = std::make_shared<VendaIncerta>();
    incerta->servicos = std::move(servicos);
    incerta->gravacao = std::move(gravacao);
    incerta->tela = tela;
    incerta->retirarBalcao = retirarBalcao;
    qCWarning(lcVendas) << "venda com resultado incerto, tentativa"
                        << incerta->gravacao->conclusao().chave();
    QMessageBox::information(this, QStringLiteral("Vendas"),
                             QStringLiteral("A conexão com o banco de dados caiu enquanto a "
                                            "venda era gravada: verificando se ela foi gravada, "
                                            "aguarde a resposta antes de vender de novo."));
    // The box above runs its own event loop, so incerta is set before it opens and polling starts
    // once it closes. The unique connection keeps a later uncertain sale from adding a second
    // check per tick.
    connect(&timerConfirmacao, &QTimer::timeout, this, &Venda::verificarVendaIncerta,
            Qt::UniqueConnection);
    timerConfirmacao.start(1000);
}

bool Venda::recusarComIncerta()
{
    if (!incerta)
        return false;
    QMessageBox::information(this, QStringLiteral("Vendas"),
                             QStringLiteral("Ainda não se sabe se a venda anterior foi gravada: "
                                            "aguarde a resposta do banco de dados antes de "
                                            "finalizar outra venda."));
    return true;
}

void Venda::verificarVendaIncerta()
{
    if (!incerta) {
        timerConfirmacao.stop();
        return;
    }
    // Read only once the server answers, and never inside a transaction.
    if (incerta->verificando || !Conexao::responde() || Conexao::transacaoAberta())
        return;
    GravacaoPedido::Resultado resultado;
    {
        // Put back to false on leaving the block; a tick delivered while verificar() runs sees
        // true and returns.
        QScopedValueRollback<bool> emCurso(incerta->verificando, true);
        resultado = incerta->gravacao->verificar();
    }
    // Still undecided: the timer keeps running and the next tick asks again.
    if (resultado == GravacaoPedido::Incerto)
        return;
    timerConfirmacao.stop();
    // Moved to a local so that incerta is already empty when the boxes below open, while gravacao
    // stays valid until the end of the method.
    const std::shared_ptr<VendaIncerta> venda = std::move(incerta);
    incerta.reset();
    const GravacaoPedido &gravacao = *venda->gravacao;
    if (resultado == GravacaoPedido::Gravado) {
        vendaConcluida(gravacao, venda->tela,
                       {ui->tableWidget_carrinho_2, ui->label_total_2, ui->label_valorentrega_2,
                        ui->label_valor_2, modelSelecao, ui->lineEdit_obsfinal});
        vendaGravada();
        QMessageBox::information(this, QStringLiteral("Vendas"),
                                 QStringLiteral("A venda foi gravada (pedido %1).")
                                     .arg(gravacao.idPedido()));
        return;
    }
    if (venda->retirarBalcao)
        taxaEntrega = 0;
    QueryUtility::LerCart(gHostName, modelCart);
    montaCarrinho(modelCart, ui->tableWidget_carrinho_2);
    calculaTotalCarrinho();
    QMessageBox::critical(this, QStringLiteral("Vendas"),
                          QStringLiteral("A venda não foi gravada: o carrinho continua como "
                                         "estava, finalize a venda de novo."));
    avisarCupomDesfeito(gravacao);
}

// Accepting, rejecting and closing the dialog all end here, so one check covers them.
void Venda::done(int resultado)
{
    if (recusarComIncerta())
        return;
    QDialog::done(resultado);
}
