/*
 * Turns consumption query results into CSV rows and into Telegram messages. The CSV builders and
 * the items text work on models the caller has already filled, while the two sending functions run
 * their own query, build the text and send it. Cells are read by column position, so the column
 * order of the queries is part of the contract and must change together with the code here.
 * Message text passes through an EnvioEmPartes, which cuts it into pieces and counts the ones
 * refused.
 */
#include "reports/textosconsumo.h"

#include "core/dinheiro.h"
#include "core/texto.h"
#include "data/queryutility_consumo.h"
#include "data/queryutility_pessoal.h"
#include "messaging/envioempartes.h"
#include "messaging/telegrambot.h"
#include "reports/registro.h"

#include <QSqlQueryModel>

namespace {

const QString kDia = QStringLiteral("dd/MM/yy");

QString celula(const QSqlQueryModel *m, int linha, int coluna)
{
    // A null cell gives an empty text, so a missing name leaves an empty field and the row keeps
    // its width.
    return m->index(linha, coluna).data().toString();
}

double valor(const QSqlQueryModel *m, int linha, int coluna)
{
    // A null or non-numeric cell counts as 0, both in its own field and in the total of the
    // ingredients report.
    return m->index(linha, coluna).data().toDouble();
}

QString periodo(const QDateTime &inicio, const QDateTime &fim)
{
    // The line break at the end makes this a title line in the messages; the CSV builders trim it
    // off, since there each list is already a row.
    return QStringLiteral("De %1 a %2\n").arg(inicio.toString(kDia), fim.toString(kDia));
}

// Epoch seconds of the period for the data layer, which takes them as int.
int segundos(const QDateTime &t)
{
    return static_cast<int>(t.toSecsSinceEpoch());
}

} // namespace

QString preenchidoComZeros(const QString &valor, int largura)
{
    // Width 2 turns "5" into "05" and width 7 turns "12.50" into "0012.50", while "1234" at width
    // 3 stays whole because rightJustified only cuts when asked to.
    return valor.rightJustified(largura, QLatin1Char('0'));
}

QList<QStringList> linhasCsvItensConsumo(const QSqlQueryModel *m, const QDateTime &inicio,
                                         const QDateTime &fim)
{
    QList<QStringList> linhas;
    if (m->rowCount() == 0)
        return linhas;
    // The two title rows have a single field; from the header on there are eight per row.
    linhas << QStringList{QStringLiteral("Relatório de itens vendidos no período")}
           << QStringList{periodo(inicio, fim).trimmed()}
           << QStringList{QStringLiteral("Item"), QStringLiteral("Ocorrências"), QStringLiteral("Nome"),
                          QStringLiteral("Tipo"), QStringLiteral("Tamanho"), QStringLiteral("Vendidos"),
                          QStringLiteral("Total(R$)"), QStringLiteral("Preço Unit.(R$)")};
    // The model's columns 0 to 6 go out in their own order behind a row number that starts at 1.
    // Only total (5) and unit price (6) are reformatted as decimals; the other cells are written
    // as they read.
    for (int i = 0; i < m->rowCount(); ++i)
        linhas << QStringList{QString::number(i + 1), celula(m, i, 0), celula(m, i, 1), celula(m, i, 2),
                              celula(m, i, 3), celula(m, i, 4), decimalCsv(valor(m, i, 5)),
                              decimalCsv(valor(m, i, 6))};
    return linhas;
}

QList<QStringList> linhasCsvIngredientesConsumo(const QSqlQueryModel *m, const QDateTime &inicio,
                                                const QDateTime &fim)
{
    QList<QStringList> linhas;
    if (m->rowCount() == 0)
        return linhas;
    linhas << QStringList{QStringLiteral("Relatório de Ingredientes consumidos no período")}
           << QStringList{periodo(inicio, fim).trimmed()}
           << QStringList{QStringLiteral("Item"), QStringLiteral("Nome"), QStringLiteral("Quant"),
                          QStringLiteral("Embalagem"), QStringLiteral("Unidade"),
                          QStringLiteral("Total(R$)"), QStringLiteral("Custo Embalagem(R$)")};
    // Quantity (1), total (4) and package cost (5) are written as decimals; the package (2) is
    // copied as text here, although the Telegram report formats it as a number.
    for (int i = 0; i < m->rowCount(); ++i)
        linhas << QStringList{QString::number(i + 1), celula(m, i, 0), decimalCsv(valor(m, i, 1)),
                              celula(m, i, 2), celula(m, i, 3), decimalCsv(valor(m, i, 4)),
                              decimalCsv(valor(m, i, 5))};
    return linhas;
}

// This only fills `envio`: calling enviar() and checking falhas() is left to the caller, whereas
// the two sending functions below do both themselves.
void montarTextoItensConsumo(const QSqlQueryModel *m, const QDateTime &inicio, const QDateTime &fim,
                             Telegram::EnvioEmPartes &envio)
{
    if (m->rowCount() == 0)
        return;
    envio.acrescentar(QStringLiteral("Relatório de itens vendidos no período\n") + periodo(inicio, fim)
                      + QStringLiteral("Item|Ocorrências|Vendidos|Total(R$)|Preço Unit.(R$)|Nome|Tipo|Tamanho\n"));
    // The text puts the figures before the names, so the columns are taken as 0, 4, 5, 6, 1, 2, 3
    // and must match the header above. All values go in one arg() call, which replaces the markers
    // in a single pass, so a "%1" inside an item name is left as it is.
    for (int i = 0; i < m->rowCount(); ++i)
        envio.linha(i, QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8\n")
                           .arg(preenchidoComZeros(QString::number(i + 1), 2),
                                preenchidoComZeros(celula(m, i, 0), 2),
                                preenchidoComZeros(celula(m, i, 4), 3),
                                preenchidoComZeros(dinheiro(valor(m, i, 5)), 7),
                                preenchidoComZeros(dinheiro(valor(m, i, 6)), 5),
                                celula(m, i, 1), celula(m, i, 2), celula(m, i, 3)));
}

bool enviarRelatorioIngredientes(Login *login, const QDateTime &inicio, const QDateTime &fim,
                                 Telegram::Bot *bot, const QString &chatId)
{
    QSqlQueryModel m;
    QueryUtility::RelatorioIngredientes(login, segundos(inicio), segundos(fim), &m);
    // The same false covers a period without rows and a missing destination; no message is started
    // in these cases.
    if (m.rowCount() == 0 || chatId.isEmpty() || !bot)
        return false;
    Telegram::EnvioEmPartes envio(bot, chatId);
    envio.acrescentar(QStringLiteral("Relatório de Ingredientes consumidos no período\n")
                      + periodo(inicio, fim)
                      + QStringLiteral("Item|Quant|Total(R$)|Embalagem|Custo Embalagem(R$)|Nome|Unidade\n"));
    SomaDinheiro total;
    for (int i = 0; i < m.rowCount(); ++i) {
        // The sum takes the value from the model, not the padded text, so the formatting of the
        // rows has no effect on it.
        total += valor(&m, i, 4);
        envio.linha(i, QStringLiteral("%1|%2|%3|%4|%5|%6|%7\n")
                           .arg(preenchidoComZeros(QString::number(i + 1), 2),
                                preenchidoComZeros(numeroTexto(valor(&m, i, 1), 2), 6),
                                preenchidoComZeros(dinheiro(valor(&m, i, 4)), 6),
                                preenchidoComZeros(numeroTexto(valor(&m, i, 2), 1), 4),
                                preenchidoComZeros(dinheiro(valor(&m, i, 5)), 6),
                                celula(&m, i, 0), celula(&m, i, 3)));
    }
    // When the rows closed a piece the total goes as a message of its own.
    envio.acrescentar(QStringLiteral("\nGasto total dos insumos consumidos: R$%1")
                          .arg(dinheiro(total.total())));
    // Sends what is still waiting after the last cut. The failures are read only afterwards, so
    // that this last piece counts too.
    envio.enviar();
    return envio.falhas() == 0;
}

bool enviarRelatorioRetiradas(Login *login, const QDateTime &inicio, const QDateTime &fim,
                              Telegram::Bot *bot, qint64 chatId)
{
    QSqlQueryModel m;
    QueryUtility::RelatorioRetirada(login, segundos(inicio), segundos(fim), &m);
    if (m.rowCount() == 0 || chatId == 0 || !bot)
        return false;
    // Telegram chat ids exceed 32 bits. Only the length cuts this text.
    Telegram::EnvioEmPartes envio(bot, QString::number(chatId));
    envio.acrescentar(QStringLiteral("Relatório de Retirada(s) no período\n") + periodo(inicio, fim)
                      + QStringLiteral("Data|Descrição|Valor (R$)|Nome\n"));
    // Rows are added with acrescentar() instead of linha(), which takes the row number, so no cut
    // depends on how many rows there are. Column 0 holds epoch seconds and is shown in local time.
    for (int i = 0; i < m.rowCount(); ++i)
        envio.acrescentar(QStringLiteral("%1|%2|%3|%4\n")
                              .arg(QDateTime::fromSecsSinceEpoch(m.index(i, 0).data().toLongLong())
                                       .toString(QStringLiteral("dd/MM/yy hh:mm")),
                                   celula(&m, i, 1),
                                   preenchidoComZeros(dinheiro(valor(&m, i, 2)), 6),
                                   celula(&m, i, 3)));
    envio.enviar();
    // A refused piece does not stop the others, so the log gives how many were lost and the caller
    // only learns that the report is incomplete.
    if (envio.falhas() > 0)
        qCWarning(lcRelatorios) << "retiradas:" << envio.falhas() << "partes não enviadas";
    return envio.falhas() == 0;
}
