/*
 * Splits an integer CEP and joins it again: 1310005 gives 1310 and 5, and 1310 * 1000 + 5 restores
 * it.
 */
#include "delivery/faixacep.h"

PartesCep dividirCep(int cep)
{
    PartesCep partes;
    partes.radical = cep / 1000;
    partes.sufixo = cep % 1000;
    return partes;
}

int juntarCep(int radical, int sufixo)
{
    return radical * 1000 + sufixo;
}
