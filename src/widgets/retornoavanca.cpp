#include "widgets/retornoavanca.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QTimer>

namespace {
bool eRetorno(QEvent *evento)
{
    const int tecla = static_cast<QKeyEvent *>(evento)->key();
    return tecla == Qt::Key_Return || tecla == Qt::Key_Enter;
}
} // namespace

RetornoAvanca::RetornoAvanca(QWidget *campo, QWidget *proximo)
    : QObject(campo), m_campo(campo), m_proximo(proximo)
{
}

void RetornoAvanca::instalar(QWidget *campo, QWidget *proximo)
{
    auto *filtro = new RetornoAvanca(campo, proximo);
    campo->installEventFilter(filtro);
    if (auto *combo = qobject_cast<QComboBox *>(campo)) {
        filtro->m_lista = combo->view();
        combo->view()->installEventFilter(filtro);
    }
}

void RetornoAvanca::engolirProximoRetorno()
{
    if (m_engolindo)
        return;
    m_engolindo = true;
    qApp->installEventFilter(this);
    QTimer::singleShot(0, this, [this] {
        if (!m_engolindo)
            return;
        m_engolindo = false;
        qApp->removeEventFilter(this);
    });
}

bool RetornoAvanca::eventFilter(QObject *objeto, QEvent *evento)
{
    const QEvent::Type tipo = evento->type();
    if (tipo != QEvent::KeyPress && tipo != QEvent::ShortcutOverride)
        return QObject::eventFilter(objeto, evento);
    if (!eRetorno(evento))
        return QObject::eventFilter(objeto, evento);
    if (m_engolindo && tipo == QEvent::KeyPress && objeto != m_lista) {
        m_engolindo = false;
        qApp->removeEventFilter(this);
        return true;
    }
    if (objeto == m_lista) {
        // The list picks the item itself; only the key's echo is kept away.
        if (tipo == QEvent::ShortcutOverride)
            engolirProximoRetorno();
        return QObject::eventFilter(objeto, evento);
    }
    if (objeto != m_campo || tipo != QEvent::KeyPress)
        return QObject::eventFilter(objeto, evento);
    if (m_proximo)
        m_proximo->setFocus(Qt::TabFocusReason);
    return true;
}
