#include "ruasfixture.h"

#include "data/esquema.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace {

bool lerScript(QString *texto, QString *erro)
{
    // With ccache's base dir the compiler sees a path relative to the folder it
    // ran in: the folder of the test executables (Makefiles) or the build
    // folder (Ninja).
    const QString fonte = QStringLiteral(__FILE__);
    QStringList bases{QString()};
    if (QFileInfo(fonte).isRelative()) {
        bases = QStringList{QCoreApplication::applicationDirPath()};
#ifdef QT_TESTCASE_BUILDDIR
        bases << QStringLiteral(QT_TESTCASE_BUILDDIR);
#endif
    }
    QString caminho;
    for (const QString &base : bases) {
        const QString arquivo = QFileInfo(base.isEmpty() ? fonte : QDir(base).filePath(fonte))
                                    .absoluteDir()
                                    .filePath(QStringLiteral("ruas_fixture.sql"));
        if (caminho.isEmpty() || QFileInfo::exists(arquivo))
            caminho = arquivo;
        if (QFileInfo::exists(arquivo))
            break;
    }
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly)) {
        if (erro)
            *erro = QStringLiteral("não abriu %1").arg(caminho);
        return false;
    }
    *texto = QString::fromUtf8(arquivo.readAll());
    return true;
}

} // namespace

bool carregarRuasFicticias(QString *erro)
{
    QString script;
    return lerScript(&script, erro) && Esquema::executarScript(script, erro);
}

bool restaurarRuasFicticias(QString *erro)
{
    QString script;
    if (!lerScript(&script, erro))
        return false;
    static const QRegularExpression criar(QStringLiteral("CREATE TABLE `(\\w+)`[^;]*;"));
    QString limpar;
    for (auto it = criar.globalMatch(script); it.hasNext();)
        limpar += QStringLiteral("DELETE FROM `%1`;\n").arg(it.next().captured(1));
    script.replace(criar, QString());
    return Esquema::executarScript(limpar + script, erro);
}
