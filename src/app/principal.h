#ifndef PRINCIPAL_H
#define PRINCIPAL_H

#include "app/login.h"

#include <QDateTime>
#include <QDialog>
#include <QSerialPort>
#include <QTimer>

class QAmqpClient;
class QMediaPlayer;
class QMessageBox;
class QSqlDatabase;
class QSqlQueryModel;
class QSystemTrayIcon;
class QTcpSocket;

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

public:
    explicit Principal(QWidget *parent = nullptr);
    ~Principal() override;

    // Creates missing tables and applies the numbered schema upgrades; each of
    // their messages is an information box over this window.
    void AtualizarTabelas();

    // Enables, disables or hides the launcher buttons for the logged user's role.
    void Acesso();

    // Whether the monthly coupon package is due: the day of the month last
    // stored (tag 20), the month it last ran ("yyyy-MM", empty when unknown).
    static bool envioCuponsDevido(const QString &diaAnterior, const QString &mesAnterior,
                                  const QDateTime &agora);

public slots:
    void startReceiver();
    void startLocalBroker();
    void startTasks();
    void txMessage();
    void spoolerTimeout();
    void StatusAlarm();

private slots:
    void on_pushButton_configloja_clicked();

private:
    void tasksTimeout();

    void lerConfiguracoesIniciais();
    void lerModoSpooler();
    void lerLoja();
    void iniciarSat();
    void envioMensalCupons();
    void lerLojaOpcoes();
    void lerModosPagamento();
    void lerIfood();
    void ajustarTipoLoja();

    Ui::Principal *ui;

public:
    // The session's database holder, handed to every screen.
    Login login;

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

    QAmqpClient *clienteRx = nullptr;
    QAmqpClient *clienteTx = nullptr;
    QSystemTrayIcon *trayIcon = nullptr;
    QMediaPlayer *player = nullptr;
    Telegram::Bot *bot = nullptr;
    QMessageBox *caixaIniciando = nullptr;

    QDateTime inicioConexao;
    QDateTime proximaVerificacao;
    int periodoAberto = 0;
    int statusEnviado = -1;
    int minutoAtual = 0;
    int minutoTarefas = 0;
    bool erroConexao = false;
    int contErros = 0;
    int contPing = 0;
    int contFalhaStatus = 0;
};

#endif
