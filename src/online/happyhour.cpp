/*
 * Works out which price a happy-hour item has at this moment and sends it to the online service.
 * Both senders check the store, refill the caller's model, then read the clock and the holiday
 * once and hand them to enviarLinha, which picks the price of one row through happyHourVigente.
 */
#include "online/happyhour.h"

#include "core/relogio.h"
#include "data/diasemana.h"
#include "data/queryutility_promocoes.h"
#include "online/itensonline.h"
#include "online/registro.h"
#include "online/respostaonline.h"

#include <QSqlQueryModel>

bool happyHourVigente(qint64 inicio, qint64 fim, int diasSemana, const QDateTime &agora)
{
    if (inicio == 0 || fim == 0)
        return false;
    const QDateTime comeco = QDateTime::fromSecsSinceEpoch(inicio);
    const QDateTime termino = QDateTime::fromSecsSinceEpoch(fim);
    const QTime de = comeco.time();
    const QTime ate = termino.time();
    const QTime hora = agora.time();

    // The day the window now running began, if any.
    QDate dia;
    if (de <= ate) {
        if (hora >= de && hora <= ate)
            dia = agora.date();
    } else if (hora >= de) {
        dia = agora.date();
    } else if (hora <= ate) {
        // After midnight the window belongs to yesterday: for 18:00 to 02:00, Saturday 01:00 gives
        // Friday, so Friday's bit (16) must be set. A window begun on the last date still runs to
        // its end.
        dia = agora.date().addDays(-1);
    }
    return dia.isValid() && (diasSemana & bitDiaSemana(dia)) && comeco.date() <= dia
        && termino.date() >= dia;
}

namespace {

// Column positions in the rows LerPromocoes loads: the order here must follow that query's.
enum ColunaHH { hhCodigo, hhPreco, hhPromocao, hhInicio, hhFim, hhSemana };

bool enviarLinha(int linha, int idLoja, const QSqlQueryModel &model, bool feriado,
                 const QDateTime &agora)
{
    const auto valor = [&](int coluna) { return model.index(linha, coluna).data(); };
    const QString codigo = valor(hhCodigo).toString();
    double preco = valor(hhPreco).toDouble();
    if (!feriado && happyHourVigente(valor(hhInicio).toLongLong(), valor(hhFim).toLongLong(),
                                     valor(hhSemana).toInt(), agora))
        preco = valor(hhPromocao).toDouble();
    qCDebug(lcOnline) << "updateItemHH" << codigo;
    return updatePriceByPdv(idLoja, codigo, preco);
}

bool feriadoHoje(const QDateTime &agora)
{
    return QueryUtility::VerificarFeriado(agora.toString(QStringLiteral("dd/MM")));
}

} // namespace

bool updateItemHH(int linha, int idLoja, QSqlQueryModel *model)
{
    if (!ApiOnline::lojaConhecida(idLoja, "updateItemHH") || !model)
        return false;
    QueryUtility::LerPromocoes(model);
    // Tested only after the refill, as the row count may differ from the one the caller saw.
    if (linha < 0 || linha >= model->rowCount())
        return false;
    const QDateTime agora = Relogio::agora();
    return enviarLinha(linha, idLoja, *model, feriadoHoje(agora), agora);
}

bool updatePricesHH(int idLoja, QSqlQueryModel *model)
{
    if (!ApiOnline::lojaConhecida(idLoja, "updatePricesHH") || !model)
        return false;
    QueryUtility::LerPromocoes(model);
    const QDateTime agora = Relogio::agora();
    const bool feriado = feriadoHoje(agora);
    // Prices already sent for earlier rows are not taken back when a later one fails.
    for (int i = 0; i < model->rowCount(); ++i)
        if (!enviarLinha(i, idLoja, *model, feriado, agora))
            return false;
    return true;
}
