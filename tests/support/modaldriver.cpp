/*
 * Polls for the active modal window with a 10 ms timer, because exec() blocks the test's own code
 * but keeps an event loop running in which the timer fires. The responder methods queue steps, so
 * they have to be called before the action that opens the window. Each tick goes to verificar,
 * which takes one step per new window, records the window and acts on it. The records and the
 * unexpected flag then feed ok() and the report.
 */
#include "modaldriver.h"

#include "capturalog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QTest>

namespace {
// Live drivers in order of creation. When the newest goes away, the one before it takes over
// again.
QList<ModalDriver *> gVivos;
}

ModalDriver::ModalDriver(QObject *parent) : QObject(parent)
{
    gVivos << this;
    CapturaLog::vigiarSlots();
    m_timer.setInterval(10);
    connect(&m_timer, &QTimer::timeout, this, &ModalDriver::verificar);
    m_timer.start();
}

ModalDriver::~ModalDriver()
{
    gVivos.removeAll(this);
}

// Only `botao` is set. verificar looks at `acao` first, then `textoBotao`, then `botao`, so the
// fields left empty tell it which kind of step this is.
void ModalDriver::responder(QMessageBox::StandardButton botao)
{
    Passo p;
    p.botao = botao;
    m_passos << p;
}

void ModalDriver::responderTexto(const QString &textoBotao)
{
    Passo p;
    p.textoBotao = textoBotao;
    m_passos << p;
}

void ModalDriver::responderDialogo(std::function<void(QWidget *)> acao)
{
    Passo p;
    p.acao = std::move(acao);
    m_passos << p;
}

QStringList ModalDriver::titulos() const
{
    QStringList l;
    for (const Registro &r : m_registros)
        l << r.titulo;
    return l;
}

// Only the class name "Keypad" is skipped; another dialog that is not a message box adds an empty
// string.
QStringList ModalDriver::textos() const
{
    QStringList l;
    for (const Registro &r : m_registros) {
        if (r.classe != QLatin1String("Keypad"))
            l << r.texto;
    }
    return l;
}

int ModalDriver::caixasDeMensagem() const
{
    int n = 0;
    for (const Registro &r : m_registros) {
        if (r.classe == QLatin1String("QMessageBox"))
            ++n;
    }
    return n;
}

// m_inesperado is not cleared once set, so a single unexpected window makes this false for the
// rest of the driver's life.
bool ModalDriver::ok() const
{
    return !m_inesperado && m_passos.isEmpty();
}

QString ModalDriver::relatorio() const
{
    QStringList linhas;
    for (const Registro &r : m_registros)
        linhas << QStringLiteral("%1%2 [%3] %4")
                      .arg(r.esperado ? QString() : QStringLiteral("INESPERADO: "), r.classe,
                           r.titulo, r.texto);
    linhas << QStringLiteral("respostas não usadas: %1").arg(m_passos.size());
    return linhas.join(QLatin1Char('\n'));
}

bool ModalDriver::aguardar(int ms)
{
    QElapsedTimer t;
    t.start();
    // qWait runs the event loop, which lets the timer answer windows meanwhile. With nothing
    // queued the call returns true at once.
    while (!m_passos.isEmpty() && t.elapsed() < ms)
        QTest::qWait(10);
    return m_passos.isEmpty();
}

void ModalDriver::verificar()
{
    if (gVivos.isEmpty() || gVivos.last() != this)
        return;
    QWidget *w = QApplication::activeModalWidget();
    if (!w || !w->isVisible())
        return;
    // A window may still be active on a later tick, so those already handled are skipped. QPointer
    // turns null when its widget dies, so a new window at the same address still counts as new.
    for (const QPointer<QWidget> &t : qAsConst(m_tratados)) {
        if (t == w)
            return;
    }
    m_tratados << QPointer<QWidget>(w);

    Registro r;
    r.classe = QString::fromLatin1(w->metaObject()->className());
    r.titulo = w->windowTitle();
    auto *box = qobject_cast<QMessageBox *>(w);
    if (box)
        r.texto = box->text();

    if (m_passos.isEmpty()) {
        r.esperado = false;
        m_inesperado = true;
        m_registros << r;
        qWarning("ModalDriver: janela modal inesperada: %s [%s] %s", qPrintable(r.classe),
                 qPrintable(r.titulo), qPrintable(r.texto));
        // The escape button is tried first, so the caller gets the answer of a dismissed box;
        // otherwise the window is rejected or closed to end its event loop.
        if (box && box->escapeButton())
            box->escapeButton()->click();
        else if (auto *d = qobject_cast<QDialog *>(w))
            d->reject();
        else
            w->close();
        return;
    }
    // Recorded and taken off the queue before acting, since the action may destroy the window;
    // pendentes() no longer counts the step while it runs.
    m_registros << r;
    Passo p = m_passos.takeFirst();
    if (p.acao) {
        p.acao(w);
        return;
    }
    // A button step met another kind of window. The step is used up all the same.
    if (!box) {
        r.esperado = false;
        m_inesperado = true;
        // The list holds a copy of `r` made earlier, so the mark has to be set on the stored
        // record.
        m_registros.last().esperado = false;
        qWarning("ModalDriver: esperava uma caixa de mensagem, veio %s", qPrintable(r.classe));
        if (auto *d = qobject_cast<QDialog *>(w))
            d->reject();
        else
            w->close();
        return;
    }
    QAbstractButton *botao = nullptr;
    if (!p.textoBotao.isEmpty()) {
        for (QAbstractButton *b : box->buttons()) {
            // Drops the mnemonic mark, so "&Sim" matches "Sim". If two buttons show the same text,
            // the later one is taken.
            if (b->text().remove(QLatin1Char('&')) == p.textoBotao)
                botao = b;
        }
    } else {
        botao = box->button(p.botao);
    }
    // The box must still go away or the test would hang: the escape button is pressed, else the
    // first button, else the box is closed.
    if (!botao) {
        m_inesperado = true;
        m_registros.last().esperado = false;
        qWarning("ModalDriver: botão não encontrado na caixa [%s]", qPrintable(r.titulo));
        botao = box->escapeButton() ? box->escapeButton()
                                    : (box->buttons().isEmpty() ? nullptr : box->buttons().first());
    }
    if (botao)
        botao->click();
    else
        box->close();
}
