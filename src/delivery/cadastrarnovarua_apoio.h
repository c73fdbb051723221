#ifndef CADASTRARNOVARUA_APOIO_H
#define CADASTRARNOVARUA_APOIO_H

#include <QString>
#include <QStringList>

// Small routines the street registration screen's files share.
namespace {

const int kLimiteBairros = 5000;

inline QString semTraco(QString texto)
{
    return texto.remove(QLatin1Char('-'));
}

// "Rua Augusta" -> type "Rua", name "Augusta" (a name of one word keeps it all).
inline void separarTipo(const QString &logradouro, QString *tipo, QString *nome)
{
    const QString primeiro = logradouro.split(QLatin1Char(' ')).value(0);
    QString resto = logradouro;
    resto.remove(resto.indexOf(primeiro), primeiro.size());
    resto = resto.trimmed();
    if (primeiro.isEmpty() || resto.isEmpty()) {
        tipo->clear();
        *nome = logradouro.trimmed();
        return;
    }
    *tipo = primeiro;
    *nome = resto;
}

} // namespace

#endif
