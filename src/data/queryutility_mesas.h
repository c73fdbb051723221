#ifndef QUERYUTILITY_MESAS_H
#define QUERYUTILITY_MESAS_H

#include "data/queryutility_geral.h"

#include <QSqlDatabase>

namespace QueryUtility {

    // A table's bill as a write on it finds it once held.
    enum class ContaMesa {
        Aberta,
        Fechada,     // closed (or left on an account): its table's occupancy ended
        Cancelada,
        Apagada,     // its order or its table's occupancy is gone
        Juntada,     // its lines and payments went to another table's bill
        Ocupada,     // another session held it past the transaction's lock limit
        NaoLida      // the read failed
    };

    // Table and comanda occupancies (mesa) and table names (defmesa).
    void AbrirMesas();
    bool AbrirMesa(int numMesa);
    bool DeleteMesasVazias();
    bool UpdateMesaAbertura(int idMesa, int numPessoas);
    bool UpdateMesa(int idMesa, int block, int taxaServico, int couvert);
    bool UpdateMesaFechamento(Login *, int idMesa);
    int InsertMesa(int numMesa, int numPessoas, qint64 abertura);
    // Names every table from 1 to `quantidade` that has no row by its number
    // (name and nickname), in one statement that checks again that each is
    // still missing; a name given to a table stays. *criadas, when given,
    // gets the rows written.
    bool CompletarDefMesas(int quantidade, int *criadas = nullptr);
    // Drops the rows of the table numbers above `quantidade`.
    bool ApagarDefMesasAcima(int quantidade);

    // Holds a table's bill inside the caller's transaction on `db` (the
    // default connection when not given): its order and table rows read with
    // a locking read, so that another station's write on the same bill waits
    // until that transaction ends and then sees the bill as it was left.
    ContaMesa TravarContaMesa(int idPedido, int idMesa, const QSqlDatabase &db = QSqlDatabase());
    // What a write refused on a bill in this state tells the user (empty for
    // Aberta and NaoLida). Juntada names the table of the last bill that this
    // station found joined.
    QString TextoContaMesa(ContaMesa conta);
    // The whole refusal: what the bill is (or that it could not be read),
    // then `naoFeito`, and for a bill held too long that it can be tried again.
    QString TextoRecusaContaMesa(ContaMesa conta, const QString &naoFeito);
    // TravarContaMesa, with the order's total as it stands once held (*total,
    // when given; set unless the bill is gone or the read failed). A total
    // written on the bill is computed from this one.
    ContaMesa TravarTotalContaMesa(int idPedido, int idMesa, double *total,
                                   const QSqlDatabase &db = QSqlDatabase());
    // The same read without holding the bill (no wait on another station's
    // write): the bill and its total as last committed.
    ContaMesa LerTotalContaMesa(int idPedido, int idMesa, double *total);

    // What is on an order's bill: its lines, and a sum of their checksums
    // that any line added, removed or changed alters.
    struct ItensConta {
        int linhas = 0;
        qint64 assinatura = 0;
        bool operator==(const ItensConta &o) const
        {
            return linhas == o.linhas && assinatura == o.assinatura;
        }
        bool operator!=(const ItensConta &o) const { return !(*this == o); }
    };
    // A plain read: inside a write on the bill it follows TravarContaMesa, as
    // the transaction's first statement, so that it sees the lines as the
    // bill was held (every write of lines on a table's bill holds it first).
    ItensConta LerItensConta(int idPedido, bool *ok = nullptr);
    // Writes only the table's waivers of the service fee and the cover charge.
    bool GravarDispensasMesa(int idMesa, int taxaServico, int couvert);

    int LerIdMesaAberta(int numMesa);
    bool ExisteMesaAberta(Login *, int numMesa);
    int LerPedidoMesa(int idMesa);
    // Whether the table's service fee / cover charge was waived (*ok, when
    // given, false when the read failed: the answer is then no waiver).
    bool LerTaxaServicoMesa(int idMesa, bool *ok = nullptr);
    bool LerCouvertMesa(int idMesa, bool *ok = nullptr);
    // The table's people count (*ok, when given, false when the read failed).
    int LerPessoasMesa(int idMesa, bool *ok = nullptr);
    bool LerBlockMesa(int idMesa);
    bool LerTaxaServicoPedido(int idPedido);

    bool LerMesas(Login *, QSqlQueryModel *model, int fechamento);
    bool LerTodasMesas(Login *, QSqlQueryModel *model, int fechamento);
    bool LerMesasLivres(Login *, QSqlQueryModel *model);
    bool procurarMesa(int numMesa, QSqlQueryModel *model);

    // Moves every line of `idPedido` onto the order of the table's current
    // occupancy, adds `valor` to its total and deletes the old order.
    bool TransferirPedidoMesa(int idPedido, const QString &nomeMesa, double valor,
                                     int &idPedidoMesa, qint64 &comanda);
    bool MoverPedidoMesa(int idPedido, int numMesa, double valor);

    // ---- queryutility_mesas_conta.cpp: a bill's lines and payments passed
    // to another bill, inside the caller's transaction with both bills held.

    // The payment rows of `origem` now count on `destino` (*passado: their sum),
    // and `destino` takes the earlier opening (`horario`) of the two: the
    // bill's sale stays on the day the first of its bills was opened.
    bool PassarPagamentosConta(int origem, int destino, double *passado = nullptr);
    // An order left without lines owes nothing: total, discount, voucher and
    // promotion 0; a join names the order that took its lines (`destino`).
    bool EsvaziarPedidoConta(int idPedido, int destino);
    // The table number of the bill an order was joined into (0: none).
    int LerMesaDestinoConta(int idPedido, const QSqlDatabase &db = QSqlDatabase());
    // The quantity promotion of the order becomes `promocao`: the voucher and
    // the discount (which books the voucher) lose the old one and take it,
    // the bill's own voucher kept.
    bool GravarPromocaoConta(int idPedido, double promocao);
    // A table's occupancy and its order, once the order has neither lines nor
    // payments: false (nothing deleted) while it has any.
    bool ApagarContaVazia(int idMesa, int idPedido);
    // The quantity promotion's share of the order's voucher (*ok false when
    // the read failed).
    double LerPromocaoConta(int idPedido, bool *ok = nullptr);
    // An order left with only its empty occupancy's status (0) gets lines:
    // it becomes an order taken (1), as a launch makes it.
    bool MarcarPedidoComItens(int idPedido);

} // namespace QueryUtility

#endif
