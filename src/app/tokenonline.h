#ifndef TOKENONLINE_H
#define TOKENONLINE_H

#include <QString>

class QAmqpClient;

// The online service's account settings, kept enciphered in `pratolivre.token`:
// ten ":"-separated values (service host, its database name, user, password
// and port, broker user, password, port and virtual host, REST API key).
class TokenOnline
{
public:
    // Deciphers a stored token and, when it holds exactly ten values, copies
    // them into the online-service globals. False (globals untouched) otherwise.
    static bool aplicar(const QString &guardado);

    // Sets a client up for the online service's broker from those globals
    // (nothing when no service host is known).
    static void configurarCliente(QAmqpClient *cliente);
};

#endif
