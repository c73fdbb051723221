#ifndef PERMISSAOTERMINAIS_H
#define PERMISSAOTERMINAIS_H

#include <QHostAddress>
#include <QList>
#include <QPair>
#include <QString>

// The addresses from which the terminal command server accepts connections:
// a list of networks ("10.0.0.0/8", "192.168.0.7", "fc00::/7") separated by
// commas or blanks. PDV_TERMINAIS_PERMITIDOS holds the station's list; unset
// or empty gives loopback and the private LAN ranges.
class PermissaoTerminais
{
public:
    static const char *const kVariavel;
    static const char *const kPadrao;

    PermissaoTerminais() = default;
    explicit PermissaoTerminais(const QString &lista);

    static PermissaoTerminais doAmbiente();

    bool permitido(const QHostAddress &endereco) const;
    bool vazia() const { return m_redes.isEmpty(); }

private:
    QList<QPair<QHostAddress, int>> m_redes;
};

#endif
