#ifndef RETORNOAVANCA_H
#define RETORNOAVANCA_H

#include <QObject>
#include <QPointer>
#include <QWidget>

// Return or Enter on a choice (a combo box, a list) picks it and moves on to
// `proximo`; it never reaches the dialog, whose default button would confirm
// a window not yet filled in. Owned by the watched widget.
class RetornoAvanca : public QObject
{
public:
    static void instalar(QWidget *campo, QWidget *proximo);
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    RetornoAvanca(QWidget *campo, QWidget *proximo);
    QPointer<QWidget> m_proximo;
};

#endif
