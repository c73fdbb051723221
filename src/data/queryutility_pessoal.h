#ifndef QUERYUTILITY_PESSOAL_H
#define QUERYUTILITY_PESSOAL_H

#include "data/queryutility_geral.h"
#include "data/quitacao.h"

#include <limits>

namespace QueryUtility {

    // Withdrawals from the till (retirada); `modo` is a kind bit mask when reading.
    // The withdrawal is stamped with the current time.
    bool inserirRetirada(int idUsuario, const QString &descricao, double valor, int modo);
    bool DeleteRetirada(int idRetirada);
    bool LerRetirada(int idUsuario, int desde, QSqlQueryModel *model, int modo);
    // Sums of a cash session: from `desde` up to `ate` (both included; no end by
    // default); 0 with *ok (when given) false when the query failed.
    double LerSomaRetiradasUsuario(int idUsuario, int desde, int modo,
                                  qint64 ate = std::numeric_limits<qint32>::max(),
                                  bool *ok = nullptr);
    double LerSomaRetiradas(int desde, int modo);
    bool RelatorioRetirada(Login *, int de, int ate, QSqlQueryModel *model);

    // Staff advances and payments (vale, salario, pagtoentregador).
    bool LerValeUsuario(int idVale, QSqlQueryModel *model);
    // The member's vales from `inicioMes` up to one calendar month later (half
    // open), each with the member's salary (NULL without a salario row).
    bool LerAdiantamentoUsuarios(int idUsuario, int inicioMes, QSqlQueryModel *model);
    bool LerPagtoEntregador(int idPagamento, QSqlQueryModel *model);
    // A courier's or waiter's payment made at most once from `desde` (included)
    // on, inside the caller's transaction: the person's user row is locked
    // first, so two stations paying the same person queue and the later one
    // sees the first one's payment. With a payment already there nothing is
    // written and *anterior gets who paid it and when. The amount is stored
    // rounded to cents, stamped now. The new row's id; 0 when nothing was
    // written.
    // With `doCaixa` only this cashier's payments since then count.
    int inserirPagtoUnico(int idPessoa, int idCaixa, const QString &userCaixa, double valor,
                          qint64 desde, QuemPagou *anterior, bool doCaixa = false);
    double LerSomaPagtoEntregador(int idCaixa, int desde,
                                 qint64 ate = std::numeric_limits<qint32>::max(),
                                 bool *ok = nullptr);
    // What the cashier handed to people from the till in a session: the
    // courier and waiter payments and the staff vales she wrote, from `desde`
    // up to `ate` (both included). A vale counts in the session of the user
    // who wrote it; one written by a user with no cash session counts in none.
    double LerSomaPagamentosCaixa(int idCaixa, qint64 desde, qint64 ate, bool *ok = nullptr);

} // namespace QueryUtility

#endif
