#include "payments/fechamentoconta.h"

#include "core/globais.h"
#include "data/queryutility_vouchers.h"
#include "payments/avisobroker.h"
#include "data/tiposimpressao.h"

double FechamentoConta::percentualCashback() const
{
    return cashbackPercTexto.toInt();
}

bool FechamentoConta::atualizaCashBack()
{
    const double p = percentualCashback();
    if (!QueryUtility::UpdateCashbackUso(cashbackDiasTexto, clientesCashback, cashbackAtivoTexto))
        return false;
    const double ganho = p * valor / 100;
    if (!clientesCashback.isEmpty()) {
        if (!QueryUtility::InsertCashback(idPedido, ganho, clientesCashback, cashbackAtivoTexto))
            return false;
    } else if (!QueryUtility::UpdateCashback(idPedido, ganho, cashbackAtivoTexto)) {
        return false;
    }
    return QueryUtility::apagarEntradaCash(idPedido, cashbackAtivoTexto);
}

// The notice goes out on a sender of its own, so it neither depends on this
// dialog still being open nor leaves a connection behind.
void FechamentoConta::enviaPrintAmqp(const QString &prt)
{
    if (gModoSpooler != ModoSpooler::Broker)
        return;
    textoImpressao = QStringLiteral("print:%1").arg(prt);
    AvisoBroker::enviar(textoImpressao);
}

void FechamentoConta::sendMessage(const QString &msg)
{
    textoImpressao = msg;
    AvisoBroker::enviar(textoImpressao);
}

// The sender does the connection's steps itself.
void FechamentoConta::localClientConnected()
{
}

void FechamentoConta::localExchangeDeclared()
{
}
