#include "app/principal.h"
#include "ui_principal.h"

#include "app/estabelecimento.h"
#include "core/globais.h"
#include "core/relogio.h"
#include "data/atualizacao.h"
#include "data/configtags.h"
#include "data/queryutility.h"

#include <amqp/qamqpclient.h>

#include <QDir>
#include <QIcon>
#include <QMediaPlayer>
#include <QMessageBox>
#include <QPixmap>
#include <QSqlDatabase>
#include <QSqlQueryModel>
#include <QSystemTrayIcon>
#include <QTcpSocket>
#include <QUrl>
#include <QtDebug>

namespace {

const QString kVersao = QStringLiteral("250817");

// The upgrade routine's messages, each one an information box over the main
// window that waits for its OK.
class NotificadorJanela : public NotificadorAtualizacao
{
public:
    explicit NotificadorJanela(QWidget *janela) : m_janela(janela) {}
    void informar(const QString &titulo, const QString &texto) override
    {
        QMessageBox::information(m_janela, titulo, texto, QMessageBox::Ok);
    }

private:
    QWidget *m_janela;
};

} // namespace

Principal::Principal(QWidget *parent)
    : QDialog(parent), ui(new Ui::Principal)
{
    // 1. Members, form and the plain top-level window.
    ui->setupUi(this);
    setWindowFlags(Qt::Window);
    socketImpressora = new QTcpSocket(this);
    limiteEscritaRede = Relogio::agora();
    inicioConexao = limiteEscritaRede;
    proximaVerificacao = inicioConexao.addSecs(300);
    dbOnline = new QSqlDatabase;
    modelFila = new QSqlQueryModel;
    modelLoja = new QSqlQueryModel;
    gProximoKeepAlive = inicioConexao;

    // 2. to 5.
    lerConfiguracoesIniciais();

    // 6. Broker clients: made here, connected by their own routines.
    clienteRx = new QAmqpClient;
    clienteTx = new QAmqpClient;
    startLocalBroker();

    // 7.
    const QPixmap selo(gPastaImagens + QStringLiteral("selo_pratolivre.png"));
    for (QLabel *rotulo : {ui->label_pic_2, ui->label_pic_3, ui->label_pic_4, ui->label_pic_5})
        rotulo->setPixmap(selo);
    gUltimoPrint = Relogio::agora();

    // 8. Wait box, shown without blocking while the start-up runs.
    caixaIniciando = new QMessageBox(this);
    caixaIniciando->setWindowTitle(QStringLiteral("Iniciando"));
    caixaIniciando->setText(QStringLiteral("Reading Files, please wait ...\nConnecting server"));
    caixaIniciando->setWindowModality(Qt::WindowModal);
    caixaIniciando->setStandardButtons(QMessageBox::NoButton);
    caixaIniciando->show();

    // 9.
    AtualizarTabelas();

    // 10.
    QueryUtility::LerConfig(TagConfig::mensagemTicket, &gMensagemTicket);
    ui->lineEdit_msgTicket->setText(gMensagemTicket);
    QueryUtility::LerConfig(TagConfig::hostEstoque, &gHostEstoque);

    // 11.
    trayIcon = new QSystemTrayIcon(QIcon(QStringLiteral("images/pl_pq.png")), this);
    trayIcon->setVisible(true);
    modelEntrega = new QSqlQueryModel;
    modelAgendados = new QSqlQueryModel;
    modelAux = new QSqlQueryModel;

    // 12. and 13.
    lerLoja();

    // 14. and 15.
    iniciarSat();
    envioMensalCupons();

    // 16.
    ui->label_versao->setText(kVersao);
    ui->label_versao_2->setText(kVersao);

    // 17. and 18.
    lerLojaOpcoes();
    lerModosPagamento();

    // 19. and 20.
    startTasks();
    connect(&timerTx, &QTimer::timeout, this, &Principal::txMessage);
    timerTx.start(60000);

    // 21.
    QueryUtility::LerConfig(TagConfig::controleCozinha, &gControleCozinha);
    QueryUtility::LerConfig(TagConfig::vendaCodBarras, &gVendaCodBarras);

    // 22.
    player = new QMediaPlayer(this);
    player->setMedia(QUrl::fromLocalFile(QDir::current().absoluteFilePath(QStringLiteral("sound/fone.mp3"))));

    // 23. to 25.
    ajustarTipoLoja();

    // 26.
    caixaIniciando->close();
    delete caixaIniciando;
    caixaIniciando = nullptr;
    Acesso();
    ui->tabWidget->setCurrentIndex(1);

    // 27. Only an administrator gets the window in full at once.
    if (gTipoUsuario != 1)
        setWindowState(windowState() | Qt::WindowMinimized);
}

Principal::~Principal()
{
    QueryUtility::GravarAuditoria(QStringLiteral("Fechando Principal"));
    // The print-server socket is a child of this window and goes with it.
    if (gSocket && gSocket->parent() == this)
        gSocket = nullptr;
    delete clienteRx;
    delete clienteTx;
    delete modelFila;
    delete modelLoja;
    delete modelEntrega;
    delete modelAgendados;
    delete modelAux;
    delete dbOnline;
    delete ui;
}

void Principal::AtualizarTabelas()
{
    NotificadorJanela notificador(this);
    AtualizacaoEsquema rotina(notificador);
    rotina.executar();
}

void Principal::StatusAlarm()
{
    ui->label_ifoodalarm->setText(gAlarme ? QStringLiteral("Alarme ON")
                                          : QStringLiteral("Alarme OFF"));
}

void Principal::startTasks()
{
    if (gTipoUsuario != 4) {
        startReceiver();
        return;
    }
    connect(&timerSpooler, &QTimer::timeout, this, &Principal::spoolerTimeout);
    timerSpooler.start(2000);
    connect(&timerTarefas, &QTimer::timeout, this, &Principal::tasksTimeout);
    timerTarefas.start(5000);
}

// The role rule of the launcher comes with the launcher's screens.
void Principal::Acesso()
{
}

void Principal::startReceiver()
{
    qDebug("startReceiver");
}

void Principal::startLocalBroker()
{
}

void Principal::txMessage()
{
}

void Principal::spoolerTimeout()
{
}

void Principal::tasksTimeout()
{
}

void Principal::on_pushButton_configloja_clicked()
{
    Estabelecimento tela(&login);
    tela.setModal(true);
    tela.exec();
}
