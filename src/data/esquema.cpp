#include "esquema.h"

// Filled in with the base schema; for now a store database has no tables.
bool Esquema::criarTabelasBase(QString *)
{
    return true;
}
