/*
 * Prepares the monthly package: coupon copies, numbered ZIP files, report lines and the texts of
 * the mail. copiarCupom() and zipar() check each name with nomeValido() before they use it in a
 * path, and tell of failures through what they return. No state is kept between calls.
 */
#include "fiscal/pacotecupons.h"

#include "core/dinheiro.h"
#include "fiscal/nomearquivocupom.h"
#include "fiscal/registro.h"

#include <JlCompress.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace PacoteCupons {

namespace {

QString arquivoCupom(const QString &pasta, const QString &nome)
{
    return QDir(pasta).filePath(nome + QStringLiteral(".xml"));
}

// Takes its argument by value because replace() edits in place.
QString semSeparadores(QString nome)
{
    nome.replace(QLatin1Char('/'), QLatin1Char('_'));
    nome.replace(QLatin1Char('\\'), QLatin1Char('_'));
    return nome;
}

} // namespace

bool nomeValido(const QString &nome)
{
    // A name is valid when cleaning it changes nothing: "a/b" would become "a_b", so it is
    // refused.
    return !nome.isEmpty() && nomeArquivoCupom(nome) == nome;
}

bool copiarCupom(const QString &origem, const QString &destino, const QString &nome)
{
    if (!nomeValido(nome))
        return false;
    // QFile::copy does not overwrite, so a file already at the destination gives false.
    return QFile::copy(arquivoCupom(origem, nome), arquivoCupom(destino, nome));
}

Zips zipar(const QString &prefixo, const QString &pasta, const QStringList &nomes)
{
    Zips r;
    QStringList presentes;
    for (const QString &nome : nomes) {
        // An invalid name is listed as missing without a look at the disk.
        if (nomeValido(nome) && QFileInfo(arquivoCupom(pasta, nome)).isFile())
            presentes << arquivoCupom(pasta, nome);
        else
            r.faltando << nome;
    }
    // mid() returns what is left when fewer than a full part remain: 320 files go into parts 1, 2
    // and 3 with 150, 150 and 20.
    for (int inicio = 0, parte = 1; inicio < presentes.size(); inicio += kCuponsPorZip, ++parte) {
        const QString zip = QStringLiteral("%1_%2.zip").arg(prefixo).arg(parte);
        if (!JlCompress::compressFiles(zip, presentes.mid(inicio, kCuponsPorZip))) {
            qCWarning(lcSat) << "pacote de cupons: ZIP não gravado, parte" << parte;
            r.ok = false;
            // The ZIP files already written stay on disk and in r.arquivos, so the caller must
            // look at r.ok before using the list.
            return r;
        }
        r.arquivos << zip;
    }
    return r;
}

QString nomeLojaSemBrancos(const QString &loja)
{
    // simplified() first turns tabs and line breaks into spaces, so that removing the spaces takes
    // them all out.
    return semSeparadores(loja.simplified().remove(QLatin1Char(' ')));
}

QString nomeLojaSublinhado(const QString &loja)
{
    // Works on a copy, and each space counts: two in a row give two underscores.
    return semSeparadores(QString(loja).replace(QLatin1Char(' '), QLatin1Char('_')));
}

QString linhaRelatorio(qint64 timestamp, double total, double desconto, const QString &nome)
{
    // The net value is subtracted in whole cents, so the three columns agree: 4000 less 550 gives
    // 3450.
    const qint64 centavosTotal = centavos(total);
    const qint64 centavosDesconto = centavos(desconto);
    auto valor = [](qint64 c) { return decimalCsv(deCentavos(c)); };
    return QStringList{QDateTime::fromSecsSinceEpoch(timestamp).toString(QStringLiteral("dd/MM/yyyy")),
                       valor(centavosTotal), valor(centavosDesconto),
                       valor(centavosTotal - centavosDesconto), nome}
        .join(QLatin1Char(';'));
}

QStringList cabecalhoRelatorio(const QString &mes, const QString &loja)
{
    return {QStringLiteral("Relatório de cupons fiscais emitidos em %1-%2").arg(mes, loja),
            QStringLiteral("Data;Valor(R$);Desconto(R$);Total(R$);Arquivo XML")};
}

QString assunto(const QDateTime &hoje, const QString &loja)
{
    return QStringLiteral("Envio de Cupons Fiscais (%1) - %2 ")
        .arg(hoje.toString(QStringLiteral("dd/MM/yy")), loja);
}

QString corpo(const QString &mes, const QString &loja)
{
    return QStringLiteral("Olá, esta é uma mensagem automática enviada pelo Sistema Pratolivre.\n")
           + QStringLiteral("Segue o arquivo contendo os cupons fiscais emitidos no mês %1 por %2\n")
                 .arg(mes, loja)
           + QStringLiteral("Favor não responder esse email.\n")
           + QStringLiteral("Att. %1\n\n").arg(loja);
}

QString listaFaltando(const QStringList &faltando)
{
    // With 13 names, ten are shown and the last line says "... e mais 3".
    constexpr int kMostrados = 10;
    QString texto = faltando.mid(0, kMostrados).join(QLatin1Char('\n'));
    if (faltando.size() > kMostrados)
        texto += QStringLiteral("\n... e mais %1").arg(faltando.size() - kMostrados);
    return texto;
}

} // namespace PacoteCupons
