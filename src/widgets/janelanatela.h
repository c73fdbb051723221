#ifndef JANELANATELA_H
#define JANELANATELA_H

#include <QMargins>
#include <QObject>
#include <QRect>

class QCoreApplication;
class QWidget;

// Brings a window inside `area` (the available area of its screen when empty),
// its frame and title bar included: its size is cut to the area and it is
// centred on its parent (or on the area) and moved inside. A window whose
// content cannot shrink to the area gets scroll bars: its content moves, as it
// is, into a scroll area (a main window's central widget), so findChild and
// connections keep working. A message box is widened to show its title.
// Only windows and dialogs are touched; maximized, full-screen and minimized
// windows, popups, menus and tool-tips are left alone.
void ajustarJanelaNaTela(QWidget *janela, const QRect &area = QRect());

// The frame the window manager puts around a window: the platform's once it
// is known, else the usual borders and title bar.
QMargins molduraJanela(const QWidget *janela);

// Object name of the scroll area a window's content was moved into.
extern const char *const kRolagemJanela;

// Runs ajustarJanelaNaTela on every window the application shows, as it shows.
class JanelasNaTela : public QObject
{
    Q_OBJECT
public:
    explicit JanelasNaTela(QObject *parent = nullptr);
    bool eventFilter(QObject *objeto, QEvent *evento) override;
};

// Installs the watcher on the application (it is owned by it).
void instalarJanelasNaTela(QCoreApplication *app);

#endif
