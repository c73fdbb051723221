/*
 * Turns texts into CSV rows and writes them to disk in one step. Escaping happens cell by cell
 * before the join, and encoding happens only in gravar, so everything earlier works on Unicode
 * text.
 */
#include "core/arquivocsv.h"

#include "core/registro.h"

#include <QSaveFile>
#include <QTextCodec>

namespace ArquivoCsv {

QString entreAspas(const QString &texto)
{
    QString dentro = texto;
    return QLatin1Char('"') + dentro.replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}

// Each break character becomes its own blank, so a CR LF pair leaves two.
QString textoLivre(QString texto, QChar separador)
{
    for (const QChar c : {separador, QChar(QLatin1Char('\r')), QChar(QLatin1Char('\n'))})
        texto.replace(c, QLatin1Char(' '));
    return texto.replace(QLatin1Char('"'), QLatin1String("\"\""));
}

// The separator decides: 1,50 stays bare under a semicolon but is quoted under a comma. Empty text
// stays empty.
QString celula(const QString &texto, QChar separador)
{
    for (const QChar c : texto)
        if (c == separador || c == QLatin1Char('"') || c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            return entreAspas(texto);
    return texto;
}

// Nothing is escaped here, so fields must arrive ready.
QString linha(const QStringList &campos, const Formato &formato)
{
    return campos.join(formato.separador);
}

QString linhaDeCelulas(const QStringList &celulas, const Formato &formato)
{
    QStringList escapadas;
    escapadas.reserve(celulas.size());
    for (const QString &c : celulas)
        escapadas << celula(c, formato.separador);
    return linha(escapadas, formato);
}

bool gravar(const QString &caminho, const QStringList &linhas, const Formato &formato, QString *erro)
{
    QTextCodec *codec = QTextCodec::codecForName(formato.codificacao);
    QString motivo;
    if (!codec) {
        motivo = QStringLiteral("codificação desconhecida: ") + QString::fromLatin1(formato.codificacao);
    } else {
        // QSaveFile writes to a temporary file and replaces the target only on commit; leaving
        // this block without one discards it.
        QSaveFile arquivo(caminho);
        bool ok = arquivo.open(QIODevice::WriteOnly);
        for (int i = 0; ok && i < linhas.size(); ++i)
            ok = arquivo.write(codec->fromUnicode(linhas.at(i)) + formato.fimDeLinha) >= 0;
        if (ok && arquivo.commit())
            return true;
        // Read here because arquivo ends with this block.
        motivo = arquivo.errorString();
    }
    qCWarning(lcCore) << "CSV não gravado" << caminho << motivo;
    if (erro)
        *erro = motivo;
    return false;
}

} // namespace ArquivoCsv
