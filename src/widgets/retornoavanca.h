#ifndef RETORNOAVANCA_H
#define RETORNOAVANCA_H

#include <QKeyEvent>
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
    // A combo's open list closes on the key's shortcut check, before the key
    // itself is delivered: that key then goes to the dialog's focus widget.
    // That press (the same key and time stamp) is swallowed once.
    void engolirRetorno(const QKeyEvent *evento);
    void pararDeEngolir();

    QWidget *m_campo;
    QPointer<QWidget> m_proximo;
    QObject *m_lista = nullptr;
    bool m_engolindo = false;
    int m_teclaEngolida = 0;
    ulong m_instanteEngolido = 0;
};

#endif
