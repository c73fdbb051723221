#ifndef TESTDATABASE_H
#define TESTDATABASE_H

#include "data/conexao.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

// A fresh, uniquely named database on the test server, opened as the default
// connection; dropped when the object goes away. Server address and account
// come from PDV_TEST_DB_HOST, PDV_TEST_DB_PORT, PDV_TEST_DB_USER and
// PDV_TEST_DB_PASSWORD (set by scripts/test.sh).
class TestDatabase
{
public:
    enum Conteudo {
        Completo,     // base tables and every upgrade: the schema a running store has
        SomenteBase,  // base tables only, as before the first start
        Vazio         // no table at all
    };

    explicit TestDatabase(Conteudo conteudo = Completo);
    ~TestDatabase();
    TestDatabase(const TestDatabase &) = delete;
    TestDatabase &operator=(const TestDatabase &) = delete;

    bool ok() const { return m_erro.isEmpty(); }
    QString erro() const { return m_erro; }
    QString nome() const { return m_nome; }

    // Runs statements on the default connection; false (with a warning) on the first failure.
    bool exec(const QString &sql);
    bool exec(const QStringList &sqls);
    // First column of the first row of a query, or an invalid QVariant.
    QVariant valor(const QString &sql);
    int contar(const QString &tabela, const QString &condicao = QString());

    // Writes "config.conf" in the current folder for this database, as a server
    // station.
    bool gravarConfigConf() const;
    // Writes "config.conf" as gravarConfigConf does and reopens the default connection on it (the state a login leaves).
    bool apontarConfigConf(QString *erro);

    // Opens a second, independent connection to the same database (for a second station).
    QString abrirOutraConexao(const QString &nomeConexao);

    // A connection (not opened) named `nomeConexao` to database `banco` of the
    // test server, for a thread of its own: it must be opened and used there.
    static QSqlDatabase conexaoParaThread(const QString &nomeConexao, const QString &banco);

    // The settings that open this database as the station's connection.
    ParametrosConexao parametros() const;
    // The same for the database `banco` (e.g. another process's station).
    static ParametrosConexao parametrosDe(const QString &banco);

    static QString host();
    static int porta();
    static QString usuario();
    static QString senha();

private:
    bool copiarModelo(ParametrosConexao p, QString *erro);

    QString m_nome;
    QString m_erro;
    QStringList m_outras;
};

#endif
