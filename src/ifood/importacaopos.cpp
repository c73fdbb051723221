/*
 * Fetches one order from the POS API and stores it with its lines and payment. importarPedidoPos
 * lets LeituraIfood::ler drive buscarPedido, and the outcome decides between putting the order
 * off, refusing it and going on. Only then are the amounts worked out and passed to
 * GravacaoIfood::gravar, whose callback writes lines and payment. iFood_InserirPedido3 wraps this
 * for callers that need only true or false.
 */
#include "ifood/importacaopos.h"

#include "core/globais.h"
#include "core/relogio.h"
#include "data/queryutility_usuarios.h"
#include "ifood/gravacaoifood.h"
#include "ifood/leituraifood.h"
#include "ifood/pedidopos.h"
#include "ifood/registro.h"
#include "ifood/transporte.h"


using PedidoIfood::numero;
using PedidoIfood::texto;

namespace {

// The order's fetch.
RespostaIfood buscarPedido(const QString &correlationId, const QString &token)
{
    // Built anew on each call, so when ler reads a second time after a renewal, the request
    // carries the new token.
    QNetworkRequest req = TransporteIfood::pedido(
        urlIfood(ApiIfood::Pos, QStringLiteral("v3.0/orders/%1"), {correlationId}));
    TransporteIfood::semCache(req);
    TransporteIfood::autorizar(req, token);
    const RespostaIfood r = TransporteIfood::enviar(req, QByteArrayLiteral("GET"));
    // The document carries the customer's data: only its size is logged.
    qCDebug(lcIfood) << "iFood_Orders2v3" << correlationId << r.nomeErro << r.corpo.size() << "bytes";
    return r;
}

} // namespace

bool iFood_InserirPedido3(Login *, const QString &correlationId, const QString &token)
{
    // A local copy takes a renewed token. The caller's string stays as it was, and the new one
    // reaches other code through gIfoodToken, which ler sets.
    QString tk = token;
    return importarPedidoPos(correlationId, &tk) == GravacaoIfood::Resultado::Gravado;
}

GravacaoIfood::Resultado importarPedidoPos(const QString &correlationId, QString *token)
{
    const qint64 inicio = Relogio::agoraSegundos();
    if (token->isEmpty())
        return GravacaoIfood::Resultado::Adiado;
    RespostaIfood lido;
    const LeituraIfood::Desfecho desfecho = LeituraIfood::ler(
        [&](const QString &t) { return buscarPedido(correlationId, t); }, token, &lido);
    // Also reached without any request, when a wait iFood asked for is still running.
    if (desfecho == LeituraIfood::Desfecho::Passageira) {
        qCDebug(lcIfood) << "pedido" << correlationId << "não lido: próximo tick";
        return GravacaoIfood::Resultado::Adiado;
    }
    // An error answer holds no order, whatever JSON came with it.
    const QJsonDocument doc =
        desfecho == LeituraIfood::Desfecho::Pedido ? lido.documento : QJsonDocument();
    const QJsonObject p = doc.object();
    // Catches both a refused read, whose document was replaced by an empty one above, and a
    // success answer whose body is no object.
    if (p.isEmpty()) {
        GravacaoIfood::falhou(doc);
        return GravacaoIfood::Resultado::Recusado;
    }

    const PedidoIfood::Horarios h = PedidoPos::horarios(p, inicio, gTempoEntrega, gTempoBalcao);
    const PedidoIfood::Beneficios b =
        PedidoIfood::beneficios(p.value(QLatin1String("benefits")).toArray(), true);
    const PedidoPos::Pagamento pg = PedidoPos::pagamento(p.value(QLatin1String("payments")).toArray());
    const double totalPreco = numero(p.value(QLatin1String("totalPrice")));
    const double taxaEntrega = numero(p.value(QLatin1String("deliveryFee")));
    const double taxaIfood = PedidoPos::taxaIfood(p, totalPreco, taxaEntrega);

    GravacaoIfood::Pedido linha;
    linha.desconto = b.total;
    linha.entrega = taxaEntrega;
    // totalPrice includes delivery and iFood's fee, so the items are what remains: 58.99 - 8.00 -
    // 0.99 = 50.00. Benefits are not taken off here but in the payment row below: with 10.00 of
    // them it gets 48.99.
    linha.total = totalPreco - taxaEntrega - taxaIfood;
    linha.servico = taxaIfood;
    linha.horario = h.inicio;
    linha.pagamento = pg.modo;
    linha.troco = pg.troco;
    linha.status = h.agendado ? GravacaoIfood::kStatusAgendado : GravacaoIfood::kStatusIntegracao;
    linha.limite = h.limite;
    linha.obsFinal = PedidoPos::obsFinal(p);
    linha.cpf = texto(p.value(QLatin1String("customer")).toObject()
                          .value(QLatin1String("taxPayerIdentificationNumber")));
    // The id that was asked for, not one read from the document.
    linha.correlationId = correlationId;
    linha.voucher = b.total;
    linha.target = b.alvos;
    linha.ifoodValor = b.ifood;
    linha.merchantValor = b.loja;

    // Lines go in before the payment, and a failure at either step ends the chain with false.
    return GravacaoIfood::gravar(
        linha, doc, QStringLiteral("iFood_Orders2(flagdetalhe):"), [&](int idPedido, QString *erroLinha) {
            QList<PedidoIfood::Linha> linhas;
            return PedidoPos::montarLinhas(p.value(QLatin1String("items")).toArray(), inicio, &linhas)
                   && GravacaoIfood::inserirLinhas(idPedido, linhas, erroLinha)
                   && GravacaoIfood::gravarPagamento(idPedido, totalPreco - b.total, pg.troco, pg.modo,
                                                     QueryUtility::LerBandeirabyCodigo(pg.codigo));
        });
}
