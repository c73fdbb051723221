#ifndef ARQUIVOCSV_H
#define ARQUIVOCSV_H

// The CSV files the program writes (price lists, delivery prices, stock and
// report exports): fields joined by a separator, one row per line, the file
// written whole through QSaveFile or not at all.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace ArquivoCsv {

struct Formato {
    QChar separador = QLatin1Char(';');
    QByteArray fimDeLinha = "\r\n";
    QByteArray codificacao = "UTF-8";   // a QTextCodec name, e.g. "Windows-1252"
};

// A field between double quotes, each quote inside doubled: "Pizza ""G""".
QString entreAspas(const QString &texto);
// A free text left unquoted: the separator and line breaks become blanks and
// each quote is doubled, so the readers' quote rule gives the text back.
QString textoLivre(QString texto, QChar separador = QLatin1Char(';'));
// A cell as spreadsheets read it back: between double quotes (each quote
// inside doubled) when it holds the separator, a quote or a line break;
// otherwise as it is.
QString celula(const QString &texto, QChar separador = QLatin1Char(';'));
// The fields of one row joined by the separator.
QString linha(const QStringList &campos, const Formato &formato = Formato());
// The cells of one row, each through `celula`, joined by the separator.
QString linhaDeCelulas(const QStringList &celulas, const Formato &formato = Formato());
// Writes the rows, each followed by the line end, in the format's encoding.
// False (with *erro) when the encoding is unknown or the file cannot be
// written; a file already there is then left as it was.
bool gravar(const QString &caminho, const QStringList &linhas, const Formato &formato = Formato(),
            QString *erro = nullptr);

} // namespace ArquivoCsv

#endif
