#ifndef QUERYUTILITY_VOUCHERS_H
#define QUERYUTILITY_VOUCHERS_H

#include "data/queryutility_geral.h"

namespace QueryUtility {

// Vouchers and cashback. `ativo` is the text of the cashback setting
// (TagConfig::cashbackAtivo): when it reads as 0 the cashback functions run no
// statement and give their neutral answer. `dias` is the cashback window in
// days as text (TagConfig::cashbackDias).

// The customer's oldest voucher not yet redeemed: its id, with its value in
// *valor; 0 (and *valor 0) when there is none or the read failed (*ok, when
// given, tells which).
int lerVoucherbyId(int idCliente, double *valor, bool *ok = nullptr);
// Vouchers of the customers whose name holds every word of `texto`, or whose
// phone or mobile holds it; at most 20 rows. The sixth column is `uso`.
bool LerVoucherbyNome(Login *, const QString &texto, QSqlQueryModel *model);

// Each customer once, in the order first met: a customer picked twice is one
// customer everywhere credit is read, spent or shared.
QList<int> clientesUnicos(const QList<int> &clientes);
// Customers picked on this station (gHostName) for the order (0: not saved
// yet), each once. *ok, when given, is false when the read failed.
QList<int> LerClienteCash(int idPedido, const QString &ativo, bool *ok = nullptr);
// Credits count (are read, shown and spent) only once the order that earned
// them is paid: never while it is a table's bill still open, nor once it is
// cancelled.

// Sum of the unspent credits of the window over all the customers; *ok, when
// given, is false when a read failed (the sum is then 0).
double LerValorCashback(const QString &dias, const QList<int> &clientes,
                              const QString &ativo, bool *ok = nullptr);

struct SaldoCashback
{
    QString nome;
    double valor = 0;   // sum of the customer's unspent credits of the window
};
// Each listed customer that has unspent credits in the window, keyed by
// customer id, with the name and the summed balance.
QMap<int, SaldoCashback> LerSaldoCashback(const QString &dias,
                                                 const QList<int> &clientes,
                                                 const QString &ativo);
// Marks the customers' unspent credits of the window spent now.
bool UpdateCashbackUso(const QString &dias, const QList<int> &clientes,
                              const QString &ativo);

enum class GastoCashback {
    Gasto,   // the credits read are spent now (none when `lido` is 0)
    Mudou,   // spent or changed since they were read (another station)
    Erro     // a statement failed
};
// Inside the caller's transaction: spends `gasto` (what came off the bill,
// at most `lido`) of the customers' unspent credits of the window, oldest
// first, only when they still sum to `lido` (what the bill read) and each
// while still unused, holding them until the commit. A credit spent in part
// keeps its rest unspent, with its date. Only the credits' own rows are held
// (by primary key): another customer's credit is written meanwhile without
// waiting. On Mudou or Erro the caller undoes its transaction. *atual, when
// given, gets the credits' sum found (0 when nothing was read). A `gasto` of
// 0 spends nothing and is Gasto; with cashback off nothing else is. What is
// spent is marked with `idPedidoUso`, the order it came off, so that order's
// cancellation can give it back; the credits that order earned itself are
// never among those spent.
GastoCashback GastarCashback(const QString &dias, const QList<int> &clientes,
                             const QString &ativo, double lido, double gasto,
                             double *atual = nullptr, int idPedidoUso = 0);
// Credits `valor` to the order, shared equally among the customers (each
// once).
bool InsertCashback(int idPedido, double valor, const QList<int> &clientes,
                           const QString &ativo);
// Inside the caller's transaction: the order's credit becomes `valor`, shared
// equally among its customers (those it already credits, then `clientes`).
// Each customer's credit from the order changes only by the difference, on
// its unspent part: what was spent, here or at another sale, is never
// rewritten, a withdrawal stops at what is left unspent, and the others'
// shares then grow only while the order's credits stay within `valor`.
// The credits count as the customers' only once the order is paid (a table's
// bill closed or put on an account): a printed bill's are not spendable.
bool UpdateCashback(int idPedido, double valor, const QString &ativo,
                    const QList<int> &clientes = {});
// What undoing an order's credit could not set right (amounts), told to the
// cashier.
struct CashbackDesfeito
{
    double jaUsado = 0;        // earned by it and already spent elsewhere: left as it is
    double naoDevolvido = 0;   // spent on it, earned by an order cancelled or gone: not given back
    double semRegistro = 0;    // spent on it before the spending order was recorded
};
// Inside the caller's transaction, for an order cancelled or deleted (the
// caller holds the order's row): the credit it spent is given back unspent,
// with its date, when the order that earned it still stands (read under its
// lock); a credit whose earning order was cancelled or is gone goes. The
// credit it earned is withdrawn while unspent. Runs whether cashback is on or
// not.
bool DesfazerCashback(int idPedido, CashbackDesfeito *desfeito = nullptr);
// What the cashier is told when an undone order's credit was already spent.
QString TextoCashbackJaUsado(double jaUsado);
// Everything the undo could not set right, one line each; empty when none.
QString TextoCashbackDesfeito(const CashbackDesfeito &desfeito);
// Clears this station's picked customers of the order.
bool apagarEntradaCash(int idPedido, const QString &ativo);

} // namespace QueryUtility

#endif
