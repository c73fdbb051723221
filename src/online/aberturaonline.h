#ifndef ABERTURAONLINE_H
#define ABERTURAONLINE_H

#include <QDate>
#include <QDateTime>
#include <QJsonDocument>
#include <QList>
#include <QPair>
#include <QString>

// The link's start-up and the store's opening periods on the online ordering
// service: finds the store's id (gIdPizzaria), fetches the day's periods and
// tells the service "OPEN" or "CLOSED" when the store enters or leaves them.
class AberturaOnline
{
public:
    // The API start-up: the store's id for the account's login and password,
    // today's periods, and gOnlineAberto once the id is known.
    void IniciarApiPL(const QString &login, const QString &senha);
    // The day's periods from the service's reply (an array of "hora_inicio"
    // and "hora_final", "hh:mm"); elements without two such times are skipped;
    // none leaves the store closed all day.
    void defineTurnoPLjson(const QJsonDocument &documento);
    // The period check: inside or not, and the service told when that differs
    // from what it was last told successfully. Periods of an earlier day are
    // fetched again for today once none of them holds now.
    void VerificaPeriodoAberturaPL();

    // Whether `momento` lies in one of the periods (start inclusive, end not).
    bool dentro(const QDateTime &momento) const;
    QDate dataPeriodos() const { return m_data; }

    int periodoAberto = 0;   // the last check: 1 inside, 0 outside
    int statusEnviado = -1;  // last status the service accepted: -1 unknown, 0 closed, 1 open

private:
    // The day request for `gIdPizzaria` and today's weekday; the empty
    // document when the service did not answer.
    static QJsonDocument buscarDia(const QDate &dia);

    QJsonDocument m_documentoDia;
    QList<QPair<QDateTime, QDateTime>> m_periodos;
    QDate m_data;
    QDateTime m_ultimaVerificacao;
};

#endif
