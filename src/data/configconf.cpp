/*
 * Reads and writes the station's settings in config.conf, one value per line: host, port, user,
 * enciphered password, database, role. Nothing in the file names the values, so ler and gravar
 * must keep the same order. ler returns whatever it could read and marks through integro whether
 * it is usable, while *ok tells only that the file opened.
 */
#include "data/configconf.h"
#include "data/registro.h"

#include "core/cifratexto.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTextStream>
#include <QtDebug>

namespace {
// Every password the program writes carries an integrity field; a line
// without one, or whose field fails, is not ours.
bool senhaIntegra(const QString &cifrada, int erro)
{
    const QByteArray bytes = QByteArray::fromBase64(cifrada.toLatin1());
    // The size test comes first because at(1), the byte holding the integrity flags, needs at
    // least two bytes.
    return erro == CifraTexto::SemErro && bytes.size() > 2
           && (bytes.at(1) & (CifraTexto::TemCrc | CifraTexto::TemSha1)) != 0;
}

bool portaValida(const QString &porta)
{
    // An empty port is allowed and becomes 0 in portaNumero; a written one must lie in 1 to 65535,
    // so "0" and "65536" fail.
    if (porta.isEmpty())
        return true;
    bool ok = false;
    const int n = porta.toInt(&ok);
    return ok && n > 0 && n < 65536;
}
}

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
    int linhas = 0;
    auto linha = [&] {
        // Past the end the value is empty and not counted, so linhas holds the lines really
        // present.
        if (in.atEnd())
            return QString();
        ++linhas;
        return in.readLine();
    };
    conf.host = linha();
    conf.porta = linha();
    conf.usuario = linha();
    const QString senhaCifrada = linha();
    conf.banco = linha();
    // The sixth line may be absent, as integro asks for five; anything but SERVIDOR, in either
    // case, means client.
    conf.servidor = linha().toUpper() == QLatin1String("SERVIDOR");

    CifraTexto cifra(CifraTexto::chavePrograma());
    conf.senha = cifra.decifrar(senhaCifrada);
    // ultimoErro belongs to the decifrar call just above, which must run first. A replacement
    // character in the host marks bytes that could not be decoded.
    conf.integro = linhas >= 5 && senhaIntegra(senhaCifrada, cifra.ultimoErro)
                   && portaValida(conf.porta) && !conf.host.trimmed().isEmpty()
                   && !conf.host.contains(QChar::ReplacementCharacter);
    if (!conf.integro)
        qCWarning(lcDados, "ConfigConf::ler: config.conf damaged (%d lines)", linhas);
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
    // The stream buffers its text, so the status means little until it is flushed.
    out.flush();
    if (out.status() != QTextStream::Ok) {
        // After cancelWriting, commit discards the new text and the old file stays.
        arquivo.cancelWriting();
        arquivo.commit();
        return false;
    }
    return arquivo.commit();
}
