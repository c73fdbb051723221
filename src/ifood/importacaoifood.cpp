#include "ifood/importacaoifood.h"

#include "core/globais.h"
#include "core/relogio.h"
#include "data/queryutility.h"
#include "ifood/pedidoifood.h"
#include "ifood/registro.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

using namespace PedidoIfood;

namespace {

const int kStatusIntegracao = 128;
const int kStatusAgendado = 4096;
const int kTagPastaLog = 42;

// Step 10 of an import: one more failure in a row; the third saves the document.
void falhou(const QJsonDocument &pedido)
{
    ++gIfoodTentativas;
    qCDebug(lcIfood) << "NÃO inseriu no sistema " << gIfoodTentativas;
    if (gIfoodTentativas >= 3) {
        iFood_gravarErro(pedido);
        gIfoodTentativas = 0;
    }
}

int inserirPedido(const QJsonObject &p, const Tipo &t, const Horarios &h, const Beneficios &b,
                  const Pagamento &pg, QString *erro)
{
    const QJsonObject total = p.value(QLatin1String("total")).toObject();
    QSqlQuery q;
    q.prepare(QStringLiteral(
        "insert into pedido (user_caixa, user_entrega, user_cozinha, id_endereco, desconto, entrega,"
        " total, horario, pagamento, troco, status, limite, id_cliente, user_admin, id_mesa, servico,"
        " id_caixa, id_entrega, embalagem, obsfinal, id_admin, user_entrada, id_entrada, nickname,"
        " cpf, correlationid, voucher, target, ifoodvalor, merchantvalor, dadosUser) values"
        " (:user_caixa, :user_entrega, :user_cozinha, :id_endereco, :desconto, :entrega, :total,"
        " :horario, :pagamento, :troco, :status, :limite, :id_cliente, :user_admin, :id_mesa,"
        " :servico, :id_caixa, :id_entrega, :embalagem, :obsfinal, :id_admin, :user_entrada,"
        " :id_entrada, :nickname, :cpf, :correlationid, :voucher, :target, :ifoodvalor,"
        " :merchantvalor, :dadosUser)"));
    const QString vazio = QStringLiteral("");
    q.bindValue(QStringLiteral(":user_caixa"), vazio);
    q.bindValue(QStringLiteral(":user_entrega"), t.userEntrega.isNull() ? vazio : t.userEntrega);
    q.bindValue(QStringLiteral(":user_cozinha"), vazio);
    q.bindValue(QStringLiteral(":id_endereco"), 0);
    q.bindValue(QStringLiteral(":desconto"), centavos(b.total));
    q.bindValue(QStringLiteral(":entrega"), centavos(numero(total.value(QLatin1String("deliveryFee")))));
    q.bindValue(QStringLiteral(":total"), centavos(numero(total.value(QLatin1String("subTotal")))));
    q.bindValue(QStringLiteral(":horario"), h.inicio);
    q.bindValue(QStringLiteral(":pagamento"), pg.modo);
    q.bindValue(QStringLiteral(":troco"), centavos(pg.troco));
    q.bindValue(QStringLiteral(":status"), h.agendado ? kStatusAgendado : kStatusIntegracao);
    q.bindValue(QStringLiteral(":limite"), h.limite);
    q.bindValue(QStringLiteral(":id_cliente"), 0);
    q.bindValue(QStringLiteral(":user_admin"), vazio);
    q.bindValue(QStringLiteral(":id_mesa"), 0);
    q.bindValue(QStringLiteral(":servico"),
                centavos(numero(total.value(QLatin1String("additionalFees")))));
    q.bindValue(QStringLiteral(":id_caixa"), 0);
    q.bindValue(QStringLiteral(":id_entrega"), 0);
    q.bindValue(QStringLiteral(":embalagem"), 1);
    q.bindValue(QStringLiteral(":obsfinal"), obsFinal(p, t.modo));
    q.bindValue(QStringLiteral(":id_admin"), 0);
    q.bindValue(QStringLiteral(":user_entrada"), QStringLiteral("IFOOD"));
    q.bindValue(QStringLiteral(":id_entrada"), gIdUsuario);
    q.bindValue(QStringLiteral(":nickname"), QStringLiteral("iFood"));
    q.bindValue(QStringLiteral(":cpf"), texto(p.value(QLatin1String("customer")).toObject()
                                                  .value(QLatin1String("documentNumber"))));
    q.bindValue(QStringLiteral(":correlationid"), texto(p.value(QLatin1String("id"))));
    q.bindValue(QStringLiteral(":voucher"), centavos(b.total));
    q.bindValue(QStringLiteral(":target"), b.alvos.isNull() ? vazio : b.alvos);
    q.bindValue(QStringLiteral(":ifoodvalor"), centavos(b.ifood));
    q.bindValue(QStringLiteral(":merchantvalor"), centavos(b.loja));
    q.bindValue(QStringLiteral(":dadosUser"), dadosUser(p, t, pg.texto));
    if (!q.exec()) {
        *erro = q.lastError().text();
        return 0;
    }
    return q.lastInsertId().toInt();
}

} // namespace

bool iFood_InserirPedido4(Login *, const QString &, const QJsonDocument &doc)
{
    const qint64 inicioImportacao = Relogio::agoraSegundos();
    const QJsonObject p = doc.object();
    const QString id = texto(p.value(QLatin1String("id")));
    if (id.isEmpty()) {
        // No order in it (a failed fetch, or iFood's error object).
        qCDebug(lcIfood) << "iFood_InserirPedido4: documento sem pedido";
        falhou(doc);
        return false;
    }
    // The document carries the customer's data: only its id and size are logged.
    qCDebug(lcIfood) << "inicio parse " << id << doc.toJson(QJsonDocument::Compact).size() << "bytes";

    const Tipo t = tipo(p);
    const Horarios h = horarios(p, inicioImportacao, gTempoEntrega, gTempoBalcao);
    const Beneficios b = beneficios(p.value(QLatin1String("benefits")).toArray());
    const QJsonObject total = p.value(QLatin1String("total")).toObject();
    const double valor = centavos(numero(total.value(QLatin1String("subTotal")))
                                  + numero(total.value(QLatin1String("deliveryFee"))) - b.total);
    const Pagamento pg = pagamento(
        p.value(QLatin1String("payments")).toObject().value(QLatin1String("methods")).toArray(), valor);

    QSqlDatabase db = QSqlDatabase::database();
    if (!db.transaction()) {
        qCWarning(lcIfood) << "iFood_InserirPedido4: transação" << db.lastError().text();
        falhou(doc);
        return false;
    }
    QString erro;
    const int idPedido = inserirPedido(p, t, h, b, pg, &erro);
    bool ok = idPedido != 0;
    if (!ok)
        qCDebug(lcIfood) << "iFood_InserirPedido4: pedido" << erro;
    QString erroLinha;
    ok = ok && iFood_InserirItens4(idPedido, p.value(QLatin1String("items")).toArray(),
                                   inicioImportacao, &erroLinha);
    ok = ok && QueryUtility::GravaFormaPagto(nullptr, idPedido, 1, {valor}, {centavos(pg.troco)},
                                             {pg.modo}, {QueryUtility::LerBandeirabyNome(pg.bandeira)},
                                             {gIdUsuario}, {Relogio::agoraSegundos()});
    if (ok && !db.commit()) {
        qCWarning(lcIfood) << "iFood_InserirPedido4: commit" << db.lastError().text();
        ok = false;
    }
    if (!ok) {
        db.rollback();
        // After the rollback, or the audit line would go with it.
        if (!erroLinha.isEmpty())
            QueryUtility::GravarAuditoria(QStringLiteral("insertOrder(flagdetalhe):") + erroLinha);
        falhou(doc);
        return false;
    }
    gIfoodTentativas = 0;
    return true;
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
    arquivo.write(pedido.toJson());
    return 0;
}

bool iFood_InserirItens4(int idPedido, const QJsonArray &itens, qint64 inicio, QString *erroSql)
{
    QList<Linha> linhas;
    if (!montarLinhas(itens, inicio, &linhas))
        return false;
    QSqlQuery q;
    q.prepare(QStringLiteral("insert into pedido_detalhe (id_pedido, id_cardapio, hora, qtde, obs,"
                             " preco, fracao, comanda) values (:id_pedido, :id_cardapio, :hora,"
                             " :qtde, :obs, :preco, :fracao, :comanda)"));
    for (const Linha &l : linhas) {
        q.bindValue(QStringLiteral(":id_pedido"), idPedido);
        q.bindValue(QStringLiteral(":id_cardapio"), l.idCardapio);
        q.bindValue(QStringLiteral(":hora"), l.hora);
        q.bindValue(QStringLiteral(":qtde"), l.qtde);
        q.bindValue(QStringLiteral(":obs"), l.obs.isNull() ? QStringLiteral("") : l.obs);
        q.bindValue(QStringLiteral(":preco"), l.preco);
        q.bindValue(QStringLiteral(":fracao"), l.fracao);
        q.bindValue(QStringLiteral(":comanda"), l.hora);
        if (!q.exec()) {
            const QString erro = q.lastError().text();
            if (erroSql)
                *erroSql = erro;
            else
                QueryUtility::GravarAuditoria(QStringLiteral("insertOrder(flagdetalhe):") + erro);
            return false;
        }
    }
    return true;
}
