/*
 * Asks the service's test address and reduces the reply to yes/no.
 */
#include "online/testeapi.h"

#include "online/apinetwork.h"
#include "online/respostaonline.h"

bool testeApi()
{
    return ApiOnline::statusVerdadeiro(apiNetworkGet(QStringLiteral("/orders/teste/")));
}
