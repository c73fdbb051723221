#ifndef ALTERACAOPAGAMENTO_H
#define ALTERACAOPAGAMENTO_H

// A change of an order's payment kind ("Alterar pagamento"): the amount is
// what the order was paid (the sum of its payment rows), split anew. Rows of
// today in the session open at this station are rewritten as now; rows taken
// on an earlier day, in a signed-off session or by another cashier stay where
// they were counted and are reversed (a row of the opposite sign) now in the
// session open here, beside the new rows. Money in another cashier's open
// session, or no session open here, refuses the change with what to do.
// Everything runs in one transaction on the default connection, nothing is
// asked or shown inside it.

#include <QDate>
#include <QList>
#include <QString>
#include <QVariantList>

#include <functional>

// The order's payments as a change would treat them.
struct SituacaoPagamento {
    bool lido = false;
    qint64 pago = 0;           // cents: the sum of the order's payment rows
    int idCaixa = 0;           // the session open at the station (0: none)
    QList<int> reescrever;     // today's rows of that session
    QList<int> estornar;       // rows kept where they were counted
    qint64 estornado = 0;      // cents: what those add up to
    QDate primeiroDia, ultimoDia;   // when they were taken
    bool caixaAssinado = false;     // some of them in a signed-off session
    // Why the change cannot be made here, and what to do; empty when it can.
    QString recusa;
};

// Read without locks before the split is asked, and again under the locks
// when it is written. `idCaixa`: the user at the station, whose open session
// takes the change.
SituacaoPagamento lerSituacaoPagamento(int idPedido, int idCaixa, bool bloquear = false);

struct AlteracaoPagamento {
    int idPedido = 0;
    // Cents: the amount the split was asked for (SituacaoPagamento::pago).
    qint64 pagoLido = 0;
    // The split's rows, each above zero, adding up to pagoLido.
    QVariantList valores, trocos, modos, bandeiras;
    int modoPagto = 0;     // pedido.pagamento: the kind, 16 for several
    // The user at the station, whose open session takes the change; -1: the
    // one logged in here.
    int idCaixa = -1;
    // Under the order's lock, before anything is written: why the order is no
    // longer as the screen showed it (empty: it is); *falhou when that could
    // not be read.
    std::function<QString(bool *falhou)> conferir;
};

struct ResultadoAlteracao {
    enum Estado {
        Alterado,
        Recusado,    // SituacaoPagamento::recusa: nothing written
        Cancelado,   // the order is cancelled: nothing written
        Mudou,       // another station changed the order or its payments: nothing written
        Falhou,      // rolled back
        // The commit's answer lost, not known yet: nothing is written again
        // (asked again at the order's next change at this station).
        Incerto
    };
    Estado estado = Falhou;
    QString texto;   // Recusado: the refusal; Mudou: conferir's text, when it gave one
    SituacaoPagamento situacao;   // as read under the locks
};

ResultadoAlteracao alterarPagamento(const AlteracaoPagamento &a);

// What the user is told when a change's outcome is not known yet.
QString textoAlteracaoIncerta();

// What the user is told after a change that reversed rows (where the old
// money stayed, where the reversal and the new rows went); empty when none.
QString textoEstornoPagamento(const SituacaoPagamento &s);

#endif
