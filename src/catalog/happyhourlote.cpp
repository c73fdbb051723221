/*
 * Replaces or removes the happy-hour rows of a list of price lines in the promocao table. Both
 * public functions hand a per-row step to emTransacao, which owns begin, commit and rollback,
 * while the step only runs its statements and reports success. They share apagarDoPreco, so a
 * paste is a delete followed by an insert.
 */
#include "catalog/happyhourlote.h"

#include "catalog/registro.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// Stored in tipoPromo; the delete filters on it, so a price line's promotions of other types stay.
const int kHappyHour = 2;

bool apagarDoPreco(int idPreco, QString *erro)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("delete from promocao where idPreco=:id and tipoPromo=:tipo"));
    query.bindValue(QStringLiteral(":id"), idPreco);
    query.bindValue(QStringLiteral(":tipo"), kHappyHour);
    if (query.exec())
        return true;
    *erro = query.lastError().text();
    return false;
}

template <typename Passo>
bool emTransacao(const QList<LinhaHappyHour> &linhas, QString *erro, Passo passo)
{
    // Stands in for a null erro, so the steps can write through the pointer unchecked.
    QString local;
    QString *e = erro ? erro : &local;
    e->clear();
    QSqlDatabase db = QSqlDatabase::database();
    if (!db.transaction()) {
        *e = db.lastError().text();
        return false;
    }
    for (const LinhaHappyHour &l : linhas) {
        // A row with idPreco 0 is skipped and does not count as a failure.
        if (l.idPreco != 0 && !passo(l, e)) {
            db.rollback();
            qCWarning(lcCardapio) << "happy hour: desfeito no preço" << l.idPreco;
            return false;
        }
    }
    if (!db.commit()) {
        *e = db.lastError().text();
        db.rollback();
        return false;
    }
    return true;
}

} // namespace

namespace HappyHourLote {

bool colar(const QList<LinhaHappyHour> &linhas, const QDateTime &inicio, const QDateTime &fim,
           int diasSemana, QString *erro)
{
    return emTransacao(linhas, erro, [&](const LinhaHappyHour &l, QString *e) {
        if (!apagarDoPreco(l.idPreco, e))
            return false;
        // Runs after the delete, so a price line listed twice still ends with one happy hour.
        QSqlQuery query;
        query.prepare(QStringLiteral("INSERT INTO promocao (idPreco, tipoPromo, nItens, startDate, endDate,"
                                     " diaSemana, preco) VALUES (:idPreco,:tipo,0,:inicio,:final,:diasemana,"
                                     ":valor)"));
        query.bindValue(QStringLiteral(":idPreco"), l.idPreco);
        query.bindValue(QStringLiteral(":tipo"), kHappyHour);
        // Stored as whole seconds since the epoch; milliseconds are dropped.
        query.bindValue(QStringLiteral(":inicio"), inicio.toSecsSinceEpoch());
        query.bindValue(QStringLiteral(":final"), fim.toSecsSinceEpoch());
        query.bindValue(QStringLiteral(":diasemana"), diasSemana);
        query.bindValue(QStringLiteral(":valor"), 0.0);
        if (query.exec())
            return true;
        *e = query.lastError().text();
        return false;
    });
}

bool apagar(const QList<LinhaHappyHour> &linhas, QString *erro)
{
    return emTransacao(linhas, erro, [](const LinhaHappyHour &l, QString *e) {
        return apagarDoPreco(l.idPreco, e);
    });
}

} // namespace HappyHourLote
