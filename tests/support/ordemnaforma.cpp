/*
 * Compares where widgets were drawn with where they are now. The first pass collects the current
 * rectangles, index for index with `antes`; the second goes through the ordered pairs, so a
 * relation is checked from its left or upper widget and reported once.
 */
#include "support/ordemnaforma.h"

#include <QWidget>

namespace {

// Pixels two extents must share to make a row (or a column).
constexpr int kPartilha = 3;

bool partilham(int inicioA, int fimA, int inicioB, int fimB)
{
    // The overlap is negative when the extents are apart. 0-20 and 17-40 share 3 pixels and count;
    // 0-20 and 18-40 share 2 and do not.
    return qMin(fimA, fimB) - qMax(inicioA, inicioB) >= kPartilha;
}

QString texto(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

} // namespace

QStringList ordemTrocada(QWidget *janela, const PosicoesNaForma &antes)
{
    QStringList trocados;
    QVector<QRect> agora;
    for (const auto &p : antes) {
        auto *w = janela->findChild<QWidget *>(p.first);
        if (!w) {
            trocados << QStringLiteral("%1 não existe").arg(p.first);
            // A null rectangle keeps the indexes aligned, and the second pass skips its pairs.
            agora << QRect();
            continue;
        }
        // A widget's own position is relative to its parent, so it is mapped to the window.
        agora << QRect(w->mapTo(janela, QPoint()), w->size());
    }
    for (int i = 0; i < antes.size(); ++i) {
        for (int j = 0; j < antes.size(); ++j) {
            const QRect &a = antes[i].second, &b = antes[j].second;
            const QRect &na = agora[i], &nb = agora[j];
            if (i == j || na.isNull() || nb.isNull())
                continue;
            // QRect::right() is the last pixel: x() + width() ends it.
            const bool linha = partilham(a.y(), a.y() + a.height(), b.y(), b.y() + b.height());
            const bool coluna = partilham(a.x(), a.x() + a.width(), b.x(), b.x() + b.width());
            // Touching edges are in order: with x 10 and width 50, a neighbour at 60 passes, but
            // one now at 59 is reported.
            if (linha && a.x() + a.width() <= b.x() && na.x() + na.width() > nb.x())
                trocados << QStringLiteral("%1 (%2) já não fica à esquerda de %3 (%4)")
                                .arg(antes[i].first, texto(na), antes[j].first, texto(nb));
            if (coluna && a.y() + a.height() <= b.y() && na.y() + na.height() > nb.y())
                trocados << QStringLiteral("%1 (%2) já não fica acima de %3 (%4)")
                                .arg(antes[i].first, texto(na), antes[j].first, texto(nb));
        }
    }
    return trocados;
}
