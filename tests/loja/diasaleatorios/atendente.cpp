/*
 * A 5 ms timer looks for the active modal window, so a window that blocks its caller is answered
 * from its own event loop. Each new window is logged and remembered, then clicked if it is a
 * message box, given to the first queued answer for its class, or closed. Answers must be queued
 * with quando() before their window appears.
 */
#include "atendente.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

Atendente::Atendente()
{
    m_timer.setInterval(5);
    connect(&m_timer, &QTimer::timeout, this, &Atendente::verificar);
    m_timer.start();
}

Atendente::~Atendente() = default;

void Atendente::quando(const QString &classe, std::function<void(QWidget *)> acao)
{
    m_respostas << Resposta{classe, std::move(acao)};
}

void Atendente::esperar()
{
    QElapsedTimer t;
    t.start();
    while (!m_respostas.isEmpty() && t.elapsed() < 200)
        QTest::qWait(5);
}

void Atendente::verificar()
{
    QWidget *w = QApplication::activeModalWidget();
    if (!w || !w->isVisible())
        return;
    // A window can stay open over several ticks; this keeps it from being answered twice. A
    // QPointer turns null when its window dies, so a new window at the same address still counts
    // as new.
    for (const QPointer<QWidget> &t : qAsConst(m_tratados))
        if (t == w)
            return;
    m_tratados << QPointer<QWidget>(w);
    const QString classe = QString::fromLatin1(w->metaObject()->className());
    auto *caixa = qobject_cast<QMessageBox *>(w);
    m_janelas << QStringLiteral("%1 [%2] %3")
                     .arg(classe, w->windowTitle(), caixa ? caixa->text().simplified() : QString());
    if (caixa) {
        QAbstractButton *botao = nullptr;
        const QString procurado = m_negar ? QStringLiteral("Não") : QStringLiteral("Sim");
        // The mnemonic mark is removed first, so "&Sim" matches "Sim".
        for (QAbstractButton *b : caixa->buttons())
            if (b->text().remove(QLatin1Char('&')) == procurado)
                botao = b;
        if (!botao)
            botao = caixa->button(m_negar ? QMessageBox::No : QMessageBox::Yes);
        if (!botao)
            botao = caixa->defaultButton();
        if (!botao)
            botao = caixa->escapeButton();
        if (!botao && !caixa->buttons().isEmpty())
            botao = caixa->buttons().first();
        if (botao)
            botao->click();
        else
            caixa->close();
        return;
    }
    for (int i = 0; i < m_respostas.size(); ++i) {
        if (m_respostas.at(i).classe != classe)
            continue;
        // Run once this tick is over: the answer may open a window of its own,
        // which this timer answers too.
        const std::function<void(QWidget *)> acao = m_respostas.takeAt(i).acao;
        // With w as context, the call is dropped if the window dies first.
        QTimer::singleShot(0, w, [acao, w] { acao(w); });
        return;
    }
    m_janelas.last() += QStringLiteral(" (fechada)");
    if (auto *d = qobject_cast<QDialog *>(w))
        d->reject();
    else
        w->close();
}
