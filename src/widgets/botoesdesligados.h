#ifndef BOTOESDESLIGADOS_H
#define BOTOESDESLIGADOS_H

#include <QAbstractButton>
#include <QList>

// Turns the buttons off while it lives and back to their earlier state after:
// a wait that still delivers clicks (a Telegram reply) starts nothing twice.
class BotoesDesligados
{
public:
    explicit BotoesDesligados(const QList<QAbstractButton *> &botoes) : m_botoes(botoes)
    {
        for (QAbstractButton *b : m_botoes) {
            m_ligados << b->isEnabled();
            b->setEnabled(false);
        }
    }
    ~BotoesDesligados()
    {
        for (int i = 0; i < m_botoes.size(); ++i)
            m_botoes.at(i)->setEnabled(m_ligados.at(i));
    }
    BotoesDesligados(const BotoesDesligados &) = delete;
    BotoesDesligados &operator=(const BotoesDesligados &) = delete;

private:
    QList<QAbstractButton *> m_botoes;
    QList<bool> m_ligados;
};

#endif
