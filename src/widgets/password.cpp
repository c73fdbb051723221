/*
 * Asks for a user and password and, on success, offers that user's data through getters. The
 * constructor reads the users for a role mask into a model and copies them to the combo box; the
 * Ok slot checks the password and fills the fields. confirmarSenha runs the dialog and reports the
 * outcome, and verificarPermissao needs it only when the logged user has none of the roles.
 */
#include "password.h"
#include "ui_password.h"

#include "core/globais.h"
#include "janela.h"
#include "data/queryutility_usuarios.h"
#include "widgets/retornoavanca.h"

#include <QMessageBox>
#include <QSqlQueryModel>
#include <QSqlRecord>

PassWord::PassWord(int, int mascara, QWidget *parent)
    : QDialog(parent, Qt::WindowFlags()), ui(new Ui::PassWord), modelo(new QSqlQueryModel(this))
{
    ui->setupUi(this);
    limparFlagsJanela(this);
    RetornoAvanca::instalar(ui->comboBox_user, ui->lineEdit_pass);

    QueryUtility::LerUsuarios(mascara, modelo, 1);
    for (int row = 0; row < modelo->rowCount(); ++row) {
        const QSqlRecord r = modelo->record(row);
        ui->comboBox_user->addItem(r.value(QStringLiteral("username")).toString(),
                                   r.value(QStringLiteral("id_usuario")).toInt());
    }
    ui->lineEdit_pass->setFocus();
}

PassWord::~PassWord()
{
    delete ui;
}

void PassWord::on_pushButton_ok_clicked()
{
    const QString senha = ui->lineEdit_pass->text();
    const int id = ui->comboBox_user->currentData().toInt();   // 0 when the list is empty
    // Set before the outcome is known, so recusada() can tell a wrong password from a dialog left
    // without an answer.
    respondida = true;
    ok = QueryUtility::ValidarSenha(id, senha);
    if (ok) {
        // The combo rows were added in model order, so the current index is also the model row.
        const QSqlRecord r = modelo->record(ui->comboBox_user->currentIndex());
        usuario = ui->comboBox_user->currentText();
        idUsuario = id;
        nome = r.value(QStringLiteral("nome")).toString();
        tipo = r.value(QStringLiteral("tipo")).toInt();
        idTelegram = r.value(QStringLiteral("email")).toString();
    } else {
        idUsuario = 0;
        tipo = 0;
        nome.clear();
        usuario.clear();
        idTelegram.clear();
    }
    // close() leaves exec() answering Rejected even after a right password, so callers must read
    // isOk().
    close();
}

void PassWord::on_pushButton_cancelar_clicked()
{
    idUsuario = 0;
    nome.clear();
    close();
}

void PassWord::on_comboBox_user_activated(int)
{
    ui->lineEdit_pass->setFocusPolicy(Qt::StrongFocus);
    ui->lineEdit_pass->setFocus();
}

bool verificarPermissao(const QList<int> &funcoes, int valor, QWidget *parent)
{
    int mascara = 0;
    for (int f : funcoes)
        mascara |= f;
    // Roles 1 and 4 make the mask 5; a user of type 4 gives 4 & 5 = 4 and passes without a prompt.
    if (gTipoUsuario & mascara)
        return true;

    PassWord senha(valor, mascara);
    if (!confirmarSenha(senha, parent, QStringLiteral("Trocar Usuário")))
        return false;
    // Notices meant for the logged user go to whoever authorised from now on.
    gTelegramUsuario = senha.getIdTelegram();
    return true;
}

bool confirmarSenha(PassWord &senha, QWidget *parent, const QString &titulo)
{
    senha.setModal(true);
    senha.exec();
    if (senha.isOk())
        return true;
    if (senha.recusada())
        QMessageBox::critical(parent, titulo, QStringLiteral("Senha Incorreta"), QMessageBox::Ok);
    return false;
}
