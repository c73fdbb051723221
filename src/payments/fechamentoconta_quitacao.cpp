// The closing of a consignment, instalments or open accounts ends as a sale
// does (ConclusaoVenda): its attempt's key is written with it, so a commit
// whose answer was lost is unknown, never a failure. Until the server tells
// whether it was kept, the same closing is refused and the dialog stays; then
// the cashier is told which. What can be paid once is written with its
// condition: another station first, nothing is written and the cashier is
// told who paid it and when.

#include "payments/fechamentoconta.h"

#include "data/queryutility_pagamentos.h"
#include "data/queryutility_pedidos.h"
#include "fiscal/conclusaovenda.h"
#include "fiscal/verificacaopendente.h"
#include "payments/registro.h"
#include "payments/textosfechamento.h"
#include "printing/saidaimpressao.h"

#include <QDateTime>
#include <QMessageBox>
#include <QSqlDatabase>

namespace {

bool deParcela(int tipo)
{
    return tipo == TipoFechamento::Parcela || tipo == TipoFechamento::Parcelas;
}

QString tituloQuitacao(int tipo)
{
    if (tipo == TipoFechamento::Contas)
        return QStringLiteral("Pagto de Conta");
    if (tipo == TipoFechamento::Consignado)
        return QStringLiteral("Venda Consignada");
    return QStringLiteral("Pagto de Carnê");
}

// " por <user> em <date time>", each part only when known.
QString quemQuando(const QuemPagou &quem)
{
    QString texto;
    if (!quem.usuario.isEmpty())
        texto += QStringLiteral(" por ") + quem.usuario;
    if (quem.horario > 0)
        texto += QStringLiteral(" em ")
                 + QDateTime::fromSecsSinceEpoch(quem.horario)
                       .toString(QStringLiteral("dd/MM/yyyy hh:mm"));
    return texto;
}

} // namespace

void FechamentoConta::concluirQuitacao()
{
    auto conclusao = std::make_shared<ConclusaoVenda>();
    switch (conclusao->concluir(idPedido, ConclusaoVenda::Emissao())) {
    case ConclusaoVenda::Gravada:
        quitacaoGravada(false);
        return;
    case ConclusaoVenda::Recusada:
        qCWarning(lcPagamentos) << "fechamento desfeito, tipo" << tipoFechamento << "pedido"
                                << idPedido;
        quitacaoRecusada();
        return;
    case ConclusaoVenda::Incerta:
        break;
    }
    qCWarning(lcPagamentos) << "fechamento com resultado incerto, tipo" << tipoFechamento
                            << "pedido" << idPedido << "tentativa" << conclusao->chave();
    if (!verificacaoQuitacao) {
        verificacaoQuitacao = new VerificacaoPendente(this);
        connect(verificacaoQuitacao, &VerificacaoPendente::resolvida, this,
                [this](ConclusaoVenda::Verificacao verificacao) {
                    quitacaoVerificada(verificacao == ConclusaoVenda::Salva);
                });
    }
    verificacaoQuitacao->iniciar(std::move(conclusao));
    QMessageBox::information(this, tituloQuitacao(tipoFechamento),
                             QStringLiteral("A conexão com o banco de dados caiu enquanto o "
                                            "pagamento era gravado: verificando se ele foi "
                                            "gravado, aguarde a resposta."));
}

bool FechamentoConta::recusarQuitacaoPendente()
{
    if (!verificacaoQuitacao || !verificacaoQuitacao->pendente())
        return false;
    QMessageBox::information(this, tituloQuitacao(tipoFechamento),
                             QStringLiteral("Ainda não se sabe se o pagamento foi gravado: "
                                            "aguarde a resposta do banco de dados."));
    return true;
}

bool FechamentoConta::quitacaoSegue(Quitacao resultado)
{
    if (resultado == Quitacao::Feita)
        return true;
    QSqlDatabase::database().rollback();
    if (resultado == Quitacao::Falhou) {
        quitacaoRecusada();
        return false;
    }
    // Read after the rollback: the other station's committed row.
    const bool parcela = deParcela(tipoFechamento);
    const QuemPagou quem = parcela ? QueryUtility::LerQuemPagouParcela(idParcela)
                                   : QueryUtility::LerQuemPagouPedido(idPedido);
    QString oQue = QStringLiteral("Venda consignada %1");
    if (parcela)
        oQue = QStringLiteral("Parcela do pedido %1");
    else if (tipoFechamento == TipoFechamento::Contas)
        oQue = QStringLiteral("Conta do pedido %1");
    qCInfo(lcPagamentos) << "fechamento recusado: já pago, tipo" << tipoFechamento << "pedido"
                         << idPedido << "parcela" << idParcela;
    // An account nobody paid went off it by its cancellation.
    const bool cancelada = tipoFechamento == TipoFechamento::Contas && quem.horario == 0;
    QMessageBox::warning(this, tituloQuitacao(tipoFechamento),
                         oQue.arg(idPedido)
                             + (cancelada ? QStringLiteral(" cancelada")
                                          : QStringLiteral(" já paga") + quemQuando(quem))
                             + QStringLiteral(": nada foi gravado."));
    agendarFechamento();
    return false;
}

void FechamentoConta::quitacaoGravada(bool verificada)
{
    enviaPrintAmqp(impressora);
    const QString titulo = tituloQuitacao(tipoFechamento);
    switch (tipoFechamento) {
    case TipoFechamento::Consignado: {
        if (verificada)
            QMessageBox::information(this, titulo,
                                     QStringLiteral("O pagamento da venda consignada foi "
                                                    "gravado."));
        int abertas = 0;
        const QString texto =
            textoCarnePedido(idPedido, QString::number(idPedido).right(5), &abertas);
        if (abertas > 0)
            imprimirTexto(texto, QString(), false, this);
        break;
    }
    case TipoFechamento::Contas:
        contaFechada = true;
        if (verificada)
            QMessageBox::information(this, titulo,
                                     QStringLiteral("O pagamento de Conta foi gravado."));
        break;
    default:
        QMessageBox::information(this, titulo,
                                 QStringLiteral("Pagamento de parcela finalizado com sucesso!"));
        break;
    }
    agendarFechamento();
    encerrar();
}

void FechamentoConta::quitacaoRecusada()
{
    const QString titulo = tituloQuitacao(tipoFechamento);
    switch (tipoFechamento) {
    case TipoFechamento::Consignado:
        break;   // the dialog stays for another try
    case TipoFechamento::Contas:
        QMessageBox::critical(this, titulo, QStringLiteral("Erro no pagamento de Conta"));
        break;
    case TipoFechamento::Parcelas:
        QMessageBox::critical(this, titulo, QStringLiteral("Erro no pagamento de Carnê"));
        enviaPrintAmqp(impressora);
        agendarFechamento();
        break;
    default:
        QMessageBox::critical(this, titulo, QStringLiteral("Erro no pagamento de Carnê"));
        break;
    }
    encerrar();
}

void FechamentoConta::quitacaoVerificada(bool salva)
{
    if (salva) {
        quitacaoGravada(true);
        return;
    }
    // Found not saved: nothing was written, and the dialog stays so that the
    // cashier may close it again.
    QMessageBox::critical(this, tituloQuitacao(tipoFechamento),
                          QStringLiteral("O pagamento não foi gravado: nada foi registrado. "
                                         "Pressione \"Fechar Venda\" de novo para pagar."));
    encerrar();
}
