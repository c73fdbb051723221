#include "esquema.h"

// Filled in with the upgrade routine.
bool Esquema::atualizarSemJanela(QString *)
{
    return true;
}
