/*
 * Answers the current time and the host name, each from an override when one is set and from the
 * system otherwise; an invalid date or an empty name means no override.
 */
#include "relogio.h"

#include <QHostInfo>

namespace {
QDateTime gRelogioFixo;
QString gNomeHostFixo;
}

QDateTime Relogio::agora()
{
    return gRelogioFixo.isValid() ? gRelogioFixo : QDateTime::currentDateTime();
}

qint64 Relogio::agoraSegundos()
{
    // Goes through agora so that a fixed clock applies here too.
    return agora().toSecsSinceEpoch();
}

void Relogio::fixar(const QDateTime &momento)
{
    gRelogioFixo = momento;
}

void Relogio::avancar(qint64 segundos)
{
    if (gRelogioFixo.isValid())
        gRelogioFixo = gRelogioFixo.addSecs(segundos);
}

void Relogio::liberar()
{
    gRelogioFixo = QDateTime();
}

QString Estacao::nomeHostSistema()
{
    return gNomeHostFixo.isEmpty() ? QHostInfo::localHostName() : gNomeHostFixo;
}

void Estacao::definirNomeHost(const QString &nome)
{
    gNomeHostFixo = nome;
}
