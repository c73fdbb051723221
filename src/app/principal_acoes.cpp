// Status-panel actions of the main window: audit switch, log folder, ticket
// message and the online-service connection test.

#include "app/principal.h"
#include "ui_principal.h"

#include "core/globais.h"
#include "widgets/escolhaarquivo.h"
#include "widgets/password.h"
#include "data/configtags.h"
#include "data/queryutility_config.h"
#include "online/testeapi.h"

#include <QDir>
#include <QMessageBox>

void Principal::on_checkBox_auditoria_clicked()
{
    // Every role, administrators included, confirms with a password.
    PassWord senha(0, 3);
    if (confirmarSenha(senha, this, QStringLiteral("Trocar Usuário"))) {
        gAuditoria = ui->checkBox_auditoria->isChecked();
        QueryUtility::GravarConfig(TagConfig::auditoriaAtiva,
                                   gAuditoria ? QStringLiteral("1") : QStringLiteral("0"));
    }
    ui->checkBox_auditoria->setChecked(gAuditoria);
}

void Principal::on_pushButton_logAuditoria_clicked()
{
    const QString pasta = QDir::toNativeSeparators(escolherPasta(
        this, QStringLiteral("Procurando diretório para gravar LOG"), QDir::homePath()));
    if (pasta.isEmpty())
        return;
    // gPastaLog stays: the log moves to the new folder at the next start.
    ui->pushButton_logAuditoria->setText(pasta);
    QueryUtility::GravarConfig(TagConfig::pastaLog, pasta);
}

void Principal::on_pushButton_msgTicket_clicked()
{
    gMensagemTicket = ui->lineEdit_msgTicket->text();
    QueryUtility::GravarConfig(TagConfig::mensagemTicket, gMensagemTicket);
    QMessageBox::information(this, QStringLiteral("Gravação de Dados"),
                             QStringLiteral("Mensagem Gravada!"));
}

void Principal::on_pushButton_teste_clicked()
{
    const bool ok = testeApi();
    QMessageBox::information(this, QStringLiteral("Pratolivre"),
                             ok ? QStringLiteral("Comunicação com servidor está OK")
                                : QStringLiteral("Erro! Verifique sua configuração ou sua "
                                                 "conexão com internet"));
}
