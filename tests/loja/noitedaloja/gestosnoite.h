#ifndef GESTOSNOITE_H
#define GESTOSNOITE_H

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

class ModalDriver;
class QTableView;
class QWidget;

// What the administrator does on a settings screen, for the evening's
// set-up (configuracaonoite.h). Failures are the running test's.
namespace GestosNoite {

// Types a text into a line edit of a screen (cleared first).
void escrever(QWidget *tela, const char *campo, const QString &texto);
// Chooses the entry of a combo whose data (user role) or text is given, as a click does.
void escolherDado(QWidget *tela, const char *combo, const QVariant &dado);
void escolherTexto(QWidget *tela, const char *combo, const QString &texto);
// Clicks a button of a screen; each box that follows is answered with the
// button of `respostas` ("Ok" or its text), in order. The boxes' texts.
QStringList apertar(QWidget *tela, const char *botao, const QStringList &respostas = {});
// The same with the answers scripted on the driver (keypads, dialogs).
QStringList apertar(QWidget *tela, const char *botao, const std::function<void(ModalDriver &)> &roteiro);
// Row of a view whose column shows `texto`; -1 when none.
int linhaCom(QTableView *view, int coluna, const QString &texto);
// Clicks the row of a view whose column shows `texto` (the view's clicked signal).
void clicarLinha(QTableView *view, int coluna, const QString &texto);
// Double-clicks it; the driver answers what it opens.
void duploClique(QTableView *view, int coluna, const QString &texto,
                 const std::function<void(ModalDriver &)> &roteiro);
// One value of the default connection, as text.
QString valor(const char *sql);

} // namespace GestosNoite

#endif
