#ifndef PACOTECUPONS_H
#define PACOTECUPONS_H

// The files of the monthly coupon package for the accountant: copies of the
// coupon files, ZIP files of at most 150 coupons, the report lines and the
// mail's texts. No widget, no database.

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace PacoteCupons {

constexpr int kCuponsPorZip = 150;

// A coupon file name as emission writes it (letters, digits, "_", "-"):
// anything else could lead a path out of the coupon folder.
bool nomeValido(const QString &nome);

// Copies "<origem>/<nome>.xml" to "<destino>/<nome>.xml"; false when the
// name is not valid or the copy failed.
bool copiarCupom(const QString &origem, const QString &destino, const QString &nome);

struct Zips
{
    bool ok = true;            // false: a ZIP file could not be written
    QStringList arquivos;      // "<prefixo>_<n>.zip", n from 1
    QStringList faltando;      // names without their file in the folder
};
// Packs "<pasta>/<nome>.xml" of each name, in order, into ZIP files of at
// most kCuponsPorZip files. Names whose file is not in the folder are left
// out (and listed); no name left gives no ZIP file. Stops at the first ZIP
// file that cannot be written.
Zips zipar(const QString &prefixo, const QString &pasta, const QStringList &nomes);

// The store name as part of a file name: path separators never pass.
QString nomeLojaSemBrancos(const QString &loja);      // "Pizza da Vila" -> "PizzadaVila"
QString nomeLojaSublinhado(const QString &loja);      // "Pizza da Vila" -> "Pizza_da_Vila"

// A report line: "dd/MM/yyyy;total;desconto;total-desconto;nome", money with
// two decimals.
QString linhaRelatorio(qint64 timestamp, double total, double desconto, const QString &nome);
QStringList cabecalhoRelatorio(const QString &mes, const QString &loja);

QString assunto(const QDateTime &hoje, const QString &loja);
QString corpo(const QString &mes, const QString &loja);

// The names of the missing files for a message: at most ten, then how many more.
QString listaFaltando(const QStringList &faltando);

} // namespace PacoteCupons

#endif
