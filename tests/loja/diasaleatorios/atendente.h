#ifndef ATENDENTE_H
#define ATENDENTE_H

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <functional>

class QWidget;

// Answers every modal window the program opens while it lives, as a store's
// staff would in a day nobody scripted line by line: a dialog of a class the
// step expects gets the step's answer (in the order queued); a message box is
// answered "Sim" when it asks, else with its default button; any other dialog
// is closed. Every window is written down ("Classe [título] texto").
class Atendente : public QObject
{
public:
    Atendente();
    ~Atendente() override;

    // The next dialog of class `classe` gets `acao`.
    void quando(const QString &classe, std::function<void(QWidget *)> acao);
    // Message boxes answered "Não" instead of "Sim" from now on.
    void negar(bool nao) { m_negar = nao; }

    const QStringList &janelas() const { return m_janelas; }
    // Answers queued that no window used.
    int pendentes() const { return m_respostas.size(); }
    // Processes events until every answer queued was used, or a short while.
    void esperar();

private:
    struct Resposta {
        QString classe;
        std::function<void(QWidget *)> acao;
    };
    void verificar();

    QTimer m_timer;
    QList<Resposta> m_respostas;
    QList<QPointer<QWidget>> m_tratados;
    QStringList m_janelas;
    bool m_negar = false;
};

#endif
