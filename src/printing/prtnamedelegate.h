#ifndef PRTNAMEDELEGATE_H
#define PRTNAMEDELEGATE_H

#include <QStyledItemDelegate>

// An item's preparation sectors (item.cean) as "Cupom Chapa Cozinha Bebidas",
// each word blank when its bit is clear; nothing for an empty value.
class PrtNameDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit PrtNameDelegate(QObject *parent = nullptr);
    QString displayText(const QVariant &value, const QLocale &locale) const override;
};

#endif
