#include "ifood/importacaopos.h"

#include "core/globais.h"
#include "core/relogio.h"
#include "data/queryutility_usuarios.h"
#include "ifood/gravacaoifood.h"
#include "ifood/pedidopos.h"
#include "ifood/registro.h"
#include "ifood/transporte.h"


using PedidoIfood::numero;
using PedidoIfood::texto;

namespace {

// The order's fetch; its document empty when iFood answered an error
// status, whatever JSON came with it.
RespostaIfood buscarPedido(const QString &correlationId, const QString &token)
{
    QNetworkRequest req = TransporteIfood::pedido(
        urlIfood(ApiIfood::Pos, QStringLiteral("v3.0/orders/%1"), {correlationId}));
    TransporteIfood::semCache(req);
    TransporteIfood::autorizar(req, token);
    RespostaIfood r = TransporteIfood::enviar(req, QByteArrayLiteral("GET"));
    // The document carries the customer's data: only its size is logged.
    qCDebug(lcIfood) << "iFood_Orders2v3" << correlationId << r.nomeErro << r.corpo.size() << "bytes";
    if (r.erro != 0)
        r.documento = QJsonDocument();
    return r;
}

} // namespace

bool iFood_InserirPedido3(Login *, const QString &correlationId, const QString &token)
{
    return importarPedidoPos(correlationId, token) == GravacaoIfood::Resultado::Gravado;
}

GravacaoIfood::Resultado importarPedidoPos(const QString &correlationId, const QString &token)
{
    const qint64 inicio = Relogio::agoraSegundos();
    if (token.isEmpty())
        return GravacaoIfood::Resultado::Adiado;
    const RespostaIfood lido = buscarPedido(correlationId, token);
    if (lido.status == 0) {
        qCDebug(lcIfood) << "iFood não respondeu ao pedido" << correlationId << ": próximo tick";
        return GravacaoIfood::Resultado::Adiado;
    }
    const QJsonDocument &doc = lido.documento;
    const QJsonObject p = doc.object();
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

    GravacaoIfood::Pedido linha;
    linha.desconto = b.total;
    linha.entrega = taxaEntrega;
    linha.total = totalPreco - taxaEntrega;
    linha.horario = h.inicio;
    linha.pagamento = pg.modo;
    linha.troco = pg.troco;
    linha.status = h.agendado ? GravacaoIfood::kStatusAgendado : GravacaoIfood::kStatusIntegracao;
    linha.limite = h.limite;
    linha.obsFinal = PedidoPos::obsFinal(p);
    linha.cpf = texto(p.value(QLatin1String("customer")).toObject()
                          .value(QLatin1String("taxPayerIdentificationNumber")));
    linha.correlationId = correlationId;
    linha.voucher = b.total;
    linha.target = b.alvos;
    linha.ifoodValor = b.ifood;
    linha.merchantValor = b.loja;

    return GravacaoIfood::gravar(
        linha, doc, QStringLiteral("iFood_Orders2(flagdetalhe):"), [&](int idPedido, QString *erroLinha) {
            QList<PedidoIfood::Linha> linhas;
            return PedidoPos::montarLinhas(p.value(QLatin1String("items")).toArray(), inicio, &linhas)
                   && GravacaoIfood::inserirLinhas(idPedido, linhas, erroLinha)
                   && GravacaoIfood::gravarPagamento(idPedido, totalPreco - b.total, pg.troco, pg.modo,
                                                     QueryUtility::LerBandeirabyCodigo(pg.codigo));
        });
}
