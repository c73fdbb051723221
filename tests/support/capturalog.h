#ifndef CAPTURALOG_H
#define CAPTURALOG_H

#include <QMutex>
#include <QStringList>
#include <QtGlobal>

#include <functional>

// Records the process's log messages while it lives (then the previous
// handler is back) and passes each one on. Every message also goes through
// vigiarSlots' check.
class CapturaLog
{
public:
    CapturaLog();
    ~CapturaLog();
    CapturaLog(const CapturaLog &) = delete;
    CapturaLog &operator=(const CapturaLog &) = delete;

    QStringList mensagens() const;
    bool registrou(const QString &trecho) const;
    void limpar();
    // Runs for each message before it is recorded, in the thread that logged it.
    void aoRegistrar(std::function<void(const QString &)> acao);

    // From now on, for the whole process, Qt's warning that a form slot
    // matches no signal ("QMetaObject::connectSlotsByName: No matching
    // signal ...") fails the running test. TestDatabase and ModalDriver call
    // it, so every screen test has it.
    static void vigiarSlots();

private:
    static void manipulador(QtMsgType tipo, const QMessageLogContext &contexto,
                            const QString &texto);

    QtMessageHandler m_anterior = nullptr;
    CapturaLog *m_externa = nullptr;
    mutable QMutex m_mutex;
    QStringList m_mensagens;
    std::function<void(const QString &)> m_acao;
};

#endif
