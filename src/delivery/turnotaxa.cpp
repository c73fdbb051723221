/*
 * Decides whether the current moment falls in a delivery shift charged at the reduced fee. The
 * shift times are read first and turned into milliseconds since midnight, then the fee list is
 * read and indexed by weekday and shift. A setting that cannot be read ends in false, the normal
 * fee.
 */
#include "delivery/turnotaxa.h"

#include "core/relogio.h"
#include "data/configtags.h"
#include "data/queryutility_config.h"
#include "delivery/registro.h"

#include <QRegularExpression>
#include <QStringList>
#include <QTime>

namespace {

// Milliseconds since midnight of an "hh:mm" text; -1 (below every time of day) when it is no such time.
int lerHorario(const QString &texto)
{
    static const QRegularExpression formato(QStringLiteral("^(\\d\\d):(\\d\\d)$"));
    const QRegularExpressionMatch m = formato.match(texto);
    if (!m.hasMatch())
        return -1;
    // The pattern only checks the shape: "24:00" matches it but is no valid QTime, so it also
    // gives -1.
    const QTime hora(m.captured(1).toInt(), m.captured(2).toInt());
    return hora.isValid() ? hora.msecsSinceStartOfDay() : -1;
}

QString mostrar(int ms)
{
    return ms < 0 ? QStringLiteral("--:--") : QTime::fromMSecsSinceStartOfDay(ms).toString(QStringLiteral("hh:mm"));
}

} // namespace

bool turnoTaxaReduzida()
{
    const QDateTime agora = Relogio::agora();
    const int dia = agora.date().dayOfWeek();   // 1 Monday .. 7 Sunday
    const int hora = agora.time().msecsSinceStartOfDay();

    // Times that are never filled in stay equal at -1, so the loop below treats that shift as off.
    int inicio[2] = {-1, -1};
    int fim[2] = {-1, -1};
    QString texto;
    if (QueryUtility::LerConfig(TagConfig::turnosEntrega, &texto)) {
        const QStringList partes = texto.split(QLatin1Char('-'));
        for (int turno = 0; turno < 2; ++turno) {
            if (partes.size() > 2 * turno)
                inicio[turno] = lerHorario(partes.at(2 * turno));
            if (partes.size() > 2 * turno + 1)
                fim[turno] = lerHorario(partes.at(2 * turno + 1));
            qCDebug(lcEntrega) << "turno" << turno + 1 << mostrar(inicio[turno]) << mostrar(fim[turno]);
        }
    }

    if (!QueryUtility::LerConfig(TagConfig::taxaPorTurno, &texto))
        return false;
    const QStringList taxas = texto.split(QLatin1Char(':'));

    bool reduzida = false;
    for (int turno = 0; turno < 2; ++turno) {
        if (inicio[turno] == fim[turno])
            continue;   // switched off (or both times unreadable)
        // Both ends count, to the millisecond: with an end of 14:00, 14:00:00.000 still matches
        // and one second later does not.
        if (inicio[turno] <= hora && hora <= fim[turno]) {
            // Two values per day: Wednesday (3), second shift (1) gives (3 - 1) * 2 + 1 = 5, the
            // sixth value.
            const int posicao = (dia - 1) * 2 + turno;
            // A value missing from a short setting counts as the normal fee.
            const int taxa = posicao < taxas.size() ? taxas.at(posicao).toInt(nullptr, 10) : 1;
            // When both shifts contain the current time, the second one decides.
            reduzida = taxa == 2;
        }
    }
    return reduzida;
}
