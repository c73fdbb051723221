#include "testdatabase.h"

#include "data/conexao.h"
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
    m_nome = QStringLiteral("pdvt_%1_%2")
                 .arg(QCoreApplication::applicationPid())
                 .arg(QRandomGenerator::global()->generate() & 0xffffff, 6, 16, QLatin1Char('0'));
    {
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
    if (conteudo != Vazio && !Esquema::criarTabelasBase(&erro))
        m_erro = QStringLiteral("tabelas base: ") + erro;
    else if (conteudo == Completo && !Esquema::atualizarSemJanela(&erro))
        m_erro = QStringLiteral("atualizações: ") + erro;
    if (!m_erro.isEmpty())
        qWarning() << "TestDatabase:" << m_erro;
}

TestDatabase::~TestDatabase()
{
    for (const QString &c : qAsConst(m_outras)) {
        { QSqlDatabase::database(c, false).close(); }
        QSqlDatabase::removeDatabase(c);
    }
    Conexao::fecharPadrao();
    {
        QSqlDatabase admin = QSqlDatabase::database(conexaoAdmin(m_nome), false);
        if (admin.isOpen()) {
            QSqlQuery q(admin);
            q.exec(QStringLiteral("drop database if exists `%1`").arg(m_nome));
            admin.close();
        }
    }
    QSqlDatabase::removeDatabase(conexaoAdmin(m_nome));
}

bool TestDatabase::exec(const QString &sql)
{
    QSqlQuery q;
    if (!q.exec(sql)) {
        qWarning() << "TestDatabase::exec" << sql.left(200) << q.lastError().text();
        return false;
    }
    return true;
}

bool TestDatabase::exec(const QStringList &sqls)
{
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
    return q.next() ? q.value(0) : QVariant();
}

int TestDatabase::contar(const QString &tabela, const QString &condicao)
{
    QString sql = QStringLiteral("select count(*) from `%1`").arg(tabela);
    if (!condicao.isEmpty())
        sql += QStringLiteral(" where ") + condicao;
    const QVariant v = valor(sql);
    return v.isValid() ? v.toInt() : -1;
}

QString TestDatabase::abrirOutraConexao(const QString &nomeConexao)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), nomeConexao);
    db.setHostName(host());
    db.setPort(porta());
    db.setUserName(usuario());
    db.setPassword(senha());
    db.setDatabaseName(m_nome);
    if (!db.open()) {
        qWarning() << "TestDatabase: segunda conexão" << db.lastError().text();
        return QString();
    }
    m_outras << nomeConexao;
    return nomeConexao;
}
