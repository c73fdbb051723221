/*
 * Answers which promotions, holidays and coupons apply at the moment, taking the time from Relogio
 * and the weekday as a bit to test against diaSemana. Happy hours are promocao rows with tipoPromo
 * 2 and take their price from the joined preco row; quantity promotions are the rows with nitens
 * above 0. Coupons share one table, where modo 3 marks first-purchase ones and lower values the
 * rest. The coupon readers accept a null model, for callers that only want a yes or no.
 */
#include "data/queryutility_promocoes.h"
#include "data/registro.h"

#include "core/relogio.h"
#include "data/diasemana.h"
#include "data/leituramodelo.h"
#include "data/queryutility_apoio.h"

#include <QDebug>
#include <QSqlQuery>
#include <QSqlQueryModel>

// The text has no year, so one stored row matches that day every year. A failed query also answers
// false, the same as an ordinary day.
bool QueryUtility::VerificarFeriado(const QString &data)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("select idFeriado from feriado where data=:data"));
    query.bindValue(QStringLiteral(":data"), ApoioConsulta::textoNaoNulo(data));
    return query.exec() && query.next();
}

// True does not mean that a price was written, so the caller must set *preco beforehand and read
// it afterwards. The holiday check comes first and ends the search whatever promotions exist.
bool QueryUtility::LerPromocaoAtiva(int idPreco, double *preco)
{
    const QDateTime agora = Relogio::agora();
    const QDate hoje = agora.date();
    if (VerificarFeriado(agora.toString(QStringLiteral("dd/MM"))))
        return false;

    QSqlQuery query;
    // startDate and endDate do two jobs: here they bound the whole period, and below their times
    // of day bound each day. With 1 March 18:00 to 31 March 20:00, 10 March at 19:00 passes both
    // and gets the price; at 21:00 it passes only this query, so the answer is true and *preco
    // stays as it was.
    query.prepare(QStringLiteral(
        "SELECT startDate,EndDate,preco.promocao from promocao inner join preco"
        " on promocao.idPreco=preco.id_preco WHERE idPreco=:id and tipoPromo=2"
        " and (promocao.diaSemana & :semana) and startDate<=:data and endDate>=:data"));
    query.bindValue(QStringLiteral(":id"), idPreco);
    query.bindValue(QStringLiteral(":semana"), bitDiaSemana(hoje));
    query.bindValue(QStringLiteral(":data"), agora.toSecsSinceEpoch());
    // Only the first matching row is used; without an order clause, overlapping happy hours on one
    // price line leave the choice to the database.
    if (!query.exec() || !query.next())
        return false;

    // The window's times of day, applied to today; one that ends before it
    // starts ends tomorrow.
    const QDateTime inicio(hoje, QDateTime::fromSecsSinceEpoch(query.value(0).toLongLong()).time());
    QDateTime fim(hoje, QDateTime::fromSecsSinceEpoch(query.value(1).toLongLong()).time());
    if (fim < inicio)
        fim = fim.addDays(1);
    if (agora >= inicio && agora <= fim && preco)
        *preco = query.value(2).toDouble();
    return true;
}

// Returns all happy hours, including expired and future ones. The left join keeps a promotion
// whose price line is missing, with NULL in the three preco columns.
bool QueryUtility::LerPromocoes(QSqlQueryModel *model)
{
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "SELECT preco.id, preco.preco, preco.promocao, startDate, endDate, promocao.diaSemana"
        " from promocao LEFT JOIN preco on promocao.idPreco=preco.id_preco"
        " where promocao.tipoPromo=2 "));
    return executarNoModelo(query, model);
}

// Here the dates are one continuous range, unlike in LerPromocaoAtiva: a promotion from 1 March
// 18:00 also applies at 09:00 on 2 March if that weekday's bit is set.
void QueryUtility::lerPromocao(QSqlQueryModel *model)
{
    const qint64 agora = Relogio::agoraSegundos();
    const int semana = bitDiaSemana(Relogio::agora().date());
    qCDebug(lcDados) << "lerPromocao" << agora << semana;
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "select idPreco, nitens, preco, startDate, endDate from promocao"
        " where startDate<=:agora and endDate>=:agora and (diaSemana & :semana) and nitens>0"));
    query.bindValue(QStringLiteral(":agora"), agora);
    query.bindValue(QStringLiteral(":semana"), semana);
    executarSempreNoModelo(query, model);
}

// Goes from the menu item to its price line. An unknown item, or one without a price line, gives
// 0.
int QueryUtility::LerQuantPromo(int idCardapio)
{
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "select quantpromo from cardapio left join preco on cardapio.id_preco=preco.id_preco"
        " where cardapio.id_cardapio=:id "));
    query.bindValue(QStringLiteral(":id"), idCardapio);
    return ApoioConsulta::primeiroValor(query, nullptr).toInt();
}

// Gives the stored promotional price without checking that a promotion is running; dates, weekday
// and holidays are for the caller to check.
double QueryUtility::LerPrecoPromocao(int idCardapio)
{
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "select promocao from cardapio left join preco on cardapio.id_preco=preco.id_preco"
        " where cardapio.id_cardapio=:id "));
    query.bindValue(QStringLiteral(":id"), idCardapio);
    return ApoioConsulta::primeiroValor(query, nullptr).toDouble();
}

bool QueryUtility::LerCupons(Login *, QSqlQueryModel *model)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("select * from cupom where modo<3 and validade>:validade"));
    query.bindValue(QStringLiteral(":validade"), Relogio::agoraSegundos());
    // size() is -1 when the driver cannot report a row count, which would read here as no coupon,
    // so this depends on a driver that can.
    if (!query.exec() || query.size() <= 0)
        return false;
    if (model)
        model->setQuery(query);
    return true;
}

// Same rules as the overload above, narrowed to one code; a coupon that expires this very second
// is already out.
bool QueryUtility::LerCupons(const QString &codigo, QSqlQueryModel *model)
{
    QSqlQuery query;
    query.prepare(
        QStringLiteral("select * from cupom where tag=:tag and modo<3 and validade>:validade"));
    query.bindValue(QStringLiteral(":tag"), codigo);
    query.bindValue(QStringLiteral(":validade"), Relogio::agoraSegundos());
    if (!query.exec() || query.size() <= 0)
        return false;
    if (model)
        model->setQuery(query);
    return true;
}

// Unlike LerCupons, this clears the model when it finds nothing, except for customer 0, who is
// turned away before the model is touched and with *ok true.
bool QueryUtility::LerCupomPrimeiraCompra(int idCliente, QSqlQueryModel *model, bool *ok)
{
    if (ok)
        *ok = true;
    if (idCliente == 0)
        return false;
    if (model)
        model->clear();
    QSqlQuery cupons;
    cupons.prepare(QStringLiteral("select * from cupom where modo=3 and validade>:validade"));
    cupons.bindValue(QStringLiteral(":validade"), Relogio::agoraSegundos());
    if (!cupons.exec()) {
        if (ok)
            *ok = false;
        return false;
    }
    if (cupons.size() <= 0)
        return false;
    // The model is filled before the customer's orders are checked, so each later exit with false
    // has to clear it, or the caller would still see coupons.
    if (model)
        model->setQuery(cupons);

    QSqlQuery pedidos;
    // One row is enough to rule the customer out. No status is tested, so a cancelled order counts
    // as well.
    pedidos.prepare(QStringLiteral("select id_pedido from pedido where id_cliente=:id limit 1"));
    pedidos.bindValue(QStringLiteral(":id"), idCliente);
    if (!pedidos.exec()) {
        if (model)
            model->clear();
        if (ok)
            *ok = false;
        return false;
    }
    if (pedidos.next()) {
        if (model)
            model->clear();
        return false;
    }
    return true;
}
