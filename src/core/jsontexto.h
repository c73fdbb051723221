#ifndef JSONTEXTO_H
#define JSONTEXTO_H

// JSON reader and writer over Qt variants: maps of text to variant for
// objects, lists of variants for arrays, an invalid variant for null.

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <memory>

class JsonTexto
{
public:
    JsonTexto() = delete;

    // A null text reads as null with success; an empty text is an error.
    static QVariant ler(const QString &json, bool *sucesso = nullptr);
    static QByteArray escrever(const QVariant &valor, bool *sucesso = nullptr);
    static QString escreverTexto(const QVariant &valor, bool *sucesso = nullptr);

    // Process-wide output settings.
    static void definirFormatoDataHora(const QString &formato);
    static QString formatoDataHora();
    static void definirFormatoData(const QString &formato);
    static QString formatoData();
    static void definirIndentado(bool indentado);
    static bool indentado();

    static void inserir(QVariant &objeto, const QString &chave, const QVariant &valor);
    static void acrescentar(QVariant &lista, const QVariant &valor);

    // Builders: a copy of the given map or list (or an empty one), owned by
    // the caller; the given one stays the caller's.
    static std::unique_ptr<QVariantMap> novoObjeto(const QVariantMap *base = nullptr);
    static std::unique_ptr<QVariantList> novaLista(const QVariantList *base = nullptr);
};

#endif
