/*
 * Makes itself the current EscolhaArquivo when built. Its three overrides ignore everything but
 * the title and draw their answers from one shared queue through proxima().
 */
#include "escolharoteiro.h"

EscolhaRoteiro::EscolhaRoteiro(const QStringList &respostas)
    : m_anterior(EscolhaArquivo::atual()), m_respostas(respostas)
{
    EscolhaArquivo::definir(this);
}

EscolhaRoteiro::~EscolhaRoteiro()
{
    // Puts back whatever was current at construction, so nested scripts must end in reverse order.
    EscolhaArquivo::definir(m_anterior);
}

QString EscolhaRoteiro::proxima(const QString &titulo)
{
    m_titulos << titulo;
    if (m_respostas.isEmpty()) {
        ++m_semResposta;
        return QString();
    }
    return m_respostas.takeFirst();
}

QString EscolhaRoteiro::pasta(QWidget *, const QString &titulo, const QString &)
{
    return proxima(titulo);
}

QString EscolhaRoteiro::abrir(QWidget *, const QString &titulo, const QString &, const QString &)
{
    return proxima(titulo);
}

QString EscolhaRoteiro::salvar(QWidget *, const QString &titulo, const QString &, const QString &)
{
    return proxima(titulo);
}
