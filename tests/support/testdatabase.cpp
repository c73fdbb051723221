/*
 * Creates a uniquely named MySQL database for a test, points the application's default connection
 * at it and drops it at the end. Two connections share the work: a named administrative one
 * creates, copies and drops, while the default one serves exec(), valor() and contar(). The
 * requested content decides whether the database stays empty, gets the base tables or receives a
 * copy of a ready-made model. Constructor failures are logged and kept in m_erro, and the steps
 * after them are skipped.
 */
#include "testdatabase.h"

#include "capturalog.h"

#include "data/conexao.h"
#include "data/configconf.h"
#include "data/esquema.h"

#include <QCoreApplication>
#include <QDebug>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {
QString env(const char *nome, const QString &padrao)
{
    // An empty value counts as unset, so it gives the default too.
    const QByteArray v = qgetenv(nome);
    return v.isEmpty() ? padrao : QString::fromLocal8Bit(v);
}
// One administrative connection per object, so two databases can live at once.
QString conexaoAdmin(const QString &banco)
{
    return QStringLiteral("pdv_test_admin_") + banco;
}
}

QString TestDatabase::host() { return env("PDV_TEST_DB_HOST", QStringLiteral("127.0.0.1")); }
int TestDatabase::porta() { return env("PDV_TEST_DB_PORT", QStringLiteral("3306")).toInt(); }
QString TestDatabase::usuario() { return env("PDV_TEST_DB_USER", QStringLiteral("root")); }
QString TestDatabase::senha() { return env("PDV_TEST_DB_PASSWORD", QString()); }

TestDatabase::TestDatabase(Conteudo conteudo)
{
    CapturaLog::vigiarSlots();
    // The random part is cut to 24 bits and padded to six hex digits: 0x1a2b gives "001a2b".
    m_nome = QStringLiteral("pdvt_%1_%2")
                 .arg(QCoreApplication::applicationPid())
                 .arg(QRandomGenerator::global()->generate() & 0xffffff, 6, 16, QLatin1Char('0'));
    {
        // No database name is set, as the database does not exist yet. The block ends the local
        // handles, but the connection stays registered under its name for copiarModelo() and the
        // destructor.
        QSqlDatabase admin = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), conexaoAdmin(m_nome));
        admin.setHostName(host());
        admin.setPort(porta());
        admin.setUserName(usuario());
        admin.setPassword(senha());
        if (!admin.open()) {
            m_erro = QStringLiteral("servidor de teste: ") + admin.lastError().text();
        } else {
            QSqlQuery q(admin);
            if (!q.exec(QStringLiteral("create database `%1` character set utf8mb4").arg(m_nome)))
                m_erro = q.lastError().text();
        }
    }
    if (!m_erro.isEmpty()) {
        qWarning() << "TestDatabase:" << m_erro;
        return;
    }
    ParametrosConexao p;
    p.host = host();
    p.porta = porta();
    p.usuario = usuario();
    p.senha = senha();
    p.banco = m_nome;
    QString erro;
    if (!Conexao::abrirPadrao(p, &erro)) {
        m_erro = erro;
        qWarning() << "TestDatabase:" << m_erro;
        return;
    }
    // Any other content value leaves the database empty.
    if (conteudo == Completo) {
        if (!copiarModelo(p, &erro))
            m_erro = QStringLiteral("esquema completo: ") + erro;
    } else if (conteudo == SomenteBase && !Esquema::criarTabelasBase(&erro)) {
        m_erro = QStringLiteral("tabelas base: ") + erro;
    }
    if (!m_erro.isEmpty())
        qWarning() << "TestDatabase:" << m_erro;
}

// The full schema takes a while to build (every upgrade alters tables), so it is
// built once per schema version into a model database on the server and copied.
bool TestDatabase::copiarModelo(ParametrosConexao p, QString *erro)
{
    // The false asks for the existing handle without trying to open it.
    QSqlDatabase admin = QSqlDatabase::database(conexaoAdmin(m_nome), false);
    QSqlQuery q(admin);
    const QString modelo = QStringLiteral("pdvt_modelo_") + Esquema::versao();
    // Reads the last error of q, so it must be called before q runs anything else.
    auto falha = [&](const QString &onde) {
        *erro = onde + QStringLiteral(": ") + q.lastError().text();
        return false;
    };
    // A named lock is server-wide, so parallel test processes take turns: one builds the model and
    // the others wait up to 900 seconds, then find it ready. get_lock gives 1 on success, 0 on
    // timeout and null on error. MySQL also frees the lock when the session ends.
    if (!q.exec(QStringLiteral("select get_lock('pdvt_modelo', 900)")) || !q.next()
        || q.value(0).toInt() != 1)
        return falha(QStringLiteral("get_lock"));
    q.prepare(QStringLiteral("select count(*) from information_schema.tables"
                             " where table_schema=:m and table_name='pdvt_pronto'"));
    q.bindValue(QStringLiteral(":m"), modelo);
    if (!q.exec() || !q.next())
        return falha(QStringLiteral("modelo"));
    // The marker table is created last, so a model without it is absent or was left half built; it
    // is dropped and built again.
    if (q.value(0).toInt() == 0) {
        q.exec(QStringLiteral("drop database if exists `%1`").arg(modelo));
        if (!q.exec(QStringLiteral("create database `%1` character set utf8mb4").arg(modelo)))
            return falha(QStringLiteral("create modelo"));
        // The Esquema calls take no connection and the marker query uses the default one, so the
        // default connection is moved to the model for the build and back afterwards.
        ParametrosConexao pm = p;
        pm.banco = modelo;
        bool ok = Conexao::abrirPadrao(pm, erro) && Esquema::criarTabelasBase(erro)
                  && Esquema::atualizarSemJanela(erro);
        if (ok) {
            QSqlQuery marca;
            ok = marca.exec(QStringLiteral("create table pdvt_pronto (x int)"));
            if (!ok)
                *erro = marca.lastError().text();
        }
        QString erroVolta;
        // The return to the test's database is attempted even after a failed build. Its error goes
        // to a separate string, so it does not hide the build's own.
        if (!Conexao::abrirPadrao(p, &erroVolta) && ok) {
            *erro = erroVolta;
            ok = false;
        }
        if (!ok) {
            q.exec(QStringLiteral("select release_lock('pdvt_modelo')"));
            return false;
        }
    }
    q.exec(QStringLiteral("select release_lock('pdvt_modelo')"));

    QStringList tabelas;
    // Views and the marker table are left out of the copy.
    q.prepare(QStringLiteral("select table_name from information_schema.tables where table_schema=:m"
                             " and table_type='BASE TABLE' and table_name<>'pdvt_pronto'"));
    q.bindValue(QStringLiteral(":m"), modelo);
    if (!q.exec())
        return falha(QStringLiteral("tabelas do modelo"));
    while (q.next())
        tabelas << q.value(0).toString();
    // "show create table" gives a name without its database, so the connection has to be using the
    // new database for the copies to land there. Foreign key checks are off because a table may
    // come before the one it refers to.
    if (!q.exec(QStringLiteral("use `%1`").arg(m_nome)) || !q.exec(QStringLiteral("set foreign_key_checks=0")))
        return falha(QStringLiteral("use"));
    for (const QString &t : qAsConst(tabelas)) {
        if (!q.exec(QStringLiteral("show create table `%1`.`%2`").arg(modelo, t)) || !q.next())
            return falha(QStringLiteral("show create ") + t);
        // Taken out of q before the next exec() on it discards this result.
        const QString ddl = q.value(1).toString();
        if (!q.exec(ddl))
            return falha(QStringLiteral("create ") + t);
        // Source and copy come from the same DDL, so "select *" matches column by column. Rows are
        // copied too, which keeps data that the schema build inserted.
        if (!q.exec(QStringLiteral("insert into `%1` select * from `%2`.`%1`").arg(t, modelo)))
            return falha(QStringLiteral("copy ") + t);
    }
    q.exec(QStringLiteral("set foreign_key_checks=1"));
    return true;
}

TestDatabase::~TestDatabase()
{
    // The handle is a temporary in its own block, gone before removeDatabase(), which warns if a
    // connection is still in use.
    for (const QString &c : qAsConst(m_outras)) {
        { QSqlDatabase::database(c, false).close(); }
        QSqlDatabase::removeDatabase(c);
    }
    Conexao::fecharPadrao();
    {
        QSqlDatabase admin = QSqlDatabase::database(conexaoAdmin(m_nome), false);
        // PDV_TEST_DB_MANTER=1 keeps the database (a trial's store made by the fixture).
        if (admin.isOpen() && qgetenv("PDV_TEST_DB_MANTER") != "1") {
            QSqlQuery q(admin);
            q.exec(QStringLiteral("drop database if exists `%1`").arg(m_nome));
            admin.close();
        }
    }
    QSqlDatabase::removeDatabase(conexaoAdmin(m_nome));
}

bool TestDatabase::exec(const QString &sql)
{
    // A query built without a connection uses the default one.
    QSqlQuery q;
    if (!q.exec(sql)) {
        qWarning() << "TestDatabase::exec" << sql.left(200) << q.lastError().text();
        return false;
    }
    return true;
}

bool TestDatabase::exec(const QStringList &sqls)
{
    // Statements before the failing one have already taken effect.
    for (const QString &s : sqls) {
        if (!exec(s))
            return false;
    }
    return true;
}

QVariant TestDatabase::valor(const QString &sql)
{
    QSqlQuery q;
    if (!q.exec(sql)) {
        qWarning() << "TestDatabase::valor" << sql.left(200) << q.lastError().text();
        return QVariant();
    }
    // No row and a failed query both give an invalid QVariant, but only the failure logs a
    // warning.
    return q.next() ? q.value(0) : QVariant();
}

int TestDatabase::contar(const QString &tabela, const QString &condicao)
{
    QString sql = QStringLiteral("select count(*) from `%1`").arg(tabela);
    if (!condicao.isEmpty())
        sql += QStringLiteral(" where ") + condicao;
    const QVariant v = valor(sql);
    // A failed query gives -1, so it cannot be mistaken for an empty table's 0.
    return v.isValid() ? v.toInt() : -1;
}

bool TestDatabase::gravarConfigConf() const
{
    ConfigConf conf;
    conf.host = host();
    conf.porta = QString::number(porta());
    conf.usuario = usuario();
    conf.senha = senha();
    conf.banco = m_nome;
    conf.servidor = true;
    return conf.gravar();
}

bool TestDatabase::apontarConfigConf(QString *erro)
{
    // The file is written first, so a failed write leaves the current default connection alone.
    if (!gravarConfigConf()) {
        *erro = QStringLiteral("config.conf não gravado");
        return false;
    }
    ParametrosConexao p;
    p.host = host();
    p.porta = porta();
    p.usuario = usuario();
    p.senha = senha();
    p.banco = m_nome;
    return Conexao::abrirPadrao(p, erro);
}

ParametrosConexao TestDatabase::parametros() const
{
    return parametrosDe(m_nome);
}

ParametrosConexao TestDatabase::parametrosDe(const QString &banco)
{
    ParametrosConexao p;
    p.host = host();
    p.porta = porta();
    p.usuario = usuario();
    p.senha = senha();
    p.banco = banco;
    return p;
}

QSqlDatabase TestDatabase::conexaoParaThread(const QString &nomeConexao, const QString &banco)
{
    // Qt allows a connection to be used only in the thread that created it, so call this from the
    // thread that will use it. It is returned unopened, and the caller has to open and remove it.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), nomeConexao);
    db.setHostName(host());
    db.setPort(porta());
    db.setUserName(usuario());
    db.setPassword(senha());
    db.setDatabaseName(banco);
    return db;
}

QString TestDatabase::abrirOutraConexao(const QString &nomeConexao)
{
    QSqlDatabase db = conexaoParaThread(nomeConexao, m_nome);
    if (!db.open()) {
        qWarning() << "TestDatabase: segunda conexão" << db.lastError().text();
        return QString();
    }
    // Only names listed here are closed and removed by the destructor, so queries on them must be
    // gone by then.
    m_outras << nomeConexao;
    return nomeConexao;
}
