#ifndef RELATORIOSTESTE_H
#define RELATORIOSTESTE_H

#include <QStringList>
#include <QVariant>

class QComboBox;
class QDate;
class QWidget;

// Gestures and settings shared by the report screens' tests.

// "text|data" of every entry of a combo box.
QStringList itensCombo(QComboBox *c);
// Chooses an entry as a user does: both activated signals (index and text).
void escolherItem(QComboBox *c, int indice);
// Chooses the entry holding this data; warns when there is none.
void escolherDado(QComboBox *c, const QVariant &dado);
// Clicks the tab of this index in the screen's tab widget of that name (the
// screen must be shown).
void clicarAba(QWidget *tela, const char *tabWidget, int indice);
// Clicks the date button and picks this day in the Calendario it opens;
// false (with the driver's report) when the picker did not go as scripted.
bool escolherDataNoBotao(QWidget *tela, const char *botao, const QDate &dia);

#endif
