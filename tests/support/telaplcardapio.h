#ifndef TELAPLCARDAPIO_H
#define TELAPLCARDAPIO_H

#include "online/plcardapio.h"

#include <QByteArray>
#include <QJsonArray>
#include <QString>

class QComboBox;
class QTableView;

// The online menu mapping screen with its selection state in reach.
class PlCardapioTeste : public PlCardapio
{
public:
    int grupo() const { return idGrupo; }
    int origem() const { return origemGrupo; }
    int mascaraRef() const { return mascaraReferencia; }
    int infoRef() const { return infoReferencia; }
    int itemRef() const { return itemReferencia; }
    bool busy() const { return ocupado; }
    QJsonTableModel *complementos() const { return modelComplementos; }
};

namespace TelaPlCardapio {
QByteArray json(const QJsonArray &a);
// The user picks the entry with this text (also the one already shown).
void ativar(QComboBox *c, const QString &texto);
// The row whose column shows `texto`; -1 when none.
int linhaCom(QTableView *v, int coluna, const QString &texto);
// Adds the cell (row showing `texto` in `coluna`, column `celula`) to the selection.
bool selecionar(QTableView *v, int coluna, const QString &texto, int celula);
// Adds a cell of the online item with this id (read from its JSON: the list
// shows 1000001 as "1e+06") to the selection.
bool selecionarItem(QTableView *v, int id, int celula);
}

#endif
