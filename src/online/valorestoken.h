#ifndef VALORESTOKEN_H
#define VALORESTOKEN_H

#include <QString>
#include <QStringList>

// The online service's account settings as the `token` column of table
// `pratolivre` keeps them: ten ":"-separated values, enciphered (service
// host, its database name, user, password and port, broker user, password,
// port and virtual host, REST API key). A text that does not decipher, or
// that gives another number of values, holds no settings.
class ValoresToken
{
public:
    static constexpr int kValores = 10;
    enum Posicao {
        host = 1, dbNome, dbUsuario, dbSenha, dbPorta,
        brokerUsuario, brokerSenha, brokerPorta, brokerVhost, apiKey
    };

    // Reads a stored token; false (and no values) unless it holds exactly ten.
    bool ler(const QString &guardado);
    bool ok() const { return m_valores.size() == kValores; }
    // A value by its position in the format (1 to 10); empty without settings.
    QString valor(Posicao posicao) const { return m_valores.value(int(posicao) - 1); }

private:
    QStringList m_valores;
};

#endif
