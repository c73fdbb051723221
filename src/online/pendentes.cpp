/*
 * Answers calls to the online ordering service without sending anything: each logs its name and
 * numbers, and those with a result return false, so callers take their failure path.
 */
#include "online/pendentes.h"

#include "online/registro.h"

bool updateOrderStatus(int idPedidoOnline, int status, const QString &)
{
    qCInfo(lcOnline) << "pendente: updateOrderStatus" << idPedidoOnline << status;
    return false;
}

void atualizaStatusApi(int idLoja, int status)
{
    qCInfo(lcOnline) << "pendente: atualizaStatusApi" << idLoja << status;
}

bool updateWait(int idLoja, int espera)
{
    qCInfo(lcOnline) << "pendente: updateWait" << idLoja << espera;
    return false;
}

bool updateTakeOff(int idLoja, int takeoff)
{
    qCInfo(lcOnline) << "pendente: updateTakeOff" << idLoja << takeoff;
    return false;
}
