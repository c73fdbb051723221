/*
 * Hands the two start-up requests straight on to the device library loader and the monthly coupon
 * sender.
 */
#include "fiscal/iniciosat.h"

#include "fiscal/bibliotecasat.h"
#include "fiscal/enviocuponsmes.h"

#include <QDateTime>

void InicioSat::carregarBiblioteca(QWidget *pai)
{
    CarregarBibliotecaSat(pai);
}

bool InicioSat::enviarCuponsMes(Login *, const QDateTime &agora)
{
    return EnvioCuponsMes().enviar(agora);
}
