/*
 * Hooks into Qt's process-wide message handler to record log messages and to fail the running test
 * on one particular warning. The recorder's handler is static and finds its object through gAtual;
 * a message goes to the action, then into the list, then on to the handler installed before.
 */
#include "capturalog.h"

#include <QCoreApplication>
#include <QMutexLocker>
#include <QTest>
#include <QThread>

namespace {

CapturaLog *gAtual = nullptr;
QtMessageHandler gAntesDaVigia = nullptr;
bool gVigiando = false;

// A slot on a form whose name matches no signal is never called: fail loudly.
void verificarSlot(const QString &texto)
{
    static const QString kAviso = QStringLiteral("QMetaObject::connectSlotsByName: No matching signal");
    if (!texto.contains(kAviso))
        return;
    // Only messages logged in the application's own thread can fail the test.
    if (QCoreApplication::instance()
        && QThread::currentThread() == QCoreApplication::instance()->thread())
        QTest::qFail(qPrintable(QStringLiteral("slot de formulário sem sinal: ") + texto),
                     __FILE__, __LINE__);
}

void vigia(QtMsgType tipo, const QMessageLogContext &contexto, const QString &texto)
{
    verificarSlot(texto);
    if (gAntesDaVigia)
        gAntesDaVigia(tipo, contexto, texto);
}

} // namespace

CapturaLog::CapturaLog()
{
    m_externa = gAtual;
    gAtual = this;
    m_anterior = qInstallMessageHandler(&CapturaLog::manipulador);
}

CapturaLog::~CapturaLog()
{
    qInstallMessageHandler(m_anterior);
    gAtual = m_externa;
}

void CapturaLog::manipulador(QtMsgType tipo, const QMessageLogContext &contexto,
                             const QString &texto)
{
    CapturaLog *log = gAtual;
    if (!log) {
        verificarSlot(texto);
        return;
    }
    std::function<void(const QString &)> acao;
    {
        QMutexLocker trava(&log->m_mutex);
        // Copied under the lock but run outside it, so the action may call registrou or mensagens
        // without deadlocking on the non-recursive mutex.
        acao = log->m_acao;
    }
    if (acao)
        acao(texto);
    {
        QMutexLocker trava(&log->m_mutex);
        log->m_mensagens << texto;
    }
    // vigia makes the check itself; doing it here too would report the same failure twice.
    if (log->m_anterior != &vigia)
        verificarSlot(texto);
    if (log->m_anterior)
        log->m_anterior(tipo, contexto, texto);
}

QStringList CapturaLog::mensagens() const
{
    QMutexLocker trava(&m_mutex);
    return m_mensagens;
}

bool CapturaLog::registrou(const QString &trecho) const
{
    QMutexLocker trava(&m_mutex);
    for (const QString &m : m_mensagens) {
        if (m.contains(trecho))
            return true;
    }
    return false;
}

void CapturaLog::limpar()
{
    QMutexLocker trava(&m_mutex);
    m_mensagens.clear();
}

void CapturaLog::aoRegistrar(std::function<void(const QString &)> acao)
{
    QMutexLocker trava(&m_mutex);
    m_acao = std::move(acao);
}

void CapturaLog::vigiarSlots()
{
    // Installing vigia twice would make it its own predecessor, and it would call itself without
    // end.
    if (gVigiando)
        return;
    gVigiando = true;
    gAntesDaVigia = qInstallMessageHandler(&vigia);
}
