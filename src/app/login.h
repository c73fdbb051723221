#ifndef LOGIN_H
#define LOGIN_H

#include "data/conexao.h"

#include <QMainWindow>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>

#include <functional>
#include <memory>

class QThread;
class QTimer;

namespace Ui {
class Login;
}

// The login window, and the holder of the session's default database
// connection: screens build their queries on `db`.
class Login : public QMainWindow
{
    Q_OBJECT

public:
    // Waits up to esperaConexaoMs for the first attempt to reach the server
    // (a negative value: until it ends, within the connect time limit);
    // past that the window opens saying the server does not answer, and the
    // attempt goes on.
    explicit Login(QWidget *parent = nullptr, int esperaConexaoMs = -1);
    ~Login();

    QSqlDatabase db;

    bool isServidor() const { return servidor; }

    // Runs the main window of the session just logged in (built without a
    // parent, receivers started, run modally) and returns when it closes.
    using AberturaPrincipal = std::function<void()>;
    static void setAberturaPrincipal(AberturaPrincipal abertura);

    // The terminal command server's result, shown in label_tcpserver when
    // this station listens for terminals.
    void mostrarServidorTerminais(bool ouvindo, const QString &erro);

    // Failed logins in a row after which each attempt waits, and for how long.
    static constexpr int kFalhasAntesDaEspera = 3;
    static constexpr int kEsperaMs = 5000;

    // How long the program's start waits for the server before the window
    // opens without it.
    static constexpr int kEsperaInicioMs = 1500;
    // The same for the main window's own login, right after a login that
    // reached the server: the window's thread never waits a second.
    static constexpr int kEsperaJanelaMs = 600;

    // While the window is on screen without a database, a new attempt this often.
    static constexpr int kIntervaloTentativasMs = 5000;

signals:
    // The database answered after the window had started without it: the
    // print settings have just been read.
    void conectado();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private slots:
    void on_pushButton_login_clicked();
    void on_checkBox_sat_clicked(bool checked);
    void on_pushButton_database_clicked();
    void on_pushButton_tentar_clicked();

private:
    // Opens the default connection.
    bool conectar();
    ParametrosConexao parametros() const;
    void mostrarFalha(const QSqlError &erro);
    // Tries the server on a connection of its own, off the window's thread,
    // so that a server out of reach never freezes the window.
    void tentarConexao();
    void concluirTentativa(QThread *tentativa);
    void tentativaTerminou(const QSqlError &erro);
    void lerSat();
    void executarPrincipal();
    void recusarLogin(const QString &usuario, const QString &mensagem);

    Ui::Login *ui;
    QString dbhostname;
    QString port;
    QString username;
    QString password;   // deciphered; never log it
    QString dbname;
    bool servidor = false;
    QString ipLocal;
    int falhasSeguidas = 0;
    bool configIntegro = false;
    bool m_conectado = false;
    QTimer *m_tentativas = nullptr;
    QThread *m_tentativa = nullptr;
    std::shared_ptr<QSqlError> m_erroTentativa;
};

#endif
