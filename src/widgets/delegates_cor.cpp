/*
 * Paints item-view cells whose background colour shows a state worked out from columns of the same
 * row. Each paint() reads its raw values through coluna(), tests them against the clock, against
 * each other or against fixed values, and picks a colour name. It then passes that name to
 * pintarComFundo(), which fills the cell and draws the usual content on top. No result is kept
 * between calls, so a colour that depends on time moves on only when the view repaints.
 */
#include "delegates.h"

#include "core/relogio.h"

#include <QPainter>

namespace {

QVariant coluna(const QModelIndex &index, int col)
{
    // The model has to give raw values under DisplayRole here; a column that does not exist yields
    // an invalid QVariant, read as 0 or as empty text.
    return index.sibling(index.row(), col).data(Qt::DisplayRole);
}

// Fills the cell, then lets QItemDelegate draw text, selection and focus over it.
void pintarComFundo(const QItemDelegate *delegate, QPainter *painter,
                    const QStyleOptionViewItem &option, const QModelIndex &index,
                    const char *cor, bool centralizar)
{
    // The option arrives const, so the alignment is changed on a copy.
    QStyleOptionViewItem copia(option);
    if (centralizar)
        copia.displayAlignment = Qt::AlignCenter;
    painter->fillRect(copia.rect, QColor(QLatin1String(cor)));
    // The qualified name turns off virtual dispatch; a plain paint() call would land in the
    // calling delegate again and recurse without end.
    delegate->QItemDelegate::paint(painter, copia, index);
}

} // namespace

void ColorDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const
{
    const qint64 inicio = coluna(index, m_inicio).toLongLong();
    const qint64 fim = coluna(index, m_fim).toLongLong();
    const char *cor = "red";
    // Equal start and end would divide by zero, so that case keeps the red set above.
    if (fim != inicio) {
        // Kept in 64 bits: a long-past deadline must not wrap back to green.
        const qint64 percentual = (Relogio::agoraSegundos() - inicio) * 100 / (fim - inicio);
        // The division drops the fraction: with start 1000 and end 2000, 1499 gives 49
        // (lightgreen), 1500 gives 50 (yellow) and 1850 gives 85 (red).
        cor = percentual <= 49 ? "lightgreen" : percentual <= 84 ? "yellow" : "red";
    }
    pintarComFundo(this, painter, option, index, cor, false);
}

void ScheduleDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                             const QModelIndex &index) const
{
    const qint64 hora = coluna(index, m_hora).toLongLong();
    const int status = coluna(index, m_status).toInt();
    // Status 128 or 4096 turns the cell green even before its time has come.
    const bool liberado = Relogio::agoraSegundos() >= hora || status == 128 || status == 4096;
    pintarComFundo(this, painter, option, index, liberado ? "lightgreen" : "red", false);
}

void ColorQuantDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                               const QModelIndex &index) const
{
    const double minimo = coluna(index, 6).toDouble();
    const double otimo = coluna(index, 7).toDouble();
    const double atual = coluna(index, 8).toDouble();
    // Both comparisons are strict: with a minimum of 5 and an optimum of 10, a quantity of 10 is
    // still yellow and 5 is already red.
    const char *cor = atual > otimo ? "lightgreen" : atual > minimo ? "yellow" : "red";
    pintarComFundo(this, painter, option, index, cor, true);
}

void NCMSatDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                           const QModelIndex &index) const
{
    const bool temNcm = !coluna(index, 6).toString().isEmpty();
    pintarComFundo(this, painter, option, index, temNcm ? "green" : "red", true);
}

void ColorDeadLineDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                  const QModelIndex &index) const
{
    const QDateTime vencimento = QDateTime::fromSecsSinceEpoch(coluna(index, 0).toLongLong());
    // daysTo() counts calendar days, not hours, so a deadline that passed earlier today stays
    // lightgreen until midnight.
    const bool vencido = Relogio::agora().daysTo(vencimento) < 0;
    pintarComFundo(this, painter, option, index, vencido ? "red" : "lightgreen", true);
}

void ColorOrderDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                               const QModelIndex &index) const
{
    const QDate dia = QDateTime::fromSecsSinceEpoch(coluna(index, 2).toLongLong()).date();
    const QDate hoje = Relogio::agora().date();
    // dayOfWeek() runs from 1 (Monday) to 7 (Sunday), so this is the Sunday closing the current
    // week: a Wednesday adds 4 days, a Sunday adds none.
    const QDate fimSemana = hoje.addDays(7 - hoje.dayOfWeek());
    const char *cor = dia < hoje ? "red" : dia <= fimSemana ? "yellow" : "green";
    pintarComFundo(this, painter, option, index, cor, true);
}
