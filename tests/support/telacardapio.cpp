/*
 * Works the catalogue screen through its widgets, found by object name, in place of a user's
 * gestures. Each helper first moves the selection or the combo and then emits the signal itself,
 * because changing an index from code emits neither clicked nor activated. Rows are found by their
 * displayed text through linha(), which clicarEntrada() and selecionar() share.
 */
#include "telacardapio.h"

#include "filho.h"

#include <QComboBox>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace TelaCardapio {

QTableView *entradas(QWidget *c)
{
    return filho<QTableView>(c, "tableView_menu");
}

QTableView *precos(QWidget *c)
{
    return filho<QTableView>(c, "tableView_itens");
}

int linha(QTableView *view, int coluna, const QString &texto)
{
    for (int i = 0; i < view->model()->rowCount(); ++i) {
        if (view->model()->index(i, coluna).data().toString() == texto)
            return i;
    }
    return -1;
}

bool clicarEntrada(QWidget *c, const QString &codigo)
{
    const int r = linha(entradas(c), Cardapio::CCodigo, codigo);
    if (r < 0)
        return false;
    const QModelIndex idx = entradas(c)->model()->index(r, Cardapio::CCodigo);
    // The current index is set before the signal, so a slot that asks the view for its current row
    // finds the clicked one.
    entradas(c)->setCurrentIndex(idx);
    emit entradas(c)->clicked(idx);
    return true;
}

bool selecionar(QTableView *view, int coluna, const QStringList &textos)
{
    // Stops at the first text not found; rows selected before it stay selected.
    for (const QString &t : textos) {
        const int r = linha(view, coluna, t);
        if (r < 0)
            return false;
        view->selectionModel()->select(view->model()->index(r, coluna),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    return true;
}

void escolherMenu(QWidget *c, const QString &nome)
{
    auto *combo = filho<QComboBox>(c, "comboBox_menu");
    combo->setCurrentIndex(combo->findText(nome));
    emit combo->activated(combo->currentIndex());
}

void escolher(QWidget *c, const char *nome, const QString &texto)
{
    auto *combo = filho<QComboBox>(c, nome);
    combo->setCurrentIndex(combo->findText(texto));
    // Invoked by name with a QString argument to reach the text overload of activated;
    // escolherMenu() emits the index overload.
    QMetaObject::invokeMethod(combo, "activated", Q_ARG(QString, combo->currentText()));
}

void clicar(QWidget *c, const char *botao)
{
    // click(): a mouse event would go through the window, whose layout a
    // hidden screen never made.
    filho<QPushButton>(c, botao)->click();
}

} // namespace TelaCardapio
