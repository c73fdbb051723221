#ifndef ESCOLHAROTEIRO_H
#define ESCOLHAROTEIRO_H

#include "widgets/escolhaarquivo.h"

#include <QStringList>

// Answers the screens' folder and file questions from a script, in order, and
// records each question's title; an empty answer is a cancel. In place while
// it lives.
class EscolhaRoteiro : public EscolhaArquivo
{
public:
    explicit EscolhaRoteiro(const QStringList &respostas = {});
    ~EscolhaRoteiro() override;

    void responder(const QString &caminho) { m_respostas << caminho; }
    QStringList titulos() const { return m_titulos; }
    // What was asked beyond the script (each answered with a cancel).
    int semResposta() const { return m_semResposta; }

    QString pasta(QWidget *, const QString &titulo, const QString &) override;
    QString abrir(QWidget *, const QString &titulo, const QString &, const QString &) override;
    QString salvar(QWidget *, const QString &titulo, const QString &, const QString &) override;

private:
    QString proxima(const QString &titulo);

    EscolhaArquivo *m_anterior;
    QStringList m_respostas;
    QStringList m_titulos;
    int m_semResposta = 0;
};

#endif
