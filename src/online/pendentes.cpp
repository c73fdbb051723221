#include "online/pendentes.h"

#include "online/registro.h"

bool updateOrderStatus(int idPedidoOnline, int status, const QString &)
{
    qCInfo(lcOnline) << "pendente: updateOrderStatus" << idPedidoOnline << status;
    return false;
}
