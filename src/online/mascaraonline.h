#ifndef MASCARAONLINE_H
#define MASCARAONLINE_H

// The online menu's complement groups and the values its lists carry: read
// from the rows' JSON objects, never from the display text, which shows
// numbers with six significant digits (an id of 1000000 would read as 0).

#include <QList>
#include <QString>

class QCheckBox;
class QJsonTableModel;

namespace MascaraOnline {

// The value of `chave` in row `linha`, as a JSON number or numeric text; 0
// otherwise (no row, no key, other text).
int inteiro(const QJsonTableModel *model, int linha, const QString &chave);

// Names ("item_menu") of the complement groups whose "mascara" shares a bit
// with `mascara`, in row order, joined by ", "; empty when none does.
QString nomesDosGrupos(int mascara, const QJsonTableModel *grupos);

// Box N (bit N) shows the names of the groups that carry its bit; with none
// it keeps its digit and is disabled.
void rotularBits(const QList<QCheckBox *> &caixas, const QJsonTableModel *grupos);

// The local weekday mask (1 Monday ... 64 Sunday) in the service's order
// (bit 0 Sunday, bits 1 to 6 Monday to Saturday).
int semanaOnline(int diaSemana);

} // namespace MascaraOnline

#endif
