/*
 * Reads and writes the settings, the store record and the station nicknames. Writers first look
 * for the key's row and then update or insert, and a failed lookup ends the write. Where two
 * stations could insert the same key at once, inserirSeAusente makes the insert conditional and
 * reports whether it took effect, so the writer can fall back to an update. Tag 23 is the
 * exception among the settings, with one row per station, and goes through procurarTerminal
 * instead of procurarConfig.
 */
#include "data/queryutility_config.h"
#include "data/registro.h"
#include "data/leituramodelo.h"

#include "configtags.h"
#include "core/segredo.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>

namespace {

// Like LerConfig, but tells a missing row (true, id 0) from a failed read (false).
bool procurarConfig(int tag, int *id, QString *valor)
{
    *id = 0;
    valor->clear();
    QSqlQuery query;
    // The lowest id_config wins if a tag has several rows, so LerConfig and GravarConfig work on
    // the same row.
    query.prepare(QStringLiteral(
        "select id_config, valor from config where tag=:tag order by id_config"));
    query.bindValue(QStringLiteral(":tag"), tag);
    if (!query.exec()) {
        qCDebug(lcDados) << query.lastError().text();
        return false;
    }
    if (query.next()) {
        *id = query.value(0).toInt();
        *valor = query.value(1).toString();
    }
    return true;
}

// True means that the statement ran, not that a row changed: writing the text already stored is a
// success too.
bool atualizarConfig(int id, const QString &valor)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("update config set valor=:valor where id_config=:id"));
    query.bindValue(QStringLiteral(":valor"), valor);
    query.bindValue(QStringLiteral(":id"), id);
    return query.exec();
}

// Tag 23 rows: the id of the last row whose "host:mode" text names the host.
bool procurarTerminal(const QString &host, int *id, QString *valor)
{
    *id = 0;
    valor->clear();
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "select id_config, valor from config where tag=:tag order by id_config"));
    query.bindValue(QStringLiteral(":tag"), int(TagConfig::terminalPadrao));
    if (!query.exec()) {
        qCDebug(lcDados) << "LerTerminalPadrao " << query.lastError().text();
        return false;
    }
    // There is no early exit, so that the last matching row wins.
    while (query.next()) {
        // "caixa:2" splits into host "caixa" and mode "2". Even an empty text gives one part, so
        // first() is valid; without a colon value(1) is an empty text.
        const QStringList partes = query.value(1).toString().split(QLatin1Char(':'));
        if (partes.first() == host) {
            *id = query.value(0).toInt();
            *valor = partes.value(1);
        }
    }
    return true;
}

// Runs an "insert ... select ... where not exists" so that a station that has
// just written the same key wins; rows inserted, or -1 on failure.
int inserirSeAusente(const QString &insert, const QVariantMap &valores)
{
    QSqlQuery query;
    query.prepare(insert);
    for (auto it = valores.cbegin(); it != valores.cend(); ++it)
        query.bindValue(it.key(), it.value());
    if (!query.exec())
        return -1;
    // 0 means that the key already had a row and nothing was written.
    return query.numRowsAffected();
}

} // namespace

int QueryUtility::LerConfig(int tag, QString *valor, bool *ok)
{
    QString lido;
    int id = 0;
    const bool lida = procurarConfig(tag, &id, &lido);
    // With *ok true and a returned id of 0, the tag simply has no row.
    if (ok)
        *ok = lida;
    if (valor)
        *valor = lido;
    return id;
}

bool QueryUtility::GravarConfig(int tag, const QString &valor)
{
    int id = 0;
    QString atual;
    // A failed read must not lead to an insert: the tag may well have a row.
    if (!procurarConfig(tag, &id, &atual))
        return false;
    if (id != 0)
        return atualizarConfig(id, valor);
    // `from dual` supplies the single row that the `where` lets through or drops. The tag occurs
    // twice and is bound under two names.
    const int inseridas = inserirSeAusente(
        QStringLiteral("insert into config (tag, valor) select :tag, :valor from dual"
                       " where not exists (select 1 from config where tag=:tag2)"),
        {{QStringLiteral(":tag"), tag}, {QStringLiteral(":valor"), valor},
         {QStringLiteral(":tag2"), tag}});
    if (inseridas < 0)
        return false;
    if (inseridas > 0)
        return true;
    // Nothing was inserted, so another station created the row after the first read. It is read
    // again for its id, and this call's value is then written over it.
    return procurarConfig(tag, &id, &atual) && id != 0 && atualizarConfig(id, valor);
}

bool QueryUtility::GravarTerminalPadrao(int valor, const QString &host)
{
    int id = 0;
    QString atual;
    if (!procurarTerminal(host, &id, &atual))
        return false;
    // Both texts go into one arg() call, so a "%2" inside the host name is not replaced in its
    // turn.
    const QString texto = QStringLiteral("%1:%2").arg(host, QString::number(valor, 10));
    if (id != 0)
        return atualizarConfig(id, texto);
    QSqlQuery query;
    // The guard used by GravarConfig would not fit: it tests the tag alone and would refuse this
    // station once another one has a row.
    query.prepare(QStringLiteral("insert into config (tag, valor) values (:tag,:valor)"));
    query.bindValue(QStringLiteral(":tag"), int(TagConfig::terminalPadrao));
    query.bindValue(QStringLiteral(":valor"), texto);
    return query.exec();
}

int QueryUtility::LerTerminalPadrao(const QString &host)
{
    int id = 0;
    QString modo;
    // An id of 0 is the only sign of a missing row, since a stored mode can be an empty text.
    if (!procurarTerminal(host, &id, &modo) || id == 0)
        return TagConfig::padraoTerminal;
    // A mode that is not a number reads as 0, not as the default.
    return modo.toInt();
}

bool QueryUtility::LerRestaurante(Login *, QSqlQueryModel *model)
{
    QSqlQuery query;
    // New columns belong at the end, because an insertion in the middle shifts the positions
    // callers rely on.
    query.prepare(QStringLiteral(
        "SELECT nome, endereco, numero, bairro, cidade, estado, cep, fone, inscrest, cnpj,"
        " site, facebook, id_loja, config, hora_abertura, inscrmunicipal, qte_mesas,"
        " imprimecupom, numvias, taxaextra_condo, taxa_servico, coord, valcouvert,"
        " ligacouvert FROM loja"));
    return executarNoModelo(query, model, false, "ler restaurante ");
}

double QueryUtility::LerTaxaServico(bool *ok)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("SELECT taxa_servico FROM loja"));
    const bool executou = query.exec();
    // Depends on exec() alone: a store table without rows gives 0 with *ok true.
    if (ok)
        *ok = executou;
    if (!executou)
        qCDebug(lcDados) << "LerTaxaServico" << query.lastError().text();
    if (!executou || !query.next())
        return 0;
    return query.value(0).toDouble();
}

QString QueryUtility::LerSite()
{
    QSqlQuery query;
    query.prepare(QStringLiteral("select site from loja"));
    if (!query.exec() || !query.next())
        return QString();
    // LerRestaurante hands out the same column as stored, without this step.
    return Segredo::revelar(query.value(0).toString());
}

QString QueryUtility::LerApelido(const QString &host)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("select apelido from nickname where hostname=:hostname "));
    query.bindValue(QStringLiteral(":hostname"), host);
    QString apelido;
    if (!query.exec())
        return apelido;
    // The last row read wins; no row and a failed read both give an empty text.
    while (query.next())
        apelido = query.value(0).toString();
    return apelido;
}

bool QueryUtility::GravarApelido(const QString &apelido, const QString &host)
{
    // Whether the station has a row at all: an empty nickname is still a row.
    QSqlQuery existe;
    existe.prepare(QStringLiteral("select 1 from nickname where hostname=:hostname limit 1"));
    existe.bindValue(QStringLiteral(":hostname"), host);
    if (!existe.exec())
        return false;
    const QVariantMap valores{{QStringLiteral(":apelido"), apelido},
                              {QStringLiteral(":hostname"), host},
                              {QStringLiteral(":hostname2"), host}};
    // Skipped when a row exists. An insert that wrote 0 rows falls through to the update below, as
    // another station has just added the row.
    if (!existe.next()) {
        const int inseridas = inserirSeAusente(
            QStringLiteral("insert into nickname (apelido, hostname) select :apelido, :hostname"
                           " from dual where not exists"
                           " (select 1 from nickname where hostname=:hostname2)"),
            valores);
        if (inseridas < 0)
            return false;
        if (inseridas > 0)
            return true;
    }
    QSqlQuery query;
    // Works by host name and not by id, so it reaches every row of the station.
    query.prepare(QStringLiteral("update nickname set apelido=:apelido where hostname=:hostname "));
    query.bindValue(QStringLiteral(":apelido"), apelido);
    query.bindValue(QStringLiteral(":hostname"), host);
    return query.exec();
}
