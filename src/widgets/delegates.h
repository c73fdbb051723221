/*
 * Declares the delegates that views use to draw or edit cells, in three groups by the Qt hook they
 * override. Text delegates replace displayText and receive only the cell's value; colour delegates
 * replace paint and receive the index, so they can look at other columns of the row; editor
 * delegates supply the widget and move the value in and out of it. Formatting and colouring leave
 * the model's data as it is, so code that reads the model still gets raw values. One instance
 * serves all the cells it is set on, so the members hold settings such as column numbers, not the
 * state of a cell.
 */
#ifndef DELEGATES_H
#define DELEGATES_H

// Column delegates: turn raw column values (epoch seconds, ids, bits, codes,
// amounts) into what staff read, colour cells by a rule, or edit a quantity.

#include <QItemDelegate>
#include <QStyledItemDelegate>

// ---- Text delegates -------------------------------------------------------

class NumberFormatDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    // Views do not take ownership of a delegate, so the parent given here is what frees it.
    // ShowItens passes itself when it sets this one on its price column.
    explicit NumberFormatDelegate(QObject *parent = nullptr) : QStyledItemDelegate(parent) {}
    // Called by Qt whenever the cell's text is needed, so it should stay quick.
    QString displayText(const QVariant &value, const QLocale &locale) const override;
};

class DateFormatDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit DateFormatDelegate(QObject *parent = nullptr) : QStyledItemDelegate(parent) {}
    QString displayText(const QVariant &value, const QLocale &locale) const override;
};

class HourFormatDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit HourFormatDelegate(QObject *parent = nullptr) : QStyledItemDelegate(parent) {}
    QString displayText(const QVariant &value, const QLocale &locale) const override;
};

// A separate type from HourFormatDelegate, with its own displayText; check which one a column is
// given before changing either.
class FormatHourColumn : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit FormatHourColumn(QObject *parent = nullptr) : QStyledItemDelegate(parent) {}
    QString displayText(const QVariant &value, const QLocale &locale) const override;
};

// Whole minutes elapsed since the value.
class TimeFormatDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit TimeFormatDelegate(QObject *parent = nullptr) : QStyledItemDelegate(parent) {}
    // The minutes are worked out when the cell is drawn, so the number on screen ages until the
    // view repaints.
    QString displayText(const QVariant &value, const QLocale &locale) const override;
};

class NumeroPedidoDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit NumeroPedidoDelegate(QObject *parent = nullptr) : QStyledItemDelegate(parent) {}
    QString displayText(const QVariant &value, const QLocale &locale) const override;
};

class StatusFormatDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit StatusFormatDelegate(QObject *parent = nullptr) : QStyledItemDelegate(parent) {}
    QString displayText(const QVariant &value, const QLocale &locale) const override;
};

class ModoPagtoDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit ModoPagtoDelegate(QObject *parent = nullptr) : QStyledItemDelegate(parent) {}
    QString displayText(const QVariant &value, const QLocale &locale) const override;
};

class JobFunctionColumnDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit JobFunctionColumnDelegate(QObject *parent = nullptr) : QStyledItemDelegate(parent) {}
    QString displayText(const QVariant &value, const QLocale &locale) const override;
};

class WeekDayDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit WeekDayDelegate(QObject *parent = nullptr) : QStyledItemDelegate(parent) {}
    QString displayText(const QVariant &value, const QLocale &locale) const override;
};

class EmbalagemColumDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit EmbalagemColumDelegate(QObject *parent = nullptr) : QStyledItemDelegate(parent) {}
    QString displayText(const QVariant &value, const QLocale &locale) const override;
};

class ModoCupomDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit ModoCupomDelegate(QObject *parent = nullptr) : QStyledItemDelegate(parent) {}
    QString displayText(const QVariant &value, const QLocale &locale) const override;
};

class QuantCupomDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit QuantCupomDelegate(QObject *parent = nullptr) : QStyledItemDelegate(parent) {}
    QString displayText(const QVariant &value, const QLocale &locale) const override;
};

class CustoPorcaoDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    // The column number is fixed at construction and defaults to 0. displayText gets no index and
    // cannot tell which column it is drawing, so a view with several such columns needs one
    // instance for each number.
    explicit CustoPorcaoDelegate(QObject *parent = nullptr, int coluna = 0)
        : QStyledItemDelegate(parent), m_coluna(coluna) {}
    QString displayText(const QVariant &value, const QLocale &locale) const override;

private:
    int m_coluna;
};

class DescricaoDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    // Same arrangement as CustoPorcaoDelegate: the column is chosen once, here, and is 0 when left
    // out.
    explicit DescricaoDelegate(QObject *parent = nullptr, int coluna = 0)
        : QStyledItemDelegate(parent), m_coluna(coluna) {}
    QString displayText(const QVariant &value, const QLocale &locale) const override;

private:
    int m_coluna;
};

// "aqui" when column 1 of the row is greater than column 0.
class CalculaTrocoDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit CalculaTrocoDelegate(QObject *parent = nullptr) : QStyledItemDelegate(parent) {}
    // Takes the index because the answer depends on two columns of the row, which a single cell
    // value cannot give.
    virtual QString textoTroco(const QVariant &value, const QLocale &locale,
                               const QModelIndex &index) const;
};

// ---- Colour delegates -----------------------------------------------------

// Share of the time elapsed between two columns of the row.
class ColorDelegate : public QItemDelegate
{
    Q_OBJECT
public:
    // Both columns must be given, as neither has a default. They are positions in the model, so a
    // change in the order of the query's columns has to be matched where the delegate is created.
    ColorDelegate(QObject *parent, int colunaInicio, int colunaFim)
        : QItemDelegate(parent), m_inicio(colunaInicio), m_fim(colunaFim) {}
    // Runs at each repaint of the cell. The class has no timer, so a colour that depends on the
    // time changes only when the view is redrawn.
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;

private:
    int m_inicio;
    int m_fim;
};

// Scheduled orders: red until their time, unless already handed to an integration.
class ScheduleDelegate : public QItemDelegate
{
    Q_OBJECT
public:
    // Needs two columns because the time alone does not settle the colour: the status column tells
    // whether the order was already handed over.
    ScheduleDelegate(QObject *parent, int colunaHora, int colunaStatus)
        : QItemDelegate(parent), m_hora(colunaHora), m_status(colunaStatus) {}
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;

private:
    int m_hora;
    int m_status;
};

class ColorQuantDelegate : public QItemDelegate
{
    Q_OBJECT
public:
    explicit ColorQuantDelegate(QObject *parent = nullptr) : QItemDelegate(parent) {}
    // The painter is shared with the other cells, so an implementation must leave its pen, brush
    // and font as it found them.
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
};

class NCMSatDelegate : public QItemDelegate
{
    Q_OBJECT
public:
    explicit NCMSatDelegate(QObject *parent = nullptr) : QItemDelegate(parent) {}
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
};

class ColorDeadLineDelegate : public QItemDelegate
{
    Q_OBJECT
public:
    explicit ColorDeadLineDelegate(QObject *parent = nullptr) : QItemDelegate(parent) {}
    // Takes no column numbers from outside, unlike ColorDelegate and ScheduleDelegate, so what it
    // reads is settled in the implementation.
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
};

class ColorOrderDelegate : public QItemDelegate
{
    Q_OBJECT
public:
    explicit ColorOrderDelegate(QObject *parent = nullptr) : QItemDelegate(parent) {}
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
};

// ---- Editor delegates -----------------------------------------------------

// Quantity from 1 to 100.
class SpinBoxDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit SpinBoxDelegate(QObject *parent = nullptr) : QStyledItemDelegate(parent) {}
    // First step of an edit: the widget must be created as a child of the parent passed in, so
    // that it sits inside the view and goes away with it.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    // Loads the model's value into the editor; without it the editor would open on its own default
    // instead of the cell's quantity.
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    // The way back: writes the editor's value to the model when the edit is committed. An edit
    // that is cancelled does not come here.
    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override;
    // Places the editor over the cell, using the rectangle in option.
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;
};

class LineEditDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit LineEditDelegate(QObject *parent = nullptr) : QStyledItemDelegate(parent) {}
    // Follows the same cycle as SpinBoxDelegate. The widget type created here must match the one
    // setEditorData and setModelData expect, so the three have to change together.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;
};

#endif
