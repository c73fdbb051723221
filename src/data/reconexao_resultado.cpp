#include "data/reconexao.h"

#include <QPointer>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>
#include <QVector>

namespace {

// A statement of the station's connection, run by a query of the connection
// underneath. Prepared statements keep their text and are prepared again on
// a reopened connection. Those that may be kept go back to the connection's
// kept statements when done, for the next of the same text.
class ResultadoReconexao : public QSqlResult, public ResultadoGuardavel
{
public:
    explicit ResultadoReconexao(const DriverReconexao *driver)
        : QSqlResult(driver), m_driver(const_cast<DriverReconexao *>(driver)),
          // On the connection underneath: a default-built query would take
          // the default connection, this one, and build another of these.
          m_query(m_driver->interna())
    {
        m_driver->registrarResultado(this);
    }

    ~ResultadoReconexao() override
    {
        devolver();
        if (m_driver)
            m_driver->retirarResultado(this);
    }

    // The connection underneath is about to close: the rows still to be read
    // are copied, and read from memory from then on.
    void guardarLinhas() override
    {
        if (m_executando || m_guardada || !isActive())
            return;
        // The columns as the statement gave them: once its connection has
        // failed, the client library describes none.
        m_afetadas = m_query.numRowsAffected();
        m_ultimoId = m_query.lastInsertId();
        m_linhas.clear();
        m_base = 0;
        if (isSelect()) {
            m_query.setNumericalPrecisionPolicy(numericalPrecisionPolicy());
            const int colunas = m_registro.count();
            auto copiar = [&] {
                QVector<QVariant> linha(colunas);
                for (int c = 0; c < colunas; ++c)
                    linha[c] = m_query.value(c);
                m_linhas << linha;
            };
            const int posicao = at();
            if (!isForwardOnly()) {
                if (m_query.seek(0)) {
                    do
                        copiar();
                    while (m_query.next());
                }
            } else if (posicao != QSql::AfterLastRow) {
                // Rows before the current one are gone already.
                m_base = qMax(posicao, 0);
                if (posicao >= 0 && m_query.isValid())
                    copiar();
                while (m_query.next())
                    copiar();
            }
        }
        m_guardada = true;
        if (m_guardavel)
            devolver();
        else
            m_query = QSqlQuery(m_driver->interna());
    }

    QVariant handle() const override
    {
        return m_query.result() ? m_query.result()->handle() : QVariant();
    }

protected:
    QVariant data(int i) override
    {
        if (m_guardada)
            return m_linhas.value(at() - m_base).value(i);
        m_query.setNumericalPrecisionPolicy(numericalPrecisionPolicy());
        return m_query.value(i);
    }
    bool isNull(int i) override { return m_guardada ? data(i).isNull() : m_query.isNull(i); }

    bool reset(const QString &sql) override
    {
        esquecerLinhas();
        devolver();
        m_preparado = false;
        m_texto = sql;
        m_uso = PreparadasConexao::uso(sql);
        return executar();
    }

    bool prepare(const QString &sql) override
    {
        esquecerLinhas();
        m_executando = true;
        const bool ok = prepararMarcado(sql);
        m_executando = false;
        return ok;
    }

    bool prepararMarcado(const QString &sql)
    {
        EsperaResposta espera(m_driver);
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

    bool fetch(int i) override
    {
        return m_guardada ? irPara(i) : lerLinhas() && posicionar(m_query.seek(i));
    }
    bool fetchNext() override
    {
        return m_guardada ? irPara(at() < 0 ? m_base : at() + 1)
                          : lerLinhas() && posicionar(m_query.next());
    }
    bool fetchPrevious() override
    {
        return m_guardada ? irPara(at() - 1) : lerLinhas() && posicionar(m_query.previous());
    }
    bool fetchFirst() override
    {
        return m_guardada ? irPara(m_base) : lerLinhas() && posicionar(m_query.first());
    }
    bool fetchLast() override
    {
        return m_guardada ? irPara(m_base + m_linhas.size() - 1)
                          : lerLinhas() && posicionar(m_query.last());
    }

    int size() override
    {
        if (m_guardada)
            return isSelect() ? m_base + m_linhas.size() : -1;
        return m_query.size();
    }
    int numRowsAffected() override { return m_guardada ? m_afetadas : m_query.numRowsAffected(); }
    // The columns as the statement gave them when it ran: the client library
    // describes none while its connection holds an error, a later
    // statement's too, and a model given such a statement would wait for
    // rows forever.
    QSqlRecord record() const override
    {
        return isActive() && isSelect() ? m_registro : QSqlRecord();
    }
    QVariant lastInsertId() const override
    {
        return m_guardada ? m_ultimoId : m_query.lastInsertId();
    }

    void setForwardOnly(bool forward) override
    {
        QSqlResult::setForwardOnly(forward);
        m_query.setForwardOnly(forward);
    }

    bool nextResult() override
    {
        const bool ok = m_query.nextResult();
        m_registro = m_query.isSelect() ? m_query.record() : QSqlRecord();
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

    bool irPara(int i)
    {
        if (i < m_base || i >= m_base + m_linhas.size())
            return false;
        setAt(i);
        return true;
    }

    void esquecerLinhas()
    {
        m_guardada = false;
        m_linhas.clear();
        m_base = 0;
    }

    // The connection was closed (lost, or the server found gone) since this
    // statement ran: the client library would read a freed connection, so the
    // rows end here, as a lost connection.
    bool lerLinhas()
    {
        if (m_driver && m_driver->fechamentos() == m_fechamentos)
            return true;
        setLastError(DriverReconexao::erroPerda());
        return false;
    }

    bool posicionar(bool ok)
    {
        if (ok)
            setAt(m_query.at());
        return ok;
    }

    // A lost transaction refuses every statement until the caller ends it;
    // a closed connection is reopened first. The reopen may be what finds the
    // transaction lost: nothing of it then runs on the new connection.
    bool podeExecutar()
    {
        if (!m_driver || m_driver->transacaoPerdida() || !m_driver->garantirAberta()
            || m_driver->transacaoPerdida()) {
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
        m_driver->ajustarEspera();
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
        esquecerLinhas();
        // A close of the connection while this statement runs leaves its
        // rows to it.
        m_executando = true;
        const bool ok = executarMarcado();
        m_executando = false;
        return ok;
    }

    bool executarMarcado()
    {
        EsperaResposta espera(m_driver);
        if (!podeExecutar())
            return false;
        bool ok = executarUmaVez();
        if (!ok && DriverReconexao::erroDeConexao(m_query.lastError()) && repetivel()
            && m_driver && m_driver->tratarPerda()) {
            m_driver->ajustarEspera();
            ok = executarUmaVez();
        }
        if (m_uso == PreparadasConexao::MudaEsquema && m_driver)
            m_driver->esquemaMudou();
        if (!ok) {
            falhou();
            return false;
        }
        m_fechamentos = m_driver->fechamentos();
        m_registro = m_query.isSelect() ? m_query.record() : QSqlRecord();
        setSelect(m_query.isSelect());
        setActive(true);
        setAt(QSql::BeforeFirstRow);
        return true;
    }

    // Whether the statement may run again after the connection was lost under
    // it: a read may; a write only when the server never got it (its session
    // was already gone). A write whose answer was lost on the way may have
    // been done: run again, it would be written twice.
    bool repetivel() const
    {
        const QString codigo = m_query.lastError().nativeErrorCode();
        if (codigo != QLatin1String("2013") && codigo != QLatin1String("2055"))
            return true;
        static const QStringList leituras{QStringLiteral("select"), QStringLiteral("show"),
                                          QStringLiteral("set"), QStringLiteral("describe"),
                                          QStringLiteral("explain")};
        const QString texto = m_texto.trimmed();
        for (const QString &l : leituras) {
            if (texto.startsWith(l, Qt::CaseInsensitive)
                && (texto.size() == l.size() || !texto.at(l.size()).isLetterOrNumber()))
                return true;
        }
        return false;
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
            m_driver->registrarFalha(perda, erro);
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
    int m_fechamentos = -1;   // the connection's closes when this statement ran
    bool m_executando = false;
    // Rows copied before the connection closed: m_linhas[i - m_base] is row i.
    bool m_guardada = false;
    QVector<QVector<QVariant>> m_linhas;
    int m_base = 0;
    QSqlRecord m_registro;
    int m_afetadas = -1;
    QVariant m_ultimoId;
};

} // namespace

QSqlResult *DriverReconexao::createResult() const
{
    return new ResultadoReconexao(this);
}
