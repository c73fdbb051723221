#ifndef CABENATELA_H
#define CABENATELA_H

#include <QFont>
#include <QSize>
#include <QStringList>

class QHeaderView;
class QWidget;

namespace CabeNaTela {

// What a window may take on a 1366×768 screen: less a 40-px taskbar, its
// title bar (30 px) and a few pixels of frame at each side.
extern const QSize kArea;

// A store desktop's font, 9 pt, for the life of the object (the offscreen
// platform's own is 12 pt); DejaVu Sans runs a little wider than the usual
// desktop fonts, which leaves some room. Made before the window.
class FonteDeMesa
{
public:
    FonteDeMesa();
    ~FonteDeMesa();

private:
    QFont m_anterior;
};

// Where the window's initial size or its minimum exceeds kArea, one line
// each; empty when both fit.
QStringList foraDaArea(QWidget *janela);

// Shows the window at its initial size (the platform's own screen plays no
// part) and waits until it is laid out.
bool mostrar(QWidget *janela);

// The labels, buttons, check boxes and box titles shown under `raiz` whose
// text is wider than the widget, one line each (object name and text).
QStringList textosCortados(QWidget *raiz);

// The visible header sections whose title is wider than the section.
QStringList titulosCortados(QHeaderView *cabecalho);

}

#endif
