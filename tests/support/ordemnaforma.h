#ifndef ORDEMNAFORMA_H
#define ORDEMNAFORMA_H

#include <QPair>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QVector>

class QWidget;

// A form's widgets by object name, each with its place in the window (in the
// window's coordinates) as the form was first drawn.
using PosicoesNaForma = QVector<QPair<QString, QRect>>;

// The pairs of widgets under `janela` that no longer keep the order they had
// in `antes`: of two that shared a row, the one on the left stays wholly on
// the left; of two that shared a column, the one above stays wholly above.
// Sharing is more than a couple of pixels, so that a slip of the mouse in the
// drawing makes no row. One line each; empty when the order holds.
QStringList ordemTrocada(QWidget *janela, const PosicoesNaForma &antes);

#endif
