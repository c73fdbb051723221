/*
 * Gathers text in `m_texto` and passes it on in pieces, either to the bot or to the function given
 * in its place. Rows and loose text both enter through `juntar`, which keeps the held text within
 * the limit; `linha` adds a cut by row count. The last piece leaves only when the caller calls
 * `enviar`, as the destructor sends nothing.
 */
#include "messaging/envioempartes.h"

#include "messaging/registro.h"
#include "messaging/telegrambot.h"

namespace Telegram {

EnvioEmPartes::EnvioEmPartes(Bot *bot, const QString &chatId, int linhasPorParte)
    : m_bot(bot), m_chat(chatId), m_linhasPorParte(linhasPorParte)
{
}

EnvioEmPartes::EnvioEmPartes(std::function<bool(const QString &)> remeter, int linhasPorParte)
    : m_remeter(std::move(remeter)), m_linhasPorParte(linhasPorParte)
{
}

void EnvioEmPartes::acrescentar(const QString &texto)
{
    juntar(texto);
}

void EnvioEmPartes::linha(int indice, const QString &texto)
{
    juntar(texto);
    // With 30 rows per piece the first one holds rows 0 to 30, the next 31 to 60.
    if (indice > 0 && indice % m_linhasPorParte == 0)
        enviar();
}

void EnvioEmPartes::juntar(const QString &texto)
{
    // Without a chat nothing goes: the text only grows.
    if (semChat()) {
        m_texto += texto;
        return;
    }
    if (!m_texto.isEmpty() && m_texto.size() + texto.size() > kMaximoCaracteres)
        enviar();
    m_texto += texto;
    while (m_texto.size() > kMaximoCaracteres) {
        // A line feed at index 3999 still fits and stays in this piece; with none found, -1 + 1
        // gives 0 and the cut is made at 4000.
        int corte = m_texto.lastIndexOf(QLatin1Char('\n'), kMaximoCaracteres - 1) + 1;
        if (corte <= 0)
            corte = kMaximoCaracteres;
        // A surrogate pair across the cut moves whole to the next piece.
        if (m_texto.at(corte - 1).isHighSurrogate())
            --corte;
        const QString resto = m_texto.mid(corte);
        m_texto.truncate(corte);
        enviar();
        m_texto = resto;
    }
}

void EnvioEmPartes::enviar()
{
    if (semChat() || m_texto.isEmpty())
        return;
    const QString parte = m_texto;
    m_texto.clear();
    // Counts attempts, refused pieces included; a refused piece is already emptied and is not
    // tried again.
    ++m_enviadas;
    bool ok;
    if (m_remeter)
        ok = m_remeter(parte);
    else
        // The chat id goes as the text it is stored as.
        ok = m_bot && m_bot->sendMessage(QVariant(m_chat), parte, false, false, -1, GenericReply());
    if (!ok) {
        ++m_falhas;
        qCWarning(lcMensagens) << "parte de texto não enviada" << m_enviadas << "de" << parte.size()
                               << "caracteres";
    }
}

} // namespace Telegram
