#ifndef APAGARCATALOGO_H
#define APAGARCATALOGO_H

#include <QList>
#include <QString>

// Removal of items and price lines with everything that hangs on them, in one
// transaction on the default connection: the option-group links and catalogue
// entries of each price line, its stock row, its role as an ingredient and its
// own recipe, the price line itself (promotions and change-log rows cascade)
// and, for an item, the item row. Rows that an order line reaches are never
// removed: then nothing of the run is.
struct ResultadoApagar
{
    enum Estado {
        Apagado,   // everything removed and committed (also for an empty list)
        EmUso,     // an order line reaches a row: nothing removed
        Falha      // a statement failed: everything rolled back
    };
    Estado estado = Apagado;
    QString etapa;   // the failed step: "preco" (price lines and what hangs on them) or "item"
    QString erro;    // the driver's message

    bool ok() const { return estado == Apagado; }
};

namespace ApagarCatalogo {
// Each id once, in the order given.
ResultadoApagar apagarItens(const QList<int> &idsItem);
ResultadoApagar apagarPrecos(const QList<int> &idsPreco);
}

#endif
