#ifndef PDV_SAT_ROTEIRO_H
#define PDV_SAT_ROTEIRO_H

// What the three stand-in libraries share: the script that tells them how to
// answer (PDV_SAT_ROTEIRO) and the call log (PDV_SAT_REGISTRO). Everything
// here has internal linkage, so each module keeps its own copy.

#include <QByteArray>
#include <cstring>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QThread>

#define PDV_SAT_EXPORTA extern "C" __attribute__((visibility("default")))

namespace {

// The whole script, read again at every call so a test can change it between
// calls. A missing or unreadable file is an empty script (default answers).
inline QJsonObject roteiro()
{
    const QByteArray caminho = qgetenv("PDV_SAT_ROTEIRO");
    if (caminho.isEmpty())
        return {};
    QFile arquivo(QString::fromLocal8Bit(caminho));
    if (!arquivo.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(arquivo.readAll()).object();
}

// Waits the "atraso" (ms) of a function's entry, and until the file named by
// its "aguardar" exists (at most 30 s).
inline void esperar(const QJsonObject &p)
{
    const int atraso = p.value(QStringLiteral("atraso")).toInt();
    if (atraso > 0)
        QThread::msleep(static_cast<unsigned long>(atraso));
    const QString aguardar = p.value(QStringLiteral("aguardar")).toString();
    for (int i = 0; !aguardar.isEmpty() && !QFile::exists(aguardar) && i < 3000; ++i)
        QThread::msleep(10);
}

// The script's entry of one function; waits as esperar() does first.
inline QJsonObject passo(const char *funcao)
{
    const QJsonObject p = roteiro().value(QLatin1String(funcao)).toObject();
    esperar(p);
    return p;
}

inline QString texto(const char *c) { return c ? QString::fromUtf8(c) : QString(); }

inline QString escapar(QString t)
{
    t.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    t.replace(QLatin1Char('\t'), QLatin1String("\\t"));
    t.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    t.replace(QLatin1Char('\r'), QLatin1String("\\r"));
    return t;
}

// One line per call: the function and its arguments in order, separated by
// tabs; backslash, tab and line breaks inside an argument are escaped.
inline void registrar(const char *funcao, const QStringList &argumentos = {})
{
    const QByteArray caminho = qgetenv("PDV_SAT_REGISTRO");
    if (caminho.isEmpty())
        return;
    QFile arquivo(QString::fromLocal8Bit(caminho));
    if (!arquivo.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    QStringList campos{QString::fromLatin1(funcao)};
    for (const QString &a : argumentos)
        campos << escapar(a);
    arquivo.write(campos.join(QLatin1Char('\t')).toUtf8() + '\n');
}

// A C text that stays valid until the next answer of the same function.
inline const char *manter(QByteArray &guarda, const QByteArray &conteudo)
{
    guarda = conteudo;
    return guarda.constData();
}

// Daruma-style answer into a caller's buffer: at most 255 bytes plus NUL.
inline void escreverBuffer(char *buffer, const QString &valor)
{
    if (!buffer)
        return;
    const QByteArray bytes = valor.toUtf8().left(255);
    memcpy(buffer, bytes.constData(), static_cast<size_t>(bytes.size()));
    buffer[bytes.size()] = '\0';
}

inline int retornoDaruma(const QJsonObject &p) { return p.value(QStringLiteral("retorno")).toInt(1); }

} // namespace

#endif
