#ifndef ATUALIZACAO_H
#define ATUALIZACAO_H

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QVector>

// Where the upgrade routine shows its messages. The main window shows each one
// as an information box with one OK button (and waits for it); without a window
// they go to the debug output.
class NotificadorAtualizacao
{
public:
    virtual ~NotificadorAtualizacao() = default;
    virtual void informar(const QString &titulo, const QString &texto) = 0;
};

// The schema routine that runs at every start: the fixed statements and the
// numbered upgrades, each number recorded in table `atualizacao` once it ran.
// Works on the default connection; never stops early and never rolls back.
class AtualizacaoEsquema
{
public:
    struct Atualizacao {
        int numero;
        QString sql;
    };

    explicit AtualizacaoEsquema(NotificadorAtualizacao &notificador);

    // Runs every phase in order. Always true, as the start-up goes on whatever happened.
    bool executar();

    // The numbered upgrades, in ascending order; numbers may skip. Never reused or changed.
    static const QVector<Atualizacao> &lista();

    // What the last run did: the numbers it ran (and recorded), those whose statement
    // failed (with the driver's message) and whether `atualizacao` could be read.
    QList<int> executadas() const { return m_executadas; }
    QMap<int, QString> falhas() const { return m_falhas; }
    QString erroLeitura() const { return m_erroLeitura; }

private:
    void executarSimples(const QString &sql);
    void executarComMensagem(const QString &sql);
    void aplicar(const Atualizacao &a);
    void aplicarFaixa(int de, int ate);
    void lerRegistradas();

    NotificadorAtualizacao &m_notificador;
    QList<int> m_executadas;
    QMap<int, QString> m_falhas;
    QString m_erroLeitura;
    // Numbers recorded before this run: rows of `atualizacao` are never removed,
    // so these need no look-up of their own at every start.
    QSet<int> m_registradas;
};

#endif
