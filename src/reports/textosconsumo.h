#ifndef TEXTOSCONSUMO_H
#define TEXTOSCONSUMO_H

// The consumption reports as CSV files and Telegram texts: numbers with a
// decimal point and no grouping; some fields zero-padded, never cut.

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

class Login;
class QSqlQueryModel;

namespace Telegram {
class Bot;
class EnvioEmPartes;
}

// `valor` right-justified to `largura` with '0' in front (a minus sign too).
QString preenchidoComZeros(const QString &valor, int largura);

// The CSV files' rows from the screen's query models (rows in query order):
// title block, then a header and the rows of the same width; none when the
// model has no rows.
QList<QStringList> linhasCsvItensConsumo(const QSqlQueryModel *itens, const QDateTime &inicio,
                                         const QDateTime &fim);
QList<QStringList> linhasCsvIngredientesConsumo(const QSqlQueryModel *ingredientes,
                                                const QDateTime &inicio, const QDateTime &fim);

// The items text, fed to `envio` row by row (pieces of 30 rows after the
// first 31); nothing when the model has no rows.
void montarTextoItensConsumo(const QSqlQueryModel *itens, const QDateTime &inicio,
                             const QDateTime &fim, Telegram::EnvioEmPartes &envio);

// Reads the ingredients consumed in the period and sends them to `chatId`,
// the closing total in the last message (a message of its own when the rows
// ended a piece). False when there was nothing to send, no chat id, no bot,
// or a piece was refused (the rest still go).
bool enviarRelatorioIngredientes(Login *login, const QDateTime &inicio, const QDateTime &fim,
                                 Telegram::Bot *bot, const QString &chatId);

// The cash withdrawals of the period to `chatId` (0: none), in pieces under
// Telegram's limit; nothing when there are none. False when there was nothing
// to send, no chat id, no bot, or a piece was refused (the rest still go).
bool enviarRelatorioRetiradas(Login *login, const QDateTime &inicio, const QDateTime &fim,
                              Telegram::Bot *bot, qint64 chatId);

#endif
