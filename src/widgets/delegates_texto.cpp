/*
 * Turns raw cell values into the text a view shows, leaving the model's data as it is. Money
 * passes through textoValor(), which reads it with numeroValor(); dates and hours pass through
 * dataHoraLocal(). Code columns are looked up in fixed texts, in global tables or through helper
 * functions. Some results also depend on the clock or on globals such as gTipoLoja, so the same
 * value can read differently at a later repaint.
 */
#include "delegates.h"

#include "core/dinheiro.h"
#include "core/globais.h"
#include "core/relogio.h"
#include "core/texto.h"

namespace {

// Money cells come as numbers or as the database's format(x,2) text, which groups
// thousands with "," and uses "." for the decimals ("1,250.00").
double numeroValor(const QVariant &value)
{
    // Numeric variants convert directly; only text can carry the grouping commas removed below.
    if (value.type() != QVariant::String && value.type() != QVariant::ByteArray)
        return value.toDouble();
    QString texto = value.toString().trimmed();
    // "1,250.00" becomes "1250.00" and then 1250.0. The C locale keeps the point as the decimal
    // sign whatever the machine's regional settings, and text that is not a number gives 0.
    texto.remove(QLatin1Char(','));
    return QLocale::c().toDouble(texto);
}

QString textoValor(const QVariant &value, const QLocale &locale, const QString &vazio)
{
    // Tested before the conversion, because an empty or null cell would otherwise be read as 0 and
    // shown as an amount.
    if (value.toString().isEmpty())
        return vazio;
    // Pads on the left to 10 characters; a longer amount is kept whole, not cut.
    return dinheiroLocal(numeroValor(value), locale).rightJustified(10, QLatin1Char(' '));
}

// Epoch seconds as a local date-time. Read in 64 bits so dates past 2038 still show.
QDateTime dataHoraLocal(const QVariant &value)
{
    return QDateTime::fromSecsSinceEpoch(value.toLongLong());
}

} // namespace

QString NumberFormatDelegate::displayText(const QVariant &value, const QLocale &locale) const
{
    return textoValor(value, locale, QString());
}

QString CustoPorcaoDelegate::displayText(const QVariant &value, const QLocale &locale) const
{
    // An empty cell shows this word, where NumberFormatDelegate shows nothing.
    return textoValor(value, locale, QStringLiteral("custo"));
}

QString DateFormatDelegate::displayText(const QVariant &value, const QLocale &) const
{
    return dataHoraLocal(value).toString(gTipoLoja != 0 ? QStringLiteral("dd/MM/yyyy")
                                                        : QStringLiteral("dd/MM/yy hh:mm"));
}

QString HourFormatDelegate::displayText(const QVariant &value, const QLocale &) const
{
    // Zero, negative and non-numeric values count as no hour; without this test a 0 would show the
    // local hour of the 1970 epoch.
    if (value.toLongLong() < 1)
        return QString();
    return dataHoraLocal(value).toString(QStringLiteral("hh:mm"));
}

QString FormatHourColumn::displayText(const QVariant &value, const QLocale &) const
{
    const QDateTime momento = dataHoraLocal(value);
    // A moment already reached shows its hour alone, even if it fell on an earlier day; one still
    // ahead also shows its day and month.
    if (Relogio::agora().secsTo(momento) <= 0)
        return momento.toString(QStringLiteral("hh:mm"));
    return momento.toString(QStringLiteral("dd/MM hh:mm"));
}

QString TimeFormatDelegate::displayText(const QVariant &value, const QLocale &) const
{
    // Whole minutes since the stored time, with the fraction dropped: 119 seconds give 1. A time
    // at least a minute ahead gives a negative number.
    const qint64 minutos = (Relogio::agoraSegundos() - value.toLongLong()) / 60;
    return QStringLiteral("%1").arg(minutos);
}

QString NumeroPedidoDelegate::displayText(const QVariant &value, const QLocale &) const
{
    return QString::number(numeroPedido(value.toInt()));
}

QString StatusFormatDelegate::displayText(const QVariant &value, const QLocale &) const
{
    return nomeStatus(value.toInt());
}

QString ModoPagtoDelegate::displayText(const QVariant &value, const QLocale &) const
{
    const int modo = value.toInt();
    // The first slot holding the code wins; a code found in none of the eight reads as "ABERTO".
    for (int i = 0; i < 8; ++i) {
        if (gCodigoPagamento[i] == modo)
            return gNomePagamento[i];
    }
    return QStringLiteral("ABERTO");
}

QString JobFunctionColumnDelegate::displayText(const QVariant &value, const QLocale &) const
{
    return nomeFuncao(value.toInt());
}

QString WeekDayDelegate::displayText(const QVariant &value, const QLocale &) const
{
    static const char *const dias[7] = {"SEG", "TER", "QUA", "QUI", "SEX", "SAB", "DOM"};
    const int mascara = value.toInt();
    QStringList nomes;
    for (int i = 0; i < 7; ++i) {
        // Bit 0 stands for SEG and bit 6 for DOM, so 21 (1 + 4 + 16) gives "SEG|QUA|SEX". A mask
        // of 0 gives an empty text.
        if (mascara & (1 << i))
            nomes << QLatin1String(dias[i]);
    }
    return nomes.join(QLatin1Char('|'));
}

QString EmbalagemColumDelegate::displayText(const QVariant &value, const QLocale &) const
{
    switch (value.toInt()) {
    case 1: return QStringLiteral("Viagem");
    case 2: return QStringLiteral("Entrega");
    default: return QString();
    }
}

QString ModoCupomDelegate::displayText(const QVariant &value, const QLocale &) const
{
    switch (value.toInt()) {
    case 1: return QStringLiteral("(%)");
    case 2: return QStringLiteral("(R$)");
    // Any code other than 1 and 2 ends here, including 0 and an empty cell.
    default: return QStringLiteral("1a Compra");
    }
}

QString QuantCupomDelegate::displayText(const QVariant &value, const QLocale &) const
{
    // -1 marks a coupon without a limit; other values are shown as stored.
    return value.toInt() == -1 ? QStringLiteral("Ilimitado") : value.toString();
}

QString DescricaoDelegate::displayText(const QVariant &, const QLocale &) const
{
    return QStringLiteral("DescricaoDelegate");
}

QString CalculaTrocoDelegate::textoTroco(const QVariant &, const QLocale &,
                                         const QModelIndex &index) const
{
    const double total = index.sibling(index.row(), 0).data(Qt::DisplayRole).toDouble();
    const double pago = index.sibling(index.row(), 1).data(Qt::DisplayRole).toDouble();
    const QString texto = pago > total ? QStringLiteral("aqui") : QString();
    return texto.rightJustified(10, QLatin1Char(' '));
}
