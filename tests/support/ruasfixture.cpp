/*
 * Fills the street tables by reading the script at the compiled-in path PDV_RUAS_FIXTURE and
 * running it; restoring them runs the same script again.
 */
#include "ruasfixture.h"

#include "data/esquema.h"

#include <QFile>
#include <QString>

namespace {

bool lerScript(QString *texto, QString *erro)
{
    const QString caminho = QStringLiteral(PDV_RUAS_FIXTURE);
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
    // A failed read skips the run and leaves its own message in erro.
    return lerScript(&script, erro) && Esquema::executarScript(script, erro);
}

bool restaurarRuasFicticias(QString *erro)
{
    return carregarRuasFicticias(erro);
}
