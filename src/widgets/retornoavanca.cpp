#include "widgets/retornoavanca.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>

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

void RetornoAvanca::engolirRetorno(const QKeyEvent *evento)
{
    // The key's own press carries the shortcut check's time stamp: only that
    // one is swallowed, however many passes of the event loop (a busy
    // machine, a timer) come between the two.
    m_teclaEngolida = evento->key();
    m_instanteEngolido = evento->timestamp();
    if (!m_engolindo) {
        m_engolindo = true;
        qApp->installEventFilter(this);
    }
}

void RetornoAvanca::pararDeEngolir()
{
    if (!m_engolindo)
        return;
    m_engolindo = false;
    qApp->removeEventFilter(this);
}

bool RetornoAvanca::eventFilter(QObject *objeto, QEvent *evento)
{
    const QEvent::Type tipo = evento->type();
    if (tipo != QEvent::KeyPress && tipo != QEvent::ShortcutOverride)
        return QObject::eventFilter(objeto, evento);
    auto *tecla = static_cast<QKeyEvent *>(evento);
    if (m_engolindo && tipo == QEvent::KeyPress && objeto != m_lista) {
        // Any other key press ends the wait: its echo is not coming.
        const bool eco = tecla->key() == m_teclaEngolida && tecla->timestamp() == m_instanteEngolido;
        pararDeEngolir();
        if (eco)
            return true;
    }
    if (!eRetorno(evento))
        return QObject::eventFilter(objeto, evento);
    if (objeto == m_lista) {
        // The list picks the item itself; only the key's echo is kept away.
        if (tipo == QEvent::ShortcutOverride)
            engolirRetorno(tecla);
        return QObject::eventFilter(objeto, evento);
    }
    if (objeto != m_campo || tipo != QEvent::KeyPress)
        return QObject::eventFilter(objeto, evento);
    if (m_proximo)
        m_proximo->setFocus(Qt::TabFocusReason);
    return true;
}
