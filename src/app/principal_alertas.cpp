// The main window's daily low-stock alert.

#include "app/principal.h"
#include "app/registro.h"

#include "core/relogio.h"
#include "data/configtags.h"
#include "data/queryutility_config.h"
#include "data/queryutility_usuarios.h"
#include "messaging/envioempartes.h"
#include "stock/alertaestoque.h"

#include <QSqlQueryModel>

int Principal::categoriaAlertaEstoque()
{
    QString valor;
    QueryUtility::LerConfig(TagConfig::alertaEstoqueTelegram, &valor);
    // Blank or non-numeric text converts to 0, so a damaged setting counts as the alert being off.
    if (valor.trimmed().toInt() == 0)
        return 0;
    QueryUtility::LerConfig(TagConfig::tipoAlertaEstoque, &valor);
    return valor.trimmed().toInt();
}

// The managers' chats get the rows of the watched category below their
// optimum, at most 30 lines a message. Without a bot (no token, or before the
// first spooler tick) nothing is sent.
bool Principal::EnviarAlertaEstoque()
{
    // The set starts empty on each call, so a repeated call sends again even to managers already
    // served.
    QSet<int> atendidos;
    return alertaAosGerentes(&atendidos);
}

bool Principal::alertaAosGerentes(QSet<int> *atendidos)
{
    // No bot is a failure the caller can retry, whereas no watched category or no low rows returns
    // true: there is nothing to send.
    if (!bot)
        return false;
    const int idTipo = categoriaAlertaEstoque();
    if (idTipo == 0)
        return true;
    QSqlQueryModel usuarios;
    QueryUtility::LerContatosUsuarios(3, 1, &usuarios);
    const QList<LinhaAlertaEstoque> linhas = lerAlertaEstoque(idTipo);
    if (linhas.isEmpty())
        return true;
    const QStringList partes = textosAlertaEstoque(linhas, Relogio::agora().date());
    int semAlerta = 0;
    for (int r = 0; r < usuarios.rowCount(); ++r) {
        const int id = usuarios.index(r, 0).data().toInt();
        const QString chat = usuarios.index(r, 4).data().toString();
        // A manager without a chat is passed over without counting as a failure, so they can't
        // hold the result at false.
        if (chat.isEmpty() || atendidos->contains(id))
            continue;
        int falhas = 0;
        // A failed part doesn't stop the later ones. If one of three fails, the id stays out of
        // the set, and a later call with the same set sends all three again.
        for (const QString &parte : partes) {
            Telegram::EnvioEmPartes envio(bot, chat);
            envio.acrescentar(parte);
            envio.enviar();
            falhas += envio.falhas();
        }
        if (falhas == 0) {
            atendidos->insert(id);
        } else {
            ++semAlerta;
            qCWarning(lcApp) << "alerta de estoque: usuário" << id << falhas << "de" << partes.size()
                             << "partes não enviadas";
        }
    }
    // Also true when no manager was left to serve.
    return semAlerta == 0;
}
