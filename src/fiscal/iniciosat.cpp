#include "fiscal/iniciosat.h"

#include "fiscal/bibliotecasat.h"
#include "fiscal/satconfig.h"

#include <QDateTime>

void InicioSat::carregarBiblioteca(QWidget *pai)
{
    CarregarBibliotecaSat(pai);
}

bool InicioSat::enviarCuponsMes(Login *login, const QDateTime &agora)
{
    SatConfig tela(login);
    return tela.EnviarCuponsMes(agora);
}
