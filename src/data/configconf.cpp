#include "data/configconf.h"
#include "data/registro.h"

#include "core/cifratexto.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTextStream>
#include <QtDebug>

int ConfigConf::portaNumero() const
{
    return porta.toInt();
}

QString ConfigConf::nomeArquivo()
{
    return QStringLiteral("config.conf");
}

QString ConfigConf::caminho(const QString &pasta)
{
    if (pasta.isEmpty())
        return nomeArquivo();
    return QDir(pasta).filePath(nomeArquivo());
}

ConfigConf ConfigConf::ler(const QString &pasta, bool *ok)
{
    ConfigConf conf;
    QFile arquivo(caminho(pasta));
    const bool aberto = arquivo.open(QIODevice::ReadOnly | QIODevice::Text);
    if (ok)
        *ok = aberto;
    if (!aberto)
        return conf;

    QTextStream in(&arquivo);
    conf.host = in.readLine();
    conf.porta = in.readLine();
    conf.usuario = in.readLine();
    const QString senhaCifrada = in.readLine();
    conf.banco = in.readLine();
    conf.servidor = in.readLine().toUpper() == QLatin1String("SERVIDOR");

    CifraTexto cifra(CifraTexto::chavePrograma());
    conf.senha = cifra.decifrar(senhaCifrada);
    return conf;
}

bool ConfigConf::gravar(const QString &pasta) const
{
    // Written aside and renamed over the old file only when complete, so a
    // crash or a full disk never leaves the station without its settings.
    QSaveFile arquivo(caminho(pasta));
    if (!arquivo.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    // Restrict before writing, so the enciphered password is never readable by others.
    if (!arquivo.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        qCWarning(lcDados, "ConfigConf::gravar: could not restrict the permissions of config.conf");

    CifraTexto cifra(CifraTexto::chavePrograma());
    QTextStream out(&arquivo);
    out << host << '\n'
        << porta << '\n'
        << usuario << '\n'
        << cifra.cifrar(senha) << '\n'
        << banco << '\n'
        << (servidor ? "SERVIDOR" : "CLIENTE");
    out.flush();
    if (out.status() != QTextStream::Ok) {
        arquivo.cancelWriting();
        arquivo.commit();
        return false;
    }
    return arquivo.commit();
}
