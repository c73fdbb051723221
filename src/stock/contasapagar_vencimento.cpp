/*
 * Converts a bill's repetition between number and text and works out its next due date, for the
 * open lists, the editor and paying.
 */
#include "stock/contasapagar_vencimento.h"


#include <QDateTime>

QDate proximoVencimento(const QDate &vencimento, int periodo)
{
    switch (periodo) {
    case ContaSemanal:
        return vencimento.addDays(7);
    case ContaMensal:
        // QDate::addMonths keeps the day when it exists, else takes the month's last.
        return vencimento.addMonths(1);
    // An unknown number leaves the date as it is, like a one-off bill.
    default:
        return vencimento;
    }
}

QString textoPeriodo(int periodo)
{
    switch (periodo) {
    case ContaUnica: return QStringLiteral("Único");
    case ContaSemanal: return QStringLiteral("Semanal");
    case ContaMensal: return QStringLiteral("Mensal");
    default: return QString();
    }
}

int periodoDoTexto(const QString &texto)
{
    // These words have to match those of textoPeriodo, whose output is read back here.
    if (texto == QLatin1String("Semanal"))
        return ContaSemanal;
    if (texto == QLatin1String("Mensal"))
        return ContaMensal;
    return ContaUnica;
}

qint64 inicioDoDia(const QDate &dia)
{
    return dia.startOfDay().toSecsSinceEpoch();
}
