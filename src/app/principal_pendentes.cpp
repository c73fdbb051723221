// Calls of the main window's timers into parts of the system that this build
// does not hold yet (the iFood client). Each writes
// its name to the debug output and reports that nothing was done.
#include "app/principal.h"
#include "app/registro.h"

#include <QtDebug>

void Principal::pollingIfood()
{
    qCDebug(lcApp, "pendente: iFood_getToken e iFood_Pooling");
}
