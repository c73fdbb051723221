#ifndef QAMQPTABLE_H
#define QAMQPTABLE_H

#include <QVariantHash>

// Argument table of a declaration or binding ("x-message-ttl" and the like).
// Values may be texts, byte arrays, booleans, integers or doubles.
class QAmqpTable : public QVariantHash
{
public:
    QAmqpTable() = default;
    QAmqpTable(const QVariantHash &valores) : QVariantHash(valores) {}
};

#endif
