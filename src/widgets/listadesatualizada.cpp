/*
 * Keeps a red label in step with a list's reads: lida stamps the time and hides it, falhou words
 * it from that stamp and shows it.
 */
#include "widgets/listadesatualizada.h"

#include "core/relogio.h"

#include <QLabel>

ListaDesatualizada::ListaDesatualizada(QLabel *rotulo) : m_rotulo(rotulo)
{
    m_rotulo->setWordWrap(true);
    m_rotulo->setStyleSheet(QStringLiteral("QLabel{ color: red }"));
    m_rotulo->clear();
    m_rotulo->hide();
}

void ListaDesatualizada::lida()
{
    m_lidaEm = Relogio::agora();
    m_rotulo->clear();
    m_rotulo->hide();
}

void ListaDesatualizada::falhou()
{
    m_rotulo->setText(m_lidaEm.isValid()
                          ? QStringLiteral("Lista de %1, não atualizada.")
                                .arg(m_lidaEm.toString(QStringLiteral("HH:mm")))
                          : QStringLiteral("Lista não lida."));
    m_rotulo->show();
}

bool ListaDesatualizada::atual() const
{
    // isHidden(), unlike !isVisible(), stays false for a shown label whose window is not on
    // screen.
    return m_rotulo->isHidden();
}

QString ListaDesatualizada::texto() const
{
    return m_rotulo->text();
}
