#include "payments/fechamentoconta.h"

#include "core/globais.h"
#include "data/queryutility_vouchers.h"
#include "payments/avisobroker.h"
#include "payments/registro.h"
#include "data/tiposimpressao.h"

double FechamentoConta::percentualCashback() const
{
    return cashbackPercTexto.toInt();
}

bool FechamentoConta::gastarCashback()
{
    // Spends what this bill took off of the credits it read, each while still
    // unused, held until the commit: another bill of the same customer that
    // spent them first makes this write fail (rolled back) instead of spending
    // twice. What did not come off stays the customer's.
    cashbackMudou = false;
    const QueryUtility::GastoCashback gasto =
        QueryUtility::GastarCashback(cashbackDiasTexto, clientesCashback, cashbackAtivoTexto,
                                     valorCashback, abatimentos().cashback, nullptr, idPedido);
    if (gasto == QueryUtility::GastoCashback::Gasto)
        return true;
    cashbackMudou = gasto == QueryUtility::GastoCashback::Mudou;
    qCWarning(lcPagamentos) << "cashback mudou ou não foi gravado, pedido" << idPedido;
    return false;
}

bool FechamentoConta::atualizaCashBack()
{
    const double p = percentualCashback();
    if (!gastarCashback())
        return false;
    // A printed bill's credit is written but counts only once the bill is
    // paid (closed, or put on an account); at the print it is only shown.
    // Written again, only the difference is: what was spent stays.
    const AbatimentosConta a = abatimentos();
    return QueryUtility::UpdateCashback(idPedido,
                                        cashbackGanho(p, valor, a.descontoTotal() + a.voucher),
                                        cashbackAtivoTexto, clientesCashback)
           && QueryUtility::apagarEntradaCash(idPedido, cashbackAtivoTexto);
}

QString FechamentoConta::textoCashbackMudou(const QString &oque) const
{
    return QStringLiteral("O cashback do cliente foi usado ou mudou em outra estação.\n%1: nada "
                          "foi gravado. Abra a conta de novo.")
        .arg(oque);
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
