// What the incoming orders screen tells the cashier at opening about the
// integrations' errors, and the report of an order the import could not take.

#include "online/pedidoonline.h"

#include "core/globais.h"
#include "data/conexao.h"
#include "ifood/eventoscancelamento.h"
#include "online/pedidosonline.h"
#include "online/registro.h"

#include <QMessageBox>

namespace {

// The iFood merchant portal named in the texts (PDV_IFOOD_PORTAL).
QString portalIfood()
{
    // A variable that is unset and one that is set but empty read the same, and both give the
    // default host.
    const QString host = qEnvironmentVariable("PDV_IFOOD_PORTAL");
    return host.isEmpty() ? QStringLiteral("portal.ifood.com.br") : host;
}

// Title and text of one message box. The title doubles as the mark for "nothing to show", so a
// state with a message needs one.
struct Aviso {
    QString titulo;
    QString texto;
};

// The box of an integration state; an empty title: none.
Aviso avisoEstado(int estado)
{
    const QString portal = portalIfood();
    // States 2 to 9 have a message; 0, 1 and unknown values fall to the default and stay silent.
    switch (estado) {
    case 2:
        return {QStringLiteral("Erro INTEGRAÇÃO iFood"),
                QStringLiteral("Erro de integração iFood\nFavor verificar pedido com erro em ") + portal
                    + QStringLiteral("\nFavor aprovar o(s) pedido(s) recebidos corretante.")};
    case 3:
        return {QStringLiteral("Erro ORDER iFood"),
                QStringLiteral("Erro de ordem recebida iFood\nO cardápio do iFood, para esse pedido,"
                               " está incompatível com o PDV\nFavor verificar o pedido cancelado em ")
                    + portal
                    + QStringLiteral("\ne corrigir o cardápio no iFood e/ou PDV.\nFavor aprovar o(s)"
                                     " pedido(s) recebidos quer foram recebidos corretamente.")};
    // The text takes in erroIntegracaoPedido, so it must be built before avisarIntegracoes()
    // reports that order and sets the number back to 0.
    case 4:
        return {QStringLiteral("Erro ORDER iFood"),
                QStringLiteral("Erro de integração Pratolivre.\nFavor verificar o pedido com erro no"
                               " site.\nUma cópia do pedido também foi enviada para o Telegram.\n"
                               "Favor aprovar o(s) pedido(s) restante(s) recebidos corretante.\n"
                               "Número do pedido com erro:")
                    + QString::number(erroIntegracaoPedido)};
    case 5:
        return {QStringLiteral("Erro INTEGRAÇÃO iFood"),
                QStringLiteral("Pedido cancelado confirmado pelo Ifood\nFavor verificar pedido"
                               " cancelado em ")
                    + portal + QStringLiteral("\nFavor aprovar o(s) pedido(s) recebidos corretante.")};
    case 6:
        return {QStringLiteral("Erro TOKEN iFood"), QStringLiteral("Erro na leitura de NOVO Token iFood")};
    case 7:
        return {QStringLiteral("Erro TOKEN iFood"), QStringLiteral("Token iFood em BRANCO")};
    case 8:
        return {QStringLiteral("Erro TOKEN iFood"), QStringLiteral("Erro na gravação de Token iFood")};
    case 9:
        return {QStringLiteral("TOKEN iFood"),
                QStringLiteral("Refresh Token perdeu validade. Refazer processo para novo acesso"
                               " iFood!")};
    default:
        return {};
    }
}

} // namespace

// Shows its boxes one after the other, each blocking until closed: the iFood state, the
// cancellation notices, then the online database error. The report of the failed order to the
// service comes last, so the cashier is not kept waiting for the messages by a network call.
void PedidoOnline::avisarIntegracoes()
{
    const Aviso aviso = avisoEstado(gIfoodEstado);
    if (!aviso.titulo.isEmpty())
        QMessageBox::critical(this, aviso.titulo, aviso.texto);
    // Cleared once shown, so the same state is not announced again at the next opening.
    gIfoodEstado = 0;
    // Inside the loop aviso is a plain text and hides the struct of the same name above.
    for (const QString &aviso : EventosCancelamento::tomarAvisos())
        QMessageBox::information(this, QStringLiteral("Cancelamento iFood"), aviso);

    // Unlike the iFood state, this one is only read here: the box returns at each call for as long
    // as the value is not 0.
    if (gOnlineDbEstado != 0)
        QMessageBox::critical(this, QStringLiteral("Erro Pratolivre"),
                              QStringLiteral("Erro de integração Pratolivre\nFavor verificar pedido"
                                             " com erro no site\nFavor aprovar o(s) pedido(s)"
                                             " recebidos corretante."));

    // A service call never waits inside a caller's transaction: the id then
    // stays for the next opening.
    if (erroIntegracaoPedido != 0 && !Conexao::emTransacao()) {
        // The number is cleared only when the service accepts the report. After a refusal it
        // stays, and the next call tries again with the same order.
        if (aproveOrder(erroIntegracaoPedido, 2)) {
            qCInfo(lcOnline) << "pedido com erro informado" << erroIntegracaoPedido;
            erroIntegracaoPedido = 0;
        } else {
            qCWarning(lcOnline) << "aproveOrder recusado" << erroIntegracaoPedido;
        }
    }
}
