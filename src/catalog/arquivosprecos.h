#ifndef ARQUIVOSPRECOS_H
#define ARQUIVOSPRECOS_H

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

class QSqlQueryModel;
class QStandardItemModel;

// The price list's files: "preco.csv" (read back by the price re-import) and
// the scale software's "TXITENS.txt".
namespace ArquivosPrecos {

// One line of the price list, amounts as stored.
struct PrecoLista
{
    int idPreco = 0;
    int idTamanho = 0;
    QString codigo;
    QString item;
    QString descricao;
    QString tipo;
    QString tamanho;
    double preco = 0;
    double precoOnline = 0;
    int vendaFrac = 1;
    int validade = 0;
};

// Every line of the price list model (Preco's columns), in the query's order.
QList<PrecoLista> lerLista(QSqlQueryModel *model);

// "id;"code";name;description;category;size;price;iFood price", without the
// line end. Names lose ";", CR and LF (each becomes a blank) and double quotes
// are doubled, so the line always reads back as eight fields.
QString linhaPrecoCsv(const PrecoLista &p);

// "01" "00", vendafrac, code (6), price in cents (6), validity (3), the name's
// first 25 characters; numbers padded with "0" and never cut.
QString linhaTxItens(const PrecoLista &p);

// The rows of a model filled by lerCsv, each with as many fields as its line had.
QList<QStringList> linhasModelo(const QStandardItemModel *model);
// Titles the model's columns from the list; a title never adds a column.
void titularColunas(QStandardItemModel *model, const QStringList &titulos);

// What the re-import found in a "preco.csv": the lines to write (parallel
// lists, file order) and the lines left out.
struct Alteracoes
{
    QVariantList ids;
    QVariantList precos;
    QVariantList codigos;
    QVariantList lojas;
    QList<int> ignoradas;   // 1-based file lines
};

// A line changes its price line when the price (decimal comma or point) or the
// code differs from the listed one. Left out and listed: a line of fewer than 7
// fields, an id or price that does not read, a new code that another price
// line of the same size has (in the database or earlier in this file). A line
// whose id is not listed is ignored.
Alteracoes comparar(const QList<QStringList> &linhas, const QList<PrecoLista> &lista, int idLoja);

// Sets price and code of each listed price line (a line listed twice takes its
// last values), on the default connection, in the caller's transaction: the
// values into a table of the session, then one update; false, with the
// driver's message, on a failure.
bool gravarPrecos(const QVariantList &ids, const QVariantList &precos, const QVariantList &codigos,
                  QString *erro);

} // namespace ArquivosPrecos

#endif
