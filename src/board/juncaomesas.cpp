/*
 * Joins the source table's bill into the destination's as one unit of work, and words the outcome
 * for the user. juntarMesas reads both sessions, opens the transaction and hands over to
 * juntarNaTransacao, which moves the lines, reads the sessions again, closes the source and checks
 * the joined total. The shared ResultadoJuncao starts as Falhou and becomes Juntou as the last
 * step, so an early return ends in a rollback. textoJuncao shows nothing itself, which lets the
 * caller speak after the transaction is over.
 */
#include "board/juncaomesas.h"

#include "board/passagemconta.h"
#include "board/registro.h"
#include "core/dinheiro.h"
#include "data/conexao.h"
#include "data/queryutility_mesas.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// What a join needs to know of one table; in a fresh value, idPedido 0 stands for a table without
// an order.
struct Sessao {
    int numMesa = 0;
    int pessoas = 0;
    int idPedido = 0;
    bool aberta = false;
};

// A plain read: outside the transaction to find the orders, inside it once
// both bills are held.
bool lerSessao(int idMesa, Sessao *sessao)
{
    // Returns false just for a failed query. A table id without a row returns true and leaves
    // `sessao` as it came in.
    QSqlQuery query;
    // The left join keeps a table that has no order: its id_pedido comes back null and reads as 0.
    // With several orders the lowest id is taken, so 41 wins over 57.
    query.prepare(QStringLiteral(
        "select mesa.num_mesa, mesa.num_pessoas, mesa.abertura_mesa, mesa.fechamento_mesa,"
        " pedido.id_pedido from mesa left join pedido on pedido.id_mesa=mesa.id_mesa"
        " where mesa.id_mesa=:id order by pedido.id_pedido limit 1"));
    query.bindValue(QStringLiteral(":id"), idMesa);
    if (!query.exec()) {
        qCWarning(lcPainel) << "juntar mesas: mesa" << idMesa << query.lastError().text();
        return false;
    }
    if (query.next()) {
        sessao->numMesa = query.value(0).toInt();
        sessao->pessoas = query.value(1).toInt();
        // Open means an opening time above zero and a closing time of zero; a null in either
        // column reads as 0.
        sessao->aberta = query.value(2).toLongLong() > 0 && query.value(3).toLongLong() == 0;
        sessao->idPedido = query.value(4).toInt();
    }
    return true;
}

// `passo` names the failed step in the log. The caller just returns on false, since the result is
// still Falhou.
bool executar(QSqlQuery &query, const char *passo)
{
    if (query.exec())
        return true;
    qCWarning(lcPainel) << "juntar mesas:" << passo << query.lastError().text();
    return false;
}

// `origem` and `destino` as read before the transaction: its first
// statements hold both bills, so that every plain read after them sees the
// bills as held.
void juntarNaTransacao(const JuncaoMesas &j, Sessao origem, Sessao destino, ResultadoJuncao *r)
{
    r->numMesaOrigem = origem.numMesa;
    r->numMesaDestino = destino.numMesa;
    // Refused before anything is written. `conta` stays Aberta and numMesaRecusada 0, which
    // textoJuncao turns into the short message without a table number.
    if (j.idMesaOrigem == j.idMesaDestino || origem.idPedido == 0 || destino.idPedido == 0
        || origem.idPedido == destino.idPedido) {
        r->estado = ResultadoJuncao::Recusada;
        return;
    }

    PassagemConta p;
    p.idPedidoOrigem = origem.idPedido;
    p.idMesaOrigem = j.idMesaOrigem;
    p.idPedidoDestino = destino.idPedido;
    p.idMesaDestino = j.idMesaDestino;
    p.juntar = true;
    const ResultadoPassagem passagem = passarItensConta(p);
    // Each refusal is translated so that its reason survives the rollback; a state without a case
    // of its own returns with Falhou still set.
    switch (passagem.estado) {
    case ResultadoPassagem::Feita:
        break;
    case ResultadoPassagem::SemItens:
        r->estado = ResultadoJuncao::SemItens;
        return;
    case ResultadoPassagem::ContaRecusada:
        r->estado = ResultadoJuncao::Recusada;
        r->conta = passagem.conta;
        // naOrigem tells which of the two bills was refused, and so which table number the user
        // reads.
        r->numMesaRecusada = passagem.naOrigem ? origem.numMesa : destino.numMesa;
        return;
    default:
        return;
    }
    // Read again with both bills held: a table opened or prepared only, or
    // closed meanwhile, is not joined.
    if (!lerSessao(j.idMesaOrigem, &origem) || !lerSessao(j.idMesaDestino, &destino))
        return;
    if (!origem.aberta || !destino.aberta) {
        r->estado = ResultadoJuncao::Recusada;
        // When neither table is open the source's number is the one reported.
        r->numMesaRecusada = origem.aberta ? destino.numMesa : origem.numMesa;
        return;
    }

    qCDebug(lcPainel) << "FechaMesa ind " << j.idMesaOrigem << j.idMesaDestino << 0 << 0;
    // The session is closed by its id, while the number is handled by AbrirMesa; if either fails
    // the whole join is undone.
    if (!QueryUtility::UpdateMesaFechamento(nullptr, j.idMesaOrigem)
        || !QueryUtility::AbrirMesa(origem.numMesa))
        return;

    QSqlQuery pessoas;
    pessoas.prepare(QStringLiteral("update mesa set num_pessoas=:pessoas where id_mesa=:idmesa"));
    // Both counts come from the second read: 3 people joined to 2 give 5. They are written before
    // contaCobrePago runs, because the people count takes part in what the bill is worth.
    pessoas.bindValue(QStringLiteral(":pessoas"), origem.pessoas + destino.pessoas);
    pessoas.bindValue(QStringLiteral(":idmesa"), j.idMesaDestino);
    if (!executar(pessoas, "pessoas"))
        return;
    bool lido = false;
    // A false result has two causes: with `lido` set the bill was read and is worth less than was
    // paid, otherwise the check itself failed and Falhou stands.
    if (!contaCobrePago(destino.idPedido, &r->pago, &r->valor, &lido)) {
        if (lido)
            r->estado = ResultadoJuncao::AbaixoDoPago;
        return;
    }
    r->pagoPassado = passagem.pagoPassado;
    r->estado = ResultadoJuncao::Juntou;
}

} // namespace

ResultadoJuncao juntarMesas(const JuncaoMesas &juncao)
{
    ResultadoJuncao r;
    Sessao origem;
    Sessao destino;
    if (!lerSessao(juncao.idMesaOrigem, &origem) || !lerSessao(juncao.idMesaDestino, &destino))
        return r;
    QSqlDatabase db = QSqlDatabase::database();
    if (!db.transaction())
        return r;
    juntarNaTransacao(juncao, origem, destino, &r);
    // A commit that fails turns Juntou into Falhou, so success is not reported for undone work.
    // The other states keep their reason through the rollback.
    if (r.estado != ResultadoJuncao::Juntou || !db.commit()) {
        db.rollback();
        if (r.estado == ResultadoJuncao::Juntou)
            r.estado = ResultadoJuncao::Falhou;
        return r;
    }
    qCInfo(lcPainel) << "mesa" << r.numMesaOrigem << "juntada à mesa" << r.numMesaDestino
                     << "pago passado" << dinheiro(r.pagoPassado);
    return r;
}

QString textoJuncao(const ResultadoJuncao &r)
{
    switch (r.estado) {
    case ResultadoJuncao::Juntou: {
        QString texto = QStringLiteral("Mesa %1 juntada à mesa %2: os itens estão na conta da "
                                       "mesa %2.")
                            .arg(r.numMesaOrigem)
                            .arg(r.numMesaDestino);
        // The extra sentence appears only if money moved along with the lines.
        if (r.pagoPassado > 0)
            texto += QStringLiteral("\nO pagamento parcial de R$%1 feito na mesa %2 passa a "
                                    "contar como já pago na conta da mesa %3.")
                         .arg(dinheiro(r.pagoPassado))
                         .arg(r.numMesaOrigem)
                         .arg(r.numMesaDestino);
        return texto;
    }
    case ResultadoJuncao::SemItens:
        return QString();
    case ResultadoJuncao::AbaixoDoPago:
        return QStringLiteral("Mesas não podem ser juntadas!\nAs mesas %1 e %2 já têm R$%3 "
                              "pagos (pagamento parcial) e a conta juntada ficaria valendo R$%4"
                              ": uma conta não vale menos que o que já foi pago.\nAs mesas não "
                              "foram juntadas: nada foi gravado.")
            .arg(r.numMesaOrigem)
            .arg(r.numMesaDestino)
            .arg(dinheiro(r.pago), dinheiro(r.valor));
    case ResultadoJuncao::Recusada:
        // Aberta here means that no bill state explains the refusal, so there is no reason to add.
        if (r.conta == QueryUtility::ContaMesa::Aberta)
            return QStringLiteral("Mesas não podem ser juntadas!");
        return QStringLiteral("Mesas não podem ser juntadas!\nMesa %1: ").arg(r.numMesaRecusada)
               + QueryUtility::TextoRecusaContaMesa(
                   r.conta, QStringLiteral("As mesas não foram juntadas: nada foi gravado."));
    case ResultadoJuncao::Falhou:
        break;
    }
    return Conexao::mensagemFalhaGravacao();
}
