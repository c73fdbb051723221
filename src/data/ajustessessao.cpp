#include "data/ajustessessao.h"
#include "data/reconexao.h"
#include "data/registro.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtDebug>

AjustesSessao::Ajuste AjustesSessao::variavel(const QString &nome, int valor)
{
    return {nome, QStringLiteral("SET SESSION %1=%2").arg(nome).arg(valor)};
}

AjustesSessao::Resultado AjustesSessao::aplicar(QSqlDatabase &db, const QVector<Ajuste> &ajustes)
{
    Resultado r;
    for (const Ajuste &a : ajustes) {
        QSqlQuery sessao(db);
        if (sessao.exec(a.comando))
            continue;
        const QSqlError erro = sessao.lastError();
        if (DriverReconexao::erroDeConexao(erro)) {
            qCWarning(lcDados) << "conexão com o banco: preparo da sessão interrompido em" << a.nome
                               << erro.nativeErrorCode();
            r.perdida = true;
            r.erro = erro;
            return r;
        }
        qCWarning(lcDados) << "conexão com o banco: ajuste da sessão recusado:" << a.nome
                           << erro.nativeErrorCode() << erro.databaseText();
        r.recusados << a.nome;
    }
    return r;
}
