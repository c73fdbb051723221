/*
 * Reads the mail account from the environment on each call; the port stays 465 when its variable
 * is missing, not a number or outside 1 to 65535.
 */
#include "messaging/contaemail.h"

ContaEmail ContaEmail::ler()
{
    ContaEmail conta;
    conta.host = qEnvironmentVariable("PDV_SMTP_HOST").trimmed();
    bool ok = false;
    const int porta = qEnvironmentVariable("PDV_SMTP_PORTA").trimmed().toInt(&ok);
    if (ok && porta > 0 && porta < 65536)
        conta.porta = porta;
    conta.usuario = qEnvironmentVariable("PDV_SMTP_USUARIO").trimmed();
    // Not trimmed: blanks may be part of a password.
    conta.senha = qEnvironmentVariable("PDV_SMTP_SENHA");
    conta.remetente = qEnvironmentVariable("PDV_SMTP_REMETENTE").trimmed();
    if (conta.remetente.isEmpty())
        conta.remetente = conta.usuario;
    return conta;
}
