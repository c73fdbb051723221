#include "messaging/envioempartes.h"

#include "messaging/registro.h"
#include "messaging/telegrambot.h"

namespace Telegram {

EnvioEmPartes::EnvioEmPartes(Bot *bot, const QString &chatId, int linhasPorParte)
    : m_bot(bot), m_chat(chatId), m_linhasPorParte(linhasPorParte)
{
}

void EnvioEmPartes::acrescentar(const QString &texto)
{
    m_texto += texto;
}

void EnvioEmPartes::linha(int indice, const QString &texto)
{
    m_texto += texto;
    if (indice > 0 && indice % m_linhasPorParte == 0)
        enviar();
}

void EnvioEmPartes::enviar()
{
    if (m_chat.isEmpty() || m_texto.isEmpty())
        return;
    const QString parte = m_texto;
    m_texto.clear();
    ++m_enviadas;
    // The chat id goes as the text it is stored as.
    if (!m_bot || !m_bot->sendMessage(QVariant(m_chat), parte, false, false, -1, GenericReply())) {
        ++m_falhas;
        qCWarning(lcMensagens) << "parte de texto não enviada" << m_enviadas << "de" << parte.size()
                               << "caracteres";
    }
}

} // namespace Telegram
