#include "esquema.h"

// Filled in with the schema; for now a store database has no tables.
bool Esquema::criarTabelasBase(QString *)
{
    return true;
}

bool Esquema::atualizarSemJanela(QString *)
{
    return true;
}
