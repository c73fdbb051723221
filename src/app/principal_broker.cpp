// The main window's broker clients: the online service's receive client, the
// local broker client, the outbox and the online-order intake.
#include "app/principal.h"
#include "app/registro.h"
#include "ui_principal.h"

#include "app/cadeiabroker.h"
#include "app/mensagembroker.h"
#include "app/tokenonline.h"
#include "app/transmissorbroker.h"
#include "core/globais.h"
#include "core/relogio.h"
#include "core/segredo.h"
#include "data/conexao.h"
#include "data/configtags.h"
#include "data/queryutility_auditoria.h"
#include "data/queryutility_config.h"
#include "data/queryutility_integracao.h"
#include "fiscal/conclusaovenda.h"
#include "online/importacaoonline.h"
#include "online/pedidosonline.h"

#include <amqp/qamqpclient.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QMessageBox>
#include <QSqlQueryModel>
#include <QtDebug>

namespace {
const char *const kFormatoHoraBroker = "dd/MM/yy hh:mm";
}

void Principal::startReceiver()
{
    qCDebug(lcApp, "startReceiver");
    QSqlQueryModel conta;
    QueryUtility::LerPratolivre(&conta);
    if (conta.rowCount() == 0)
        return;

    // Only the first account row counts.
    gOnlineToken = conta.index(0, 5).data().toString();
    if (gOnlineToken != gHostName) {
        gOnlineAberto = false;
        return;
    }
    gOnlineAtivo = conta.index(0, 4).data().toInt() != 0;
    contaUsuario = conta.index(0, 1).data().toString();
    contaSenha = Segredo::revelar(conta.index(0, 2).data().toString());

    if (!TokenOnline::aplicar(conta.index(0, 3).data().toString())) {
        gOnlineAberto = false;
        QMessageBox::critical(this, QStringLiteral("Erro Pratolivre"),
                              QStringLiteral("Erro na configuração de Pratolivre"));
        return;
    }

    TokenOnline::configurarCliente(clienteRx);
    cadeiaRx->acompanhar(clienteRx);
    // Already connected or connecting: the call changes nothing.
    clienteRx->connectToHost(QString());
}

void Principal::messageReceived(const QString &texto)
{
    qCDebug(lcApp) << " [x] " << texto;
    ui->label_msgRemoteBroker->setText(texto);
    if (MensagemBroker::pingDaLoja(texto, gIdPizzaria)) {
        --contPing;
        ui->label_msgRemoteBroker->setText(
            Relogio::agora().toString(QLatin1String(kFormatoHoraBroker)));
    } else if (MensagemBroker::pedidoNovoDaLoja(texto, gIdPizzaria)) {
        gVerificarPedidos = true;
        proximaVerificacao = Relogio::agora().addSecs(300);
    }
}

void Principal::startLocalBroker()
{
    QueryUtility::LerConfig(TagConfig::brokerHost, &gBrokerHost);
    if (gBrokerHost.isEmpty())
        return;
    if (!gAmqpLocal)
        gAmqpLocal = new QAmqpClient;
    QueryUtility::LerConfig(TagConfig::brokerPorta, &gBrokerPorta);
    QueryUtility::LerConfig(TagConfig::brokerVhost, &gBrokerVhost);
    QueryUtility::LerConfig(TagConfig::brokerUsuario, &gBrokerUsuario);
    QueryUtility::LerConfig(TagConfig::brokerSenha, &gBrokerSenha);
    gBrokerSenha = Segredo::revelar(gBrokerSenha);
    gAmqpLocal->setHost(gBrokerHost);
    gAmqpLocal->setVirtualHost(gBrokerVhost);
    gAmqpLocal->setPort(quint16(gBrokerPorta.toInt()));
    gAmqpLocal->setAutoReconnect(true, 0);
    gAmqpLocal->setUsername(gBrokerUsuario);
    gAmqpLocal->setPassword(gBrokerSenha);

    if (!cadeiaLocal) {
        cadeiaLocal = new CadeiaBroker(this);
        connect(cadeiaLocal, &CadeiaBroker::mensagem, this, &Principal::localMessageReceived);
    }
    cadeiaLocal->acompanhar(gAmqpLocal);
    gAmqpLocal->connectToHost(QString());
}

void Principal::localMessageReceived(const QString &texto)
{
    ui->label_msgLocalBroker->setText(texto);
    if (MensagemBroker::printParaHost(texto, gHostName))
        gUltimoPrint = Relogio::agora();
}

void Principal::txMessage()
{
    if (gIdPizzaria == 0)
        return;
    Conexao::SemEsperaDeBloqueio semEspera;
    transmissor->txMessage();
    timerTx.start(5000);
}

bool Principal::PL_Receiver()
{
    qCDebug(lcApp, "checando novo PL");
    // A save running modal dialogs inside its transaction: the next tick imports.
    if (Conexao::emTransacao())
        return false;
    // The last import's outcome still unknown: asked again at the next tick.
    if (!importacaoResolvida())
        return false;
    const QJsonDocument resposta = getOpenOrdersV7(gIdPizzaria);
    if (resposta.isNull()) {
        // No answer (or no JSON): the request stays pending for the next tick.
        qCDebug(lcApp, "pedidos online: sem resposta");
        return false;
    }
    const QJsonArray pedidos = resposta.array();
    // Orders carry customers' names and addresses: only their count is logged.
    qCDebug(lcApp) << "api init pedido:" << pedidos.size() << "pedidos";
    if (pedidos.isEmpty()) {
        qCDebug(lcApp, "sem pedido novo");
        return true;
    }

    QueryUtility::GravarAuditoria(QStringLiteral("PL_Receiver"));
    if (!login.db.transaction())
        return false;
    // A failed commit (the server undid the transaction) leaves the orders
    // open on the service for the next check. One whose answer was lost is
    // checked by its attempt first: the orders are found imported by their
    // number only once that commit can no longer land.
    if (!InserirPratolivrOrderJson(&login, gIdPizzaria, resposta)) {
        qCDebug(lcApp, "inseriu errado");
        login.db.rollback();
        gPedidoNovo = true;
        return true;
    }
    auto conclusao = std::make_shared<ConclusaoVenda>();
    switch (conclusao->concluir(0, {})) {
    case ConclusaoVenda::Gravada:
        qCDebug(lcApp, "inseriu certo");
        break;
    case ConclusaoVenda::Recusada:
        qCDebug(lcApp, "inseriu errado");
        break;
    case ConclusaoVenda::Incerta:
        qCWarning(lcApp) << "pedidos online: gravação incerta, tentativa" << conclusao->chave();
        importacaoIncerta = conclusao;
        gPedidoNovo = true;
        return false;
    }
    gPedidoNovo = true;
    return true;
}

bool Principal::importacaoResolvida()
{
    if (!importacaoIncerta)
        return true;
    if (!Conexao::responde())
        return false;
    const ConclusaoVenda::Verificacao v = importacaoIncerta->verificar();
    if (v == ConclusaoVenda::SemResposta)
        return false;
    qCInfo(lcApp) << "pedidos online: tentativa" << importacaoIncerta->chave()
                  << (v == ConclusaoVenda::Salva ? "gravada" : "não gravada");
    importacaoIncerta.reset();
    return true;
}
