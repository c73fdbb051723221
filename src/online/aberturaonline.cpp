/*
 * Learns which store the account belongs to, keeps its opening periods for one day and reports
 * changes of state to the service. IniciarApiPL must run first: it sets gIdPizzaria, from which
 * buscarDia builds its request. defineTurnoPLjson turns the reply into dated start and end pairs.
 * VerificaPeriodoAberturaPL then compares the clock with those pairs through dentro() and sends a
 * status when it differs from the last one accepted.
 */
#include "online/aberturaonline.h"

#include "core/globais.h"
#include "core/relogio.h"
#include "data/queryutility_usuarios.h"
#include "online/apinetwork.h"
#include "online/lojaonline.h"
#include "online/registro.h"
#include "online/respostaonline.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

QString horaMinuto(const QDateTime &momento)
{
    return momento.isValid() ? momento.toString(QStringLiteral("h:m")) : QStringLiteral("-");
}

// "hh:mm" exactly; an invalid time otherwise.
QTime hora(const QJsonValue &valor)
{
    return QTime::fromString(valor.toString(), QStringLiteral("hh:mm"));
}

} // namespace

void AberturaOnline::IniciarApiPL(const QString &login, const QString &senha)
{
    qCDebug(lcOnline) << "Pratolivre API init";
    gOnlineIniciado = true;
    if (!gOnlineAtivo) {
        gOnlineApiOk = true;
        return;
    }
    int idLoja = 0;
    // An empty login skips the request and leaves the id 0, which also skips the day request and
    // gOnlineAberto below.
    if (!login.isEmpty())
        idLoja = ApiOnline::inteiro(getIdMerchant(login, QueryUtility::HashSenha(senha))
                                        .object()
                                        .value(QStringLiteral("id_pizzaria")));
    gIdPizzaria = idLoja;
    const QDate hoje = Relogio::agora().date();
    m_documentoDia = idLoja != 0 ? buscarDia(hoje) : QJsonDocument();
    // Called for a null document too: its array is empty, so periods left from an earlier start
    // are cleared.
    defineTurnoPLjson(m_documentoDia);
    if (gIdPizzaria != 0)
        gOnlineAberto = true;
}

// dayOfWeek() runs from 1 for Monday to 7 for Sunday, so store 12 on a Wednesday asks for
// "/merchants/getdiario/12/3".
QJsonDocument AberturaOnline::buscarDia(const QDate &dia)
{
    return apiNetworkGet(
        QStringLiteral("/merchants/getdiario/%1/%2").arg(gIdPizzaria).arg(dia.dayOfWeek()));
}

void AberturaOnline::defineTurnoPLjson(const QJsonDocument &documento)
{
    qCDebug(lcOnline).noquote() << "defineTurnoPLjson" << documento.toJson(QJsonDocument::Compact);
    const QDateTime agora = Relogio::agora();
    m_ultimaVerificacao = agora;
    m_data = agora.date();
    m_periodos.clear();
    const QJsonArray lista = documento.array();
    for (const QJsonValue &v : lista) {
        const QTime de = hora(v.toObject().value(QStringLiteral("hora_inicio")));
        const QTime ate = hora(v.toObject().value(QStringLiteral("hora_final")));
        if (!de.isValid() || !ate.isValid()) {
            qCDebug(lcOnline) << "defineTurnoPLjson: período sem horário válido ignorado";
            continue;
        }
        const QDateTime abre(m_data, de);
        // 18:00 to 02:00 loaded on the 9th ends at 02:00 on the 10th. Equal times stay an empty
        // period that dentro() cannot match.
        QDateTime fecha(m_data, ate);
        if (fecha < abre)
            fecha = fecha.addDays(1);   // closes after midnight
        m_periodos << qMakePair(abre, fecha);
    }
}

bool AberturaOnline::dentro(const QDateTime &momento) const
{
    for (const auto &p : m_periodos)
        if (momento >= p.first && momento < p.second)
            return true;
    return false;
}

void AberturaOnline::VerificaPeriodoAberturaPL()
{
    const QDateTime agora = Relogio::agora();
    QStringList periodos;
    for (const auto &p : qAsConst(m_periodos))
        periodos << horaMinuto(p.first) + QLatin1Char('-') + horaMinuto(p.second);
    qCDebug(lcOnline) << "VerificaPeriodoAberturaPL" << horaMinuto(m_ultimaVerificacao) << periodos;
    m_ultimaVerificacao = agora;

    // A new day: yesterday's periods count only while one of them still runs.
    if (m_data.isValid() && m_data < agora.date() && !dentro(agora)) {
        const QJsonDocument dia = buscarDia(agora.date());
        // Without a reply the old periods and m_data stay, so the next check asks again.
        if (dia.isNull()) {
            qCDebug(lcOnline) << "VerificaPeriodoAberturaPL: períodos do dia sem resposta";
        } else {
            m_documentoDia = dia;
            defineTurnoPLjson(dia);
        }
    }

    periodoAberto = dentro(agora) ? 1 : 0;
    // The initial -1 differs from both results, so the first check sends. A failed send leaves
    // statusEnviado unchanged and is repeated at the next check.
    if (periodoAberto != statusEnviado && atualizaStatusApi(gIdPizzaria, periodoAberto))
        statusEnviado = periodoAberto;
}
