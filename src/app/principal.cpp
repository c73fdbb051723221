#include "app/principal.h"
#include "ui_principal.h"

#include "core/globais.h"
#include "core/relogio.h"
#include "core/somalarme.h"
#include "data/atualizacao.h"
#include "data/configtags.h"
#include "data/queryutility_auditoria.h"
#include "data/queryutility_config.h"

#include "app/cadeiabroker.h"
#include "app/transmissorbroker.h"
#include "fiscal/cuponssemvenda.h"
#include "messaging/telegrambot.h"
#include "printing/gerenciadorimpressao.h"

#include <amqp/qamqpclient.h>

#include <QDir>
#include <QIcon>
#include <QKeyEvent>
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
    // Members, form and the plain top-level window.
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

    // Station, audit, print trigger and CF-e layout settings.
    lerConfiguracoesIniciais();

    // Broker clients: made here, connected by their own routines.
    clienteRx = new QAmqpClient;
    cadeiaRx = new CadeiaBroker(this);
    connect(cadeiaRx, &CadeiaBroker::mensagem, this, &Principal::messageReceived);
    transmissor = new TransmissorBroker(this);
    startLocalBroker();
    impressao = new GerenciadorImpressao(&login, this, this);

    // Online-service seal on the status panel.
    const QPixmap selo(gPastaImagens + QStringLiteral("selo_pratolivre.png"));
    for (QLabel *rotulo : {ui->label_pic_2, ui->label_pic_3, ui->label_pic_4, ui->label_pic_5})
        rotulo->setPixmap(selo);
    gUltimoPrint = Relogio::agora();

    // Wait box, shown without blocking while the start-up runs.
    caixaIniciando = new QMessageBox(this);
    caixaIniciando->setWindowTitle(QStringLiteral("Iniciando"));
    caixaIniciando->setText(QStringLiteral("Reading Files, please wait ...\nConnecting server"));
    caixaIniciando->setWindowModality(Qt::WindowModal);
    caixaIniciando->setStandardButtons(QMessageBox::NoButton);
    caixaIniciando->show();

    // Schema upgrades.
    AtualizarTabelas();

    // Ticket message and the stock host.
    QueryUtility::LerConfig(TagConfig::mensagemTicket, &gMensagemTicket);
    ui->lineEdit_msgTicket->setText(gMensagemTicket);
    QueryUtility::LerConfig(TagConfig::hostEstoque, &gHostEstoque);

    // Tray icon and the models of the background tasks.
    trayIcon = new QSystemTrayIcon(QIcon(QStringLiteral("images/pl_pq.png")), this);
    trayIcon->setVisible(true);
    modelEntrega = new QSqlQueryModel;
    modelAgendados = new QSqlQueryModel;
    modelAux = new QSqlQueryModel;

    // The store row, the bot token, business type and nickname.
    lerLoja();

    // Fiscal device library and the monthly coupon mailing.
    iniciarSat();
    envioMensalCupons();

    // Version labels.
    ui->label_versao->setText(kVersao);
    ui->label_versao_2->setText(kVersao);

    // Payment mode names.
    lerModosPagamento();

    // The broker outbox; the station's own work starts with its user, below.
    connect(&timerTx, &QTimer::timeout, this, &Principal::txMessage);
    timerTx.start(60000);

    // Kitchen control and barcode sale switches.
    QueryUtility::LerConfig(TagConfig::controleCozinha, &gControleCozinha);
    QueryUtility::LerConfig(TagConfig::vendaCodBarras, &gVendaCodBarras);

    // New-order alarm.
    player = new QMediaPlayer(this);
    const QString som = SomAlarme::caminho();
    if (!som.isEmpty())
        player->setMedia(QUrl::fromLocalFile(som));

    // What the business type and the stock settings change on the form.
    ajustarTipoLoja();

    // Start-up done: the station set up for the logged user, and the status tab.
    caixaIniciando->close();
    delete caixaIniciando;
    caixaIniciando = nullptr;
    prepararEstacao();
    ui->tabWidget->setCurrentIndex(1);

    // Coupons the device issued for sales that were never saved (the copy
    // fell between the coupon and the commit), before anyone sells again:
    // the screen the user's role opens by itself waits until they are dealt
    // with, while the station's ticks go on.
    verificandoCupons = true;
    const bool listaMostrada = CuponsSemVenda::verificar(this);
    verificandoCupons = false;
    // The kitchen's opening, queued by prepararEstacao, may have come during
    // the list and waited: queued again (it opens once).
    if (gTipoUsuario == 8)
        QTimer::singleShot(0, this, &Principal::abrirCozinhaInicial);

    // Only an administrator gets the window in full at once; after the list
    // everyone does: minimised, with no task bar, it would leave the screen
    // black once the list is closed.
    if (gTipoUsuario != 1 && !listaMostrada)
        setWindowState(windowState() | Qt::WindowMinimized);
}

Principal::~Principal()
{
    QueryUtility::GravarAuditoria(QStringLiteral("Fechando Principal"));
    // The print-server socket is a child of this window and goes with it.
    if (gSocket && gSocket->parent() == this)
        gSocket = nullptr;
    delete clienteRx;
    // The local client has no one to hand its texts to once the window is gone.
    delete gAmqpLocal;
    gAmqpLocal = nullptr;
    delete modelFila;
    delete modelLoja;
    delete modelEntrega;
    delete modelAgendados;
    delete modelAux;
    delete dbOnline;
    delete bot;
    delete ui;
}

void Principal::keyPressEvent(QKeyEvent *evento)
{
    if (evento->key() == Qt::Key_Escape && evento->modifiers() == Qt::NoModifier) {
        evento->accept();
        return;
    }
    QDialog::keyPressEvent(evento);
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
