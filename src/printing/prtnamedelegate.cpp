/*
 * Turns a cell's sector bit mask into words for display, leaving the model's value unchanged.
 */
#include "prtnamedelegate.h"

#include "data/tiposimpressao.h"

PrtNameDelegate::PrtNameDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

QString PrtNameDelegate::displayText(const QVariant &value, const QLocale &) const
{
    // Without this, an empty value would count as 0 and yield three spaces.
    if (value.toString().isEmpty())
        return QString();
    const int bits = value.toInt();
    auto palavra = [bits](int setor) {
        return (bits & setor) ? SetorPreparo::nome(setor) : QString();
    };
    return QStringLiteral("%1 %2 %3 %4")
        .arg(palavra(SetorPreparo::Cupom), palavra(SetorPreparo::Chapa),
             palavra(SetorPreparo::Cozinha), palavra(SetorPreparo::Bebidas));
}
