// Screens of subsystems this build does not hold yet, opened from the
// catalogue builder. Each writes "pendente: <name>" and opens nothing; tests
// script them in a subclass.

#include "catalog/cardapio.h"

#include "catalog/registro.h"

void Cardapio::abrirCheckID()
{
    qCInfo(lcCardapio) << "pendente: CheckID";
}

