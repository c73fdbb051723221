/*
 * Builds the statements that prepare a server session and runs them one by one on the connection
 * it is given. A setting the server refuses is noted and passed over, while a lost connection ends
 * the run and is handed back with its error.
 */
#include "data/ajustessessao.h"
#include "data/reconexao.h"
#include "data/registro.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtDebug>

AjustesSessao::Ajuste AjustesSessao::variavel(const QString &nome, int valor)
{
    // The value is an int and goes in unquoted; nome becomes part of the statement as it stands,
    // so it must be a plain variable name.
    return {nome, QStringLiteral("SET SESSION %1=%2").arg(nome).arg(valor)};
}

QString AjustesSessao::fusoDaEstacaoTexto()
{
    // The offset is the one in force now: a session that outlives a daylight saving change keeps
    // the old one until this is applied again.
    const int segundos = QDateTime::currentDateTime().offsetFromUtc();
    // Sign and digits are written apart, so the division works on the absolute value: -12600
    // seconds gives 12600 / 3600 = 3 and 12600 % 3600 / 60 = 30, hence "-03:30".
    const int absoluto = qAbs(segundos);
    return QStringLiteral("%1%2:%3")
        .arg(segundos < 0 ? QLatin1Char('-') : QLatin1Char('+'))
        .arg(absoluto / 3600, 2, 10, QLatin1Char('0'))
        .arg(absoluto % 3600 / 60, 2, 10, QLatin1Char('0'));
}

AjustesSessao::Ajuste AjustesSessao::fusoDaEstacao()
{
    // Built here and not through variavel(), which takes an int and adds no quotes; a zone is text
    // and needs them.
    return {QStringLiteral("time_zone"),
            QStringLiteral("SET SESSION time_zone='%1'").arg(fusoDaEstacaoTexto())};
}

AjustesSessao::Resultado AjustesSessao::aplicar(QSqlDatabase &db, const QVector<Ajuste> &ajustes)
{
    Resultado r;
    for (const Ajuste &a : ajustes) {
        QSqlQuery sessao(db);
        if (sessao.exec(a.comando))
            continue;
        const QSqlError erro = sessao.lastError();
        // A loss also shows up as a failed exec, so it is told apart first; taken for a refusal,
        // it would let the loop go on to the next setting.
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
