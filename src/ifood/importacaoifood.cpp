/*
 * Turns one merchant API document into an order row, its lines and its payment row.
 * importarPedidoIfood refuses a document without an id, works out times, benefits and amounts, and
 * hands the filled row to GravacaoIfood::gravar. The callback passed along receives the new
 * order's number and writes the lines through iFood_InserirItens4, then the payment.
 * iFood_InserirPedido4 reduces the outcome to true or false, and iFood_gravarErro puts a document
 * into a text file.
 */
#include "ifood/importacaoifood.h"

#include "core/globais.h"
#include "core/relogio.h"
#include "data/queryutility_auditoria.h"
#include "data/queryutility_config.h"
#include "data/queryutility_usuarios.h"
#include "ifood/gravacaoifood.h"
#include "ifood/pedidoifood.h"
#include "ifood/registro.h"

#include <QCoreApplication>
#include <QFile>

using namespace PedidoIfood;

namespace {

const int kTagPastaLog = 42;
const char *const kAuditoriaLinha = "insertOrder(flagdetalhe):";

// A missing key, or one that holds no object, gives an empty object, so the lookups chained on it
// find nothing instead of failing.
QJsonObject objeto(const QJsonObject &pai, const char *chave)
{
    return pai.value(QLatin1String(chave)).toObject();
}

} // namespace

bool iFood_InserirPedido4(Login *, const QString &, const QJsonDocument &doc)
{
    return importarPedidoIfood(doc) == GravacaoIfood::Resultado::Gravado;
}

GravacaoIfood::Resultado importarPedidoIfood(const QJsonDocument &doc)
{
    // Taken once and passed to both the times and the lines, so the whole order counts from the
    // same moment.
    const qint64 inicioImportacao = Relogio::agoraSegundos();
    const QJsonObject p = doc.object();
    const QString id = texto(p.value(QLatin1String("id")));
    if (id.isEmpty()) {
        // No order in it: a failed fetch, or iFood's error object.
        qCDebug(lcIfood) << "iFood_InserirPedido4: documento sem pedido";
        GravacaoIfood::falhou(doc);
        return GravacaoIfood::Resultado::Recusado;
    }
    // The document carries the customer's data: only its id and size are logged.
    qCDebug(lcIfood) << "inicio parse " << id << doc.toJson(QJsonDocument::Compact).size() << "bytes";

    const Tipo t = tipo(p);
    const Horarios h = horarios(p, inicioImportacao, gTempoEntrega, gTempoBalcao);
    const Beneficios b = beneficios(p.value(QLatin1String("benefits")).toArray());
    const QJsonObject total = objeto(p, "total");
    const double subTotal = numero(total.value(QLatin1String("subTotal")));
    const double taxaEntrega = numero(total.value(QLatin1String("deliveryFee")));
    // iFood's own fee is charged to the customer: it is in what she pays,
    // kept in `servico` apart from the items and from the waiters' fee.
    const double taxaIfood = numero(total.value(QLatin1String("additionalFees")));
    // What the customer pays: with items 50.00, delivery 8.00, iFood's fee 0.99 and benefits 10.00
    // it is 48.99. The payment row gets this value, while linha.total keeps only the 50.00 of the
    // items. It must be known before pagamento runs, which takes it.
    const double valor = centavos(subTotal + taxaEntrega + taxaIfood - b.total);
    const Pagamento pg = pagamento(objeto(p, "payments").value(QLatin1String("methods")).toArray(), valor);

    GravacaoIfood::Pedido linha;
    linha.userEntrega = t.userEntrega;
    linha.desconto = b.total;
    linha.entrega = taxaEntrega;
    linha.total = subTotal;
    linha.horario = h.inicio;
    linha.pagamento = pg.modo;
    linha.troco = pg.troco;
    linha.status = h.agendado ? GravacaoIfood::kStatusAgendado : GravacaoIfood::kStatusIntegracao;
    linha.limite = h.limite;
    linha.servico = taxaIfood;
    linha.obsFinal = obsFinal(p, t.modo);
    linha.cpf = texto(objeto(p, "customer").value(QLatin1String("documentNumber")));
    linha.correlationId = id;
    linha.voucher = b.total;
    linha.target = b.alvos;
    linha.ifoodValor = b.ifood;
    linha.merchantValor = b.loja;
    linha.dadosUser = dadosUser(p, t, pg.texto);

    // The && chain stops at the first failure: no payment is tried when a line failed, and the
    // false result tells gravar so. The callback holds references to locals, so it is valid only
    // during this call.
    return GravacaoIfood::gravar(
        linha, doc, QLatin1String(kAuditoriaLinha), [&](int idPedido, QString *erroLinha) {
            return iFood_InserirItens4(idPedido, p.value(QLatin1String("items")).toArray(),
                                       inicioImportacao, erroLinha)
                   && GravacaoIfood::gravarPagamento(idPedido, valor, pg.troco, pg.modo,
                                                     QueryUtility::LerBandeirabyNome(pg.bandeira));
        });
}

int iFood_gravarErro(const QJsonDocument &pedido)
{
    QString pasta;
    QueryUtility::LerConfig(kTagPastaLog, &pasta);
    if (pasta.isEmpty())
        pasta = QCoreApplication::applicationDirPath();
    const QString caminho = QStringLiteral("%1/ifoodErro_%2.txt")
                                .arg(pasta, Relogio::agora().toString(QStringLiteral("yyMMddhhmm")));
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        qCWarning(lcIfood) << "iFood_gravarErro: não abriu o arquivo de erro" << arquivo.errorString();
        return 0;
    }
    // Unlike the log, the file holds the whole document, customer's data included. A null document
    // leaves it empty.
    arquivo.write(pedido.toJson());
    return 0;
}

bool iFood_InserirItens4(int idPedido, const QJsonArray &itens, qint64 inicio, QString *erroSql)
{
    QList<Linha> linhas;
    // All lines are built in memory before the first insert, so an unmatched item is found while
    // nothing is written yet.
    if (!montarLinhas(itens, inicio, &linhas))
        return false;
    QString erro;
    if (GravacaoIfood::inserirLinhas(idPedido, linhas, &erro))
        return true;
    if (erroSql)
        *erroSql = erro;
    else
        QueryUtility::GravarAuditoria(QLatin1String(kAuditoriaLinha) + erro);
    return false;
}
