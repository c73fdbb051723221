/*
 * Switches the logged user: choosing a role reloads its users into the model and the name box, and
 * a right password copies the chosen record into the logged-user globals and closes the dialog.
 * The name box is filled from the model row by row, so its index finds the record. The role's
 * position is kept in a global, so the next dialog opens on the last role chosen.
 */
#include "senhausuario.h"
#include "ui_senhausuario.h"

#include "core/globais.h"
#include "janela.h"
#include "data/conexao.h"
#include "data/queryutility_usuarios.h"
#include "widgets/retornoavanca.h"

#include <QMessageBox>
#include <QSqlQueryModel>
#include <QSqlRecord>

namespace {
struct Funcao {
    const char *texto;
    int bit;
};
// Not in bit order: this is the order staff see.
const Funcao kFuncoes[] = {
    {"Admin", 1},    {"Gerente", 2}, {"Caixa", 4},   {"Operador", 8},
    {"Garçom", 64}, {"Cozinha", 32}, {"Entrega", 16},
};
} // namespace

SenhaUsuario::SenhaUsuario(QWidget *parent)
    : QDialog(parent, Qt::WindowFlags()), ui(new Ui::SenhaUsuario),
      modelo(new QSqlQueryModel(this))
{
    ui->setupUi(this);
    limparFlagsJanela(this);
    // Return picks the role or the name; only the password's Return confirms.
    RetornoAvanca::instalar(ui->comboBox_funcao, ui->comboBox_usuario);
    RetornoAvanca::instalar(ui->comboBox_usuario, ui->lineEdit_senha);

    for (const Funcao &f : kFuncoes)
        adicionarFuncao(f.bit);
    // The kept position may not fit the box: seven roles make 0 to 6 valid, so 7 or -1 falls back
    // to the first one, Admin.
    const int indice = (gTipoUsuarioTroca >= 0 && gTipoUsuarioTroca < ui->comboBox_funcao->count())
                           ? gTipoUsuarioTroca
                           : 0;
    ui->comboBox_funcao->setCurrentIndex(indice);
    // setCurrentIndex() does not emit activated, so the slot is called by hand to load the users
    // of that role.
    on_comboBox_funcao_activated(indice);
    ui->lineEdit_senha->setFocus();
}

SenhaUsuario::~SenhaUsuario()
{
    delete ui;
}

void SenhaUsuario::adicionarFuncao(int bit)
{
    for (const Funcao &f : kFuncoes) {
        // The bit travels as item data, since a role's position does not give it: Garçom is fifth
        // in the table but has bit 64. A bit not in the table adds nothing.
        if (f.bit == bit)
            ui->comboBox_funcao->addItem(QString::fromUtf8(f.texto), f.bit);
    }
}

void SenhaUsuario::setFuncoes(const QList<int> &funcoes)
{
    ui->comboBox_funcao->clear();
    for (int bit : funcoes)
        adicionarFuncao(bit);
}

void SenhaUsuario::on_pushButton_ok_clicked()
{
    const int row = ui->comboBox_usuario->currentIndex();
    // No user is listed, so there is no record to check a password against; the dialog stays open.
    if (row < 0)
        return;
    const QSqlRecord r = modelo->record(row);
    const int id = r.value(QStringLiteral("id_usuario")).toInt();
    if (!QueryUtility::ValidarSenha(id, ui->lineEdit_senha->text())) {
        // Said as every other password prompt says it; the dialog stays for
        // the next try.
        QMessageBox::critical(this, QStringLiteral("Trocar Usuário"), QStringLiteral("Senha Incorreta"));
        ui->lineEdit_senha->clear();
        ui->lineEdit_senha->setFocus();
        return;
    }
    // Reached only after the password matched: a refused try leaves the logged user as it was.
    gUsername = r.value(QStringLiteral("username")).toString();
    gIdUsuario = id;
    gNomeUsuario = r.value(QStringLiteral("nome")).toString();
    gTipoUsuario = r.value(QStringLiteral("tipo")).toInt();
    gTelegramUsuario = r.value(QStringLiteral("email")).toString();
    close();
}

void SenhaUsuario::on_comboBox_usuario_activated(int)
{
    ui->lineEdit_senha->setFocusPolicy(Qt::StrongFocus);
    ui->lineEdit_senha->setFocus();
}

void SenhaUsuario::on_comboBox_funcao_activated(int index)
{
    gTipoUsuarioTroca = index;
    const bool lidos =
        QueryUtility::LerUsuarios(ui->comboBox_funcao->currentData().toInt(), modelo, 1);
    if (!lidos)
        modelo->clear();   // never the previous role's users
    ui->comboBox_usuario->clear();
    for (int row = 0; row < modelo->rowCount(); ++row)
        ui->comboBox_usuario->addItem(modelo->record(row).value(QStringLiteral("username")).toString());
    on_comboBox_usuario_activated(0);
    // An empty list from a failed read must not pass for a role without users.
    if (!lidos)
        QMessageBox::critical(this, QStringLiteral("Trocar Usuário"),
                              Conexao::textoErroLeitura(QStringLiteral("os usuários")));
}
