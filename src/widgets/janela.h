#ifndef JANELA_H
#define JANELA_H

#include <QWidget>

// The shared input dialogs drop every window hint. Without a parent that is
// flags 0; with a parent flags 0 would embed the dialog in it, so it stays a
// plain dialog window.
inline void limparFlagsJanela(QWidget *janela)
{
    janela->setWindowFlags(janela->parentWidget() ? Qt::WindowFlags(Qt::Dialog)
                                                  : Qt::WindowFlags());
}

#endif
