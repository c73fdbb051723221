#include "conexao.h"
#include "data/reconexao.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

void Conexao::aplicarParametros(QSqlDatabase &db, const ParametrosConexao &p)
{
    db.setDatabaseName(p.banco);
    db.setHostName(p.host);
    db.setPort(p.porta > 0 ? p.porta : -1);
    db.setUserName(p.usuario);
    db.setPassword(p.senha);
    db.setConnectOptions(QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=10"));
}

bool Conexao::abrirPadrao(const ParametrosConexao &p, QString *erro)
{
    {
        QSqlDatabase atual = QSqlDatabase::database(QLatin1String(QSqlDatabase::defaultConnection), false);
        if (atual.isValid())
            atual.close();
    }
    QSqlDatabase db = QSqlDatabase::contains(QLatin1String(QSqlDatabase::defaultConnection))
                          ? QSqlDatabase::database(QLatin1String(QSqlDatabase::defaultConnection), false)
                          : QSqlDatabase::addDatabase(new DriverReconexao);
    aplicarParametros(db, p);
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
        QSqlDatabase db = QSqlDatabase::database(QLatin1String(QSqlDatabase::defaultConnection), false);
        if (db.isValid())
            db.close();
    }
    QSqlDatabase::removeDatabase(QLatin1String(QSqlDatabase::defaultConnection));
}

bool Conexao::transacaoPerdida()
{
    QSqlDatabase db = QSqlDatabase::database(QLatin1String(QSqlDatabase::defaultConnection), false);
    auto *driver = qobject_cast<DriverReconexao *>(db.driver());
    return driver && driver->ultimaTransacaoPerdida();
}

bool Conexao::emTransacao()
{
    QSqlQuery query;
    if (query.exec(QStringLiteral("select @@in_transaction")) && query.next())
        return query.value(0).toInt() != 0;
    return true;
}

QString Conexao::mensagemTransacaoPerdida()
{
    return DriverReconexao::erroPerda().text();
}
