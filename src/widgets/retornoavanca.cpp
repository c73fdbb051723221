#include "widgets/retornoavanca.h"

#include <QKeyEvent>

RetornoAvanca::RetornoAvanca(QWidget *campo, QWidget *proximo)
    : QObject(campo), m_proximo(proximo)
{
}

void RetornoAvanca::instalar(QWidget *campo, QWidget *proximo)
{
    campo->installEventFilter(new RetornoAvanca(campo, proximo));
}

bool RetornoAvanca::eventFilter(QObject *objeto, QEvent *evento)
{
    if (evento->type() != QEvent::KeyPress)
        return QObject::eventFilter(objeto, evento);
    const int tecla = static_cast<QKeyEvent *>(evento)->key();
    if (tecla != Qt::Key_Return && tecla != Qt::Key_Enter)
        return QObject::eventFilter(objeto, evento);
    if (m_proximo)
        m_proximo->setFocus(Qt::TabFocusReason);
    return true;
}
