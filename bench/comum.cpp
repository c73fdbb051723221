/*
 * Gives the benchmark programs their shared settings: store sizes by name, connection parameters
 * from the environment, a fixed end date, a filter for log messages and a common way to stop on an
 * error.
 */
#include "comum.h"

#include <QTextStream>

#include <cstdlib>

namespace Bench {

const char *const tabelaMarca = "bench_gerado";

bool tamanhoPorNome(const QString &nome, Tamanho *t)
{
    if (nome == QLatin1String("full"))
        *t = {nome, 150000, 50000, 80000, 5000, 365};
    else if (nome == QLatin1String("tenth"))
        *t = {nome, 15000, 5000, 8000, 500, 365};
    else if (nome == QLatin1String("smoke"))
        *t = {nome, 1500, 500, 800, 120, 60};
    else
        return false;
    return true;
}

static void semDebug(QtMsgType tipo, const QMessageLogContext &, const QString &msg)
{
    // Replaces Qt's own handler, so warnings and worse are printed here or not at all.
    if (tipo != QtDebugMsg && tipo != QtInfoMsg)
        QTextStream(stderr) << msg << "\n";
}

void silenciarDebug()
{
    qInstallMessageHandler(semDebug);
}

void falhar(const char *programa, const QString &texto)
{
    QTextStream(stderr) << programa << ": " << texto << "\n";
    std::exit(1);
}

static QString ambiente(const char *nome, const QString &padrao)
{
    // A variable that is set but empty also gets the default.
    const QString v = qEnvironmentVariable(nome);
    return v.isEmpty() ? padrao : v;
}

ParametrosConexao parametros(const QString &banco)
{
    ParametrosConexao p;
    p.host = ambiente("PDV_TEST_DB_HOST", QStringLiteral("127.0.0.1"));
    p.porta = ambiente("PDV_TEST_DB_PORT", QStringLiteral("3306")).toInt();
    p.usuario = ambiente("PDV_TEST_DB_USER", QStringLiteral("root"));
    p.senha = qEnvironmentVariable("PDV_TEST_DB_PASSWORD");
    p.banco = banco;
    return p;
}

QDateTime fimDoAno()
{
    // The fixed offset keeps the moment independent of the machine's time zone: 02:30 UTC the next
    // day.
    return QDateTime(QDate(2026, 11, 30), QTime(23, 30), Qt::OffsetFromUTC, -3 * 3600);
}

}
