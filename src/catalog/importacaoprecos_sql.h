#ifndef IMPORTACAOPRECOS_SQL_H
#define IMPORTACAOPRECOS_SQL_H

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>

// The rows of a multi-row statement, a few thousand a statement. Numbers go
// into the statement's text (written by us from a number, or a text checked
// to be a plain number or code first), other texts are bound: a statement of
// many rows then carries only as many markers as it has such texts, and one
// without any is sent as it stands.
class LinhasSql
{
public:
    static constexpr int kPorComando = 5000;

    // Starts the next row; the values that follow fill it, column by column.
    void novaLinha();
    void inteiro(qint64 v);
    // Written as a double literal: the column gets what a bound double gives it.
    void real(double v);
    // Bound as it stands; a null text as "".
    void texto(const QString &t);
    // A code: one of ASCII letters, digits, "-", "_", "." and "/" only goes
    // into the text quoted (nothing in it can end the quotes), any other is bound.
    void codigo(const QString &t);
    // A number the file gives as text, read by the column as a bound text
    // would be: a plain decimal ("12", "-0.5") goes into the text, anything
    // else is bound (and refused by the column as before).
    void decimal(const QString &t);

    int linhas() const { return m_linhas.size(); }

    // Runs `inicio` + "(…), (…)" for every kPorComando rows (fewer when their
    // texts would pass the server's limit of markers); `ids` gets each row's
    // new id (ids of one statement are consecutive unless the server
    // interleaves them, which the caller checks first). False, with the
    // driver's message, on a failure or when a statement wrote fewer rows than it had.
    bool executar(const QString &inicio, QVector<int> *ids, QString *erro) const;

private:
    void valor(const QString &sql);

    QStringList m_linhas;         // each row's text, "(1, ?, 2.5e+00)"
    QVector<int> m_primeiroValor; // each row's first bound value in m_valores
    QVariantList m_valores;
};

#endif
