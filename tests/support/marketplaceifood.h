#ifndef MARKETPLACEIFOOD_H
#define MARKETPLACEIFOOD_H

#include "servidorhttp.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

// The iFood marketplace on 127.0.0.1: one stand-in for the merchant API
// (PDV_IFOOD_URL) and one for the POS API (PDV_IFOOD_POS_URL), each a
// ServidorHttp scripted per route. The addresses are set while it lives.
class MarketplaceIfood
{
public:
    MarketplaceIfood();
    ~MarketplaceIfood();
    MarketplaceIfood(const MarketplaceIfood &) = delete;
    MarketplaceIfood &operator=(const MarketplaceIfood &) = delete;

    bool ok() const { return merchant.ok() && pos.ok(); }
    int total() const { return merchant.pedidos().size() + pos.pedidos().size(); }

    // The body of a request as JSON.
    static QJsonDocument json(const ServidorHttp::Pedido &pedido);

    ServidorHttp merchant;
    ServidorHttp pos;
};

// Order "X" of the import tests, brought by its PLACED event "e1" on either
// API of a MarketplaceIfood: the routes the station takes for it and what it
// asked there. The acknowledgment, the integration report, the cancellation
// requests and the store status of "m-1" are answered from the start.
class PedidoXIfood
{
public:
    static const QByteArray kEventos;
    static const QByteArray kAck;
    static const QByteArray kPedido;
    static const QByteArray kCancelamento;
    static const QByteArray kEventosPos;
    static const QByteArray kPedidoPos;
    static const QByteArray kIntegracaoPos;
    static const QByteArray kCancelamentoPos;

    explicit PedidoXIfood(MarketplaceIfood &ifood);

    // The API in gVersaoApiIfood, its event, and the order's reads answered
    // with `antes` in turn, then with the order (the last reply repeats).
    void roteirizar(bool pos, const QList<ServidorHttp::Resposta> &antes = {});
    ServidorHttp &api(bool pos) const { return pos ? m_ifood.pos : m_ifood.merchant; }
    int leituras(bool pos) const;
    // Acknowledged events (merchant API) or integration reports (POS API).
    int confirmacoes(bool pos) const;
    int cancelamentos(bool pos) const;

private:
    MarketplaceIfood &m_ifood;
};

// Every iFood global, gPedidoNovo and the orders the station holds (saves of
// unknown outcome, cancellations asked, a wait iFood asked for) back to the
// state of a fresh start;
// a station without a name gets one.
void limparGlobaisIfood();

// The store an order import starts from: the fictitious menu, no orders,
// payments or audit lines, the card brands given as "(id, 'nome', 'codigo')"
// rows, the import's error files in `pasta` (emptied), the iFood globals
// cleared, the clock fixed at `agora`, user 7, delivery in 40 minutes and the
// counter in 15.
bool prepararImportacaoIfood(const QString &bandeiras, const QString &pasta, const QDateTime &agora,
                             QString *erro);

// A merchant-API event; its "code" is the first three letters of `fullCode`.
QByteArray eventoIfood(const QString &id, const QString &fullCode, const QString &pedido);
// A merchant-API order with one drink (menu code "20") of 6.00, paid online.
QByteArray pedidoIfoodBebida(const QString &id);
// A POS-API event.
QByteArray eventoIfoodPos(const QString &id, const QString &codigo, const QString &pedido);
// A POS-API order with one drink (menu code "20") of 6.00, paid in cash.
QByteArray pedidoIfoodPos(const QString &id);

// A JSON object written in a test; a typo stops the test program.
QJsonObject objetoJson(const QByteArray &json);
// "[a,b,...]" of JSON texts.
QByteArray listaJson(const QList<QByteArray> &itens);
// The stored lines of the orders matching `condicao` (on `pedido`), in order:
// "id_cardapio|+(hora − inicio)|qtde|preco|fracao|obs", with a line of its own
// when a comanda differs from its hora.
QStringList linhasPedidoIfood(qint64 inicio, const QString &condicao = QStringLiteral("1=1"));

#endif
