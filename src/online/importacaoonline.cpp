#include "online/importacaoonline.h"

#include "core/dinheiro.h"
#include "core/globais.h"
#include "core/relogio.h"
#include "data/conexao.h"
#include "data/queryutility_cardapio.h"
#include "data/queryutility_leiturapedidos.h"
#include "data/queryutility_pagamentos.h"
#include "data/queryutility_pedidos.h"
#include "data/queryutility_usuarios.h"
#include "online/happyhour.h"
#include "online/registro.h"
#include "online/respostaonline.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>

namespace {

// Every value is read through its text: a number and a numeric text agree.
QString texto(const QJsonObject &o, const char *chave)
{
    const QJsonValue v = o.value(QLatin1String(chave));
    if (v.isString())
        return v.toString();
    if (v.isDouble())
        return v.toVariant().toString();
    if (v.isBool())
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return QString();
}

int inteiro(const QJsonObject &o, const char *chave)
{
    bool ok = false;
    const int n = texto(o, chave).toInt(&ok);
    return ok ? n : 0;
}

qint64 inteiro64(const QJsonObject &o, const char *chave)
{
    bool ok = false;
    const qint64 n = texto(o, chave).toLongLong(&ok);
    return ok ? n : 0;
}

// A decimal with a point; anything else (a comma included) reads 0.
double decimal(const QString &t)
{
    bool ok = false;
    const double d = t.toDouble(&ok);
    return ok ? d : 0.0;
}

double decimal(const QJsonObject &o, const char *chave)
{
    return decimal(texto(o, chave));
}

// The change the customer typed on the site ("50", "50,00"): read as a typed
// amount; anything else reads 0.
double troco(const QJsonObject &pedido)
{
    return lerDinheiro(texto(pedido, "troco_txt"));
}

// The order's address text: thirteen ":"-separated fields, the service's
// final remark as a fourteenth when there is one.
QString textoEndereco(const QJsonObject &usuario, const QString &infoFinal)
{
    QString endereco = QStringLiteral("%1:%2:%3:%4:%5:%6:%7:%8:::::%9")
                           .arg(texto(usuario, "nome_user"), texto(usuario, "fone"),
                                texto(usuario, "rua"), texto(usuario, "numero"),
                                texto(usuario, "bairro"), texto(usuario, "complemento"),
                                texto(usuario, "referencia"), texto(usuario, "cidade"),
                                texto(usuario, "cep"));
    if (!infoFinal.isEmpty())
        endereco = QStringLiteral("%1:%2").arg(endereco, infoFinal);
    return endereco;
}

struct Linhas {
    QVariantList idPedido, idCardapio, hora, qtde, obs, preco, fracao, comanda, idUsuario;
};

// The elements of one order (consecutive elements with the same id).
struct Pedido {
    QString idTexto;
    int id = 0;
    QList<QJsonObject> elementos;
};

QList<Pedido> agrupar(const QJsonArray &lista)
{
    QList<Pedido> pedidos;
    for (const QJsonValue &v : lista) {
        const QJsonObject elemento = v.toObject();
        const QJsonObject pedido = elemento.value(QStringLiteral("pedido")).toObject();
        const QString idTexto = texto(pedido, "id");
        if (pedidos.isEmpty() || pedidos.last().idTexto != idTexto) {
            Pedido p;
            p.idTexto = idTexto;
            p.id = inteiro(pedido, "id");
            pedidos << p;
        }
        pedidos.last().elementos << elemento;
    }
    return pedidos;
}

class Importacao
{
public:
    explicit Importacao(Login *login) : m_login(login) {}
    // False only when a database write failed.
    bool gravar(const Pedido &p);

private:
    // The menu entries of the order's items, in order; false when one is unknown.
    static bool entradas(const Pedido &p, QList<int> *ids);
    int gravarCabecalho(const QJsonObject &pedido, const QJsonObject &usuario, const QString &idTexto);
    bool gravarPagamento(int idPedido, const QJsonObject &pedido);

    Login *m_login;
};

// The group key of each product of the order (its "time"): launched now, as
// the sales screen launches, after every key already taken from now on
// (another order taken in this second, a launch ahead of the clock), so that
// on a table's bill no product of one order joins another launch's. The
// order's own grouping and sequence stay: one key per "time", in its order.
// Keys from now on are on the latest lines only: "hora" has no index, and a
// store's history is not read at every import.
bool chavesProdutos(const Pedido &p, QHash<int, qint64> *chaves)
{
    QVector<int> horas;
    for (const QJsonObject &elemento : p.elementos) {
        const QJsonArray itens = elemento.value(QStringLiteral("itens")).toArray();
        for (const QJsonValue &v : itens)
            horas << inteiro(v.toObject(), "time");
    }
    std::sort(horas.begin(), horas.end());
    horas.erase(std::unique(horas.begin(), horas.end()), horas.end());

    const qint64 agora = Relogio::agoraSegundos();
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "select greatest(:agora, coalesce(max(hora), 0) + 1) from (select hora from (select hora"
        " from pedido_detalhe order by id_pedidodetalhe desc limit 2000) recentes where hora>=:desde"
        " union all select hora from cart where hora>=:desdecart) t"));
    query.bindValue(QStringLiteral(":agora"), agora);
    query.bindValue(QStringLiteral(":desde"), agora);
    query.bindValue(QStringLiteral(":desdecart"), agora);
    if (!query.exec() || !query.next()) {
        qCWarning(lcOnline) << "pedido online" << p.id << "chaves dos produtos"
                            << query.lastError().text();
        return false;
    }
    const qint64 inicio = query.value(0).toLongLong();
    for (int i = 0; i < horas.size(); ++i)
        chaves->insert(horas.at(i), inicio + i);
    return true;
}

bool Importacao::entradas(const Pedido &p, QList<int> *ids)
{
    for (const QJsonObject &elemento : p.elementos) {
        const QJsonArray itens = elemento.value(QStringLiteral("itens")).toArray();
        for (const QJsonValue &item : itens) {
            int tipoMenu = 0;
            const int id = QueryUtility::LerIdCardapiobyCodigo(texto(item.toObject(), "id"), &tipoMenu);
            if (id == 0)
                return false;
            *ids << id;
        }
    }
    return true;
}

int Importacao::gravarCabecalho(const QJsonObject &pedido, const QJsonObject &usuario,
                                const QString &idTexto)
{
    const QString vazio = QStringLiteral("");
    const int pagamento = inteiro(pedido, "modo_pag") == 1 ? 1 : 2;
    return QueryUtility::InsertPedido(
        QStringLiteral("PRATOLIVRE"), vazio, vazio, vazio, 0, decimal(pedido, "desconto"),
        decimal(pedido, "taxa_entrega"), decimal(pedido, "valor"),
        inteiro64(pedido, "data"), inteiro64(pedido, "data_limite"), 128, pagamento,
        troco(pedido), 0,
        vazio, vazio, 0, 0, gIdUsuario, 0, 0, 1, textoEndereco(usuario, texto(pedido, "info_final")),
        0, QStringLiteral("Pratolivre"), texto(usuario, "cpf"), idTexto, QJsonDocument(usuario));
}

bool Importacao::gravarPagamento(int idPedido, const QJsonObject &pedido)
{
    const qint64 valor = centavos(decimal(pedido, "valor")) - centavos(decimal(pedido, "desconto"))
        + centavos(decimal(pedido, "taxa_entrega"));
    const int modo = inteiro(pedido, "modo_pag") == 1 ? 1 : 2;
    return QueryUtility::GravaFormaPagto(
        m_login, idPedido, 1, {double(valor) / 100.0}, {troco(pedido)}, {modo},
        {QueryUtility::BandeiraImportada(
            modo, QueryUtility::LerBandeirabyCodigo(texto(pedido, "codcartao")))},
        {gIdUsuario},
        {Relogio::agoraSegundos()});
}

bool Importacao::gravar(const Pedido &p)
{
    QList<int> ids;
    if (!entradas(p, &ids)) {
        // A menu that could not be read (the server did not answer, a lock not
        // released in time) says nothing of the order: rolled back, and the
        // order, still open on the service, is taken at the next check.
        if (Conexao::falhaPassageira()) {
            qCWarning(lcOnline) << "pedido online" << p.id
                                << "cardápio não lido: fica para a próxima verificação";
            return false;
        }
        // Reported to the user and to the service by the incoming orders screen.
        gIfoodEstado = 4;
        erroIntegracaoPedido = p.id;
        qCWarning(lcOnline) << "pedido online" << p.id << "com item fora do cardápio: não importado";
        return true;
    }
    QHash<int, qint64> chaves;
    if (!chavesProdutos(p, &chaves))
        return false;
    const QJsonObject primeiro = p.elementos.first();
    const QJsonObject pedido = primeiro.value(QStringLiteral("pedido")).toObject();
    const QJsonObject usuario = primeiro.value(QStringLiteral("usuario")).toObject();
    const int idPedido = gravarCabecalho(pedido, usuario, p.idTexto);
    if (idPedido == 0)
        return false;
    // A table order is paid at the table.
    if (ApiOnline::inteiro(usuario.value(QStringLiteral("mesa"))) == 0
        && !gravarPagamento(idPedido, pedido))
        return false;

    Linhas l;
    int n = 0;
    // The product being read: its "time" and flavour count, carried from one
    // element of the order to the next.
    bool primeiroItem = true;
    int horaProduto = 0;
    int sabores = 0;
    for (const QJsonObject &elemento : p.elementos) {
        const QJsonArray itens = elemento.value(QStringLiteral("itens")).toArray();
        for (const QJsonValue &v : itens) {
            const QJsonObject item = v.toObject();
            const int hora = inteiro(item, "time");
            if (primeiroItem || hora != horaProduto) {
                primeiroItem = false;
                horaProduto = hora;
                sabores = 0;
                for (const QJsonValue &outro : itens)
                    if (inteiro(outro.toObject(), "tipo") == 0 && inteiro(outro.toObject(), "time") == hora)
                        ++sabores;
            }
            if (sabores == 0)
                sabores = 1;
            l.idPedido << idPedido;
            l.idCardapio << ids.at(n++);
            l.hora << chaves.value(hora);
            l.qtde << inteiro(item, "qty");
            l.obs << texto(item, "info");
            l.preco << precoHappyHour(decimal(item, "preco"), decimal(item, "promohh"),
                                      inteiro64(item, "starthh"), inteiro64(item, "endhh"),
                                      inteiro(item, "diasemanahh"));
            l.fracao << sabores;
            l.comanda << Relogio::agoraSegundos();
            l.idUsuario << gIdUsuario;
        }
    }
    if (!QueryUtility::InsertDetalhe(l.idPedido, l.idCardapio, l.hora, l.qtde, l.obs, l.preco,
                                     l.fracao, l.comanda, l.idUsuario))
        return false;
    qCDebug(lcOnline) << "pedido online" << p.id << "importado como" << idPedido << "com"
                      << l.idPedido.size() << "linhas";
    return true;
}

} // namespace

double precoHappyHour(double preco, double promo, qint64 inicio, qint64 fim, int diaSemana)
{
    return happyHourVigente(inicio, fim, diaSemana, Relogio::agora()) ? promo : preco;
}

bool InserirPratolivrOrderJson(Login *login, int, const QJsonDocument &documento)
{
    const QList<Pedido> pedidos = agrupar(documento.array());
    Importacao importacao(login);
    for (const Pedido &p : pedidos) {
        if (p.id == 0)
            continue;
        const int guardados = QueryUtility::VerificarPedidoImportado(p.id);
        if (guardados != 0) {
            qCDebug(lcOnline) << "pedido online" << p.id << "já importado";
            continue;
        }
        if (!importacao.gravar(p))
            return false;
    }
    return true;
}
