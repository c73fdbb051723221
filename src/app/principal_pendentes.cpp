// Calls of the main window's timers into parts of the system that this build
// does not hold yet (Telegram bot, kitchen display,
// iFood client, online-service order import). Each writes its name to the
// debug output and reports that nothing was done.
#include "app/principal.h"

#include <QJsonDocument>
#include <QtDebug>

void Principal::criarBotTelegram()
{
    qDebug("pendente: criar o bot do Telegram");
}

void Principal::abrirCozinha()
{
    qDebug("pendente: abrir a tela da cozinha");
}

void Principal::pollingIfood()
{
    qDebug("pendente: iFood_getToken e iFood_Pooling");
}

void Principal::atualizarStatusIfood(const QString &, const QString &)
{
    qDebug("pendente: atualStatusIfood");
}

void Principal::iniciarApiOnline()
{
    qDebug("pendente: iniciarApiOnline");
}

void Principal::VerificaPeriodoAberturaPL(int, QSqlQueryModel *)
{
    qDebug("pendente: VerificaPeriodoAberturaPL");
}

bool Principal::updateOrderStatus(int, int, const QString &)
{
    qDebug("pendente: updateOrderStatus");
    return false;
}

void Principal::atualizaStatusApi(int, int)
{
    qDebug("pendente: atualizaStatusApi");
}

QJsonDocument Principal::getStatusMerchant(int)
{
    qDebug("pendente: getStatusMerchant");
    return QJsonDocument();
}

bool Principal::checkNewOrders(int)
{
    qDebug("pendente: checkNewOrders");
    return false;
}

QJsonDocument Principal::getOpenOrdersV7(int)
{
    qDebug("pendente: getOpenOrdersV7");
    return QJsonDocument();
}

bool Principal::InserirPratolivrOrderJson(int, const QJsonDocument &)
{
    qDebug("pendente: InserirPratolivrOrderJson");
    return false;
}
