#ifndef ALERTAESTOQUE_H
#define ALERTAESTOQUE_H

#include <QDate>
#include <QList>
#include <QStringList>

// One row of the low-stock alert: item name, quantity and optimum as the
// database gives them.
struct LinhaAlertaEstoque
{
    QString item;
    QString quant;
    QString qopt;
};

// The alert's texts for one manager: the first piece opens with the title,
// "Data: dd/MM/yyyy" and the column line; each piece holds at most 30
// numbered lines, the numbering running on across pieces, and stays under
// Telegram's length limit. No rows, no piece.
QStringList textosAlertaEstoque(const QList<LinhaAlertaEstoque> &linhas, const QDate &dia);

// The rows of category `idTipo` below their optimum (a failed read gives none).
QList<LinhaAlertaEstoque> lerAlertaEstoque(int idTipo);

#endif
