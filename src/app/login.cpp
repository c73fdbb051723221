/*
 * Brings the station to a working database connection, then checks user and password and hands
 * over to the main window. Each attempt runs on a worker thread with a connection of its own; its
 * result returns to the window's thread through concluirTentativa, and a good one leads to
 * conectar, which opens the default connection. While the window is on screen without a
 * connection, a timer repeats the attempts. An accepted login closes the default connection, hides
 * the window, fills the session globals and calls the function given to setAberturaPrincipal,
 * which must be set by then.
 */
#include "app/login.h"
#include "app/registro.h"
#include "ui_login.h"

#include "core/globais.h"
#include "core/relogio.h"
#include "core/sistema.h"
#include "data/configsistema.h"
#include "core/texto.h"
#include "data/conexao.h"
#include "data/configconf.h"
#include "app/database.h"
#include "data/queryutility_usuarios.h"

#include <QCoreApplication>
#include <QDir>
#include <QMessageBox>
#include <QPixmap>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QThread>
#include <QTimer>
#include <QtDebug>

#include <memory>

namespace {
// Green marks something that works, red a failure, and yellow a station that has no terminal
// server port.
const char *kVerde = "QLabel{ background-color: green }";
const char *kVermelho = "QLabel{ background-color: red }";
const char *kAmarelo = "QLabel{ background-color: yellow }";

// The one function shared by every Login. Being a local static, it is built on first use, so it
// can be set before any window exists; until then it is empty, and executarPrincipal tests for
// that.
Login::AberturaPrincipal &aberturaPrincipal()
{
    static Login::AberturaPrincipal abertura;
    return abertura;
}

// Port of this station's terminal server; 0 without a row or on failure.
int lerPortaServidor(const QString &hostname)
{
    // Runs on the default connection, so it gives a port only once conectar has opened it.
    QSqlQuery query;
    query.prepare(QStringLiteral("SELECT porta FROM servidores where hostname=:hostname"));
    query.bindValue(QStringLiteral(":hostname"), hostname);
    if (!query.exec()) {
        qCDebug(lcApp) << "Login: servidores" << query.lastError().text();
        return 0;
    }
    return query.next() ? query.value(0).toInt() : 0;
}
}

// Reads the settings, makes the first attempt and waits for it at most esperaConexaoMs
// milliseconds; a negative value waits until the attempt ends.
Login::Login(QWidget *parent, int esperaConexaoMs)
    : QMainWindow(parent), ui(new Ui::Login)
{
    ui->setupUi(this);

    // The images are looked for under the working directory, not beside the executable. The path
    // ends in a slash because file names are appended directly.
    gPastaImagens = QStringLiteral("%1/images/").arg(QDir::currentPath());
    ui->label_pic->setPixmap(QPixmap(gPastaImagens + QStringLiteral("selo_pratolivre.png")));

    ipLocal = lerIpLocal();
    ui->label_ip->setText(QStringLiteral("IP: ") + ipLocal);
    ui->label_versao->setText(QStringLiteral("250817"));

    const ConfigConf conf = ConfigConf::ler();
    dbhostname = conf.host;
    port = conf.porta;
    username = conf.usuario;
    password = conf.senha;
    dbname = conf.banco;
    servidor = conf.servidor;
    configIntegro = conf.integro;

    if (configIntegro) {
        // The first attempt runs off the window's thread like every other: a
        // server that does not answer never keeps the window from opening.
        ui->pushButton_login->setEnabled(false);
        tentarConexao();
        // An attempt that ends in time is concluded here, since its finished signal waits for the
        // event loop. Otherwise the thread goes on and that signal concludes it later. With 3000,
        // a server answering after 1 s is connected before the window shows; one answering after 5
        // s shows the failure first and connects then.
        if (m_tentativa->wait(esperaConexaoMs < 0 ? ULONG_MAX : ulong(esperaConexaoMs)))
            concluirTentativa(m_tentativa);
        else
            mostrarFalha(QSqlError());
    } else {
        conectar();
    }
    // When connected, tentativaTerminou has already read this setting; here it is read for the
    // other outcomes, so that the checkbox is disabled if no row comes back.
    if (!m_conectado)
        lerSat();

    ui->label_iperror->setText(servidor ? QStringLiteral("SERVIDOR") : QStringLiteral("CLIENTE"));
}

// A QThread must not be destroyed while it runs, so closing the window may wait for an attempt to
// end. The thread is deleted here because concluirTentativa will no longer be called for it.
Login::~Login()
{
    if (m_tentativa) {
        m_tentativa->wait();
        delete m_tentativa;
    }
    delete ui;
}

void Login::setAberturaPrincipal(AberturaPrincipal abertura)
{
    aberturaPrincipal() = std::move(abertura);
}

// Returns a copy, so the worker thread never reads the window's members. A port that is not a
// number becomes 0.
ParametrosConexao Login::parametros() const
{
    ParametrosConexao p;
    p.host = dbhostname;
    p.porta = port.toInt();
    p.usuario = username;
    p.senha = password;
    p.banco = dbname;
    return p;
}

// Opens the default connection on the window's thread, which is why it normally follows an attempt
// that already got an answer. It returns true only with an open connection and a database name;
// otherwise it has already put the reason on the window.
bool Login::conectar()
{
    if (!configIntegro) {
        // Without readable settings there is nothing to connect to: one box
        // that says which file and how to write it again.
        ui->label_iperror->setStyleSheet(QLatin1String(kVermelho));
        ui->label_ip->setStyleSheet(QLatin1String(kVermelho));
        ui->label_db->setText(QStringLiteral("config.conf ausente ou danificado"));
        ui->label_db->setStyleSheet(QLatin1String(kVermelho));
        ui->pushButton_login->setEnabled(false);
        ui->pushButton_tentar->hide();
        QMessageBox::critical(
            this, QStringLiteral("Banco de Dados"),
            QStringLiteral("O arquivo \"config.conf\" desta estação não pôde ser lido: "
                           "está ausente ou danificado.\n\n"
                           "Grave-o de novo com o botão F1-DataBase e reinicie o programa."));
        return false;
    }

    const bool aberto = Conexao::abrirPadrao(parametros());
    // The false asks for the connection as it stands. Without it, Qt would try to open a closed
    // connection again and block the window a second time.
    db = QSqlDatabase::database(QLatin1String(QSqlDatabase::defaultConnection), false);

    // The server accepts a connection that names no database, so a successful open alone does not
    // prove that the tables can be reached.
    if (aberto && !dbname.isEmpty()) {
        m_conectado = true;
        // The timer is created by showEvent, so it does not exist when the first attempt succeeds
        // in the constructor.
        if (m_tentativas)
            m_tentativas->stop();
        ui->pushButton_tentar->hide();
        ui->pushButton_login->setEnabled(true);
        ui->label_iperror->setStyleSheet(QLatin1String(kVerde));
        ui->label_ip->setStyleSheet(QLatin1String(kVerde));
        ui->label_db->setText(QStringLiteral("DataBase Conectado..."));
        ui->label_db->setStyleSheet(QLatin1String(kVerde));

        gModoSpooler = lerConfigInt(40);
        ui->label_tcpserver->clear();
        // Only mode 3 looks up a port. A result of 0 leaves the yellow notice in place, because
        // mostrarServidorTerminais then returns without touching the label.
        if (gModoSpooler == 3) {
            gHostName = Estacao::nomeHostSistema();
            gPortaServidor = static_cast<quint16>(lerPortaServidor(gHostName));
            if (gPortaServidor == 0) {
                ui->label_tcpserver->setStyleSheet(QLatin1String(kAmarelo));
                ui->label_tcpserver->setText(QStringLiteral("Máquina não possui impressora"));
            }
            // With a port, the server's listen result fills the label.
        }
        return true;
    }

    const QSqlError erroAbertura = db.isValid() ? db.lastError() : QSqlError();
    qCWarning(lcApp) << "Login: database connection failed" << erroAbertura.nativeErrorCode();
    // An open connection without a database name has no error to pass on; mostrarFalha finds that
    // case by the empty name.
    mostrarFalha(aberto ? QSqlError() : erroAbertura);
    return false;
}

// Says on the window where the database is and why this station is not in
// it, in one sentence, with the login shut until it is.
void Login::mostrarFalha(const QSqlError &erro)
{
    // With these codes the server did answer, so the message points to the settings and not to the
    // network.
    static const QStringList recusas = {
        QStringLiteral("1044"),   // access denied to the database
        QStringLiteral("1045"),   // wrong user or password
        QStringLiteral("1049"),   // unknown database
        QStringLiteral("1130"),   // this host may not connect
    };
    ui->pushButton_login->setEnabled(false);
    ui->pushButton_tentar->show();
    ui->label_iperror->setStyleSheet(QLatin1String(kVermelho));
    ui->label_ip->setStyleSheet(QLatin1String(kVermelho));
    const QString onde = QStringLiteral("%1, porta %2").arg(dbhostname, port);
    const QString tentativas =
        QStringLiteral("nova tentativa a cada %1 s").arg(kIntervaloTentativasMs / 1000);
    QString texto;
    // Tested before the codes, because a missing name can come with no error at all.
    if (dbname.isEmpty()) {
        texto = QStringLiteral("\"config.conf\" não informa o nome do banco de dados (%1).").arg(onde);
    } else if (erro.isValid() && erro.nativeErrorCode() == QLatin1String("1129")) {
        texto = QStringLiteral("O servidor de banco de dados (%1) bloqueou esta estação depois de "
                               "muitas conexões interrompidas (\"Host is blocked\"): execute FLUSH "
                               "HOSTS no servidor (mariadb-admin flush-hosts); %2.")
                    .arg(onde, tentativas);
    } else if (erro.isValid() && recusas.contains(erro.nativeErrorCode())) {
        texto = QStringLiteral("O servidor de banco de dados (%1) respondeu, mas recusou o acesso "
                               "desta estação: confira usuário, senha e banco de \"config.conf\"; %2.")
                    .arg(onde, tentativas);
    } else {
        // A server station's settings name its own address; another station's
        // always name the server's.
        const QString verifique = servidor && !enderecoDestaMaquina(dbhostname) && dbhostname != ipLocal
                                      ? QStringLiteral("IP cadastrado diferente do IP atual")
                                      : QStringLiteral("Verifique se servidor está ON");
        // Takes any other error, and also the empty one the constructor passes when its wait runs
        // out before the server answers.
        texto = QStringLiteral("%1: o servidor de banco de dados da loja (%2) não responde; o login "
                               "será liberado assim que ele responder (%3).")
                    .arg(verifique, onde, tentativas);
    }
    ui->label_db->setText(texto);
    ui->label_db->setStyleSheet(QLatin1String(kVermelho));
}

// Only the window on screen keeps trying: the main window's own Login (never
// shown) leaves its connection to the reconnecting driver.
void Login::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (m_conectado || !configIntegro)
        return;
    if (!m_tentativas) {
        m_tentativas = new QTimer(this);
        m_tentativas->setInterval(kIntervaloTentativasMs);
        connect(m_tentativas, &QTimer::timeout, this, &Login::tentarConexao);
    }
    // Starting a running timer restarts its interval, so the first repeat comes one full interval
    // after the window is shown.
    m_tentativas->start();
}

// Stops only the repeats. An attempt already running goes on and is still concluded when it ends.
void Login::hideEvent(QHideEvent *event)
{
    QMainWindow::hideEvent(event);
    if (m_tentativas)
        m_tentativas->stop();
}

void Login::on_pushButton_tentar_clicked()
{
    // The next automatic attempt counts from this one.
    if (m_tentativas && isVisible())
        m_tentativas->start();
    tentarConexao();
}

// The constructor, the timer and the button all come through here. m_tentativa stays set from the
// start of an attempt until it is concluded, so a call made meanwhile does nothing and a window
// never has two attempts at once.
void Login::tentarConexao()
{
    if (m_tentativa || m_conectado || !configIntegro)
        return;
    ui->pushButton_tentar->setEnabled(false);
    const ParametrosConexao p = parametros();
    // The window's address in the name keeps two Login objects from using the same connection
    // name.
    const QString nome = QStringLiteral("login-tentativa-%1").arg(quintptr(this), 0, 16);
    // Held by both the thread and the window, so the result stays alive whichever lets go first.
    // The window reads it only after the thread has ended, so no lock is needed.
    auto erro = std::make_shared<QSqlError>();
    m_erroTentativa = erro;
    QThread *tentativa = QThread::create([p, nome, erro] {
        {
            // Qt allows a connection to be used only in the thread that created it, so it is
            // added, opened, closed and removed here. The inner block destroys the handle before
            // removeDatabase, which must not find the connection in use.
            QSqlDatabase teste = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), nome);
            Conexao::aplicarParametros(teste, p);
            if (!teste.open())
                *erro = teste.lastError();
            teste.close();
        }
        QSqlDatabase::removeDatabase(nome);
    });
    m_tentativa = tentativa;
    // An attempt the constructor already concluded is not concluded again.
    connect(tentativa, &QThread::finished, this, [this, tentativa] {
        if (m_tentativa == tentativa)
            concluirTentativa(tentativa);
    });
    tentativa->start();
}

// The wait guarantees that the thread has finished writing the error before it is copied.
// m_tentativa is cleared before the result is handled, so that a new attempt can start from then
// on.
void Login::concluirTentativa(QThread *tentativa)
{
    tentativa->wait();
    tentativa->deleteLater();
    m_tentativa = nullptr;
    const QSqlError erro = *m_erroTentativa;
    m_erroTentativa.reset();
    tentativaTerminou(erro);
}

void Login::tentativaTerminou(const QSqlError &erro)
{
    ui->pushButton_tentar->setEnabled(true);
    if (m_conectado)
        return;
    // An error that is not valid means the test connection opened.
    if (erro.isValid()) {
        qCDebug(lcApp) << "Login: database still out of reach" << erro.nativeErrorCode();
        mostrarFalha(erro);
        return;
    }
    // The server answers: the station's own connection, then what a start with
    // the database does.
    if (!conectar())
        return;
    lerSat();
    qCInfo(lcApp, "Login: database reached");
    // If the attempt ends within the constructor's wait, nobody can have connected to this signal
    // yet; a creator has to allow for a Login that is already connected.
    emit conectado();
}

void Login::mostrarServidorTerminais(bool ouvindo, const QString &erro)
{
    if (gModoSpooler != 3 || gPortaServidor == 0)
        return;
    if (ouvindo) {
        ui->label_tcpserver->setText(QStringLiteral("Config TCP Server Ok!"));
        ui->label_tcpserver->setStyleSheet(QLatin1String(kVerde));
    } else {
        ui->label_tcpserver->setText(
            QStringLiteral("TCP Server falhou na porta %1: %2").arg(gPortaServidor).arg(erro));
        ui->label_tcpserver->setStyleSheet(QLatin1String(kVermelho));
    }
}

// If several rows match this station, the last one read decides. With no row or a failed query,
// the checkbox is disabled and its mark left as it was.
void Login::lerSat()
{
    QSqlQuery query;
    query.prepare(QStringLiteral("select ativo from sat_config where hostname=:hostname"));
    query.bindValue(QStringLiteral(":hostname"), Estacao::nomeHostSistema());
    bool temLinha = false;
    bool ativo = false;
    if (query.exec()) {
        while (query.next()) {
            temLinha = true;
            ativo = query.value(0).toBool();
        }
    } else {
        qCDebug(lcApp) << "Login: sat_config" << query.lastError().text();
    }
    if (temLinha)
        ui->checkBox_sat->setChecked(ativo);
    ui->checkBox_sat->setEnabled(temLinha);
}

// Reacts to the user's click; the setChecked in lerSat does not trigger it, so reading the setting
// never writes it back.
void Login::on_checkBox_sat_clicked(bool checked)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("update sat_config set ativo=:ativo where hostname=:hostname"));
    query.bindValue(QStringLiteral(":ativo"), checked);
    query.bindValue(QStringLiteral(":hostname"), Estacao::nomeHostSistema());
    if (!query.exec())
        qCDebug(lcApp) << "Login: sat_config update" << query.lastError().text();
}

void Login::on_pushButton_database_clicked()
{
    // The settings are read only in the constructor, so what is changed in the dialog does not
    // reach this window.
    DataBase dialogo;
    dialogo.exec();
}

void Login::on_pushButton_login_clicked()
{
    const QString usuario = normalizarUsuario(ui->lineEdit_user->text());
    const QString hash = QueryUtility::HashSenha(ui->lineEdit_pass->text());

    // Only a user table that answered with no row opens the built-in session;
    // a failing query must not let anyone in.
    {
        QSqlQueryModel modelo;
        modelo.setQuery(QStringLiteral("select username from usuario limit 1"));
        if (modelo.lastError().isValid())
            qCDebug(lcApp) << "Login: usuario" << modelo.lastError().text();
        else if (modelo.rowCount() == 0)
            gSemUsuarios = true;
    }

    // The identity of a session without user accounts. With accounts, the row found replaces it
    // once the login is accepted.
    gUsername = QStringLiteral("usuario");
    gTipoUsuario = 1;
    gIdUsuario = 1;
    gNomeUsuario = QStringLiteral("nome");

    QSqlQuery query;
    query.prepare(QStringLiteral("select username, tipo, id_usuario, nome, email from usuario "
                                 "where username=? and password=? and ativo=1"));
    query.addBindValue(usuario);
    query.addBindValue(hash);
    int linhas = 0;
    QString nome, nomeCompleto, telegram;
    int tipo = 0, id = 0;
    const bool consultou = query.exec();
    // Copied now because the test for a lost connection comes after finish.
    const QSqlError erroConsulta = query.lastError();
    if (consultou) {
        // Reads every row to count them; the values kept are those of the last, and they are used
        // only when exactly one matched.
        while (query.next()) {
            ++linhas;
            nome = query.value(0).toString();
            tipo = query.value(1).toInt();
            id = query.value(2).toInt();
            nomeCompleto = query.value(3).toString();
            // The email column is what fills gTelegramUsuario.
            telegram = query.value(4).toString();
        }
    } else {
        qCDebug(lcApp) << "Login: usuario lookup" << query.lastError().text();
    }
    query.finish();

    if (!gSemUsuarios && linhas > 1) {
        ui->label_db->setText(QStringLiteral("Usuário e senha duplicados"));
        ui->label_db->setStyleSheet(QLatin1String(kVermelho));
        return;
    }
    // The server out of reach is not a wrong password.
    if (!gSemUsuarios && !consultou && erroConsulta.type() == QSqlError::ConnectionError) {
        ui->label_db->setText(QStringLiteral("Sem conexão com o banco de dados. "
                                             "Verifique se o servidor está ON."));
        ui->label_db->setStyleSheet(QLatin1String(kVermelho));
        return;
    }
    // An inactive user gives no row and is refused like a wrong password. A query that failed for
    // a reason other than the connection also ends here, so an error does not open a session.
    if (!gSemUsuarios && linhas == 0) {
        recusarLogin(usuario, QStringLiteral("Usuário não encontrado"));
        return;
    }

    falhasSeguidas = 0;
    ui->label_db->setText(QStringLiteral("Usuário e senha corretos"));
    ui->label_db->setStyleSheet(QLatin1String(kVerde));
    ui->label_sat->setText(QStringLiteral("Carregando biblioteca do S@T..."));

    // The query's result and the member handle are let go before fecharPadrao, so that neither
    // still holds the default connection when it is closed.
    query = QSqlQuery();
    db.close();
    db = QSqlDatabase();
    Conexao::fecharPadrao();
    hide();

    if (!gSemUsuarios) {
        gUsername = nome;
        gTipoUsuario = tipo;
        gIdUsuario = id;
        gNomeUsuario = nomeCompleto;
        gTelegramUsuario = telegram;
    }
    qCInfo(lcApp, "Login: session started, id_usuario %d, tipo %d%s", gIdUsuario, gTipoUsuario,
          gSemUsuarios ? " (no user accounts)" : "");

    // Comes last because the globals above must already describe the user when the main window
    // starts.
    executarPrincipal();
}

// Each refusal leaves an audit row (user name and station, never the
// password); after a few in a row the button rests before the next attempt.
void Login::recusarLogin(const QString &usuario, const QString &mensagem)
{
    QSqlQuery auditoria;
    auditoria.prepare(QStringLiteral(
        "insert into auditoria (hostname, hora, descricao) values (:host, :hora, :descricao)"));
    auditoria.bindValue(QStringLiteral(":host"), Estacao::nomeHostSistema());
    auditoria.bindValue(QStringLiteral(":hora"),
                        Relogio::agora().toString(QStringLiteral("dd/MM/yy HH:mm")));
    // The cut applies to the whole text. The fixed part takes 24 characters, so up to 231 of the
    // user name are kept.
    auditoria.bindValue(QStringLiteral(":descricao"),
                        QStringLiteral("Login recusado: usuario %1").arg(usuario).left(255));
    if (!auditoria.exec())
        qCWarning(lcApp) << "Login: audit row not written" << auditoria.lastError().nativeErrorCode();

    ++falhasSeguidas;
    qCInfo(lcApp, "Login: refused (%d in a row)", falhasSeguidas);
    ui->label_db->setText(mensagem);
    ui->label_db->setStyleSheet(QLatin1String(kVermelho));
    // The count returns to 0 only on an accepted login, so once the limit is reached each further
    // refusal brings the pause again. With a limit of 3, the third and the fourth refusal both
    // pause.
    if (falhasSeguidas >= kFalhasAntesDaEspera) {
        ui->pushButton_login->setEnabled(false);
        ui->label_db->setText(mensagem + QStringLiteral(". Aguarde alguns segundos."));
        // Passing this as context drops the call if the window is destroyed during the pause.
        QTimer::singleShot(kEsperaMs, this, [this] { ui->pushButton_login->setEnabled(true); });
    }
}

void Login::executarPrincipal()
{
    if (aberturaPrincipal()) {
        aberturaPrincipal()();
        return;
    }
    // Without a main window the session has nothing to run: end the program as
    // the main window's close would.
    qCWarning(lcApp, "Login: no main window to run; ending");
    QCoreApplication::quit();
}
