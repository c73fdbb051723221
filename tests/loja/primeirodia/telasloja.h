#ifndef TELASLOJA_H
#define TELASLOJA_H

#include <QByteArray>
#include <QString>
#include <QStringList>

class QAbstractItemView;
class QComboBox;
class QTableView;
class QWidget;
class ServidorHttp;

// What the first day's steps do on the set-up screens, as the administrator
// does it with the mouse and keyboard.
namespace TelasLoja {

// Types a text into a line edit of a screen.
void escrever(QWidget *tela, const char *campo, const QString &texto);
// Chooses the item of a combo showing `texto` as a click does; false when
// the combo has none.
bool escolher(QComboBox *combo, const QString &texto);
// Clicks the row of a view whose column `coluna` shows `texto`; false when none.
bool clicarTexto(QAbstractItemView *view, int coluna, const QString &texto);
// Adds the rows of a view whose column shows one of the texts to its selection.
int selecionarTextos(QTableView *view, int coluna, const QStringList &textos);
// Texts of a column, as shown.
QStringList coluna(QAbstractItemView *view, int c);
// "Configuração da Loja": the store's street chosen in the street register
// by state, city and part of its name, and its number; false unless exactly
// one street is found.
bool enderecoDaLoja(QWidget *tela, const QString &estado, const QString &cidade, const QString &rua,
                    const QString &numero);

// The postal-code service: one street per postal code ("ws/<cep>/json").
void responderCep(ServidorHttp *servidor, const QString &cep, const QString &logradouro,
                  const QString &bairro, const QString &cidade, const QString &uf);

} // namespace TelasLoja

#endif
