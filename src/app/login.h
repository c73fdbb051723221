#ifndef LOGIN_H
#define LOGIN_H

#include <QMainWindow>
#include <QSqlDatabase>
#include <QString>

#include <functional>

namespace Ui {
class Login;
}

// The login window, and the holder of the session's default database
// connection: screens build their queries on `db`.
class Login : public QMainWindow
{
    Q_OBJECT

public:
    explicit Login(QWidget *parent = nullptr);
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

private slots:
    void on_pushButton_login_clicked();
    void on_checkBox_sat_clicked(bool checked);
    void on_pushButton_database_clicked();

private:
    void conectar();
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
};

#endif
