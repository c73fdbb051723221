#include "board/passagemconta.h"

#include "board/registro.h"
#include "board/totalmesa.h"
#include "core/dinheiro.h"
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

// The source once its lines went: what was paid follows them when none is
// left, else stays while the lines left cover it.
bool acertarOrigem(const PassagemConta &p, ResultadoPassagem *r)
{
    bool ok = false;
    const QueryUtility::ItensConta ficam = QueryUtility::LerItensConta(p.idPedidoOrigem, &ok);
    if (!ok)
        return false;
    r->origemVazia = ficam.linhas == 0;
    if (!r->origemVazia) {
        double pago = 0;
        double valor = 0;
        if (!linhasCobremPago(p.idPedidoOrigem, &pago, &valor, &ok)) {
            if (ok) {
                r->estado = ResultadoPassagem::PagoAlemDosItens;
                r->pagoOrigem = pago;
                r->valorFica = valor;
            }
            return false;
        }
        return gravarTotalDasLinhas(p.idPedidoOrigem) && gravarPromocaoConta(p.idPedidoOrigem);
    }
    // Credit earned by a bill that is never paid as such is the customers'
    // only through the bill that now holds its lines.
    QueryUtility::CashbackDesfeito desfeito;
    if (!QueryUtility::PassarPagamentosConta(p.idPedidoOrigem, p.idPedidoDestino,
                                             &r->pagoPassado)
        || !QueryUtility::DesfazerCashback(p.idPedidoOrigem, &desfeito))
        return false;
    if (desfeito.jaUsado > 0)
        qCWarning(lcPainel) << "passar itens: crédito já usado do pedido" << p.idPedidoOrigem
                            << dinheiro(desfeito.jaUsado);
    return QueryUtility::EsvaziarPedidoConta(p.idPedidoOrigem,
                                             p.juntar ? p.idPedidoDestino : 0);
}

} // namespace

ResultadoPassagem passarItensConta(const PassagemConta &p)
{
    ResultadoPassagem r;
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
    if (!acertarOrigem(p, &r))
        return r;
    if (!gravarTotalDasLinhas(p.idPedidoDestino) || !gravarPromocaoConta(p.idPedidoDestino)
        || !QueryUtility::MarcarPedidoComItens(p.idPedidoDestino))
        return r;
    qCInfo(lcPainel) << "itens passados do pedido" << p.idPedidoOrigem << "para"
                     << p.idPedidoDestino << "linhas" << movidas << "pago passado"
                     << dinheiro(r.pagoPassado);
    r.estado = ResultadoPassagem::Feita;
    return r;
}

bool linhasCobremPago(int idPedido, double *pago, double *valor, bool *lido)
{
    bool ok = false;
    *pago = QueryUtility::LerTotalPagoPedido(idPedido, &ok);
    *lido = ok;
    if (!ok)
        return false;
    *valor = valorLinhasConta(idPedido, &ok);
    *lido = ok;
    return ok && centavos(*valor) >= centavos(*pago);
}

QString textoPagoAlemDosItens(double pago, double valor, const QString &naoFeito)
{
    return QStringLiteral("Esta conta já tem R$%1 pagos (pagamento parcial) e os itens ficariam "
                          "valendo R$%2: os itens de uma conta não valem menos que o que já foi "
                          "pago.\n%3")
        .arg(dinheiro(pago), dinheiro(valor), naoFeito);
}
