#ifndef ABAS_H
#define ABAS_H

#include <QTabWidget>
#include <QWidget>

// Runs `olhar` on the screen as it opens, then once for each page of each of
// its tab widgets, shown in turn; each tab widget is put back on its page.
template <typename Acao>
void percorrerAbas(QWidget *tela, Acao olhar)
{
    olhar();
    for (QTabWidget *abas : tela->findChildren<QTabWidget *>()) {
        const int atual = abas->currentIndex();
        for (int i = 0; i < abas->count(); ++i) {
            abas->setCurrentIndex(i);
            olhar();
        }
        abas->setCurrentIndex(atual);
    }
}

#endif
