/*
 * Saves a report's rows as a CSV file in a folder the user picks. The folder is settled first,
 * then the caller's function for the rows runs, then the one for the path, so a cancelled or
 * refused folder costs no report work. The helper for name parts lets typed text go into that
 * path.
 */
#include "reports/gravacaocsv.h"

#include "core/arquivocsv.h"
#include "widgets/escolhaarquivo.h"

#include <QDir>
#include <QMessageBox>
#include <QFileInfo>

namespace {

const QString kTitulo = QStringLiteral("Gravar CSV");

} // namespace

bool GravacaoCsv::gravarEmPasta(QWidget *pai, const QString &legenda,
                                const std::function<QString(const QString &)> &nome,
                                const std::function<QList<QStringList>()> &linhas)
{
    const QString pasta = escolherPasta(pai, legenda, QDir::currentPath());
    if (pasta.isEmpty())
        return false;
    // A folder that is not there or not writable: the file cannot be created.
    const QFileInfo destino(pasta);
    if (!destino.isDir() || !destino.isWritable()) {
        QMessageBox::information(pai, kTitulo,
                                 QStringLiteral("Você não tem permissão de escrita nessa pasta!"));
        return false;
    }
    // UTF-8 without a byte-order mark, "\n" line ends, replaced only once whole.
    ArquivoCsv::Formato formato;
    formato.fimDeLinha = "\n";
    QStringList texto;
    // The rows are built once, here, and each becomes one finished line before the file is opened.
    for (const QStringList &celulas : linhas())
        texto << ArquivoCsv::linhaDeCelulas(celulas, formato);
    if (!ArquivoCsv::gravar(nome(QDir::toNativeSeparators(pasta)), texto, formato)) {
        QMessageBox::critical(pai, kTitulo, QStringLiteral("Erro na gravação do arquivo!"));
        return false;
    }
    QMessageBox::information(pai, kTitulo, QStringLiteral("Arquivo gravado com sucesso!"));
    return true;
}

QString GravacaoCsv::parteDoNome(const QString &texto)
{
    QString r;
    r.reserve(texto.size());
    // Each bad character becomes one "_", so the length holds until the ".." step: "../x" becomes
    // ".._x" here and "__x" after it. Single dots stay.
    for (const QChar c : texto) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':')
            || c.category() == QChar::Other_Control)
            r += QLatin1Char('_');
        else
            r += c;
    }
    r.replace(QStringLiteral(".."), QStringLiteral("_"));
    return r;
}
