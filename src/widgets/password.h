#ifndef PASSWORD_H
#define PASSWORD_H

#include <QDialog>
#include <QList>
#include <QString>

class QSqlQueryModel;

namespace Ui {
class PassWord;
}

// Asks a user of the given roles to pick their name and type their password.
// The opener reads isOk() and the getters after the run.
class PassWord : public QDialog
{
    Q_OBJECT

public:
    PassWord(int, int mascara, QWidget *parent = nullptr);
    ~PassWord() override;

    bool isOk() const { return ok; }
    // "Ok" was pressed and the password did not match (or nobody was there
    // to pick); false after "Cancelar" or the title bar's X.
    bool recusada() const { return respondida && !ok; }
    int getIdUsuario() const { return idUsuario; }
    int getTipo() const { return tipo; }
    QString getIdTelegram() const { return idTelegram; }
    QString getNome() const { return nome; }
    QString getUsuario() const { return usuario; }

private slots:
    void on_pushButton_ok_clicked();
    void on_pushButton_cancelar_clicked();
    void on_comboBox_user_activated(int index);

private:
    Ui::PassWord *ui;
    QSqlQueryModel *modelo;
    bool ok = false;
    bool respondida = false;
    int idUsuario = 0;
    int tipo = 0;
    QString nome;
    QString usuario;
    QString idTelegram;
};

// Runs `senha` modally; true on a right password. A wrong one is said over
// `parent` in a critical box titled `titulo` ("Senha Incorreta"); "Cancelar"
// or the title bar's X is a quiet cancel.
bool confirmarSenha(PassWord &senha, QWidget *parent, const QString &titulo);

// True when the logged user holds one of `funcoes`, or a user who holds one
// confirms with their password (whose Telegram chat id then takes the place of
// the logged user's). A wrong password shows "Senha Incorreta" over `parent`;
// a cancel shows nothing.
bool verificarPermissao(const QList<int> &funcoes, int valor, QWidget *parent);

#endif
