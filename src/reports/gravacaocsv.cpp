#include "reports/gravacaocsv.h"

#include "reports/registro.h"
#include "widgets/escolhaarquivo.h"

#include <QDir>
#include <QMessageBox>
#include <QSaveFile>

namespace {

const QString kTitulo = QStringLiteral("Gravar CSV");

enum class Resultado { Gravado, SemPermissao, Falhou };

// UTF-8 without a byte-order mark, "\n" line ends, replaced only once whole.
Resultado gravarTexto(const QString &caminho, const QString &texto)
{
    QSaveFile arquivo(caminho);
    if (!arquivo.open(QIODevice::WriteOnly)) {
        qCDebug(lcRelatorios) << "csv: não abriu" << arquivo.errorString();
        return Resultado::SemPermissao;
    }
    const QByteArray bytes = texto.toUtf8();
    if (arquivo.write(bytes) != bytes.size() || !arquivo.commit()) {
        qCDebug(lcRelatorios) << "csv: não gravou" << arquivo.errorString();
        arquivo.cancelWriting();
        return Resultado::Falhou;
    }
    return Resultado::Gravado;
}

} // namespace

bool GravacaoCsv::gravarEmPasta(QWidget *pai, const QString &legenda,
                                const std::function<QString(const QString &)> &nome,
                                const std::function<QString()> &texto)
{
    const QString pasta = escolherPasta(pai, legenda, QDir::currentPath());
    if (pasta.isEmpty())
        return false;
    switch (gravarTexto(nome(QDir::toNativeSeparators(pasta)), texto())) {
    case Resultado::SemPermissao:
        QMessageBox::information(pai, kTitulo,
                                 QStringLiteral("Você não tem permissão de escrita nessa pasta!"));
        return false;
    case Resultado::Falhou:
        QMessageBox::critical(pai, kTitulo, QStringLiteral("Erro na gravação do arquivo!"));
        return false;
    case Resultado::Gravado:
        break;
    }
    QMessageBox::information(pai, kTitulo, QStringLiteral("Arquivo gravado com sucesso!"));
    return true;
}

QString GravacaoCsv::parteDoNome(const QString &texto)
{
    QString r;
    r.reserve(texto.size());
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
