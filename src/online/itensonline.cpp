/*
 * Turns item and menu requests into JSON bodies and service paths, hands them to the shared
 * transport and reduces the replies. Writes end in statusVerdadeiro, directly or through
 * confirmadoComMensagem, which also logs the service's message; reads pass the reply document on.
 * Calls that take a store id ask lojaConhecida first, or leave that to lerDaLoja, so a refused
 * store costs no request. No state is kept between calls, and their order does not matter here.
 */
#include "online/itensonline.h"

#include "core/dinheiro.h"
#include "online/apinetwork.h"
#include "online/registro.h"
#include "online/respostaonline.h"

#include <QJsonObject>

using ApiOnline::lerDaLoja;
using ApiOnline::lojaConhecida;
using ApiOnline::statusVerdadeiro;

namespace {

// Writes the reply's "message" to the debug output and gives its "status".
bool confirmadoComMensagem(const char *chamada, const QJsonDocument &resposta)
{
    // Logged before the status is judged, so the reason for a refusal shows too. A reply without a
    // "message" text logs an empty string.
    qCDebug(lcOnline) << chamada
                      << resposta.object().value(QStringLiteral("message")).toString();
    // The message has no part in the result.
    return statusVerdadeiro(resposta);
}

// A filter of the item list: an id of digits, or nothing.
QString filtro(const QString &texto)
{
    // isDigit also accepts the digits of other scripts; the limit of 127 leaves just 0 to 9. "12"
    // passes, while "1a" and "-1" drop the whole filter instead of being cut to their digits.
    for (const QChar c : texto)
        if (!c.isDigit() || c.unicode() > 127)
            return QString();
    // An empty text skips the loop and comes back empty, which means no filter.
    return texto;
}

} // namespace

// The store travels in the body here, not at the end of the path as in updatePricePromo.
bool updatePriceByPdv(int idLoja, const QString &codigo, double preco)
{
    if (!lojaConhecida(idLoja, "updatePriceByPdv"))
        return false;
    QJsonObject corpo;
    corpo.insert(QStringLiteral("id"), codigo);
    // The price goes as text: 12.5 is sent as "12.50".
    corpo.insert(QStringLiteral("preco"), valorOnline(double(preco)));
    corpo.insert(QStringLiteral("id_pizzaria"), idLoja);
    return statusVerdadeiro(apiNetworkPut(corpo, QStringLiteral("/itens/pricebypdv")));
}

// Sends both prices in one request, so the service never gets the new price without its promotion
// from this call.
bool updatePricePromo(int idLoja, const QString &codigo, double preco, double promocao)
{
    if (!lojaConhecida(idLoja, "updatePricePromo"))
        return false;
    QJsonObject corpo;
    corpo.insert(QStringLiteral("id"), codigo);
    corpo.insert(QStringLiteral("preco"), valorOnline(double(preco)));
    corpo.insert(QStringLiteral("promo"), valorOnline(double(promocao)));
    return statusVerdadeiro(apiNetworkPut(corpo, QStringLiteral("/itens/pricepromo/%1").arg(idLoja)));
}

bool updateStatusByPdv(int idLoja, const QString &codigo, int ativo)
{
    qCDebug(lcOnline) << "inicio";
    if (!lojaConhecida(idLoja, "updateStatusByPdv"))
        return false;
    QJsonObject corpo;
    // Any value but 0 switches the product on. The switch and the store id are texts in this body,
    // while updatePriceByPdv sends the store as a number.
    corpo.insert(QStringLiteral("ativo"), ativo ? QStringLiteral("1") : QStringLiteral("0"));
    corpo.insert(QStringLiteral("id_pizzaria"), QString::number(idLoja));
    corpo.insert(QStringLiteral("id"), codigo);
    return statusVerdadeiro(apiNetworkPut(corpo, QStringLiteral("/itens/statusbypdv")));
}

// One request goes out per position and there is no rollback: if the second of three is refused,
// the first stays changed and the third is not sent.
bool updateStatusByPdvLista(const QStringList &lojas, const QStringList &codigos,
                            const QStringList &ativos)
{
    // Checked before the first request, because the loop takes its bound from lojas and reads the
    // other two lists at the same positions.
    if (lojas.size() != codigos.size() || lojas.size() != ativos.size()) {
        qCDebug(lcOnline) << "updateStatusByPdvLista: listas de tamanhos diferentes";
        return false;
    }
    // toInt gives 0 for text that is not a number: such a store ends the loop as a refusal, and
    // such a switch value means off.
    for (int i = 0; i < lojas.size(); ++i)
        if (!updateStatusByPdv(lojas.at(i).toInt(), codigos.at(i), ativos.at(i).toInt()))
            return false;
    // Three empty lists also end here: true, with nothing sent.
    return true;
}

bool updateHappyHour(int idLoja, const QString &codigo, qint64 inicio, qint64 fim, double preco,
                     int diaSemana)
{
    if (!lojaConhecida(idLoja, "updateHappyHour"))
        return false;
    QJsonObject corpo;
    corpo.insert(QStringLiteral("id"), codigo);
    corpo.insert(QStringLiteral("preco"), valorOnline(double(preco)));
    // JSON numbers are doubles, which hold whole numbers exactly up to 2^53, so start and end
    // values below that arrive unchanged.
    corpo.insert(QStringLiteral("start"), double(inicio));
    corpo.insert(QStringLiteral("end"), double(fim));
    corpo.insert(QStringLiteral("diasemana"), diaSemana);
    return statusVerdadeiro(apiNetworkPut(corpo, QStringLiteral("/itens/happyhour/%1").arg(idLoja)));
}

// Changes the happy-hour price alone; the window and the weekdays belong to updateHappyHour.
bool updatePriceHH(int idLoja, const QString &codigo, double preco)
{
    if (!lojaConhecida(idLoja, "updatePriceHH"))
        return false;
    QJsonObject corpo;
    corpo.insert(QStringLiteral("id"), codigo);
    corpo.insert(QStringLiteral("preco"), valorOnline(double(preco)));
    return statusVerdadeiro(apiNetworkPut(corpo, QStringLiteral("/itens/pricehh/%1").arg(idLoja)));
}

bool insertFeriado(int idLoja, const QString &data, const QString &descricao)
{
    if (!lojaConhecida(idLoja, "insertFeriado"))
        return false;
    QJsonObject corpo;
    corpo.insert(QStringLiteral("data"), data);
    corpo.insert(QStringLiteral("descricao"), descricao);
    return statusVerdadeiro(apiNetworkPost(corpo, QStringLiteral("/itens/feriado/%1").arg(idLoja)));
}

// Uses the same path as insertFeriado; the verb tells them apart, POST to add and PUT to remove.
// The date alone picks the holiday.
bool deleteFeriado(int idLoja, const QString &data)
{
    if (!lojaConhecida(idLoja, "deleteFeriado"))
        return false;
    QJsonObject corpo;
    corpo.insert(QStringLiteral("data"), data);
    return confirmadoComMensagem(
        "deleteFeriado", apiNetworkPut(corpo, QStringLiteral("/itens/feriado/%1").arg(idLoja)));
}

// ---- The online menu ----

bool deleteItem(int idItem)
{
    // The id goes in the body and in the path. There is no store parameter, hence no store check.
    QJsonObject corpo;
    corpo.insert(QStringLiteral("id"), idItem);
    return confirmadoComMensagem(
        "deleteItem", apiNetworkPut(corpo, QStringLiteral("/itens/delitem/%1").arg(idItem)));
}

bool editComplemento(int idLoja, int idPrecoItem, int mascara)
{
    if (!lojaConhecida(idLoja, "editComplemento"))
        return false;
    QJsonObject corpo;
    corpo.insert(QStringLiteral("idPrecoItem"), idPrecoItem);
    corpo.insert(QStringLiteral("mascara"), mascara);
    return statusVerdadeiro(apiNetworkPut(corpo, QStringLiteral("/itens/editcompl/%1").arg(idLoja)));
}

bool insertItem(int idLoja, const QString &codigo, const ItemOnline &item)
{
    if (!lojaConhecida(idLoja, "insertItem"))
        return false;
    QJsonObject corpo;
    corpo.insert(QStringLiteral("nome"), item.nome);
    corpo.insert(QStringLiteral("descricao"), item.descricao);
    corpo.insert(QStringLiteral("tipo"), item.tipo);
    corpo.insert(QStringLiteral("tamanho"), item.tamanho);
    corpo.insert(QStringLiteral("preco"), valorOnline(item.preco));
    corpo.insert(QStringLiteral("menu"), item.menu);
    corpo.insert(QStringLiteral("mask_cardapio"), item.mascara);
    corpo.insert(QStringLiteral("semana"), item.semana);
    // Sent as text, unlike the other whole numbers of this body.
    corpo.insert(QStringLiteral("info_cardapio"), QString::number(item.info));
    // The price code is free text, so it goes through segmentoUrl before it becomes the last path
    // segment. The store is filled in first: its digits cannot bring in a new place marker for the
    // second arg.
    const QString caminho = QStringLiteral("/itens/insitem/%1/%2")
                                .arg(idLoja)
                                .arg(ApiOnline::segmentoUrl(codigo));
    return confirmadoComMensagem("insertItem", apiNetworkPost(corpo, caminho));
}

bool insertTipo(int idLoja, const QString &tipo)
{
    if (!lojaConhecida(idLoja, "insertTipo"))
        return false;
    QJsonObject corpo;
    corpo.insert(QStringLiteral("tipo"), tipo);
    return confirmadoComMensagem(
        "insertTipo", apiNetworkPost(corpo, QStringLiteral("/itens/instipo/%1").arg(idLoja)));
}

bool insertTamanho(int idLoja, const QString &tamanho)
{
    if (!lojaConhecida(idLoja, "insertTamanho"))
        return false;
    QJsonObject corpo;
    corpo.insert(QStringLiteral("tamanho"), tamanho);
    return confirmadoComMensagem(
        "insertTamanho", apiNetworkPost(corpo, QStringLiteral("/itens/instamanho/%1").arg(idLoja)));
}

QJsonDocument getMenu(int idLoja)
{
    // The path is given up to its last slash and the store id separately; the first argument names
    // the call.
    return lerDaLoja("getMenu", QStringLiteral("/itens/menu/"), idLoja);
}

QJsonDocument getComplemento(int idLoja)
{
    return lerDaLoja("getComplemento", QStringLiteral("/itens/complemento/"), idLoja);
}

QJsonDocument getTipo(int idLoja)
{
    return lerDaLoja("getTipo", QStringLiteral("/itens/lertipo/"), idLoja);
}

QJsonDocument getTamanho(int idLoja)
{
    return lerDaLoja("getTamanho", QStringLiteral("/itens/lertamanho/"), idLoja);
}

QJsonDocument getItensMenu(int idGrupo, const QString &tipo, const QString &tamanho)
{
    // Both filters are filled in by one arg call. Group 7 with type "3" and no size gives
    // "/itens/leritensmenu/7/3/"; with neither filter it ends in "/7//", so the positions of the
    // segments hold.
    return apiNetworkGet(QStringLiteral("/itens/leritensmenu/%1/%2/%3")
                             .arg(idGrupo)
                             .arg(filtro(tipo), filtro(tamanho)));
}

QJsonDocument getIdItens(int idLoja)
{
    const QJsonDocument resposta = lerDaLoja("getIdItens", QStringLiteral("/apps/leritens/"), idLoja);
    // Logs the size alone, since the item list can be long.
    qCDebug(lcOnline) << "getIdItens" << resposta.toJson(QJsonDocument::Compact).size() << "bytes";
    return resposta;
}
