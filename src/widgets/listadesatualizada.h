#ifndef LISTADESATUALIZADA_H
#define LISTADESATUALIZADA_H

#include <QDateTime>

class QLabel;

// The mark of a list whose last read failed: it keeps the rows of its last
// good read, and a label says since when they are, so nobody takes them for
// current.
class ListaDesatualizada
{
public:
    // `rotulo` is hidden until a read fails.
    explicit ListaDesatualizada(QLabel *rotulo);

    // A read that succeeded: the rows are current, the label goes.
    void lida();
    // A read that failed: the label says when the rows were read ("Lista de
    // 14:32, não atualizada.") or that they were never read.
    void falhou();

    bool atual() const;
    QString texto() const;

private:
    QLabel *m_rotulo;
    QDateTime m_lidaEm;
};

#endif
