#include "delivery/acertoentregador.h"

namespace {

// a / b rounded half away from zero (b > 0).
qint64 dividirArredondado(qint64 a, qint64 b)
{
    return a >= 0 ? (a + b / 2) / b : -((-a + b / 2) / b);
}

} // namespace

int percentualRepasse(const QString &texto)
{
    bool ok = false;
    const int valor = texto.trimmed().toInt(&ok);
    return ok && valor > 0 ? valor : 100;
}

AcertoEntregador calcularAcertoEntregador(const QVector<EntregaAcerto> &entregas, int taxaIfood,
                                          int repasse, qint64 diaria, qint64 transferencias)
{
    // Gross in hundredths of a cent, so the commission and the share are
    // applied to the exact sum and rounded once.
    qint64 brutoFino = 0;
    for (const EntregaAcerto &e : entregas)
        brutoFino += e.taxa * (e.ifood ? 100 - taxaIfood : 100);

    AcertoEntregador a;
    a.bruto = dividirArredondado(brutoFino, 100);
    a.liquido = dividirArredondado(brutoFino * repasse, 100 * 100);
    a.aPagar = a.liquido + diaria;
    a.saldo = a.liquido - transferencias + diaria;
    return a;
}
