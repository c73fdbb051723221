// The iFood settings screen's authorisation of the app: the device code, the
// portal link and the first token pair.

#include "ifood/ifood.h"
#include "ui_ifood.h"

#include "core/globais.h"
#include "core/relogio.h"
#include "data/conexao.h"
#include "ifood/registro.h"
#include "ifood/token.h"
#include "ifood/transporte.h"

#include <QDesktopServices>
#include <QJsonObject>
#include <QMessageBox>
#include <QUrl>

void iFood::on_pushButton_userCode_clicked()
{
    const QString clientId = ui->lineEdit_clientid->text();
    if (clientId.trimmed().isEmpty()) {
        QMessageBox::information(this, QStringLiteral("Client ID"),
                                 QStringLiteral("Favor preencher Client ID"));
        return;
    }
    userCode = getUserCode(clientId);
    const QString codigo = lerJsonString(QStringLiteral("userCode"), userCode);
    // The verifier is a credential: only the code the user types on the portal is logged.
    qCDebug(lcIfood) << "userCode recebido iFood:" << clientId << codigo;
    ui->label_userCode->setText(codigo);
    ui->lineEdit_authCodeVerifier->setText(
        lerJsonString(QStringLiteral("authorizationCodeVerifier"), userCode));
}

// Only an https address reaches the browser: the link comes from the network.
void iFood::on_pushButton_userCodeLink_clicked()
{
    const QString link = lerJsonString(QStringLiteral("verificationUrlComplete"), userCode);
    if (link.isEmpty())
        return;
    const QUrl url(link, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty()) {
        QMessageBox::information(this, QStringLiteral("Portal iFood"),
                                 QStringLiteral("Endereço do portal inválido!"));
        return;
    }
    QDesktopServices::openUrl(url);
}

// The code and verifier sent are the saved ones (gIfoodAuthCode,
// gIfoodAuthVerifier), not what the fields show now.
void iFood::on_pushButton_token_clicked()
{
    const QDateTime agora = Relogio::agora();
    const QString clientId = ui->lineEdit_clientid->text().trimmed();
    const QString clientSecret = ui->lineEdit_clientsecret->text().trimmed();
    const QJsonDocument resposta = iFood_Token4(QString(), clientId, clientSecret,
                                                QStringLiteral("authorization_code"));
    qCDebug(lcIfood) << "on_pushButton_token_clicked" << TransporteIfood::chavesLog(resposta);

    const QJsonObject erro = resposta.object().value(QStringLiteral("error")).toObject();
    if (!erro.isEmpty()) {
        QMessageBox::critical(this, QStringLiteral("Código Autorização"),
                              erro.value(QStringLiteral("message")).toString());
        return;
    }
    const QString accessToken = lerJsonString(QStringLiteral("accessToken"), resposta);
    const QString refreshToken = lerJsonString(QStringLiteral("refreshToken"), resposta);
    const int expiresIn = resposta.object().value(QStringLiteral("expiresIn")).toInt(0);
    // A reply without a token (a failed request reads as one) keeps the stored pair.
    if (!accessToken.isEmpty()
        && iFood_gravarToken(clientId, expiresIn, accessToken, refreshToken, agora)) {
        QMessageBox::information(this, QStringLiteral("Token"),
                                 QStringLiteral("Dados Gravados com sucesso!"));
    } else {
        QMessageBox::critical(
            this, QStringLiteral("Token"),
            Conexao::mensagemFalhaGravacao(QStringLiteral("Erro na gravação de dados!!!")));
    }
}
