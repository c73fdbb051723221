/*
 * Holds one process-wide record of whether the previous copy fell and which users have since had
 * their cart returned.
 */
#include "core/inicioestacao.h"

InicioEstacao &InicioEstacao::desta()
{
    static InicioEstacao estado;
    return estado;
}

void InicioEstacao::definirQuedaAnterior(bool queda)
{
    m_queda = queda;
    m_devolvidos.clear();
}

bool InicioEstacao::devolverCarrinho(int idUsuario)
{
    if (!m_queda || m_devolvidos.contains(idUsuario))
        return false;
    m_devolvidos.insert(idUsuario);
    return true;
}
