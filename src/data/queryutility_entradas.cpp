/*
 * Stores received goods in the entrada table and follows them until they are posted to stock.
 * GravarEntrada inserts a row with entrada=0 and nothing posted, LerEntrada lists the rows still
 * in that state, and UpdateEntrada records progress and changes the state, which takes a row off
 * the list. Quantities pass through milesimos and decimal, so they are stored to thousandths.
 */
#include "data/queryutility_entradas.h"
#include "data/registro.h"

#include "core/dinheiro.h"
#include "data/filtrosql.h"
#include "data/quantidadeestoque.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>

QString QueryUtility::GravarEntrada(int id, qint64 data, const QString &notaFiscal,
                                    const QString &cean, const QString &descricao, double custo,
                                    double qtde, const QString &ncm, const QString &cfop,
                                    const QString &csosn, const QString &orig,
                                    const QString &pisCst, const QString &pisPerc,
                                    const QString &pisValor, const QString &cofinsCst,
                                    const QString &cofinsPerc, const QString &cofinsValor,
                                    const QString &cnpjEmitente)
{
    QSqlQuery query;
    // Only the insert carries the fiscal columns, the state and the posted quantity. An update
    // leaves them alone, so correcting a description cannot reopen a posted entry or lose its tax
    // data.
    if (id == 0) {
        query.prepare(QStringLiteral(
            "insert into entrada (data, notafiscal, cean, descricao, custo, qtde, entrada, ncm, "
            "cfop, csosn, orig, piscst, pisvaliq, pisperc, cofinscst, cofinsvaliq, cofinsperc, "
            "qtde_ins, cnpj_emitente)values (:data, :notafiscal, :cean, :descricao, :custo, :qtde, 0,"
            ":ncm, :cfop, :csosn, :orig, :piscst, :pisvaliq, :pisperc, :cofinscst, :cofinsvaliq, "
            ":cofinsperc, :qtde_ins, :cnpj_emitente )"));
        query.bindValue(QStringLiteral(":ncm"), ncm);
        query.bindValue(QStringLiteral(":cfop"), cfop);
        // The codes are stored as numbers: "060" becomes 60, and an empty or non-numeric text
        // becomes 0. Leading zeros must be put back by whoever prints them.
        query.bindValue(QStringLiteral(":csosn"), csosn.toInt());
        query.bindValue(QStringLiteral(":orig"), orig.toInt());
        query.bindValue(QStringLiteral(":piscst"), pisCst.toInt());
        query.bindValue(QStringLiteral(":pisvaliq"), lerDecimalArquivo(pisValor));
        query.bindValue(QStringLiteral(":pisperc"), lerDecimalArquivo(pisPerc));
        query.bindValue(QStringLiteral(":cofinscst"), cofinsCst.toInt());
        query.bindValue(QStringLiteral(":cofinsvaliq"), lerDecimalArquivo(cofinsValor));
        query.bindValue(QStringLiteral(":cofinsperc"), lerDecimalArquivo(cofinsPerc));
        query.bindValue(QStringLiteral(":qtde_ins"), 0);
        // An empty issuer is stored as SQL null rather than as an empty text.
        query.bindValue(QStringLiteral(":cnpj_emitente"),
                        cnpjEmitente.isEmpty() ? QVariant(QVariant::String) : QVariant(cnpjEmitente));
    } else {
        query.prepare(QStringLiteral(
            "update entrada set data=:data, notafiscal=:notafiscal, cean=:cean, "
            "descricao=:descricao, custo=:custo, qtde=:qtde where id_entrada=:id"));
        query.bindValue(QStringLiteral(":id"), id);
    }
    // These markers appear in both statements, so they are bound once after the branch.
    query.bindValue(QStringLiteral(":data"), data);
    query.bindValue(QStringLiteral(":notafiscal"), notaFiscal.toInt());
    query.bindValue(QStringLiteral(":cean"), cean);
    query.bindValue(QStringLiteral(":descricao"), descricao);
    query.bindValue(QStringLiteral(":custo"), custo);
    // A quantity of 1.5 becomes 1500 thousandths and is then turned back into a decimal for the
    // column.
    query.bindValue(QStringLiteral(":qtde"), decimal(milesimos(qtde)));
    if (!query.exec())
        return query.lastError().text();
    return QString();
}

bool QueryUtility::LerEntrada(const QString &procura, QSqlQueryModel *model)
{
    const FiltroSql filtro = montarFiltro(procura, QStringLiteral("descricao"));
    const QString sql = QStringLiteral(
        "select id_entrada, data, notafiscal, descricao, cean, custo, qtde, entrada, qtde_ins "
        "from entrada where entrada=0 and ((%1) or cean like :filtro) order by descricao asc")
                            .arg(filtro.sql);
    QSqlQuery query;
    query.prepare(sql);
    filtro.aplicar(query);
    // The whole text is one pattern for the barcode. An empty search gives "%%", which matches
    // every pending entry with a non-null cean.
    query.bindValue(QStringLiteral(":filtro"), QLatin1Char('%') + procura + QLatin1Char('%'));
    query.exec();
    model->setQuery(query);
    qCDebug(lcDados) << "LerEntrada" << filtro.sql << query.lastError().text() << sql;
    return true;
}

// qtdeInserida replaces the stored value, so pass the running total: after posting 4 and then 3
// units, pass 7. Any status other than 0 hides the entry from LerEntrada. True only says the
// statement ran, not that the id exists.
bool QueryUtility::UpdateEntrada(int id, const QString &descricao, double qtdeInserida, int status)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("update entrada set entrada=:status, qtde_ins=:ins, "
                                 "descricao=:nome where id_entrada=:id"));
    query.bindValue(QStringLiteral(":status"), status);
    query.bindValue(QStringLiteral(":ins"), decimal(milesimos(qtdeInserida)));
    query.bindValue(QStringLiteral(":nome"), descricao);
    query.bindValue(QStringLiteral(":id"), id);
    return query.exec();
}
