#ifndef FAIXACEP_H
#define FAIXACEP_H

// CEP ranges of the DNE street register (log_faixa_bairro,
// log_faixa_localidade): each end is the CEP as the integer of its eight
// digits (a leading zero falls away), stored as its radical (the first five
// digits) and its suffix (the last three).

struct PartesCep
{
    int radical = 0;
    int sufixo = 0;
};

// radical = cep / 1000, suffix = cep % 1000.
PartesCep dividirCep(int cep);
// radical * 1000 + suffix.
int juntarCep(int radical, int sufixo);

#endif
