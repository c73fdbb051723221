#ifndef ABRIRTELA_H
#define ABRIRTELA_H

#include <QPointer>

#include <functional>
#include <utility>

// Opens a screen the way the main window's buttons do: built with no parent
// from `args`, set up by `preparar` (may be empty), run modally and destroyed
// when the run ends. Nothing is read back. For example:
//   abrirTela<Produto>([this](Produto &t) { t.IniciarTela(&login); });
//   abrirTela<ModoPag>({}, &login);
template <typename Tela, typename... Args>
void abrirTela(const std::function<void(Tela &)> &preparar, Args &&...args)
{
    QPointer<Tela> tela(new Tela(std::forward<Args>(args)...));
    if (preparar)
        preparar(*tela);
    if (!tela)
        return;
    tela->setModal(true);
    tela->exec();
    // A screen that deletes itself on close leaves nothing to destroy.
    delete tela.data();
}

#endif
