#ifndef QUERYUTILITY_CAIXA_H
#define QUERYUTILITY_CAIXA_H

#include "data/queryutility_geral.h"

#include <limits>

namespace QueryUtility {

    // Cash sessions (fechamentocaixa): a session is open while id_gerente is 0.
    // 1 when the cashier has an open session, 0 when not, -1 when the query failed.
    int VerificarCaixaAberto(int idUsuario);
    QString leCaixaAberto(int idUsuario);
    // Id of the cashier's open session (0 when none), its row in the model.
    // *ok, when given, is false when the query failed (the result is then 0
    // too, and the model as it was).
    int LerFechamentoAberto(int idUsuario, QSqlQueryModel *model, bool *ok = nullptr);
    // As LerFechamentoAberto; with no open session the model gets the newest one
    // (by horario) and the result is 0.
    int LerUltimoFechamento(int idUsuario, QSqlQueryModel *model, bool *ok = nullptr);
    bool LerFechamentosCaixa(int id, QSqlQueryModel *model);
    // idFechamento 0 inserts a new open session starting at `horario`; otherwise
    // updates the amounts of that session.
    bool GravarFechamentoCaixa(int idFechamento, int idUsuario, double abertura,
                                      double totalCartao, double vendaCartao, double totalDinheiro,
                                      double vendaDinheiro, qint64 horario, double totalPix,
                                      double vendaPix);
    // Signs the session off now: it is closed and waits for approval. The
    // sign-off time is at least one second after the start, so a signed row
    // never reads as open and the next session starts after it.
    bool UpdateFechamentoGerente(int idFechamento, int idGerente, const QString &userGerente);
    bool LerFechamentoCaixa(int idFechamento, QSqlQueryModel *model);
    bool LerResumoFechamento(int idFechamento, QSqlQueryModel *model);
    // The cashier's payments that count (condicaoPagamentoVendido) between
    // `inicio` and `fim`; equal times (an open session) read up to now.
    // Pedido, Pagamento, Valor (R$) as formatted text for display, Caixa,
    // id_fechacaixa, Bandeira, then the same amount as a number (column 6)
    // and the brand's codigo.
    bool LerPagamentosFechamento(int idUsuario, int idFechamento, QSqlQueryModel *model,
                                        qint64 inicio, qint64 fim);

    // Amounts of a session; 0 with *ok (when given) false when the query failed.
    double LerAberturaCaixa(int idUsuario, bool *ok = nullptr);
    // Sum received by the cashier since `desde`: type 1 cash, 2 PIX, 3 card
    // (any brand but PIX), 0 the first payment kind; other types give 0. Here
    // and in the summary, only the payments that count
    // (condicaoPagamentoVendido): none of an order still waiting to be accepted.
    double LerTotalCaixa(int tipo, int idUsuario, int desde, bool *ok = nullptr);
    // The statement of LerTotalCaixa for types 1 to 3 (empty for others), with
    // the cashier and the start given as SQL: bound names, or another
    // statement's columns when it is a subquery.
    QString somaVendasCaixaSql(int tipo, const QString &caixa, const QString &desde);
    // Over a fechamentocaixa row: whether the session is still open (not
    // signed off: its end is still its start), and its sales of type 1 to 3
    // (as above): what the count wrote in `coluna`, or while it is open its
    // payments so far, as the cash review shows them.
    QString sessaoAbertaSql();
    QString vendasSessaoSql(int tipo, const QString &coluna);
    void LerResumoCaixa(int idUsuario, QSqlQueryModel *model, int desde);
    void LerPagamentosCaixa(int idUsuario, QSqlQueryModel *model, int desde);
    void LerCaixa(int idUsuario, QSqlQueryModel *model, int desde);
    void LerParcelasCaixa(int idUsuario, QSqlQueryModel *model, int desde);
    // The discounts the cashier's sold orders of the session gave, the
    // voucher apart (LerSomaVoucherCaixa counts it). Both from `desde` up to
    // `ate` (both included; no end by default).
    double LerSomaDescontoCaixa(int idUsuario, qint64 desde,
                                qint64 ate = std::numeric_limits<qint32>::max(),
                                bool *ok = nullptr);
    // The vouchers of the cashier's sold orders of the session.
    double LerSomaVoucherCaixa(int idUsuario, qint64 desde,
                              qint64 ate = std::numeric_limits<qint32>::max(),
                              bool *ok = nullptr);

} // namespace QueryUtility

#endif
