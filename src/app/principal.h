#ifndef PRINCIPAL_H
#define PRINCIPAL_H

#include "app/login.h"
#include "online/aberturaonline.h"
#include "stock/consumoemsegundoplano.h"

#include <QDateTime>
#include <QDialog>
#include <QSerialPort>
#include <QSet>
#include <QTimer>

#include <memory>

class ConclusaoVenda;

class CadeiaBroker;
class GerenciadorImpressao;
class QAmqpClient;
class QJsonDocument;
class QMediaPlayer;
class QMessageBox;
class QSqlDatabase;
class QSqlQueryModel;
class QSystemTrayIcon;
class QTcpSocket;
class TransmissorBroker;

namespace Telegram {
class Bot;
}

namespace Ui {
class Principal;
}

// The main window: built right after a login and run modally for as long as
// the user stays logged in. Its constructor is the session's start-up: it
// re-opens the database, upgrades the schema, loads the settings into the
// session globals and starts the station's background work.
class Principal : public QDialog
{
    Q_OBJECT

    // Start-up, schema upgrades and the alarm label (principal.cpp).
public:
    explicit Principal(QWidget *parent = nullptr);
    ~Principal() override;

    // Creates missing tables and applies the numbered schema upgrades; each of
    // their messages is an information box over this window.
    void AtualizarTabelas();
public slots:
    void StatusAlarm();
protected:
    // Escape does nothing here: leaving the program takes its own button.
    void keyPressEvent(QKeyEvent *evento) override;

    // Settings read at start-up (principal_inicio.cpp).
public:
    // Whether the monthly coupon package is due: the day of the month last
    // stored (tag 20), the month it last ran ("yyyy-MM", empty when unknown).
    static bool envioCuponsDevido(const QString &diaAnterior, const QString &mesAnterior,
                                  const QDateTime &agora);
private:
    void lerConfiguracoesIniciais();
    void lerModoSpooler();
    void lerLoja();
    void lerDadosLoja();
    void iniciarSat();
    void envioMensalCupons();
    void lerModosPagamento();
    void lerIfood();
    void ajustarTipoLoja();

    // Role access and user switch (principal_acesso.cpp).
public:
    // Enables, disables or hides the launcher buttons for the logged user's role.
    void Acesso();
    // After a user switch, asks once for the next user and applies their role.
    void NovoUsuario();
    // Asks for a user when none is logged in; true when one is afterwards.
    bool garantirUsuario();
    // A user switch counts as a login: the station is set up again for
    // whoever is logged in now (prepararEstacao).
    void aplicarTrocaUsuario();
    // Sets the station up for the logged user: the store row read again, the
    // buttons by role, the print manager, the print and tasks ticks and the
    // online link. The login and every switch run it, so a user's station is
    // the same however they came.
    void prepararEstacao();
    // The online-service account is for ADMIN or GERENTE (or their password).
    bool permitirContaOnline();
private slots:
    void on_pushButton_trocarusuario_clicked();
private:
    void pedirUsuario();
    void mostrarUsuario();

    // Screen launchers (principal_telas.cpp).
private slots:
    void on_pushButton_clicked();
    void on_pushButton_apelidos_clicked();
    void on_pushButton_configloja_clicked();
    void on_pushButton_produto_clicked();
    void on_pushButton_cadastrarmenu_clicked();
    void on_pushButton_submenu_clicked();
    void on_pushButton_precoitem_clicked();
    void on_pushButton_montarcardapio_clicked();
    void on_pushButton_promocao_clicked();
    void on_pushButton_cupons_clicked();
    void on_pushButton_percvenda_clicked();
    void on_pushButton_aberturacaixa_clicked();
    void on_pushButton_modopag_clicked();
    void on_pushButton_bandeiras_clicked();
    void on_pushButton_vales_clicked();
    void on_pushButton_impressoras_clicked();
    void on_pushButton_configprt_clicked();
    void on_pushButton_defMesas_clicked();
    void on_pushButton_entrega_clicked();
    void on_pushButton_novasruas_clicked();
    void on_pushButton_condominio_clicked();
    void on_pushButton_cadastrocontacliente_clicked();
    void on_pushButton_importaclientes_clicked();
    void on_pushButton_analisevendas_clicked();
    void on_pushButton_relatorios_clicked();
    void on_pushButton_entrada_clicked();
    void on_pushButton_consumiveis_clicked();
    void on_pushButton_relacionaritens_clicked();
    // Its button stays hidden by the access rules; tests call it.
    void on_pushButton_qtdeinsumos_clicked();
    // Their buttons stay hidden by the access rules; tests call them.
    void on_pushButton_definirestoque_clicked();
    void on_pushButton_mostrarcontrolados_clicked();
    void on_pushButton_pratolivre_clicked();
    void on_pushButton_configsat_clicked();
    void on_pushButton_contasapagar_clicked();
    void on_pushButton_cadastroendereco_2_clicked();
    void on_pushButton_ifood_clicked();
    void on_pushButton_ligar_clicked();
    // The kitchen display (also opened by a kitchen operator's first tick).
    void on_pushButton_cozinha_clicked();
    // The sales screen; the main window hides while it runs.
    void on_pushButton_venda_clicked();
private:
    void abrirTelaVenda();
    // While the sales screen runs over this window.
    bool telaVendaAberta = false;
public:
    // The reduced counter screen. The form has no button of this name, so it
    // is a plain method: nothing on the main window opens the screen.
    void on_pushButton_confeccao_clicked();

    // Status-panel actions (principal_acoes.cpp).
private slots:
    void on_checkBox_auditoria_clicked();
    void on_pushButton_logAuditoria_clicked();
    void on_pushButton_msgTicket_clicked();
    void on_pushButton_teste_clicked();

    // Broker receivers and outbox (principal_broker.cpp).
public:
    // Fetches the online service's open orders and stores the new ones.
    bool PL_Receiver();
private:
    // Whether the last import's outcome is known (checked now when it was not).
    bool importacaoResolvida();
public slots:
    void startReceiver();
    void startLocalBroker();
    void txMessage();
    // Texts of the online service's broker and of the store's own broker.
    void messageReceived(const QString &texto);
    void localMessageReceived(const QString &texto);

    // The daily low-stock alert (principal_alertas.cpp).
public:
    // Sends it now to every manager; false when some manager did not get it.
    bool EnviarAlertaEstoque();
private:
    // The watched category; 0 when the alert is off or has none.
    static int categoriaAlertaEstoque();
    // Sends it to the managers (usuario ids) not in *atendidos; each one whose
    // every piece went joins it. True when every manager with a chat has it.
    bool alertaAosGerentes(QSet<int> *atendidos);

    // Timers and background tasks (principal_tarefas.cpp).
public slots:
    void startTasks();
    void spoolerTimeout();
private slots:
    void on_pushButton_ifoodplay_clicked();
    void on_pushButton_ifoodstop_clicked();
private:
    friend class EstadoPrincipal;   // estadoprincipal.h
    void tasksTimeout();
    void gatilhoImpressao(const QDateTime &agora);
    void primeiroTick();
    void abrirCozinhaInicial();
    // The station's one bot, polling with the store's token.
    void criarBotTelegram();
    void avisarEntrega();
    void statusLojaOnline();
    void testarConexao();
    void reconstruirReceptor();
    void tarefasDoMinuto(const QDateTime &agora);
    // The online link's start-up and the opening-period check (AberturaOnline).
    void iniciarApiOnline();
    void VerificaPeriodoAberturaPL(int idLoja, QSqlQueryModel *model);
    void pollingIfood();
    // The store's daily jobs: the consumption log and the low-stock alert.
    void tarefasDiarias(const QDate &hoje);
    void consumoDoDia(const QDate &hoje);
    // True when the day's alert needs nothing more from this station.
    bool alertaDoDia(const QDate &hoje);

    // State.
private:
    Ui::Principal *ui;

public:
    // The session's database holder, handed to every screen.
    // Waits for its connection attempt at most a moment, as the start's login
    // does: a server that vanished then leaves the window answering.
    Login login{nullptr, Login::kEsperaJanelaMs};

private:
    QTimer timerSpooler;
    QTimer timerTarefas;
    QTimer timerTx;
    QSerialPort serialImpressora;
    QTcpSocket *socketImpressora = nullptr;
    int contadorFalha = 0;
    QDateTime limiteEscritaRede;
    bool envioRedeLiberado = true;

    QSqlQueryModel *modelFila = nullptr;
    QSqlQueryModel *modelLoja = nullptr;
    QSqlQueryModel *modelEntrega = nullptr;
    QSqlQueryModel *modelAgendados = nullptr;
    QSqlQueryModel *modelAux = nullptr;
    QSqlDatabase *dbOnline = nullptr;

    // The online orders' import whose commit's answer was lost: checked by its
    // attempt before the orders are imported again.
    std::shared_ptr<ConclusaoVenda> importacaoIncerta;

    QAmqpClient *clienteRx = nullptr;
    CadeiaBroker *cadeiaRx = nullptr;
    CadeiaBroker *cadeiaLocal = nullptr;
    TransmissorBroker *transmissor = nullptr;   // holds the transmit client
    GerenciadorImpressao *impressao = nullptr;
    QSystemTrayIcon *trayIcon = nullptr;
    QMediaPlayer *player = nullptr;
    Telegram::Bot *bot = nullptr;
    QMessageBox *caixaIniciando = nullptr;

    QDateTime inicioConexao;
    QDateTime proximaVerificacao;
    // The online service: the account's login and password as read at
    // start-up, the opening periods and the status told.
    QString contaUsuario;
    QString contaSenha;
    AberturaOnline abertura;
    // While the tasks tick runs (a tick fired inside it does nothing).
    bool tarefasEmCurso = false;
    // While the start checks the coupons without a sale (their list open):
    // the role's own screen waits.
    bool verificandoCupons = false;
    int minutoAtual = 0;
    int minutoTarefas = 0;
    bool erroConexao = false;
    int contErros = 0;
    int contPing = 0;
    int contFalhaStatus = 0;
    // Days whose daily jobs this window saw done (the settings rows decide).
    QDate diaConsumo;
    QDate diaAlerta;
    // The consumption log's batch, off the window's thread.
    ConsumoEmSegundoPlano loteConsumo;
};

#endif
