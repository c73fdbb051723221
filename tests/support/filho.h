#ifndef FILHO_H
#define FILHO_H

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QLatin1String>
#include <QLineEdit>
#include <QWidget>

// The child widget of a screen by object name; warns when the form has none.
template <typename T>
T *filho(QWidget *tela, const char *nome)
{
    T *w = tela->findChild<T *>(QLatin1String(nome));
    if (!w)
        qWarning("widget %s não encontrado", nome);
    return w;
}

// What a widget shows as its text: a button's or label's text, a line edit's
// placeholder, a group box's title; empty for other widgets.
inline QString textoDe(QWidget *w)
{
    if (auto *b = qobject_cast<QAbstractButton *>(w))
        return b->text();
    if (auto *l = qobject_cast<QLabel *>(w))
        return l->text();
    if (auto *e = qobject_cast<QLineEdit *>(w))
        return e->placeholderText();
    if (auto *g = qobject_cast<QGroupBox *>(w))
        return g->title();
    return QString();
}

// The text of a screen's child widget by object name, as textoDe reads it.
inline QString textoDe(QWidget *tela, const char *nome)
{
    return textoDe(filho<QWidget>(tela, nome));
}

#endif
