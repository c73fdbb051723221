/*
 * Passes lines from one order to another and tells whether an order's bill still covers its
 * payments. passarItensConta holds both bills, moves the lines, settles the source and then the
 * destination, filling one ResultadoPassagem on the way. That result starts as Falhou, so a step
 * that stops without setting a state reports a failed statement. A refusal can come after rows
 * were changed and nothing here undoes them: unless the state is Feita, the caller has to roll
 * back. contaCobrePago reads the stored discount, so it must run after total and promotion are
 * written.
 */
#include "board/passagemconta.h"

#include "board/registro.h"
#include "board/totalmesa.h"
#include "core/dinheiro.h"
#include "core/globais.h"
#include "data/queryutility_pagamentos.h"
#include "data/queryutility_vouchers.h"
#include "sales/promocaoconta.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

using QueryUtility::ContaMesa;

// Both bills held, the lower order first.
bool travarContas(const PassagemConta &p, ResultadoPassagem *r)
{
    struct Conta {
        int pedido;
        int mesa;
        bool origem;
    };
    // The origem flag travels with its bill through the swap, so a refusal names the right side
    // whichever was held first: with source 50 and destination 12, order 12 is held first, origem
    // false.
    Conta a{p.idPedidoOrigem, p.idMesaOrigem, true};
    Conta b{p.idPedidoDestino, p.idMesaDestino, false};
    if (b.pedido < a.pedido)
        std::swap(a, b);
    for (const Conta &c : {a, b}) {
        const ContaMesa conta = QueryUtility::TravarContaMesa(c.pedido, c.mesa);
        if (conta != ContaMesa::Aberta) {
            r->estado = ResultadoPassagem::ContaRecusada;
            r->conta = conta;
            r->naOrigem = c.origem;
            return false;
        }
    }
    return true;
}

// The lines asked for that are still on the source go; how many went.
bool moverLinhas(const PassagemConta &p, int *movidas)
{
    QSqlQuery query;
    if (p.linhas.isEmpty()) {
        query.prepare(QStringLiteral(
            "update pedido_detalhe set id_pedido=:destino where id_pedido=:origem"));
        query.bindValue(QStringLiteral(":destino"), p.idPedidoDestino);
        query.bindValue(QStringLiteral(":origem"), p.idPedidoOrigem);
        if (!query.exec()) {
            qCWarning(lcPainel) << "passar itens:" << query.lastError().text();
            return false;
        }
        *movidas = query.numRowsAffected();
        return true;
    }
    *movidas = 0;
    // The id_pedido test skips a line that has already left the source and makes a repeated id
    // count once: for 7, 7 and 9, with 9 gone, the updates touch 1, 0 and 0 rows and movidas ends
    // at 1. Qt reports -1 when it can't tell the count, which qMax turns into 0.
    query.prepare(QStringLiteral(
        "update pedido_detalhe set id_pedido=:destino"
        " where id_pedidodetalhe=:linha and id_pedido=:origem"));
    for (int linha : p.linhas) {
        query.bindValue(QStringLiteral(":destino"), p.idPedidoDestino);
        query.bindValue(QStringLiteral(":linha"), linha);
        query.bindValue(QStringLiteral(":origem"), p.idPedidoOrigem);
        if (!query.exec()) {
            qCWarning(lcPainel) << "passar itens:" << query.lastError().text();
            return false;
        }
        *movidas += qMax(0, query.numRowsAffected());
    }
    return true;
}

// The bill once its lines, total and promotion are written: still worth
// what was paid on it, or the passage is refused with both figures.
bool cobrePago(int idPedido, bool origem, ResultadoPassagem *r)
{
    double pago = 0;
    double valor = 0;
    bool lido = false;
    if (contaCobrePago(idPedido, &pago, &valor, &lido))
        return true;
    // When the figures were not read, estado stays Falhou, which keeps a failed read apart from a
    // bill worth too little.
    if (lido) {
        r->estado = ResultadoPassagem::PagoAlemDosItens;
        r->naOrigem = origem;
        r->pagoOrigem = pago;
        r->valorFica = valor;
    }
    return false;
}

// The source once its lines went: what was paid follows them when none is
// left, else stays while the lines left cover it.
bool acertarOrigem(const PassagemConta &p, ResultadoPassagem *r)
{
    bool ok = false;
    const QueryUtility::ItensConta ficam = QueryUtility::LerItensConta(p.idPedidoOrigem, &ok);
    if (!ok)
        return false;
    r->origemVazia = ficam.linhas == 0;
    if (!r->origemVazia)
        return gravarTotalDasLinhas(p.idPedidoOrigem) && gravarPromocaoConta(p.idPedidoOrigem)
               && cobrePago(p.idPedidoOrigem, true, r);
    // Credit earned by a bill that is never paid as such is the customers'
    // only through the bill that now holds its lines.
    QueryUtility::CashbackDesfeito desfeito;
    if (!QueryUtility::PassarPagamentosConta(p.idPedidoOrigem, p.idPedidoDestino,
                                             &r->pagoPassado)
        || !QueryUtility::DesfazerCashback(p.idPedidoOrigem, &desfeito))
        return false;
    // Credit already spent does not stop the passage; its amount is only logged.
    if (desfeito.jaUsado > 0)
        qCWarning(lcPainel) << "passar itens: crédito já usado do pedido" << p.idPedidoOrigem
                            << dinheiro(desfeito.jaUsado);
    // A plain move passes 0 here; only a join hands over the order that took the lines.
    return QueryUtility::EsvaziarPedidoConta(p.idPedidoOrigem,
                                             p.juntar ? p.idPedidoDestino : 0);
}

} // namespace

ResultadoPassagem passarItensConta(const PassagemConta &p)
{
    ResultadoPassagem r;
    // Ids that can't name two different orders are refused before any query runs, with naOrigem
    // left false.
    if (p.idPedidoOrigem <= 0 || p.idPedidoDestino <= 0
        || p.idPedidoOrigem == p.idPedidoDestino) {
        r.estado = ResultadoPassagem::ContaRecusada;
        r.conta = ContaMesa::Apagada;
        return r;
    }
    if (!travarContas(p, &r))
        return r;
    int movidas = 0;
    if (!moverLinhas(p, &movidas))
        return r;
    if (movidas == 0) {
        r.estado = ResultadoPassagem::SemItens;
        return r;
    }
    // The source is settled first: if it was emptied, its payments pass to the destination, and
    // the check below has to weigh them against the lines received.
    if (!acertarOrigem(p, &r))
        return r;
    // A join adds the people with the lines: its caller checks the bill then.
    if (!gravarTotalDasLinhas(p.idPedidoDestino) || !gravarPromocaoConta(p.idPedidoDestino)
        || (!p.juntar && !cobrePago(p.idPedidoDestino, false, &r))
        || !QueryUtility::MarcarPedidoComItens(p.idPedidoDestino))
        return r;
    qCInfo(lcPainel) << "itens passados do pedido" << p.idPedidoOrigem << "para"
                     << p.idPedidoDestino << "linhas" << movidas << "pago passado"
                     << dinheiro(r.pagoPassado);
    r.estado = ResultadoPassagem::Feita;
    return r;
}

bool contaCobrePago(int idPedido, double *pago, double *valor, bool *lido)
{
    *lido = false;
    bool ok = false;
    const double linhas = valorLinhasConta(idPedido, &ok);
    if (!ok)
        return false;
    // What comes off the bill (discount, voucher, promotion, credit) is booked
    // in its discount; the fee is worked out on the lines, as the closing does.
    QSqlQuery query;
    // The left join keeps an order that has no table: it reads as no people and no charge waived.
    // With no store row the fee reads 0.
    query.prepare(QStringLiteral(
        "select coalesce(pedido.desconto, 0), coalesce(mesa.num_pessoas, 0),"
        " coalesce(mesa.taxaservico, 0), coalesce(mesa.couvert, 0),"
        " (select coalesce(sum(formapagto.valor), 0) from formapagto"
        " where formapagto.id_pedido=pedido.id_pedido),"
        " (select coalesce(max(loja.taxa_servico), 0) from loja)"
        " from pedido left join mesa on mesa.id_mesa=pedido.id_mesa"
        " where pedido.id_pedido=:id"));
    query.bindValue(QStringLiteral(":id"), idPedido);
    // An order that does not exist counts as a failed read, so lido stays false.
    if (!query.exec() || !query.next()) {
        qCWarning(lcPainel) << "conta do pedido" << idPedido << "não lida"
                            << query.lastError().text();
        return false;
    }
    *lido = true;
    const qint64 abatido = qMax<qint64>(0, centavos(query.value(0).toDouble()));
    const int pessoas = query.value(1).toInt();
    const bool semTaxa = query.value(2).toInt() != 0;
    const bool semCouvert = query.value(3).toInt() != 0;
    *pago = query.value(4).toDouble();
    const double taxa = query.value(5).toDouble();
    qint64 conta = qMax<qint64>(0, centavos(linhas) - abatido);
    if (taxa > 0 && !semTaxa)
        conta += centavosPercentual(centavos(linhas), taxa);
    if (gCouvertLigado && !semCouvert)
        conta += centavos(pessoas * gValorCouvert);
    *valor = deCentavos(conta);
    return conta >= centavos(*pago);
}

QString textoPagoAlemDosItens(double pago, double valor, const QString &naoFeito)
{
    // The three-argument arg() fills all places in one pass, so a percent sign followed by a digit
    // inside naoFeito is not taken for a place.
    return QStringLiteral("Esta conta já tem R$%1 pagos (pagamento parcial) e ficaria valendo "
                          "R$%2 (itens, promoção, voucher, desconto, taxa de serviço e couvert): "
                          "uma conta não vale menos que o que já foi pago.\n%3")
        .arg(dinheiro(pago), dinheiro(valor), naoFeito);
}
