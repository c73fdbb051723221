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

// The managers' chats get the rows of the watched category below their
// optimum, at most 30 lines a message. Without a bot (no token, or before the
// first spooler tick) nothing is sent.
void Principal::EnviarAlertaEstoque()
{
    if (!bot)
        return;
    QString valor;
    QueryUtility::LerConfig(TagConfig::alertaEstoqueTelegram, &valor);
    if (valor.trimmed().toInt() == 0)
        return;
    QueryUtility::LerConfig(TagConfig::tipoAlertaEstoque, &valor);
    const int idTipo = valor.trimmed().toInt();
    if (idTipo == 0)
        return;
    QSqlQueryModel usuarios;
    QueryUtility::LerContatosUsuarios(3, 1, &usuarios);
    const QList<LinhaAlertaEstoque> linhas = lerAlertaEstoque(idTipo);
    if (linhas.isEmpty())
        return;
    const QStringList partes = textosAlertaEstoque(linhas, Relogio::agora().date());
    int falhas = 0;
    for (int r = 0; r < usuarios.rowCount(); ++r) {
        const QString chat = usuarios.index(r, 4).data().toString();
        if (chat.isEmpty())
            continue;
        for (const QString &parte : partes) {
            Telegram::EnvioEmPartes envio(bot, chat);
            envio.acrescentar(parte);
            envio.enviar();
            falhas += envio.falhas();
        }
    }
    if (falhas > 0)
        qCDebug(lcApp) << "alerta de estoque:" << falhas << "partes não enviadas";
}
