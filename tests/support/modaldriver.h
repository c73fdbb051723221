#ifndef MODALDRIVER_H
#define MODALDRIVER_H

#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <functional>

// Answers the modal windows a screen opens (message boxes and nested dialogs),
// in the order scripted, and records every message box's title and text.
// A modal window nobody scripted is recorded as unexpected and closed, so a
// test never hangs on it; ok() then reports false. While several drivers
// live, the one created last answers.
class ModalDriver : public QObject
{
    Q_OBJECT
public:
    struct Registro {
        QString classe;   // class name of the modal widget
        QString titulo;   // window title
        QString texto;    // message box text (empty for other dialogs)
        bool esperado = true;
    };

    explicit ModalDriver(QObject *parent = nullptr);
    ~ModalDriver() override;

    // Next message box: press the button of this kind.
    void responder(QMessageBox::StandardButton botao);
    // Next message box: press the button showing this text ("Sim", "Não", ...).
    void responderTexto(const QString &textoBotao);
    // Next modal widget of any kind: run this on it (fill it, click its buttons).
    void responderDialogo(std::function<void(QWidget *)> acao);

    const QList<Registro> &registros() const { return m_registros; }
    QStringList titulos() const;
    // The texts of the modals recorded; a keypad has none and is left out
    // (registros() and titulos() still list it).
    QStringList textos() const;
    // How many of the modals recorded were message boxes (dialogs such as a
    // keypad or a calendar left out).
    int caixasDeMensagem() const;
    int pendentes() const { return m_passos.size(); }
    // True when no unexpected modal appeared and every scripted answer was used.
    bool ok() const;
    QString relatorio() const;
    // Processes events until every scripted answer was used or the time runs out.
    bool aguardar(int ms = 5000);

private:
    struct Passo {
        QMessageBox::StandardButton botao = QMessageBox::NoButton;
        QString textoBotao;
        std::function<void(QWidget *)> acao;
    };
    void verificar();

    QTimer m_timer;
    QList<Passo> m_passos;
    QList<Registro> m_registros;
    QList<QPointer<QWidget>> m_tratados;
    bool m_inesperado = false;
};

#endif
