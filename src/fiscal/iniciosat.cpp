#include "fiscal/iniciosat.h"

#include "fiscal/bibliotecasat.h"
#include "fiscal/registro.h"

#include <QDateTime>
#include <QLoggingCategory>

void InicioSat::carregarBiblioteca(QWidget *pai)
{
    CarregarBibliotecaSat(pai);
}

// The coupon mailing comes with the SAT settings screen; until then the call
// only leaves a trace.
void InicioSat::enviarCuponsMes(Login *, const QDateTime &agora)
{
    qCInfo(lcSat, "enviarCuponsMes: monthly coupon mailing not available yet (%s)",
           qPrintable(agora.toString(QStringLiteral("yyyy-MM-dd"))));
}
