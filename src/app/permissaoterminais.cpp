/*
 * Turns a text list of networks into pairs of address and prefix length, and tests peers against
 * them. The text comes from the environment or the default, is parsed once in the constructor, and
 * each check scans the pairs until one contains the peer; an empty list admits nobody.
 */
#include "app/permissaoterminais.h"
#include "app/registro.h"

#include <QRegularExpression>
#include <QtDebug>

const char *const PermissaoTerminais::kVariavel = "PDV_TERMINAIS_PERMITIDOS";
const char *const PermissaoTerminais::kPadrao =
    "127.0.0.0/8,::1/128,10.0.0.0/8,172.16.0.0/12,192.168.0.0/16,fc00::/7,fe80::/10";

PermissaoTerminais::PermissaoTerminais(const QString &lista)
{
    const QStringList itens =
        lista.split(QRegularExpression(QStringLiteral("[,;\\s]+")), Qt::SkipEmptyParts);
    for (const QString &item : itens) {
        QPair<QHostAddress, int> rede;
        if (item.contains(QLatin1Char('/'))) {
            rede = QHostAddress::parseSubnet(item);
        } else {
            QHostAddress endereco(item);
            if (!endereco.isNull())
                rede = qMakePair(endereco,
                                 endereco.protocol() == QAbstractSocket::IPv4Protocol ? 32 : 128);
        }
        // Null here means that neither form could be parsed; the item is dropped and the others
        // still count.
        if (rede.first.isNull()) {
            qCWarning(lcApp) << "terminais permitidos: item ignorado" << item;
            continue;
        }
        m_redes << rede;
    }
}

PermissaoTerminais PermissaoTerminais::doAmbiente()
{
    const QString lista = qEnvironmentVariable(kVariavel).trimmed();
    // The default replaces only a blank variable: a list whose items are all invalid stays empty,
    // so every peer is refused.
    return PermissaoTerminais(lista.isEmpty() ? QString::fromLatin1(kPadrao) : lista);
}

bool PermissaoTerminais::permitido(const QHostAddress &endereco) const
{
    // A listening socket on every address reports IPv4 peers as IPv4-mapped
    // IPv6 addresses; compare those as the IPv4 address they carry.
    QHostAddress peer = endereco;
    bool mapeado = false;
    const quint32 ipv4 = endereco.toIPv4Address(&mapeado);
    if (mapeado)
        peer = QHostAddress(ipv4);
    for (const auto &rede : m_redes) {
        if (peer.isInSubnet(rede))
            return true;
    }
    return false;
}
