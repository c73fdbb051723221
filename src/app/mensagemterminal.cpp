/*
 * Decodes a terminal's request and acts on it by its second colon-separated field; the first is
 * only carried back in the reply. Effects go to shared globals, and the caller learns the outcome
 * from the reply alone, where an added ":ok" marks an accepted request.
 */
#include "app/mensagemterminal.h"
#include "app/registro.h"

#include "core/globais.h"

#include <QStringList>
#include <QtDebug>

QString MensagemTerminal::lerRequisicao(const QByteArray &dados)
{
    const int nulo = dados.indexOf('\0');
    return QString::fromUtf8(nulo < 0 ? dados : dados.left(nulo));
}

QString MensagemTerminal::responder(const QString &requisicao)
{
    const QStringList campos = requisicao.split(QLatin1Char(':'));
    if (campos.size() < 2)
        return requisicao;

    if (campos.at(1) == QLatin1String("print")) {
        gImprimir = true;
        return requisicao + QLatin1String(":ok");
    }

    if (campos.at(1) == QLatin1String("entrega")) {
        // Malformed ids count too: 101 fields after "entrega" refuse the whole list, and the reply
        // without ":ok" tells the sender.
        if (campos.size() - 2 > kMaximoIds) {
            qCWarning(lcApp) << "lista de saida para entrega recusada:" << campos.size() - 2 << "ids";
            return requisicao;
        }
        QStringList ids;
        for (int i = 2; i < campos.size(); ++i) {
            // A malformed id is skipped: read as 0 it would name no order.
            bool ok = false;
            const int id = campos.at(i).toInt(&ok, 10);
            if (ok && id > 0)
                ids << QString::number(id);
        }
        // From "t:entrega:12:abc:0:7" only 12 and 7 are appended; a list with no valid id appends
        // nothing but is still answered with ":ok".
        if (!ids.isEmpty())
            adicionarListaEntrega(ids);
        qCDebug(lcApp) << "chegou lista de saida para entrega:" << ids.size() << "ids";
        return requisicao + QLatin1String(":ok");
    }

    return requisicao;
}
