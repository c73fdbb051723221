/*
 * Refills the condominium list with one query, joined to the street register that bdCep selects.
 */
#include "delivery/condominio.h"

#include "core/sistema.h"
#include "data/filtrosql.h"
#include "delivery/registro.h"

#include <QSqlError>
#include <QSqlQueryModel>

void Condominio::listaCondominios(int id, const QString &filtro)
{
    const FiltroSql palavras = montarFiltro(filtro, QStringLiteral("condominio.nome_condo"));

    QString sql;
    // Both selects return the same nine columns in the same order, since readers go by column
    // number. The street key in condominio.log_nu_sequencial is matched to a CEP here and to a
    // street number in the other register.
    if (usarCepNovo(bdCep)) {
        sql = QStringLiteral(
            "select condominio.id_condominio, condominio.nome_condo, cepbr_endereco.logradouro,"
            " condominio.numero, cepbr_bairro.bairro, condominio.valor, condominio.percentual,"
            " condominio.extra, cepbr_endereco.cep from condominio"
            " inner join cepbr_endereco on cepbr_endereco.cep=condominio.log_nu_sequencial"
            " inner join cepbr_bairro on cepbr_endereco.id_bairro=cepbr_bairro.id_bairro where ");
    } else {
        sql = QStringLiteral(
            "select condominio.id_condominio, condominio.nome_condo, log_logradouro.log_nome,"
            " condominio.numero, log_bairro.bai_no, condominio.valor, condominio.percentual,"
            " condominio.extra, log_logradouro.log_nu_sequencial from condominio"
            " inner join log_logradouro on log_logradouro.log_nu_sequencial=condominio.log_nu_sequencial"
            " inner join log_bairro on log_logradouro.bai_nu_sequencial_ini=log_bairro.bai_nu_sequencial"
            " where ");
    }
    // Both selects end in "where", so a condition has to follow.
    sql += id != 0 ? QStringLiteral("condominio.id_condominio=:id ") : palavras.sql;

    // Binds only the placeholders of the condition chosen above.
    queryCondominio.prepare(sql);
    if (id != 0)
        queryCondominio.bindValue(QStringLiteral(":id"), id);
    else
        palavras.aplicar(queryCondominio);
    // The query must have run before setQuery, which shows the results of an executed query.
    queryCondominio.exec();
    modelCondominio->setQuery(queryCondominio);
    qCDebug(lcEntrega) << "lista de condomínios:" << queryCondominio.lastError().text();
}
