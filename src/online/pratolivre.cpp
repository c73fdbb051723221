#include "online/pratolivre.h"
#include "ui_pratolivre.h"

#include "core/globais.h"
#include "core/segredo.h"
#include "data/conexao.h"
#include "data/queryutility_apoio.h"
#include "data/queryutility_integracao.h"
#include "online/registro.h"
#include "online/valorestoken.h"
#include "widgets/janela.h"
#include "widgets/telas.h"

#include <QMessageBox>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>

namespace {

// Columns of QueryUtility::LerPratolivre.
enum ColunaConta { contaId, contaUsuario, contaSenha, contaToken, contaAtivo, contaHost };

} // namespace

Pratolivre::Pratolivre(QWidget *parent) : QDialog(parent), ui(new Ui::Pratolivre)
{
    ui->setupUi(this);
    limparFlagsJanela(this);
}

Pratolivre::~Pratolivre()
{
    delete ui;
}

void Pratolivre::MostrarDados(Login *l)
{
    login = l;
    if (!model)
        model = new QSqlQueryModel(this);
    ui->comboBox_hostname->addItem(QStringLiteral("Escolha Host..."), QString());
    QueryUtility::LerPratolivre(model);
    if (model->rowCount() == 0) {
        ui->comboBox_hostname->addItem(gHostName, gHostName);
        return;
    }
    const auto campo = [this](int coluna) { return model->index(0, coluna).data(); };
    idPratolivre = campo(contaId).toInt();
    ui->lineEdit_username->setText(campo(contaUsuario).toString());
    ui->lineEdit_password->setText(Segredo::revelar(campo(contaSenha).toString()));
    ui->lineEdit_token->setText(campo(contaToken).toString());
    ui->checkBox_ativo->setChecked(campo(contaAtivo).toInt() != 0);
    const QString host = campo(contaHost).toString();
    ui->comboBox_hostname->addItem(host, host);
    ui->comboBox_hostname->setCurrentIndex(1);
    if (host != gHostName)
        ui->comboBox_hostname->addItem(gHostName, gHostName);
    mostrarValores(campo(contaToken).toString());
}

void Pratolivre::mostrarValores(const QString &token)
{
    ValoresToken v;
    v.ler(token);
    const QList<QPair<QLineEdit *, ValoresToken::Posicao>> campos{
        {ui->lineEdit_servername, ValoresToken::host},
        {ui->lineEdit_serverdb, ValoresToken::dbNome},
        {ui->lineEdit_serveruser, ValoresToken::dbUsuario},
        {ui->lineEdit_serverport, ValoresToken::dbPorta},
        {ui->lineEdit_brokeruser, ValoresToken::brokerUsuario},
        {ui->lineEdit_brokerport, ValoresToken::brokerPorta},
        {ui->lineEdit_brokervirtualhost, ValoresToken::brokerVhost},
        {ui->lineEdit_apikey, ValoresToken::apiKey},
    };
    for (const auto &c : campos) {
        c.first->setText(v.valor(c.second));
        c.first->setReadOnly(true);
    }
}

void Pratolivre::on_pushButton_gravar_clicked()
{
    if (!GravarPratolivr(idPratolivre, ui->lineEdit_username->text(),
                         ui->lineEdit_password->text(), ui->lineEdit_token->text(),
                         ui->checkBox_ativo->isChecked(),
                         ui->comboBox_hostname->currentData().toString())) {
        QMessageBox::critical(this, QStringLiteral("Pratolivre"),
                              Conexao::mensagemFalhaGravacao());
        return;
    }
    QMessageBox::information(this, QStringLiteral("Pratolivre"),
                             QStringLiteral("Favor reiniciar programa para ativar modificações!"));
    close();
}

bool Pratolivre::GravarPratolivr(int id_pratolivre, QString nome, QString pass, QString token,
                                 bool ativo, QString host)
{
    QSqlQuery query;
    if (id_pratolivre == -1) {
        query.prepare(QStringLiteral(
            "insert into pratolivre (pl_user, pl_pass, token, ativo, hostname)"
            " value (:user, :pass, :token, :ativo, :hostname)"));
    } else {
        query.prepare(QStringLiteral(
            "update pratolivre set pl_user=:user, pl_pass=:pass, token=:token, ativo=:ativo,"
            " hostname=:hostname where id_pratolivre=:id"));
        query.bindValue(QStringLiteral(":id"), id_pratolivre);
    }
    query.bindValue(QStringLiteral(":user"), ApoioConsulta::textoNaoNulo(nome));
    query.bindValue(QStringLiteral(":pass"), ApoioConsulta::textoNaoNulo(Segredo::guardar(pass)));
    query.bindValue(QStringLiteral(":token"), ApoioConsulta::textoNaoNulo(token));
    query.bindValue(QStringLiteral(":ativo"), ativo);
    query.bindValue(QStringLiteral(":hostname"), ApoioConsulta::textoNaoNulo(host));
    if (!query.exec()) {
        qCWarning(lcOnline) << "Pratolivre: gravação recusada:" << query.lastError().nativeErrorCode();
        return false;
    }
    return true;
}

bool Pratolivre::apagarPratolivre(int id)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("delete from pratolivre where  id_pratolivre=:id"));
    query.bindValue(QStringLiteral(":id"), id);
    if (!query.exec()) {
        qCWarning(lcOnline) << "Pratolivre: exclusão recusada:" << query.lastError().nativeErrorCode();
        return false;
    }
    return true;
}

void Pratolivre::on_pushButton_apagar_clicked()
{
    if (idPratolivre < 1) {
        QMessageBox::information(this, QStringLiteral("Dados"),
                                 QStringLiteral("Configuração não encontrada"));
        return;
    }
    if (!confirmar(QStringLiteral("Apagar configuração"), QStringLiteral("Confirma apagar config?")))
        return;
    if (!apagarPratolivre(idPratolivre)) {
        QMessageBox::critical(this, QStringLiteral("Pratolivre"),
                              Conexao::mensagemFalhaGravacao());
        return;
    }
    // The row is gone: the next "Gravar" inserts a new one.
    idPratolivre = -1;
    ui->checkBox_ativo->setChecked(false);
    for (QLineEdit *campo : findChildren<QLineEdit *>())
        campo->clear();
    ui->comboBox_hostname->setCurrentIndex(0);
}
