/*
 * Opens and closes the process's default database connection and tells callers how its last
 * transaction, commit or failure ended. abrirPadrao registers a DriverReconexao under the default
 * name; the state questions look that driver up again through driverPadrao and pass on its flags,
 * so no copy of them is kept here. Where the driver is missing, a fallback answer is given
 * instead. The message functions combine those flags into the text shown to the user, and two
 * scope guards change the driver's behaviour from their construction to their destruction.
 */
#include "conexao.h"
#include "data/reconexao.h"
#include "data/vigiaservidor.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

void Conexao::aplicarParametros(QSqlDatabase &db, const ParametrosConexao &p)
{
    db.setDatabaseName(p.banco);
    db.setHostName(p.host);
    // Qt takes -1 as the driver's default port, so an unset 0 is sent as -1 while 3307 stays 3307.
    db.setPort(p.porta > 0 ? p.porta : -1);
    db.setUserName(p.usuario);
    db.setPassword(p.senha);
    // The limit is in seconds: a host that never answers fails the open instead of holding the
    // caller much longer.
    db.setConnectOptions(QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=10"));
}

ParametrosConexao Conexao::parametrosPadrao()
{
    // The false keeps database() from opening a closed connection merely to read its settings.
    const QSqlDatabase db = QSqlDatabase::database(QLatin1String(QSqlDatabase::defaultConnection), false);
    ParametrosConexao p;
    p.host = db.hostName();
    // An unset port reads back as -1 and is stored as 0, which aplicarParametros turns into -1
    // again.
    p.porta = qMax(0, db.port());
    p.usuario = db.userName();
    p.senha = db.password();
    p.banco = db.databaseName();
    return p;
}

bool Conexao::abrirPadrao(const ParametrosConexao &p, QString *erro)
{
    {
        QSqlDatabase atual = QSqlDatabase::database(QLatin1String(QSqlDatabase::defaultConnection), false);
        // Changed settings count only at the next open, so a connection still open is closed
        // before they are applied.
        if (atual.isValid())
            atual.close();
    }
    // A name already registered keeps its driver object, so pointers the scope guards hold stay
    // valid across a reopen. On first use addDatabase takes ownership of the new driver.
    QSqlDatabase db = QSqlDatabase::contains(QLatin1String(QSqlDatabase::defaultConnection))
                          ? QSqlDatabase::database(QLatin1String(QSqlDatabase::defaultConnection), false)
                          : QSqlDatabase::addDatabase(new DriverReconexao);
    aplicarParametros(db, p);
    // A failed open leaves the connection registered but closed: the next call takes the reuse
    // branch above.
    if (!db.open()) {
        if (erro)
            *erro = db.lastError().text();
        return false;
    }
    return true;
}

void Conexao::fecharPadrao()
{
    {
        // The handle lives in this inner block because removeDatabase must run with no
        // QSqlDatabase copy left alive.
        QSqlDatabase db = QSqlDatabase::database(QLatin1String(QSqlDatabase::defaultConnection), false);
        if (db.isValid())
            db.close();
    }
    QSqlDatabase::removeDatabase(QLatin1String(QSqlDatabase::defaultConnection));
}

namespace {
// Null when no default connection is registered or its driver is of another type. Callers ask
// again each time, since fecharPadrao destroys the driver.
DriverReconexao *driverPadrao()
{
    QSqlDatabase db = QSqlDatabase::database(QLatin1String(QSqlDatabase::defaultConnection), false);
    return qobject_cast<DriverReconexao *>(db.driver());
}
} // namespace

bool Conexao::transacaoPerdida()
{
    DriverReconexao *driver = driverPadrao();
    return driver && driver->ultimaTransacaoPerdida();
}

bool Conexao::transacaoEmConflito()
{
    DriverReconexao *driver = driverPadrao();
    return driver && driver->erroConflito().isValid();
}

QString Conexao::mensagemFalhaGravacao(const QString &padrao)
{
    DriverReconexao *driver = driverPadrao();
    if (!driver)
        return padrao;
    const QString presa = avisoSessaoPresa();
    // A loss is judged before a conflict, and the held-data notice is added on its own line when
    // there is one.
    if (driver->ultimaTransacaoPerdida() || driver->ultimaFalhaPerda())
        return mensagemTransacaoPerdida() + (presa.isEmpty() ? QString() : QLatin1Char('\n') + presa);
    const QSqlError conflito = driver->erroConflito();
    // Held by this station's own interrupted save, not by another station.
    if (conflito.isValid() && !presa.isEmpty())
        return presa + QStringLiteral(" A operação não foi gravada.");
    // Must precede the general test below, which a deadlock would also pass and be told as a lock
    // wait that ran out.
    if (DriverReconexao::erroDeImpasse(conflito))
        return QStringLiteral("Outra estação gravava os mesmos dados ao mesmo tempo (deadlock no "
                              "banco de dados). A operação não foi gravada: tente de novo.");
    if (conflito.isValid())
        return QStringLiteral("Outra estação está usando os mesmos dados e o banco de dados não "
                              "os liberou a tempo (tempo de espera de bloqueio esgotado). A "
                              "operação não foi gravada: tente de novo.");
    return padrao;
}

bool Conexao::emTransacao()
{
    // The station's own state: a statement here would reset the server's
    // idle count of a transaction left open, and its bound would never end it.
    if (DriverReconexao *driver = driverPadrao())
        return driver->emTransacao();
    // Reached only without a DriverReconexao, when there is no local flag to read.
    QSqlQuery query;
    if (query.exec(QStringLiteral("select @@in_transaction")) && query.next())
        return query.value(0).toInt() != 0;
    // An unanswered question counts as inside a transaction, so work that must stay out of one
    // holds back. transacaoAberta answers false in the same case.
    return true;
}

Conexao::TransacaoOciosaEstendida::TransacaoOciosaEstendida(int segundosAMais)
    : m_driver(driverPadrao())
{
    // The extra seconds are added to the usual bound: 30 gives kTransacaoOciosaS + 30.
    if (m_driver)
        m_driver->definirTransacaoOciosa(VigiaServidor::kTransacaoOciosaS + segundosAMais);
}

Conexao::TransacaoOciosaEstendida::~TransacaoOciosaEstendida()
{
    // Restores the driver that was raised, whichever is the default by now; the QPointer is null
    // if it was destroyed meanwhile.
    if (m_driver)
        m_driver->restaurarTransacaoOciosa();
}

QString Conexao::mensagemTransacaoPerdida()
{
    return DriverReconexao::erroPerda().text();
}

bool Conexao::falhaPorPerda()
{
    DriverReconexao *driver = driverPadrao();
    return driver && driver->ultimaFalhaPerda();
}

QString Conexao::textoErroLeitura(const QString &oque)
{
    return (falhaPorPerda() ? QStringLiteral("A conexão com o banco de dados foi perdida.")
                            : QStringLiteral("Erro na leitura de dados!"))
           + QStringLiteral("\nNão foi possível ler %1.").arg(oque);
}

bool Conexao::responde()
{
    DriverReconexao *driver = driverPadrao();
    return driver && driver->isOpen() && driver->servidorResponde();
}

bool Conexao::vigiaConectada()
{
    DriverReconexao *driver = driverPadrao();
    return driver && driver->isOpen() && driver->vigiaConectada();
}

quint64 Conexao::verificacoesVigia()
{
    DriverReconexao *driver = driverPadrao();
    return driver && driver->isOpen() ? driver->verificacoesVigia() : 0;
}

bool Conexao::commitIncerto()
{
    DriverReconexao *driver = driverPadrao();
    return driver && driver->commitIncerto();
}

namespace {
// Refusals of a server that takes writes again by itself: read-only during a
// switch-over (1290, 1836), a full disk or table (1021, 1114), too many
// connections (1040), a statement interrupted (1317).
bool recusaPassageira(const QSqlError &erro)
{
    // Kept as text because nativeErrorCode returns a string.
    static const QStringList codigos = {QStringLiteral("1290"), QStringLiteral("1836"),
                                        QStringLiteral("1021"), QStringLiteral("1114"),
                                        QStringLiteral("1040"), QStringLiteral("1317")};
    return erro.isValid() && codigos.contains(erro.nativeErrorCode());
}
} // namespace

bool Conexao::falhaPassageira()
{
    // With no driver or a closed connection responde() is false, so the failure counts as passing.
    // The refusal codes decide only when none of the other signs is present.
    DriverReconexao *driver = driverPadrao();
    return transacaoEmConflito() || falhaPorPerda() || transacaoPerdida() || commitIncerto()
           || !responde() || (driver && recusaPassageira(driver->ultimaFalha()));
}

qulonglong Conexao::sessaoCommitIncerto()
{
    DriverReconexao *driver = driverPadrao();
    return driver ? driver->sessaoCommitIncerto() : 0;
}

IdentidadeSessao Conexao::identidadeCommitIncerto()
{
    DriverReconexao *driver = driverPadrao();
    return driver ? driver->identidadeCommitIncerto() : IdentidadeSessao();
}

bool Conexao::sessaoPresa(int *restanteS)
{
    DriverReconexao *driver = driverPadrao();
    return driver && driver->sessaoPresa(restanteS);
}

QString Conexao::prazoSessaoPresa()
{
    int restante = 0;
    if (!sessaoPresa(&restante))
        return QString();
    // Rounded up so the user is never told less than the time left: 45 gives "45 segundos", 60
    // gives (60 + 59) / 60 = 1 minute, 61 gives 2 minutes.
    const int minutos = (restante + 59) / 60;
    return restante < 60 ? QStringLiteral("%1 segundos").arg(restante)
           : minutos == 1 ? QStringLiteral("1 minuto")
                          : QStringLiteral("%1 minutos").arg(minutos);
}

QString Conexao::avisoSessaoPresa()
{
    // An empty prazo is the sign that nothing is held; with 0 seconds left it is still "0
    // segundos", and the notice is shown.
    const QString prazo = prazoSessaoPresa();
    if (prazo.isEmpty())
        return QString();
    // While the server answers, the session is still running its last
    // statement (it is ended once idle), or could not be proven this
    // station's: the server's own limit ends it.
    if (responde())
        return QStringLiteral("Os dados estão presos pela gravação interrompida desta estação (a "
                              "conexão com o banco de dados caiu no meio dela) até o servidor "
                              "encerrá-la, em até %1.")
            .arg(prazo);
    return QStringLiteral("Os dados estão presos pela gravação interrompida desta estação (a "
                          "conexão com o banco de dados caiu no meio dela): o servidor os libera "
                          "assim que responder de novo, ou em até %1.")
        .arg(prazo);
}

bool Conexao::transacaoAberta()
{
    DriverReconexao *driver = driverPadrao();
    return driver && driver->emTransacao();
}

QString Conexao::alarmeServidor()
{
    DriverReconexao *driver = driverPadrao();
    // A closed connection has no finding to report, so it is told like a server that is gone.
    if (!driver || !driver->isOpen())
        return VigiaServidor::textoAlarme(VigiaServidor::Sumido);
    return driver->alarmeServidor();
}

Conexao::SemEsperaDeBloqueio::SemEsperaDeBloqueio() : m_driver(driverPadrao())
{
    if (m_driver)
        m_driver->entrarSemEspera();
}

Conexao::SemEsperaDeBloqueio::~SemEsperaDeBloqueio()
{
    // Leaves the same driver that was entered, so the two calls stay paired even if the default
    // connection was replaced; nothing is done if that driver is gone.
    if (m_driver)
        m_driver->sairSemEspera();
}
