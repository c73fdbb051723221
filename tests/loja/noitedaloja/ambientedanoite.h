#ifndef AMBIENTEDANOITE_H
#define AMBIENTEDANOITE_H

#include "support/lojadodia.h"
#include "support/lojateste.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <memory>

class MarketplaceIfood;
class ModalDriver;
class PedidoOnline;
class Principal;
class RoteiroSat;
class ServidorHttp;
class ServidorTelegram;
class TestBroker;
class TestDatabase;
class Venda;
class ImpressoraPty;
namespace Telegram {
class Bot;
}

// The marketplace's and the online service's routes and orders of the evening.
namespace CanaisDaNoite {

extern const QByteArray kEventos;
extern const QByteArray kAck;
extern const QByteArray kPedidosAbertos;

// One event of the marketplace's polling list.
QByteArray evento(const QString &id, const QString &codigo, const QString &pedido);
// A marketplace delivery order paid in cash: `parmegianas` dishes at 48 and
// `refris` cans at 7.
QByteArray pedidoMarketplace(const QString &id, int parmegianas, int refris);
// The online service's open orders: order `id`, same items and prices.
QByteArray pedidoLoja(int id, int parmegianas, int refris);

} // namespace CanaisDaNoite

// Everything an evening runs on, on a database made by the new-store routine
// with the store of the evening (LojaDaNoite) on it: the working folder (the
// cashier's station folder, the print capture, the coupons), the kitchen's
// pty printer and the counter's capture file, the test broker, the online
// service's and the marketplace's stand-ins (token, empty events, ack), the
// Telegram stand-in and its bot, the SAT stand-in's script, and the cashier's
// main window with its timers stopped, its broker chain consuming; the
// settings the administrator enters on that window's screens
// (configuracaonoite.h) are in before the cashier logs in again. The clock
// stands at 18:00 from montar() on; the destructor puts the process back.
class AmbienteDaNoite
{
public:
    AmbienteDaNoite();
    ~AmbienteDaNoite();
    AmbienteDaNoite(const AmbienteDaNoite &) = delete;
    AmbienteDaNoite &operator=(const AmbienteDaNoite &) = delete;

    bool montar(QString *erro);

    TestDatabase &db() { return *m_db; }
    QString pasta() const { return m_pasta.path(); }
    ImpressoraPty &cozinha() { return *m_cozinha; }
    LojaTeste::CapturaImpressora &balcao() { return *m_balcao; }
    TestBroker &broker() { return *m_broker; }
    ServidorHttp &online() { return *m_online; }
    MarketplaceIfood &ifood() { return *m_ifood; }
    Principal &principal() { return *m_principal; }
    RoteiroSat &roteiro() { return *m_roteiro; }
    ServidorTelegram &api() { return *m_api; }
    Telegram::Bot *bot() { return m_bot.get(); }

    // One tick of the main window's tasks, as its timer fires.
    void tick();
    // The marketplace's routes of the evening (token, events, acknowledgment).
    void rotasMarketplace();
    // The device library found in the station folder, as the start-up does.
    void ligarSat();

    int idDe(const QString &correlationId);
    double estoque(int idPreco);
    // "status|origin|total|lines".
    QString status(int idPedido);

    // The sales screen, shown.
    static std::unique_ptr<Venda> abrirVenda();
    // The incoming-orders screen, shown.
    static std::unique_ptr<PedidoOnline> abrirPedidosOnline();
    // Clicks the waiting order, then the button; the driver answers what follows.
    static void agir(PedidoOnline *t, int idPedido, const char *botao, ModalDriver &driver);

private:
    std::unique_ptr<TestDatabase> m_db;
    QTemporaryDir m_pasta;
    QString m_pastaOriginal;
    std::unique_ptr<ImpressoraPty> m_cozinha;
    std::unique_ptr<LojaTeste::CapturaImpressora> m_balcao;
    std::unique_ptr<TestBroker> m_broker;
    std::unique_ptr<ServidorHttp> m_online;
    std::unique_ptr<MarketplaceIfood> m_ifood;
    std::unique_ptr<RoteiroSat> m_roteiro;
    std::unique_ptr<ServidorTelegram> m_api;
    std::unique_ptr<Telegram::Bot> m_bot;
    std::unique_ptr<Principal> m_principal;
    LojaDoDia m_loja;
};

#endif
