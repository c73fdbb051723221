#ifndef GRAVACAOCSV_H
#define GRAVACAOCSV_H

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// The report and stock screens' CSV files: the folder asked through the
// shared chooser, each cell escaped by the shared CSV writer, the file written
// whole or not at all, and the user told under "Gravar CSV".
namespace GravacaoCsv {

// Asks for a folder with this caption; a cancelled choice stops silently.
// Otherwise writes the rows `linhas()` (one list of cells a line) to
// `nome(pasta)`: a file that cannot be created shows "Você não tem permissão
// de escrita nessa pasta!", a failed write "Erro na gravação do arquivo!", a
// written one "Arquivo gravado com sucesso!". True when the file was written.
bool gravarEmPasta(QWidget *pai, const QString &legenda,
                   const std::function<QString(const QString &pasta)> &nome,
                   const std::function<QList<QStringList>()> &linhas);

// A part of a file name typed by staff (a category), with every character
// that could leave the folder or break the name ("/", "\", ":", control
// characters, "..") replaced by "_".
QString parteDoNome(const QString &texto);

}

#endif
