/*
 * Builds, runs and fills a throw-away database server by driving the MariaDB command-line programs
 * as child processes. The constructor takes its steps in a fixed order, each relying on the one
 * before: folder, port, data directory, server start, account. Administration goes through the
 * socket in the folder as root, while the station gets TCP settings for the account. Start,
 * command and copy failures go to m_erro, which no later success clears, so ok() stays false after
 * one of them.
 */
#include "servidormariadb.h"

#include <QDir>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTest>

namespace {
// Looks in PATH first, then in the sbin folders, which an ordinary user's PATH often leaves out.
// Empty when found nowhere; executar() turns that into an error of its own.
QString programa(const QString &nome)
{
    const QString achado = QStandardPaths::findExecutable(nome);
    if (!achado.isEmpty())
        return achado;
    return QStandardPaths::findExecutable(nome, {QStringLiteral("/usr/sbin"),
                                                 QStringLiteral("/usr/local/sbin")});
}

// The account given to --user. Without USER in the environment it is root, which has to be named
// outright: mariadbd refuses to run as root otherwise.
QString usuarioSistema()
{
    const QByteArray u = qgetenv("USER");
    return u.isEmpty() ? QStringLiteral("root") : QString::fromLocal8Bit(u);
}
}

ServidorMariaDB::ServidorMariaDB()
{
    if (!m_pasta.isValid()) {
        m_erro = QStringLiteral("pasta temporária");
        return;
    }
    if (!m_reserva.ok()) {
        m_erro = QStringLiteral("porta livre");
        return;
    }
    m_porta = m_reserva.porta();
    const QString dados = m_pasta.filePath(QStringLiteral("data"));
    // A temporary folder of its own: a server starting on the machine's /tmp
    // (another test's, or its bootstrap) removes the temporary tables that
    // another server keeps there.
    if (!QDir(m_pasta.path()).mkpath(QStringLiteral("tmp"))) {
        m_erro = QStringLiteral("pasta temporária");
        return;
    }
    // Creates the system tables, which mariadbd needs before its first start. The "normal" method
    // gives root an empty password, so the later -uroot calls log in without one, whichever system
    // user runs the test.
    if (!executar(programa(QStringLiteral("mariadb-install-db")),
                  {QStringLiteral("--no-defaults"), QStringLiteral("--datadir=") + dados,
                   QStringLiteral("--user=") + usuarioSistema(),
                   QStringLiteral("--auth-root-authentication-method=normal"),
                   QStringLiteral("--tmpdir=") + m_pasta.filePath(QStringLiteral("tmp"))},
                  QByteArray(), 120000))
        return;
    if (!iniciar())
        return;
    // Anonymous accounts would take the place of ours for local clients.
    sql(QStringLiteral("delete from mysql.global_priv where user=''; flush privileges;"
                       "create database pdv character set utf8mb4;"
                       "create user 'pdv'@'127.0.0.1' identified by 'pdv-teste';"
                       "grant all on pdv.* to 'pdv'@'127.0.0.1';"));
}

ServidorMariaDB::~ServidorMariaDB()
{
    // Runs before the members go: the server has ended by the time its port is released and, last
    // of all, its folder is removed.
    parar();
}

bool ServidorMariaDB::executar(const QString &prog, const QStringList &args,
                               const QByteArray &entrada, int limiteMs)
{
    if (prog.isEmpty()) {
        m_erro = QStringLiteral("programa do MariaDB não encontrado");
        return false;
    }
    QProcess p;
    // Puts error output in the same stream, so that readAll() below has the program's own message
    // for m_erro.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(prog, args);
    if (!p.waitForStarted(10000)) {
        m_erro = prog + QStringLiteral(": não iniciou");
        return false;
    }
    p.write(entrada);
    // Signals the end of the input. The mariadb client reads its SQL from there until end of file
    // and would otherwise wait until limiteMs ran out.
    p.closeWriteChannel();
    if (!p.waitForFinished(limiteMs) || p.exitStatus() != QProcess::NormalExit
        || p.exitCode() != 0) {
        m_erro = prog + QStringLiteral(": ") + QString::fromLocal8Bit(p.readAll());
        // After a timeout the program is still running; it is ended here, before QProcess goes out
        // of scope. After a plain non-zero exit this does nothing.
        p.kill();
        p.waitForFinished(5000);
        return false;
    }
    return true;
}

bool ServidorMariaDB::iniciar()
{
    const QString socket = m_pasta.filePath(QStringLiteral("mysqld.sock"));
    m_processo.setProcessChannelMode(QProcess::MergedChannels);
    // Append keeps the log of earlier runs when a test stops the server and starts it again on the
    // same folder.
    m_processo.setStandardOutputFile(m_pasta.filePath(QStringLiteral("mysqld.log")),
                                     QIODevice::Append);
    m_processo.start(programa(QStringLiteral("mariadbd")),
                     {QStringLiteral("--no-defaults"),
                      QStringLiteral("--datadir=") + m_pasta.filePath(QStringLiteral("data")),
                      QStringLiteral("--socket=") + socket,
                      QStringLiteral("--tmpdir=") + m_pasta.filePath(QStringLiteral("tmp")),
                      QStringLiteral("--port=%1").arg(m_porta),
                      QStringLiteral("--bind-address=127.0.0.1"),
                      QStringLiteral("--user=") + usuarioSistema(),
                      QStringLiteral("--skip-log-bin"),
                      QStringLiteral("--innodb-buffer-pool-size=16M"),
                      QStringLiteral("--pid-file=") + m_pasta.filePath(QStringLiteral("mysqld.pid"))});
    if (!m_processo.waitForStarted(10000)) {
        m_erro = QStringLiteral("mariadbd não iniciou");
        return false;
    }
    const QString admin = programa(QStringLiteral("mariadb-admin"));
    // Pings until the server answers, for up to 60 s. A server that died also ends the wait, by
    // returning true, so that a bad start fails at once; that is why the state is checked again
    // afterwards.
    const bool respondeu = QTest::qWaitFor([&] {
        if (m_processo.state() != QProcess::Running)
            return true;
        QProcess ping;
        ping.start(admin, {QStringLiteral("--no-defaults"), QStringLiteral("--socket=") + socket,
                           QStringLiteral("-uroot"), QStringLiteral("ping")});
        return ping.waitForFinished(5000) && ping.exitCode() == 0;
    }, 60000);
    if (!respondeu || m_processo.state() != QProcess::Running) {
        m_erro = QStringLiteral("mariadbd não respondeu");
        return false;
    }
    return true;
}

// True when the server was not running or ended by itself after terminate(). False means it had to
// be killed: a process held by SIGSTOP does not act on terminate(), so it takes this path after
// the full 60 s.
bool ServidorMariaDB::parar()
{
    if (m_processo.state() == QProcess::NotRunning)
        return true;
    m_processo.terminate();
    if (!m_processo.waitForFinished(60000)) {
        m_processo.kill();
        m_processo.waitForFinished(10000);
        return false;
    }
    return true;
}

// Must match the database and account the constructor creates. The port stays the same across
// restarts, so settings handed out once remain good.
ParametrosConexao ServidorMariaDB::parametros() const
{
    ParametrosConexao p;
    p.host = QStringLiteral("127.0.0.1");
    p.porta = m_porta;
    p.usuario = QStringLiteral("pdv");
    p.senha = QStringLiteral("pdv-teste");
    p.banco = QStringLiteral("pdv");
    return p;
}

// The client stops at the first statement that fails; those before it have already taken effect.
bool ServidorMariaDB::sql(const QString &comandos)
{
    return executar(programa(QStringLiteral("mariadb")),
                    {QStringLiteral("--no-defaults"),
                     QStringLiteral("--socket=") + m_pasta.filePath(QStringLiteral("mysqld.sock")),
                     QStringLiteral("-uroot")},
                    comandos.toUtf8(), 60000);
}

// Runs mariadb-dump on the source and mariadb on this server, joined by a pipe, so the dump is
// never held whole in memory or on disk.
bool ServidorMariaDB::copiar(const ParametrosConexao &origem)
{
    QProcess dump;
    QProcess carga;
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    // Passed in the environment rather than as an argument, which would show in the process list.
    ambiente.insert(QStringLiteral("MYSQL_PWD"), origem.senha);
    dump.setProcessEnvironment(ambiente);
    dump.setStandardOutputProcess(&carga);
    carga.setProcessChannelMode(QProcess::MergedChannels);
    // A dump of a single database names no database itself, so the tables land in pdv whatever the
    // source was called.
    carga.start(programa(QStringLiteral("mariadb")),
                {QStringLiteral("--no-defaults"),
                 QStringLiteral("--socket=") + m_pasta.filePath(QStringLiteral("mysqld.sock")),
                 QStringLiteral("-uroot"), QStringLiteral("pdv")});
    dump.start(programa(QStringLiteral("mariadb-dump")),
               {QStringLiteral("--no-defaults"), QStringLiteral("--host=") + origem.host,
                QStringLiteral("--port=%1").arg(origem.porta), QStringLiteral("--user=") + origem.usuario,
                QStringLiteral("--single-transaction"), origem.banco});
    // The dump comes first because its end closes the pipe, and only then does the load see the
    // end of its input. Both exit codes count: a dump that breaks off halfway can still leave the
    // load ending with 0.
    const bool ok = dump.waitForFinished(120000) && dump.exitCode() == 0
                    && carga.waitForFinished(120000) && carga.exitCode() == 0;
    if (!ok) {
        m_erro = QStringLiteral("cópia do banco: ") + QString::fromLocal8Bit(dump.readAllStandardError())
                 + QString::fromLocal8Bit(carga.readAll());
        dump.kill();
        carga.kill();
        dump.waitForFinished(5000);
        carga.waitForFinished(5000);
    }
    return ok;
}
