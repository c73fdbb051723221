#include "data/reconexao.h"
#include "data/registro.h"

#include <QPointer>
#include <QSqlField>
#include <QSqlIndex>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>
#include <QVector>
#include <QtDebug>

namespace {

// Pause between attempts to reach a server that is down, so a screen's
// refresh does not wait on a connect for every statement.
const int kIntervaloTentativaMs = 2000;

// A statement of the station's connection, run by a query of the connection
// underneath. Prepared statements keep their text and are prepared again on
// a reopened connection. Those that may be kept go back to the connection's
// kept statements when done, for the next of the same text.
class ResultadoReconexao : public QSqlResult
{
public:
    explicit ResultadoReconexao(const DriverReconexao *driver)
        : QSqlResult(driver), m_driver(const_cast<DriverReconexao *>(driver)),
          // On the connection underneath: a default-built query would take
          // the default connection, this one, and build another of these.
          m_query(m_driver->interna())
    {
    }

    ~ResultadoReconexao() override { devolver(); }

    QVariant handle() const override
    {
        return m_query.result() ? m_query.result()->handle() : QVariant();
    }

protected:
    QVariant data(int i) override
    {
        m_query.setNumericalPrecisionPolicy(numericalPrecisionPolicy());
        return m_query.value(i);
    }
    bool isNull(int i) override { return m_query.isNull(i); }

    bool reset(const QString &sql) override
    {
        devolver();
        m_preparado = false;
        m_texto = sql;
        m_uso = PreparadasConexao::uso(sql);
        return executar();
    }

    bool prepare(const QString &sql) override
    {
        devolver();
        m_preparado = true;
        m_tiposEspeciais = false;
        m_texto = sql;
        m_uso = PreparadasConexao::uso(sql);
        if (!podeExecutar())
            return false;
        if (prepararInterna())
            return true;
        if (DriverReconexao::erroDeConexao(m_query.lastError()) && m_driver
            && m_driver->tratarPerda() && prepararInterna())
            return true;
        falhou();
        return false;
    }

    bool exec() override
    {
        if (!m_preparado)
            return false;
        return executar();
    }

    // Values go straight into the list the statement reads: the base class
    // also keeps a name per position, which costs more than the value itself
    // on a statement of thousands of values.
    void bindValue(int pos, const QVariant &val, QSql::ParamType type) override
    {
        if (type != QSql::In) {
            m_tiposEspeciais = true;
            QSqlResult::bindValue(pos, val, type);
            return;
        }
        QVector<QVariant> &valores = boundValues();
        if (valores.size() <= pos)
            valores.resize(pos + 1);
        valores[pos] = val;
    }

    void bindValue(const QString &placeholder, const QVariant &val, QSql::ParamType type) override
    {
        if (type != QSql::In)
            m_tiposEspeciais = true;
        QSqlResult::bindValue(placeholder, val, type);
    }

    bool fetch(int i) override { return posicionar(m_query.seek(i)); }
    bool fetchNext() override { return posicionar(m_query.next()); }
    bool fetchPrevious() override { return posicionar(m_query.previous()); }
    bool fetchFirst() override { return posicionar(m_query.first()); }
    bool fetchLast() override { return posicionar(m_query.last()); }

    int size() override { return m_query.size(); }
    int numRowsAffected() override { return m_query.numRowsAffected(); }
    QSqlRecord record() const override { return m_query.record(); }
    QVariant lastInsertId() const override { return m_query.lastInsertId(); }

    void setForwardOnly(bool forward) override
    {
        QSqlResult::setForwardOnly(forward);
        m_query.setForwardOnly(forward);
    }

    bool nextResult() override
    {
        const bool ok = m_query.nextResult();
        setSelect(m_query.isSelect());
        setActive(m_query.isActive());
        setAt(QSql::BeforeFirstRow);
        return ok;
    }

    void detachFromResultSet() override { m_query.finish(); }

private:
    // The values a statement of the connection underneath runs with.
    static QVector<QVariant> &valoresDe(const QSqlQuery &query)
    {
        QVector<QVariant> &(QSqlResult::*valores)() const = &ResultadoReconexao::boundValues;
        return (query.result()->*valores)();
    }

    bool posicionar(bool ok)
    {
        if (ok)
            setAt(m_query.at());
        return ok;
    }

    // A lost transaction refuses every statement until the caller ends it;
    // a closed connection is reopened first.
    bool podeExecutar()
    {
        if (!m_driver || m_driver->transacaoPerdida() || !m_driver->garantirAberta()) {
            if (m_driver)
                m_driver->registrarFalha(true);
            setLastError(DriverReconexao::erroPerda());
            return false;
        }
        if (m_driver->transacaoDesfeita()) {
            m_driver->registrarFalha(false);
            setLastError(m_driver->erroConflito());
            return false;
        }
        return true;
    }

    bool prepararInterna(bool daGuardadas = true)
    {
        devolver();
        m_geracao = m_driver->geracao();
        m_daGuardada = daGuardadas && m_uso == PreparadasConexao::Reutilizavel
                       && m_driver->tomarPreparada(m_texto, &m_query);
        if (!m_daGuardada) {
            m_query = QSqlQuery(m_driver->interna());
            m_query.setForwardOnly(isForwardOnly());
            if (!m_query.prepare(m_texto))
                return false;
        }
        m_query.setForwardOnly(isForwardOnly());
        m_guardavel = m_uso == PreparadasConexao::Reutilizavel;
        return true;
    }

    // A statement that may be kept goes back to its connection; this result
    // takes an empty query in its place.
    void devolver()
    {
        if (!m_guardavel)
            return;
        m_guardavel = false;
        m_daGuardada = false;
        if (!m_driver)
            return;
        const QSqlQuery usada = m_query;
        m_query = QSqlQuery(m_driver->interna());
        m_driver->devolverPreparada(m_texto, m_geracao, usada);
    }

    bool executarUmaVez()
    {
        m_query.setNumericalPrecisionPolicy(numericalPrecisionPolicy());
        if (!m_preparado) {
            m_query = QSqlQuery(m_driver->interna());
            m_query.setForwardOnly(isForwardOnly());
            m_query.setNumericalPrecisionPolicy(numericalPrecisionPolicy());
            m_geracao = m_driver->geracao();
            return m_query.exec(m_texto);
        }
        // Prepared on a connection that has since been replaced.
        if (m_geracao != m_driver->geracao() && !prepararInterna())
            return false;
        const QVector<QVariant> &valores = boundValues();
        // A kept statement still holds its last run's values: given fewer
        // values than that, it is prepared afresh, so the server refuses the
        // missing ones as before.
        if (m_daGuardada && valores.size() != valoresDe(m_query).size() && !prepararInterna(false))
            return false;
        m_query.setNumericalPrecisionPolicy(numericalPrecisionPolicy());
        if (m_tiposEspeciais) {
            for (int i = 0; i < valores.size(); ++i)
                m_query.bindValue(i, valores.at(i), bindValueType(i));
        } else {
            valoresDe(m_query) = valores;   // shared, not copied
        }
        return m_query.exec();
    }

    bool executar()
    {
        if (!podeExecutar())
            return false;
        bool ok = executarUmaVez();
        if (!ok && DriverReconexao::erroDeConexao(m_query.lastError()) && m_driver
            && m_driver->tratarPerda())
            ok = executarUmaVez();
        if (m_uso == PreparadasConexao::MudaEsquema && m_driver)
            m_driver->esquemaMudou();
        if (!ok) {
            falhou();
            return false;
        }
        setSelect(m_query.isSelect());
        setActive(true);
        setAt(QSql::BeforeFirstRow);
        return true;
    }

    void falhou()
    {
        const QSqlError erro = m_query.lastError();
        const bool perda = DriverReconexao::erroDeConexao(erro);
        if (perda) {
            if (m_driver)
                m_driver->tratarPerda();
            setLastError(DriverReconexao::erroPerda());
        } else {
            if (m_driver && DriverReconexao::erroDeConflito(erro))
                m_driver->conflito(erro);
            setLastError(erro);
        }
        if (m_driver)
            m_driver->registrarFalha(perda);
        setActive(false);
    }

    // The connection may be removed while a statement object outlives it.
    QPointer<DriverReconexao> m_driver;
    QSqlQuery m_query;
    QString m_texto;
    PreparadasConexao::Uso m_uso = PreparadasConexao::Comum;
    bool m_preparado = false;
    bool m_guardavel = false;    // m_query is prepared and may be kept
    bool m_daGuardada = false;   // m_query came from the kept ones
    bool m_tiposEspeciais = false;   // a value bound other than as input
    int m_geracao = -1;
};

} // namespace

namespace {
// A connection kept out of the named list: the list's lock is held while a
// removed connection's driver is destroyed, so this one must not be in it.
class ConexaoPropria : public QSqlDatabase
{
public:
    explicit ConexaoPropria(const QString &tipo) : QSqlDatabase(tipo) {}
};
}

DriverReconexao::DriverReconexao(QObject *parent)
    : QSqlDriver(parent), m_interna(ConexaoPropria(QStringLiteral("QMYSQL")))
{
}

DriverReconexao::~DriverReconexao()
{
    fecharInterna();
}

void DriverReconexao::fecharInterna()
{
    if (m_interna.isOpen())
        m_interna.close();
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

bool DriverReconexao::erroDeConexao(const QSqlError &erro)
{
    static const QStringList codigos = {
        QStringLiteral("2006"),   // server has gone away
        QStringLiteral("2013"),   // lost connection during query
        QStringLiteral("2055"),   // lost connection (extended)
        QStringLiteral("1927"),   // connection was killed
        QStringLiteral("1053"),   // server shutdown in progress
        QStringLiteral("4031"),   // disconnected by the server for inactivity
    };
    return erro.isValid() && codigos.contains(erro.nativeErrorCode());
}

QSqlError DriverReconexao::erroPerda()
{
    return QSqlError(QStringLiteral("A conexão com o banco de dados foi perdida. "
                                    "A operação não foi gravada."),
                     QString(), QSqlError::ConnectionError, QStringLiteral("2013"));
}

bool DriverReconexao::erroDeImpasse(const QSqlError &erro)
{
    return erro.isValid() && erro.nativeErrorCode() == QLatin1String("1213");
}

bool DriverReconexao::erroDeConflito(const QSqlError &erro)
{
    // 1205: lock wait timeout
    return erroDeImpasse(erro) || (erro.isValid() && erro.nativeErrorCode() == QLatin1String("1205"));
}

void DriverReconexao::conflito(const QSqlError &erro)
{
    if (!m_emTransacao)
        return;
    m_erroConflito = erro;
    if (erroDeImpasse(erro) && !m_desfeita) {
        qCWarning(lcDados) << "transação desfeita pelo servidor: deadlock";
        m_desfeita = true;
    }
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
    // The client library picks the 3-byte "utf8", which refuses characters
    // beyond the Basic Multilingual Plane even in utf8mb4 columns.
    QSqlQuery nomes(m_interna);
    if (!nomes.exec(QStringLiteral("SET NAMES utf8mb4")))
        qCWarning(lcDados) << "conexão com o banco: utf8mb4" << nomes.lastError().text();
}

bool DriverReconexao::open(const QString &db, const QString &user, const QString &password,
                           const QString &host, int port, const QString &connOpts)
{
    m_interna.setDatabaseName(db);
    m_interna.setUserName(user);
    m_interna.setPassword(password);
    m_interna.setHostName(host);
    m_interna.setPort(port);
    m_interna.setConnectOptions(connOpts);
    fecharInterna();
    m_perdida = false;
    m_emTransacao = false;
    m_transacaoPerdida = false;
    m_desfeita = false;
    if (!m_interna.open()) {
        setLastError(m_interna.lastError());
        setOpenError(true);
        return false;
    }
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
    ++m_geracao;
    m_emTransacao = false;
    m_transacaoPerdida = false;
    m_perdida = false;
    m_desfeita = false;
    setOpen(false);
    setOpenError(false);
}

QSqlResult *DriverReconexao::createResult() const
{
    return new ResultadoReconexao(this);
}

bool DriverReconexao::reabrir()
{
    m_ultimaTentativa = QDateTime::currentDateTimeUtc();
    fecharInterna();
    ++m_geracao;
    if (!m_interna.open()) {
        qCWarning(lcDados) << "conexão com o banco: reabertura falhou"
                           << m_interna.lastError().nativeErrorCode();
        m_perdida = true;
        return false;
    }
    qCInfo(lcDados) << "conexão com o banco reaberta";
    lerRecursos();
    prepararSessao();
    m_perdida = false;
    return true;
}

bool DriverReconexao::garantirAberta()
{
    if (!m_perdida)
        return true;
    if (m_ultimaTentativa.isValid()
        && m_ultimaTentativa.msecsTo(QDateTime::currentDateTimeUtc()) < kIntervaloTentativaMs)
        return false;
    return reabrir();
}

bool DriverReconexao::tratarPerda()
{
    if (m_emTransacao) {
        if (!m_transacaoPerdida)
            qCWarning(lcDados) << "conexão com o banco perdida dentro de uma transação";
        m_transacaoPerdida = true;
        m_ultimaPerdida = true;
        m_perdida = true;
        m_ultimaTentativa = QDateTime();
        fecharInterna();
        return false;
    }
    if (m_perdida)
        return false;   // already tried for this statement
    qCWarning(lcDados) << "conexão com o banco perdida; reabrindo";
    return reabrir();
}

bool DriverReconexao::beginTransaction()
{
    if (!garantirAberta()) {
        m_falhaPerda = true;
        setLastError(erroPerda());
        return false;
    }
    bool ok = m_interna.transaction();
    if (!ok && erroDeConexao(m_interna.lastError()) && tratarPerda())
        ok = m_interna.transaction();
    if (!ok) {
        const QSqlError erro = m_interna.lastError();
        m_falhaPerda = erroDeConexao(erro);
        setLastError(m_falhaPerda ? erroPerda() : erro);
        return false;
    }
    m_falhaPerda = false;
    m_emTransacao = true;
    m_transacaoPerdida = false;
    m_ultimaPerdida = false;
    m_desfeita = false;
    m_erroConflito = QSqlError();
    return true;
}

bool DriverReconexao::commitTransaction()
{
    const bool perdida = m_transacaoPerdida;
    const bool desfeita = m_desfeita;
    m_emTransacao = false;
    m_transacaoPerdida = false;
    m_desfeita = false;
    if (perdida) {
        m_falhaPerda = true;
        setLastError(erroPerda());
        return false;
    }
    // A commit now would end nothing: the work is already gone.
    if (desfeita) {
        m_falhaPerda = false;
        setLastError(m_erroConflito);
        return false;
    }
    if (m_interna.commit())
        return true;
    const QSqlError erro = m_interna.lastError();
    m_falhaPerda = erroDeConexao(erro);
    if (m_falhaPerda) {
        m_perdida = true;
        m_ultimaPerdida = true;
        m_ultimaTentativa = QDateTime();
        setLastError(erroPerda());
    } else {
        setLastError(erro);
    }
    return false;
}

bool DriverReconexao::rollbackTransaction()
{
    const bool perdida = m_transacaoPerdida;
    m_emTransacao = false;
    m_transacaoPerdida = false;
    m_desfeita = false;
    // The server discarded the work of a dropped connection already.
    if (perdida)
        return true;
    if (m_interna.rollback())
        return true;
    const QSqlError erro = m_interna.lastError();
    if (erroDeConexao(erro)) {
        m_perdida = true;
        m_ultimaTentativa = QDateTime();
        return true;
    }
    setLastError(erro);
    return false;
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
