#include "ruasfixture.h"

#include "data/esquema.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

bool carregarRuasFicticias(QString *erro)
{
    // With ccache's base dir the compiler sees a path relative to the folder it
    // ran in, which is the folder of the test executables.
    QString fonte = QStringLiteral(__FILE__);
    if (QFileInfo(fonte).isRelative())
        fonte = QDir(QCoreApplication::applicationDirPath()).filePath(fonte);
    const QString caminho = QFileInfo(fonte).absoluteDir().filePath(QStringLiteral("ruas_fixture.sql"));
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly)) {
        if (erro)
            *erro = QStringLiteral("não abriu %1").arg(caminho);
        return false;
    }
    return Esquema::executarScript(QString::fromUtf8(arquivo.readAll()), erro);
}
