#ifndef FILHO_H
#define FILHO_H

#include <QLatin1String>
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

#endif
