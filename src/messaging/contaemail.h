#ifndef CONTAEMAIL_H
#define CONTAEMAIL_H

#include <QString>

// The mail account the program sends from (the coupon package to the
// accountant), read here only from the environment (README: PDV_SMTP_*).
// The password is never logged.
struct ContaEmail
{
    QString host;        // PDV_SMTP_HOST; empty = no mail is sent
    int porta = 465;     // PDV_SMTP_PORTA, TLS from the first byte
    QString usuario;     // PDV_SMTP_USUARIO
    QString senha;       // PDV_SMTP_SENHA
    QString remetente;   // PDV_SMTP_REMETENTE, the user name when not set

    bool configurada() const { return !host.isEmpty() && !remetente.isEmpty(); }

    static ContaEmail ler();
};

#endif
