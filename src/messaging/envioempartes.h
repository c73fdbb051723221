#ifndef ENVIOEMPARTES_H
#define ENVIOEMPARTES_H

#include <QString>
#include <QVariant>

#include <functional>

namespace Telegram {

class Bot;

// A long text for one chat, sent in pieces: rows are added one by one and,
// right after the row of index 30, 60, 90, ... (from 0), the text so far goes
// out as one message and is emptied; `enviar` sends what is left. No piece
// reaches Telegram's limit of 4,096 characters: a text that would take the
// held one past `kMaximoCaracteres` first sends what is held, and a single
// text longer than that goes in several pieces, cut at line ends where it
// can. Nothing is sent to an empty chat id. Every piece is one sendMessage
// (plain text, no preview flag, no reply, no markup); the pieces the Bot API
// refused, or that could not be sent (no bot), are counted, and the rest still go.
class EnvioEmPartes
{
public:
    static constexpr int kMaximoCaracteres = 4000;

    EnvioEmPartes(Bot *bot, const QString &chatId, int linhasPorParte = 30);
    // The pieces go to `remeter` (true when the piece went), for texts that
    // are not sent by this station's bot.
    explicit EnvioEmPartes(std::function<bool(const QString &)> remeter, int linhasPorParte = 30);

    // Text outside the rows (title block, header): appended as it is.
    void acrescentar(const QString &texto);
    // The row of this index (from 0 in its list).
    void linha(int indice, const QString &texto);
    // Sends the text held, when there is any, and empties it.
    void enviar();

    QString texto() const { return m_texto; }
    int enviadas() const { return m_enviadas; }
    int falhas() const { return m_falhas; }
    bool semChat() const { return m_chat.isEmpty() && !m_remeter; }

private:
    void juntar(const QString &texto);

    Bot *m_bot = nullptr;
    QString m_chat;
    std::function<bool(const QString &)> m_remeter;
    int m_linhasPorParte;
    QString m_texto;
    int m_enviadas = 0;
    int m_falhas = 0;
};

} // namespace Telegram

#endif
