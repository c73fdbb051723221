#ifndef INICIOESTACAO_H
#define INICIOESTACAO_H

#include <QSet>

// How this station's copy of the program began. main sets it once, from the
// folder's lock, before the first login; the screens that take up what the
// previous copy left read it.
class InicioEstacao
{
public:
    // This process's.
    static InicioEstacao &desta();

    // The copy that ran before in this folder did not end normally (killed, a
    // crash, a power cut): its lock was taken over.
    void definirQuedaAnterior(bool queda);
    bool quedaAnterior() const { return m_queda; }

    // After a fall, true the first time it is asked for a user, false after
    // that and always after a normal start: the cart the user left on this
    // station when the copy fell is given back once, later openings of the
    // sales screen empty it as usual.
    bool devolverCarrinho(int idUsuario);

private:
    bool m_queda = false;
    QSet<int> m_devolvidos;
};

#endif
