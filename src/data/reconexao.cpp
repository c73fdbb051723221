#include "data/reconexao.h"
#include "data/ajustessessao.h"
#include "data/conexaopropria.h"
#include "data/registro.h"
#include "data/vigiaservidor.h"

#include <QSqlField>
#include <QSqlIndex>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QVector>
#include <QtDebug>

namespace {

// Pause between attempts to reach a server that is down, so a screen's
// refresh does not wait on a connect for every statement. A first failed
// attempt is tried again as soon as the checker, in a check begun after it,
// finds the server answering (a server restarted in a moment).
const int kIntervaloTentativaMs = 2000;
// How long a statement waits for a table or a row another session holds (a
// backup's LOCK TABLES, another station's save), seconds: inside a
// transaction a save gives up after a few, and the user is told; outside one
// a read waits a moment; timer work on the window's thread does not wait for
// a table at all (it runs again at the next tick).
const int kEsperaTransacaoS = 3;
const int kEsperaForaS = 1;
const int kEsperaTimerS = 0;
// A session the station abandons (a power cut, a cable gone) ends on the
// server after this many idle seconds, and whatever it held with it (a daily
// job's lock). The station reopens an idle connection the server dropped at
// its next statement, as any other drop.
const int kInatividadeS = 300;
// Limits of a connect and of the server's greeting, seconds: the window's
// thread waits that long at most for a server that vanished again.
const int kLimiteAberturaS = 2;
const int kLimiteReaberturaS = 1;

// `opcoes` with the connect limit replaced by `limiteS`.
QString comLimite(const QString &opcoes, int limiteS)
{
    QStringList partes;
    for (const QString &parte : opcoes.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        if (!parte.trimmed().startsWith(QLatin1String("MYSQL_OPT_CONNECT_TIMEOUT")))
            partes << parte;
    }
    partes << QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=%1").arg(limiteS);
    return partes.join(QLatin1Char(';'));
}

} // namespace

DriverReconexao::DriverReconexao(QObject *parent)
    : QSqlDriver(parent), m_interna(ConexaoPropria(QStringLiteral("QMYSQL")))
{
}

DriverReconexao::~DriverReconexao()
{
    fecharInterna();
    m_vigia.reset();
}

void DriverReconexao::fecharInterna()
{
    if (m_vigia)
        m_vigia->retirarSocket();
    if (m_interna.isOpen()) {
        // Rows already fetched by the client library stay readable (a model,
        // an outer loop): closing the connection would free them under their
        // readers.
        const QSet<ResultadoGuardavel *> vivos = m_resultados;
        for (ResultadoGuardavel *r : vivos)
            r->guardarLinhas();
        m_interna.close();
        ++m_fechamentos;
    }
    // After the close: the statements are only freed, nothing goes to the server.
    m_preparadas.esvaziar();
}

bool DriverReconexao::tomarPreparada(const QString &sql, QSqlQuery *query)
{
    if (m_perdida || m_transacaoPerdida || !m_interna.isOpen())
        return false;
    return m_preparadas.tomar(sql, query);
}

void DriverReconexao::devolverPreparada(const QString &sql, int geracao, const QSqlQuery &query)
{
    if (geracao != m_geracao || m_perdida || m_transacaoPerdida || !isOpen() || !m_interna.isOpen())
        return;
    m_preparadas.guardar(sql, query);
}

void DriverReconexao::esquemaMudou()
{
    ++m_geracao;
    m_preparadas.esvaziar();
}

bool DriverReconexao::hasFeature(DriverFeature f) const
{
    // The driver underneath answers only while open; a lost connection must
    // still take the caller's commit or rollback.
    if (m_interna.isOpen())
        return m_interna.driver()->hasFeature(f);
    return m_recursos & (1u << f);
}

void DriverReconexao::lerRecursos()
{
    m_recursos = 0;
    for (int f = Transactions; f <= CancelQuery; ++f) {
        if (m_interna.driver()->hasFeature(DriverFeature(f)))
            m_recursos |= 1u << f;
    }
}

void DriverReconexao::prepararSessao()
{
    m_esperaTabela = m_esperaLinha = -1;
    m_ociosaS = -1;
    // The client library picks the 3-byte "utf8", which refuses characters
    // beyond the Basic Multilingual Plane even in utf8mb4 columns.
    // The server's dates are the station's days, whatever its own zone.
    // A transaction left idle (the station died in the middle of a save) is
    // ended by the server itself within a minute, and what it locked with it.
    const QVector<AjustesSessao::Ajuste> ajustes{
        {QStringLiteral("character_set"), QStringLiteral("SET NAMES utf8mb4")},
        AjustesSessao::fusoDaEstacao(),
        AjustesSessao::variavel(QStringLiteral("lock_wait_timeout"), kEsperaForaS),
        AjustesSessao::variavel(QStringLiteral("innodb_lock_wait_timeout"), kEsperaForaS),
        AjustesSessao::variavel(QStringLiteral("wait_timeout"), kInatividadeS),
        AjustesSessao::variavel(QStringLiteral("idle_transaction_timeout"),
                                VigiaServidor::kTransacaoOciosaS)};
    const AjustesSessao::Resultado r = AjustesSessao::aplicar(m_interna, ajustes);
    if (r.perdida) {
        soltarSePerdida(r.erro);
        return;
    }
    const bool tabela = !r.recusados.contains(QLatin1String("lock_wait_timeout"));
    const bool linha = !r.recusados.contains(QLatin1String("innodb_lock_wait_timeout"));
    // Both known or sent again together before the next statement (ajustarEspera).
    if (tabela && linha)
        m_esperaTabela = m_esperaLinha = kEsperaForaS;
    m_ociosaConhecida = !r.recusados.contains(QLatin1String("idle_transaction_timeout"));
    if (m_ociosaConhecida)
        m_ociosaS = m_ociosaAlvo = VigiaServidor::kTransacaoOciosaS;
    if (m_vigia)
        m_vigia->definirTransacaoOciosa(m_ociosaConhecida ? m_ociosaS : 0);
}

void DriverReconexao::definirTransacaoOciosa(int segundos)
{
    m_ociosaAlvo = segundos;
    if (!m_ociosaConhecida || m_perdida || m_transacaoPerdida || !m_interna.isOpen()
        || segundos == m_ociosaS)
        return;
    QSqlQuery sessao(m_interna);
    if (!sessao.exec(QStringLiteral("SET SESSION idle_transaction_timeout=%1").arg(segundos))) {
        qCWarning(lcDados) << "conexão com o banco: limite da transação ociosa"
                           << sessao.lastError().nativeErrorCode();
        m_ociosaS = -1;
        soltarSePerdida(sessao.lastError());
        return;
    }
    m_ociosaS = segundos;
    if (m_vigia)
        m_vigia->definirTransacaoOciosa(segundos);
}

void DriverReconexao::restaurarTransacaoOciosa()
{
    // No statement now: the commit follows at once, and one more round trip
    // there would only widen the window in which an answer can be lost.
    m_ociosaAlvo = VigiaServidor::kTransacaoOciosaS;
}

void DriverReconexao::ajustarEspera(bool transacao)
{
    if (!m_interna.isOpen())
        return;
    if (m_ociosaConhecida && m_ociosaS != m_ociosaAlvo)
        definirTransacaoOciosa(m_ociosaAlvo);
    transacao = transacao || m_emTransacao;
    const int linha = transacao ? kEsperaTransacaoS : kEsperaForaS;
    const int tabela = transacao ? kEsperaTransacaoS : m_semEspera > 0 ? kEsperaTimerS : kEsperaForaS;
    if (tabela == m_esperaTabela && linha == m_esperaLinha)
        return;
    QSqlQuery sessao(m_interna);
    if (!sessao.exec(QStringLiteral("SET SESSION lock_wait_timeout=%1, innodb_lock_wait_timeout=%2")
                         .arg(tabela)
                         .arg(linha))) {
        // The statement that follows meets the same failure and reports it.
        m_esperaTabela = m_esperaLinha = -1;
        soltarSePerdida(sessao.lastError());
        return;
    }
    m_esperaTabela = tabela;
    m_esperaLinha = linha;
}

void DriverReconexao::soltarSePerdida(const QSqlError &erro)
{
    // The client library has closed the socket itself: its number may be
    // handed out again at once.
    if (erroDeConexao(erro) && m_vigia)
        m_vigia->retirarSocket();
}

bool DriverReconexao::abrirInterna()
{
    const int quedas = m_vigia ? m_vigia->quedas() : 0;
    if (!m_interna.open())
        return false;
    m_quedaVista = quedas;
    const qulonglong id = VigiaServidor::sessaoDe(m_interna.driver());
    m_sessao = IdentidadeSessao();
    m_sessao.id = id;
    if (m_vigia)
        m_vigia->publicarSocket(VigiaServidor::socketDe(m_interna.driver()), id);
    // Read over the session itself, so it is surely that server's.
    m_sessao = SessaoAbandonada::ler(m_interna, id);
    if (m_vigia)
        m_vigia->identificarSessao(m_sessao);
    return true;
}

void DriverReconexao::entrarEspera()
{
    if (m_esperas++ == 0 && m_vigia)
        m_vigia->iniciarEspera();
}

void DriverReconexao::sairEspera()
{
    if (m_esperas > 0 && --m_esperas == 0 && m_vigia)
        m_vigia->terminarEspera();
}

EsperaResposta::EsperaResposta(DriverReconexao *driver) : m_driver(driver)
{
    if (m_driver)
        m_driver->entrarEspera();
}

EsperaResposta::~EsperaResposta()
{
    if (m_driver)
        m_driver->sairEspera();
}

bool DriverReconexao::emPausa() const
{
    if (!m_perdida || !m_ultimaTentativa.isValid()
        || m_ultimaTentativa.msecsTo(QDateTime::currentDateTimeUtc()) >= kIntervaloTentativaMs)
        return false;
    return !(m_falhasSeguidas == 1 && m_vigia && m_vigia->respondeuDepoisDe(m_verificacaoNaFalha));
}

bool DriverReconexao::vigiaConectada() const
{
    return m_vigia && m_vigia->conectada();
}

quint64 DriverReconexao::verificacoesVigia() const
{
    return m_vigia ? m_vigia->verificacoes() : 0;
}

void DriverReconexao::abandonarSessao(const IdentidadeSessao &sessao)
{
    if (m_vigia)
        m_vigia->abandonarSessao(sessao);
}

bool DriverReconexao::sessaoPresa(int *restanteS) const
{
    return m_vigia && m_vigia->sessaoPresa(restanteS);
}

bool DriverReconexao::servidorResponde() const
{
    // While statements are refused, the station does not count the server as answering.
    return m_vigia && m_vigia->responde() && !emPausa();
}

QString DriverReconexao::alarmeServidor() const
{
    if (m_vigia && m_vigia->responde() && emPausa())
        return VigiaServidor::textoAlarme(VigiaServidor::Sumido);
    return m_vigia ? m_vigia->alarme() : VigiaServidor::textoAlarme(VigiaServidor::Sumido);
}

void DriverReconexao::verificarVigia()
{
    if (!m_vigia || m_vigia->quedas() == m_quedaVista)
        return;
    m_quedaVista = m_vigia->quedas();
    // Gone and (or once) back: reopened at the next use, without the pause.
    m_ultimaTentativa = QDateTime();
    if (!m_perdida || m_emTransacao)
        marcarPerdida();
}

void DriverReconexao::marcarPerdida()
{
    if (m_emTransacao) {
        if (!m_transacaoPerdida)
            qCWarning(lcDados) << "conexão com o banco perdida dentro de uma transação";
        m_transacaoPerdida = true;
        m_ultimaPerdida = true;
        // Its session may still be on the server, holding what it locked.
        if (m_interna.isOpen())
            abandonarSessao(m_sessao);
    }
    m_perdida = true;
    m_ultimaTentativa = QDateTime();
    fecharInterna();
}

bool DriverReconexao::open(const QString &db, const QString &user, const QString &password,
                           const QString &host, int port, const QString &connOpts)
{
    m_interna.setDatabaseName(db);
    m_interna.setUserName(user);
    m_interna.setPassword(password);
    m_interna.setHostName(host);
    m_interna.setPort(port);
    m_interna.setConnectOptions(comLimite(connOpts, kLimiteAberturaS));
    fecharInterna();
    m_vigia.reset();
    m_perdida = false;
    m_emTransacao = false;
    m_transacaoPerdida = false;
    m_desfeita = false;
    m_vigia.reset(new VigiaServidor(host, port, user, password));
    if (!abrirInterna()) {
        m_vigia.reset();
        setLastError(m_interna.lastError());
        setOpenError(true);
        return false;
    }
    m_vigia->start();
    ++m_geracao;
    lerRecursos();
    prepararSessao();
    setOpen(true);
    setOpenError(false);
    return true;
}

void DriverReconexao::close()
{
    fecharInterna();
    m_vigia.reset();
    ++m_geracao;
    m_emTransacao = false;
    m_transacaoPerdida = false;
    m_perdida = false;
    m_desfeita = false;
    setOpen(false);
    setOpenError(false);
}

bool DriverReconexao::reabrir()
{
    fecharInterna();
    ++m_geracao;
    m_perdida = true;
    // Not on the window's thread while a connect could only wait.
    if (!m_vigia || !m_vigia->responde())
        return false;
    // A pause ended by the checker (the server seen gone) starts a new count.
    if (!m_ultimaTentativa.isValid())
        m_falhasSeguidas = 0;
    // Reopened on the window's thread: a server that answered a moment ago
    // and vanished again holds it only this long.
    const QString opcoes = m_interna.connectOptions();
    m_interna.setConnectOptions(comLimite(opcoes, kLimiteReaberturaS));
    const bool ok = abrirInterna();
    m_interna.setConnectOptions(opcoes);
    // The pause counts from the end of the attempt, so that a connect that
    // waited its limit is not followed by another at once.
    m_ultimaTentativa = QDateTime::currentDateTimeUtc();
    if (!ok) {
        ++m_falhasSeguidas;
        m_verificacaoNaFalha = m_vigia ? m_vigia->verificacoes() : 0;
        qCWarning(lcDados) << "conexão com o banco: reabertura falhou"
                           << m_interna.lastError().nativeErrorCode();
        if (m_vigia)
            m_vigia->informarFalhaAbertura(m_interna.lastError().nativeErrorCode().toInt());
        return false;
    }
    m_falhasSeguidas = 0;
    qCInfo(lcDados) << "conexão com o banco reaberta";
    lerRecursos();
    prepararSessao();
    m_perdida = false;
    return true;
}

bool DriverReconexao::garantirAberta()
{
    verificarVigia();
    if (!m_perdida)
        return true;
    if (!servidorResponde())
        return false;
    return reabrir();
}

bool DriverReconexao::tratarPerda()
{
    if (m_vigia)
        m_vigia->retirarSocket();
    if (m_emTransacao) {
        marcarPerdida();
        return false;
    }
    if (m_perdida)
        return false;   // already tried for this statement
    qCWarning(lcDados) << "conexão com o banco perdida; reabrindo";
    return reabrir();
}

QStringList DriverReconexao::tables(QSql::TableType tableType) const
{
    return m_interna.driver()->tables(tableType);
}

QSqlIndex DriverReconexao::primaryIndex(const QString &tableName) const
{
    return m_interna.driver()->primaryIndex(tableName);
}

QSqlRecord DriverReconexao::record(const QString &tableName) const
{
    return m_interna.driver()->record(tableName);
}

QString DriverReconexao::formatValue(const QSqlField &field, bool trimStrings) const
{
    return m_interna.driver()->formatValue(field, trimStrings);
}

QString DriverReconexao::escapeIdentifier(const QString &identifier, IdentifierType type) const
{
    return m_interna.driver()->escapeIdentifier(identifier, type);
}

bool DriverReconexao::isIdentifierEscaped(const QString &identifier, IdentifierType type) const
{
    return m_interna.driver()->isIdentifierEscaped(identifier, type);
}

QString DriverReconexao::stripDelimiters(const QString &identifier, IdentifierType type) const
{
    return m_interna.driver()->stripDelimiters(identifier, type);
}

QString DriverReconexao::sqlStatement(StatementType type, const QString &tableName,
                                      const QSqlRecord &rec, bool preparedStatement) const
{
    return m_interna.driver()->sqlStatement(type, tableName, rec, preparedStatement);
}

QVariant DriverReconexao::handle() const
{
    return m_interna.driver()->handle();
}
