#include "fiscal/iniciosat.h"
#include "fiscal/registro.h"

#include <QDateTime>
#include <QLoggingCategory>

// The device libraries and the coupon mailing come with the fiscal screens;
// until then both calls only leave a trace.
void InicioSat::carregarBiblioteca(QWidget *)
{
    qCInfo(lcSat, "carregarBiblioteca: SAT library loading not available yet");
}

void InicioSat::enviarCuponsMes(Login *, const QDateTime &agora)
{
    qCInfo(lcSat, "enviarCuponsMes: monthly coupon mailing not available yet (%s)",
           qPrintable(agora.toString(QStringLiteral("yyyy-MM-dd"))));
}
