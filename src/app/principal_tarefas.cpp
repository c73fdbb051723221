// The main window's timers: the spooler tick (keep-alive, print trigger,
// alarm, first-tick start) and the tasks tick (online and iFood work, dispatch
// notices, connectivity of the online service's broker, the store's daily jobs).
#include "app/principal.h"
#include "app/registro.h"
#include "ui_principal.h"

#include "app/cadeiabroker.h"
#include "app/mensagembroker.h"
#include "core/globais.h"
#include "core/relogio.h"
#include "data/conexao.h"
#include "data/configtags.h"
#include "data/queryutility_auditoria.h"
#include "data/queryutility_leiturapedidos.h"
#include "data/tarefadiaria.h"
#include "ifood/polling.h"
#include "ifood/statusifood.h"
#include "online/apinetwork.h"
#include "online/lojaonline.h"
#include "online/pedidosonline.h"
#include "online/respostaonline.h"
#include "messaging/telegrambot.h"
#include "printing/gerenciadorimpressao.h"
#include "stock/consumoestoque.h"

#include <amqp/qamqpclient.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QMediaPlayer>
#include <QSqlQueryModel>
#include <QSystemTrayIcon>
#include <QtDebug>

namespace {

// Columns of QueryUtility::LerPedido.
enum ColunaPedido { pedidoUserEntrada = 2, pedidoCorrelationId = 20, pedidoObsFinal = 21 };

const int kSegundosDia = 24 * 60 * 60;
const int kBalao = 10000;

// Marks the tasks tick as running while it lives.
class EmCurso
{
public:
    explicit EmCurso(bool &emCurso) : m_emCurso(emCurso) { m_emCurso = true; }
    ~EmCurso() { m_emCurso = false; }
    EmCurso(const EmCurso &) = delete;
    EmCurso &operator=(const EmCurso &) = delete;

private:
    bool &m_emCurso;
};

} // namespace

void Principal::startTasks()
{
    if (gTipoUsuario != 4) {
        startReceiver();
        iniciarApiOnline();
        if (gTipoUsuario == 8)
            QTimer::singleShot(0, this, &Principal::abrirCozinhaInicial);
        return;
    }
    connect(&timerSpooler, &QTimer::timeout, this, &Principal::spoolerTimeout,
            Qt::UniqueConnection);
    timerSpooler.start(2000);
    connect(&timerTarefas, &QTimer::timeout, this, &Principal::tasksTimeout,
            Qt::UniqueConnection);
    timerTarefas.start(5000);
}

void Principal::spoolerTimeout()
{
    Conexao::SemEsperaDeBloqueio semEspera;
    const QDateTime agora = Relogio::agora();

    if (agora >= gProximoKeepAlive) {
        gProximoKeepAlive = agora.addSecs(300);
        QueryUtility::GravarAuditoria(QStringLiteral("keepAlive"), true);
    }

    gatilhoImpressao(agora);

    if (gPedidoNovo || gAlarme) {
        player->play();
        qCDebug(lcApp) << "alarme:" << player->error();
    } else {
        player->stop();
    }

    timerSpooler.start(2000);
    NovoUsuario();

    if (gPrimeiroSpooler)
        primeiroTick();

    minutoAtual = agora.toString(QStringLiteral("mm")).toInt();

    if (gBrokerHost.isEmpty())
        ui->label_localBroker->setText(QStringLiteral("Broker Local OFF"));
    else if (gAmqpLocal && gAmqpLocal->isConnected())
        ui->label_localBroker->setText(QStringLiteral("Broker Local OK"));
    else
        ui->label_localBroker->setText(QStringLiteral("Broker Local NOK!!!"));
}

void Principal::gatilhoImpressao(const QDateTime &agora)
{
    // Inside a save's transaction (a box of it open): at the next tick, the
    // terminal's request kept.
    if (Conexao::transacaoAberta())
        return;
    switch (gModoSpooler) {
    case 0:
        impressao->mgrPrinters();
        break;
    case 1:
    case 2:
        if (agora >= gUltimoPrint) {
            impressao->mgrPrinters();
            // A failed hand-off keeps the queue looked at on every tick.
            if ((gErroImpressora & 1) == 0)
                gUltimoPrint = agora.addSecs(kSegundosDia);
        }
        break;
    case 3:
        // Taken before the pass: a terminal's request that arrives while it
        // runs stays set for the next tick.
        if (gImprimir.exchange(false)) {
            qCDebug(lcApp, "imprimindo servidor");
            impressao->mgrPrinters();
        }
        break;
    default:
        break;
    }
}

// No spooler here, but a kitchen station still opens its display at the
// start, once this window runs (no bot: the cashier's polls it).
void Principal::abrirCozinhaInicial()
{
    if (!gPrimeiroSpooler || verificandoCupons)
        return;
    gPrimeiroSpooler = false;
    on_pushButton_cozinha_clicked();
}

void Principal::primeiroTick()
{
    // Not over the start's list of coupons without a sale: at a later tick.
    if (verificandoCupons)
        return;
    // Cleared first: the screen opened below runs modally inside this tick
    // while further ticks keep coming.
    gPrimeiroSpooler = false;
    if (!gTokenTelegram.isEmpty())
        criarBotTelegram();
    if (gTipoUsuario == 4)
        abrirTelaVenda();
    else if (gTipoUsuario == 8)
        on_pushButton_cozinha_clicked();
    Acesso();
}

void Principal::criarBotTelegram()
{
    if (bot)
        return;
    // Updates on, 500 ms between polls, 4 s long polls; the first poll runs here.
    bot = new Telegram::Bot(gTokenTelegram, true, 500, 4);
    qCDebug(lcApp, "bot do Telegram criado");
}

void Principal::tasksTimeout()
{
    // The tick waits on the network (the online service, iFood, Telegram) in
    // nested event loops, where this timer fires again: that tick does
    // nothing, the one after the run does the work.
    if (tarefasEmCurso)
        return;
    EmCurso emCurso(tarefasEmCurso);
    Conexao::SemEsperaDeBloqueio semEspera;
    const QDateTime agora = Relogio::agora();
    timerTarefas.start(30000);
    // Inside a save's transaction (a box of it open): not a statement on
    // that session, which would keep its idle bound from ever ending it; the
    // next tick does the work.
    if (gTipoUsuario != 4 || Conexao::transacaoAberta())
        return;

    if (gIfoodAtivo && gStatusIfood == QLatin1String("AVAILABLE") && gIfoodHost == gHostName)
        pollingIfood();

    if (inicioConexao.secsTo(agora) > 9 && gIdPizzaria == 0)
        iniciarApiOnline();

    avisarEntrega();
    statusLojaOnline();

    if (inicioConexao.secsTo(agora) >= 30 && gIdPizzaria != 0)
        testarConexao();

    if (gTipoLoja == 0)
        tarefasDoMinuto(agora);

    if ((gHostName == gIfoodHost || gHostName == gOnlineToken)
        && QueryUtility::VerificarPedidoIntegracao())
        gPedidoNovo = true;

    tarefasDiarias(agora.date());
}

// Once a day for the whole store, on the first tick of the day of whichever
// cashier station comes first: the settings row of each job tells whether the
// day already ran. A job that failed is tried again at the next tick.
void Principal::tarefasDiarias(const QDate &hoje)
{
    if (diaConsumo == hoje && diaAlerta == hoje)
        return;
    if (diaConsumo != hoje)
        consumoDoDia(hoje);
    // The alert opens transactions of its own: not inside a sale's.
    if (diaAlerta != hoje && !Conexao::emTransacao() && alertaDoDia(hoje))
        diaAlerta = hoje;
}

// The consumption log: one batch a tick, run on a thread of its own over a
// connection of its own; the tick reads the result of the one that ended and
// starts the next, so the window never waits on the log.
void Principal::consumoDoDia(const QDate &hoje)
{
    if (loteConsumo.emCurso())
        return;
    ConsumoEmSegundoPlano::Resultado r;
    if (loteConsumo.retirar(&r)) {
        const QString dia = TarefaDiaria::textoDia(r.dia);
        switch (r.estado) {
        case ConsumoEstoque::Feito:
            qCInfo(lcApp) << "consumo do dia" << dia << ":" << r.itens << "linhas," << r.ingredientes
                          << "ingredientes";
            break;
        case ConsumoEstoque::JaFeito:
            break;
        case ConsumoEstoque::EmCurso:
            qCDebug(lcApp) << "consumo do dia" << dia << ":" << r.itens << "linhas; segue no próximo tick";
            break;
        case ConsumoEstoque::Adiado:
            break;
        case ConsumoEstoque::Falhou:
            qCWarning(lcApp) << "consumo do dia" << dia << "não registrado (tenta no próximo tick):" << r.erro;
            break;
        }
        if (r.dia == hoje && (r.estado == ConsumoEstoque::Feito || r.estado == ConsumoEstoque::JaFeito)) {
            diaConsumo = hoje;
            return;
        }
        // A server that failed gets a tick's rest.
        if (r.estado == ConsumoEstoque::Falhou)
            return;
    }
    loteConsumo.iniciar(hoje, Conexao::parametrosPadrao());
}

bool Principal::alertaDoDia(const QDate &hoje)
{
    // Off, or no category: nothing to do, but a switch turned on later in
    // the day still sends that day's alert.
    if (categoriaAlertaEstoque() == 0)
        return false;
    if (!bot) {
        // The bot comes with the first spooler tick; without a token it never does.
        if (gTokenTelegram.isEmpty()) {
            qCWarning(lcApp) << "alerta de estoque de" << TarefaDiaria::textoDia(hoje) << "não enviado: sem token do Telegram";
            return true;
        }
        return false;
    }
    const int tag = TagConfig::diaAlertaEstoque;
    // The messages go outside any transaction: the turn keeps a second
    // station from sending them too meanwhile, and the row gets the day only
    // once every manager has the alert. Until then it keeps the managers
    // served so far, who never get it twice.
    TarefaDiaria::Vez vez(tag);
    if (vez.estado() == TarefaDiaria::Vez::Ocupada)
        return false;
    QString valor;
    QString erro;
    if (vez.estado() == TarefaDiaria::Vez::Falhou || !TarefaDiaria::ler(tag, &valor, &erro)) {
        qCWarning(lcApp) << "alerta de estoque de" << TarefaDiaria::textoDia(hoje) << "(tenta no próximo tick):"
                         << (erro.isEmpty() ? vez.erro() : erro);
        return false;
    }
    if (valor == TarefaDiaria::textoDia(hoje))
        return true;
    QSet<int> atendidos = TarefaDiaria::atendidos(valor, hoje);
    const int antes = atendidos.size();
    const bool todos = alertaAosGerentes(&atendidos);
    if (todos || atendidos.size() != antes) {
        const QString novo = todos ? TarefaDiaria::textoDia(hoje) : TarefaDiaria::textoAtendidos(hoje, atendidos);
        if (!TarefaDiaria::gravar(tag, novo, &erro)) {
            qCWarning(lcApp) << "alerta de estoque de" << TarefaDiaria::textoDia(hoje) << "enviado; dia não gravado:"
                             << erro;
            return false;
        }
    }
    if (!todos)
        qCWarning(lcApp) << "alerta de estoque de" << TarefaDiaria::textoDia(hoje) << "não enviado a todos os gerentes"
                         << "(tenta no próximo tick)";
    return todos;
}

void Principal::iniciarApiOnline()
{
    abertura.IniciarApiPL(contaUsuario, contaSenha);
}

void Principal::VerificaPeriodoAberturaPL(int, QSqlQueryModel *)
{
    abertura.VerificaPeriodoAberturaPL();
}

// A token, then the iFood tick; it does nothing while another tick waits or a
// transaction is open on the station's connection.
void Principal::pollingIfood()
{
    iFood_tickPolling(&login);
}

void Principal::avisarEntrega()
{
    QString id;
    if (!retirarListaEntrega(&id))
        return;
    QueryUtility::LerPedido(id.toInt(), modelEntrega);
    const QString correlationId = modelEntrega->index(0, pedidoCorrelationId).data().toString();
    const QString obsFinal = modelEntrega->index(0, pedidoObsFinal).data().toString();
    const QString origem = modelEntrega->index(0, pedidoUserEntrada).data().toString();
    qCDebug(lcApp) << "lista entrega: pedido" << id << "origem" << origem;

    if (origem != QLatin1String("IFOOD")) {
        updateOrderStatus(correlationId.toInt(), 3, obsFinal.split(QLatin1Char(':')).value(13));
        gFilaAmqp << MensagemBroker::status(gIdPizzaria, correlationId, 3);
    } else {
        // The outcome reaches only the debug output.
        atualStatusIfood(correlationId, obsFinal);
    }
}

void Principal::statusLojaOnline()
{
    if (gOnlineStatusPedido != 0 && gIdPizzaria != 0) {
        if (gOnlineStatusPedido == 1) {
            atualizaStatusApi(gIdPizzaria, 0);
            abertura.statusEnviado = 0;
            abertura.periodoAberto = 0;
        } else if (gOnlineStatusPedido == 2) {
            atualizaStatusApi(gIdPizzaria, 1);
        }
        gOnlineStatusPedido = 0;
        return;
    }
    if (abertura.periodoAberto != 1)
        return;

    const int status = ApiOnline::inteiro(
        getStatusMerchant(gIdPizzaria).object().value(QStringLiteral("status")));
    if (status == 0) {
        abertura.statusEnviado = -1;   // the next minute's opening-period check sends OPEN again
        if (++contFalhaStatus >= 5) {
            contFalhaStatus = 0;
            gOnlineErro = true;
            gOnlineDbEstado = 2;
        }
    } else if (gOnlineDbEstado == 2) {
        gOnlineDbEstado = 0;
        contFalhaStatus = 0;
        gOnlineErro = false;
    }
}

void Principal::testarConexao()
{
    if (erroConexao || contPing != 0) {
        const QJsonDocument teste = apiNetworkGet(QStringLiteral("/orders/teste/"));
        if (teste.object().value(QStringLiteral("status")).toVariant().toBool()) {
            if (contPing > 1)
                trayIcon->showMessage(
                    QStringLiteral("Mensagem"),
                    QStringLiteral("Pratolivre: Internet restaurada e verificando se tem pedido aberto"),
                    QSystemTrayIcon::Information, kBalao);
            erroConexao = false;
            contPing = 0;
            gVerificarPedidos = true;
        }
    }

    bool reconstruir = false;
    if (!clienteRx->isConnected()) {
        ++contErros;
        if (contPing > 1)
            erroConexao = true;
        reconstruir = true;
    } else if (contPing > 1) {
        ++contErros;
        erroConexao = true;
        reconstruir = true;
    }
    if (reconstruir) {
        qCDebug(lcApp) << "internet error: receptor refeito; erros" << contErros << "nping" << contPing;
        reconstruirReceptor();
    }
}

void Principal::reconstruirReceptor()
{
    clienteRx->disconnect();
    delete clienteRx;
    clienteRx = new QAmqpClient;
    startReceiver();
    inicioConexao = Relogio::agora();
}

void Principal::tarefasDoMinuto(const QDateTime &agora)
{
    const bool novoMinuto = minutoAtual != minutoTarefas;

    if (gIdPizzaria != 0 && gOnlineAberto) {
        if (novoMinuto) {
            if (agora >= proximaVerificacao) {
                proximaVerificacao = agora.addSecs(300);
                if (checkNewOrders(gIdPizzaria))
                    gVerificarPedidos = true;
            }
            if (erroConexao)
                trayIcon->showMessage(
                    QStringLiteral("Mensagem"),
                    QStringLiteral("Pratolivre: Erro de internet para recepção de pedidos\n"
                                   "Favor verificar Telegram para novos pedidos"),
                    QSystemTrayIcon::Information, kBalao);
            if (gOnlineDbEstado != 0)
                trayIcon->showMessage(
                    QStringLiteral("Mensagem"),
                    QStringLiteral("Pratolivre: Erro na inicialização do Pratolivre.\n"
                                   "Favor Reiniciar programa\n"
                                   "Persistindo o problema, contatar admin!"),
                    QSystemTrayIcon::Information, kBalao);
            VerificaPeriodoAberturaPL(gIdPizzaria, modelAux);
        }
        if (gVerificarPedidos || gPrimeiraTarefa) {
            gPrimeiraTarefa = false;
            if (PL_Receiver())
                gVerificarPedidos = false;
        }
    }

    if (!novoMinuto)
        return;
    gFilaAmqp << MensagemBroker::ping(gIdPizzaria);
    ++contPing;
    if (gHostName == gIfoodHost && gIfoodAtivo) {
        modelAgendados->clear();
        const qint64 fim = agora.toSecsSinceEpoch();
        QueryUtility::LerPedidos(32384, QString(), QString(), QString(), QString(), 65535,
                                 fim - kSegundosDia, fim, modelAgendados, false);
        if (modelAgendados->rowCount() > 0)
            gPedidoNovo = true;
    }
    minutoTarefas = minutoAtual;
}

void Principal::on_pushButton_ifoodplay_clicked()
{
    gAlarme = true;
    StatusAlarm();
}

void Principal::on_pushButton_ifoodstop_clicked()
{
    gAlarme = false;
    StatusAlarm();
}
