/*
 * Answers questions about the business day, dates, files, folders and network addresses of the
 * machine the program runs on. The time routines take the present from Relogio and hold no state,
 * so a result is good for the moment of the call. Emptying a folder passes through podeLimparPasta
 * first, which compares resolved paths with the help of contem. The address routines ask Qt for
 * the machine's addresses on each call, so a changed network shows at once.
 */
#include "sistema.h"
#include "core/registro.h"

#include "core/relogio.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QHostAddress>
#include <QNetworkInterface>
#include <QSysInfo>

namespace {

// The two-digit form is tried first, then the short one, so "08:30" and "8:30" both work. Blank or
// impossible text such as "25:00" leaves an invalid time, which the caller must test.
QTime lerHorario(const QString &texto)
{
    QTime hora = QTime::fromString(texto.trimmed(), QStringLiteral("hh:mm"));
    if (!hora.isValid())
        hora = QTime::fromString(texto.trimmed(), QStringLiteral("h:mm"));
    return hora;
}

// True when `outra` is `pasta` itself or lies below it. `pasta` must already be canonical, since
// only `outra` is resolved here. The "/" added before the prefix test keeps "/dados" from counting
// as the parent of "/dados2".
bool contem(const QString &pasta, const QString &outra)
{
    if (outra.isEmpty())
        return false;
    const QString alvo = QFileInfo(outra).canonicalFilePath();
    if (alvo.isEmpty())
        return false;
    return alvo == pasta || alvo.startsWith(pasta.endsWith(QLatin1Char('/')) ? pasta
                                                              : pasta + QLatin1Char('/'));
}

} // namespace

qint64 inicioDia(const QString &horaAbertura)
{
    QTime abertura = lerHorario(horaAbertura);
    if (!abertura.isValid())
        abertura = QTime(0, 0);   // no opening time: the calendar day
    const QDateTime agora = Relogio::agora();
    QDate dia = agora.date();
    // Whole minutes: at hh:mm:59 before the opening minute the day has not started.
    const QTime agoraMinuto(agora.time().hour(), agora.time().minute());
    // With an opening time of 18:00, 02:15 on the 10th belongs to the day that began at 18:00 on
    // the 9th. At 18:00 itself the new day starts.
    if (agoraMinuto < abertura)
        dia = dia.addDays(-1);
    return QDateTime(dia, abertura).toSecsSinceEpoch();
}

bool jaPassou(const QDateTime &momento)
{
    return Relogio::agora() >= momento;
}

bool dataPassou(const QString &dataHora, const QString &formato)
{
    // Text that does not fit the format counts as not passed. The comparison is strict, so at the
    // exact instant this gives false where jaPassou gives true.
    const QDateTime momento = QDateTime::fromString(dataHora, formato);
    return momento.isValid() && momento < Relogio::agora();
}

QString nomeDiaSemana(int dia)
{
    static const QString nomes[7] = {
        QStringLiteral("Segunda-Feira"), QStringLiteral("Terça-Feira"),
        QStringLiteral("Quarta-Feira"),  QStringLiteral("Quinta-Feira"),
        QStringLiteral("Sexta-Feira"),   QStringLiteral("Sábado"),
        QStringLiteral("Domingo")};
    return dia >= 1 && dia <= 7 ? nomes[dia - 1] : QString();
}

bool usarCepNovo(const QString &bancoCep)
{
    return !bancoCep.isEmpty() && bancoCep != QLatin1String("CEPORG");
}

bool arquivoExiste(const QString &caminho)
{
    const QFileInfo info(caminho);
    const bool existe = info.exists();
    const bool arquivo = info.isFile();
    qCDebug(lcCore) << "arquivoExiste" << caminho << existe << arquivo;
    return existe && arquivo;
}

bool portaSerial(const QString &caminho)
{
    if (caminho.size() < 4)
        return false;
    // "COM" may stand anywhere and in either case, but something must follow it: "COM3" and
    // "\\.\COM10" pass, "/COM" does not.
    const int posicao = caminho.indexOf(QLatin1String("COM"), 0, Qt::CaseInsensitive);
    return posicao >= 0 && posicao + 3 < caminho.size();
}

int sistemaOperacional()
{
    const QString tipo = QSysInfo::productType();
    if (tipo == QLatin1String("windows"))
        return 2;
    if (tipo == QLatin1String("debian") || tipo == QLatin1String("linuxmint"))
        return 1;
    return 0;
}

bool podeLimparPasta(const QString &pasta)
{
    if (pasta.trimmed().isEmpty())
        return false;
    // The canonical path has links and ".." resolved, so a link that points to the home folder is
    // refused like the folder itself. It is empty when the path does not exist.
    const QFileInfo info(pasta);
    const QString real = info.canonicalFilePath();
    if (real.isEmpty() || !info.isDir())
        return false;
    return real != QDir::rootPath() && !contem(real, QDir::homePath())
           && !contem(real, QCoreApplication::applicationDirPath());
}

bool limparPasta(const QString &pasta)
{
    if (!podeLimparPasta(pasta)) {
        qCWarning(lcCore) << "limparPasta: pasta recusada, nada apagado" << pasta;
        return false;
    }
    // Work on the resolved folder: links inside it are removed, never followed.
    const QString real = QFileInfo(pasta).canonicalFilePath();
    QDir dir(real);
    // A failed removal is recorded and the loop goes on, so false can mean a partly emptied
    // folder.
    bool limpa = true;
    // A link is removed as a link; its target stays where it is.
    const QFileInfoList arquivos = dir.entryInfoList(QDir::Files | QDir::NoDotAndDotDot);
    for (const QFileInfo &arquivo : arquivos) {
        if (!QFile::remove(arquivo.absoluteFilePath())) {
            qCWarning(lcCore) << "limparPasta: não apagou" << arquivo.fileName();
            limpa = false;
        }
    }
    const QFileInfoList pastas = dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QFileInfo &sub : pastas) {
        // Links to folders are listed among the folders, and removeRecursively would empty their
        // target. In real subfolders it also takes the hidden entries, which are spared at the top
        // level alone.
        const bool ok = sub.isSymLink() ? QFile::remove(sub.absoluteFilePath())
                                        : QDir(sub.absoluteFilePath()).removeRecursively();
        if (!ok) {
            qCWarning(lcCore) << "limparPasta: não apagou" << sub.fileName();
            limpa = false;
        }
    }
    return limpa;
}

QString lerIpLocal()
{
    const QHostAddress loopback(QHostAddress::LocalHost);
    const QList<QHostAddress> enderecos = QNetworkInterface::allAddresses();
    for (const QHostAddress &endereco : enderecos) {
        if (endereco.protocol() == QAbstractSocket::IPv4Protocol && endereco != loopback)
            return endereco.toString();
    }
    return loopback.toString();
}

bool enderecoDestaMaquina(const QString &host)
{
    const QString nome = host.trimmed();
    if (nome.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    // setAddress parses numeric addresses and does no name lookup, so a host name other than
    // "localhost" gives false even when it resolves to this machine.
    QHostAddress endereco;
    if (!endereco.setAddress(nome))
        return false;
    if (endereco.isLoopback())
        return true;
    const QList<QHostAddress> proprios = QNetworkInterface::allAddresses();
    for (const QHostAddress &proprio : proprios) {
        if (proprio.isEqual(endereco, QHostAddress::TolerantConversion))
            return true;
    }
    return false;
}
