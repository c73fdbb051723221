/*
 * Reads the same sales through six different queries and puts the totals side by side, so a test
 * can compare them with one expected text. Amounts are added as whole cents and become decimals
 * only in texto. A read that reports failure, or a session row that cannot be written, shows as
 * -0.01 instead of passing for zero sales.
 */
#include "support/figurasvenda.h"

#include "data/queryutility_analise.h"
#include "data/queryutility_caixa.h"
#include "data/queryutility_leiturapedidos.h"
#include "data/queryutility_pagamentos.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QStringList>

namespace {

qint64 somaColuna(QSqlQueryModel &model, int coluna)
{
    // rowCount() counts only the rows fetched so far, so a long result would be summed in part
    // without this loop.
    while (model.canFetchMore())
        model.fetchMore();
    qint64 centavos = 0;
    // Each row is rounded to cents before adding, so binary fractions do not pile up: 0.10 and
    // 0.20 give 10 + 20 = 30.
    for (int r = 0; r < model.rowCount(); ++r)
        centavos += qRound64(model.index(r, coluna).data().toDouble() * 100);
    return centavos;
}

qint64 emCentavos(double valor)
{
    return qRound64(valor * 100);
}

// The session's payment list of a session opened at `inicio`, written for
// the read and removed after it.
qint64 listaDaSessao(int idCaixa, qint64 inicio, qint64 fim)
{
    QSqlQuery q;
    q.prepare(QStringLiteral("insert into fechamentocaixa (id_usuario, horario, hor_abertura,"
                             " id_gerente) values (:caixa, :fim, :inicio, 0)"));
    q.bindValue(QStringLiteral(":caixa"), idCaixa);
    q.bindValue(QStringLiteral(":fim"), fim);
    q.bindValue(QStringLiteral(":inicio"), inicio);
    // -1 cent marks the failure; texto prints it as -0.01.
    if (!q.exec())
        return -1;
    const int idFechamento = q.lastInsertId().toInt();
    QSqlQueryModel model;
    QueryUtility::LerPagamentosFechamento(idCaixa, idFechamento, &model, inicio, fim);
    const qint64 soma = somaColuna(model, 6);
    // Removed once the sum is taken, so the made-up session does not remain for later reads.
    q.exec(QStringLiteral("delete from fechamentocaixa where id_fechacaixa=%1").arg(idFechamento));
    return soma;
}

QString texto(const QList<qint64> &centavos)
{
    QStringList partes;
    for (qint64 c : centavos)
        partes << QString::number(c / 100.0, 'f', 2);
    return partes.join(QLatin1Char('|'));
}

} // namespace

QString figurasVenda(int idCaixa, qint64 inicio, qint64 fim)
{
    QList<qint64> c;
    // The order of the appends is the column order of the text. `model` is reused, so each sum is
    // taken before the next read.
    c << emCentavos(QueryUtility::LerTotalCaixa(1, idCaixa, int(inicio)))
             + emCentavos(QueryUtility::LerTotalCaixa(2, idCaixa, int(inicio)))
             + emCentavos(QueryUtility::LerTotalCaixa(3, idCaixa, int(inicio)));
    QSqlQueryModel model;
    QueryUtility::LerResumoCaixa(idCaixa, &model, int(inicio));
    c << somaColuna(model, 2);
    c << listaDaSessao(idCaixa, inicio, fim);
    QueryUtility::LerFaturamentoModoPagto(inicio, fim, &model);
    c << somaColuna(model, 1);
    QVector<QueryUtility::PagamentoDia> dias;
    QueryUtility::PeriodoAnalise p;
    p.inicio = inicio;
    p.fim = fim;
    // Starts at -1 when the read fails, so the failure is told apart from a period without
    // payments.
    qint64 diario = QueryUtility::LerPagamentosPorDia(p, &dias) ? 0 : -1;
    for (const QueryUtility::PagamentoDia &d : dias)
        diario += emCentavos(d.valor);
    c << diario;
    QueryUtility::LerItensVendidos(inicio, fim, QString(), &model);
    c << somaColuna(model, 5);
    return texto(c);
}

// Goes through the same rounding and formatting as figurasVenda, so the texts can be compared
// directly: 6 becomes 600 cents, then "6.00" six times.
QString figurasIguais(double valor)
{
    const qint64 c = emCentavos(valor);
    return texto({c, c, c, c, c, c});
}
