#ifndef VENDATESTE_H
#define VENDATESTE_H

#include "sales/venda.h"
#include "modaldriver.h"

#include <QList>
#include <QStringList>
#include <QTest>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QTableWidget;
class TestDatabase;

// The sales screen under test: the members the tests read made public, and
// every seam scripted here. A seam whose answer or hook is not set runs the
// screen's own code (the real dialog, or the pending call's log line).
class VendaTeste : public Venda
{
public:
    using Venda::Venda;
    using Venda::AtualizaTotal;
    using Venda::ImprimirPedido;
    using Venda::aplicaPromocaoQuantidade;
    using Venda::atendimentoAnterior;
    using Venda::bot;
    using Venda::calculaTotalCarrinho;
    using Venda::cart_apagaitem;
    using Venda::comandaSel;
    using Venda::conferirTotalMesa;
    using Venda::correlationidDelivery;
    using Venda::cpf;
    using Venda::desconto;
    using Venda::descontoPromocao;
    using Venda::entregaGratisAtiva;
    using Venda::estadoFechamento;
    using Venda::fimDia;
    using Venda::idCliente;
    using Venda::idClienteAberto;
    using Venda::idEndereco;
    using Venda::idMesaSel;
    using Venda::idPedidoConsig;
    using Venda::idPedidoMesa;
    using Venda::idSatConfig;
    using Venda::id_mesa;
    using Venda::idsSabores;
    using Venda::ifoodChkItem;
    using Venda::imprimirCupom;
    using Venda::inicioDia;
    using Venda::lerEntregaGratis;
    using Venda::linhaMesa;
    using Venda::modelCardapio;
    using Venda::modelCarne;
    using Venda::modelCart;
    using Venda::modelConsignados;
    using Venda::modelContas;
    using Venda::modelDetalheConsig;
    using Venda::modelFinalizados;
    using Venda::modelItensMesa;
    using Venda::modelMesas;
    using Venda::modelPagto;
    using Venda::modelPedidos;
    using Venda::modelPedidosAberto;
    using Venda::montaCarrinho;
    using Venda::msgFechando;
    using Venda::nomeComanda;
    using Venda::num_mesa;
    using Venda::num_pessoas;
    using Venda::numformapagto;
    using Venda::prtAberto;
    using Venda::prtAtendimento;
    using Venda::prtAtendimentoComanda;
    using Venda::prtCarne;
    using Venda::prtConsignado;
    using Venda::prtDelivery;
    using Venda::prtDeliveryComanda;
    using Venda::prtDiarios;
    using Venda::prtDiariosComanda;
    using Venda::taxaEntrega;
    using Venda::taxaEntregaCliente;
    using Venda::tela;
    using Venda::timer;
    using Venda::valorConsignado;
    using Venda::valorEntregaGratis;
    using Venda::valorItens;
    using Venda::valorMinEntregaGratis;
    using Venda::valorSelecaoAberto;
    using Venda::valorTotal;

    // The customer picker and the table chooser: the scripted choice, or the
    // real dialog when none; each run counted.
    std::optional<EscolhaCliente> cliente;
    std::optional<EscolhaMesa> mesa;
    int clientesAbertos = 0;
    int mesasAbertas = 0;
    // The bill-closing dialog: the scripted outcome, or the real dialog; the
    // kind and tax number of each run.
    std::optional<ResultadoFechamento> fechamento;
    QList<int> tipos;
    QStringList cpfsRecebidos;
    int fechamentos = 0;
    // The settlement dialog runs only when `acertoReal`; each run's orders.
    bool acertoReal = true;
    QList<QVariantList> acertos;

    // Calls into other parts of the system: the hook when set; `chamadas` is
    // where a test's hooks write down what they were given.
    QStringList chamadas;
    std::function<void(int id, double valor, const QString &prt, const QString &cpf)> aoCancelarNota;
    std::function<void(const QString &titulo, const QString &texto, int periodo)> aoAvisarBandeja;
    std::function<void()> aoEncerrar;

    // The cart grid and its reload from the table, as the screen does after a change.
    QTableWidget *grade();
    void recarregar();
    // recarregar, then the totals of the service mode in use.
    void carregarCarrinho();

protected:
    EscolhaCliente abrirCliente(int idCliente, int idEndereco, bool preencher) override;
    EscolhaMesa abrirMesa(int numMesa, const QString &nomeComanda) override;
    ResultadoFechamento abrirFechamentoConta(int tipo, double total, int idCliente, const QString &cpf,
                                             bool imprimirCupom) override;
    void abrirAcertoPedido(QVariantList *pedidos) override;
    void cancelarNotaFiscal(int idPedido, double valor, const QString &prt, const QString &cpf) override;
    void avisarBandeja(const QString &titulo, const QString &texto, int periodo) override;
    void encerrarAplicacao() override;
};

// The sales tests' station "caixa-1": the database, cashier Caio's session
// (user 3, role 4) with the clock pinned, and the screen opened as the tests
// need it. iniciar() once, sessao() before each test (the test then sets the
// store's other globals it needs), limpar() after it.
class FixtureVenda
{
public:
    static const QString kEstacao;   // "caixa-1"

    FixtureVenda();
    ~FixtureVenda();
    // A fresh database, with the sales catalogue (cardapiovenda.h) when asked.
    bool iniciar(bool cardapio, QString *erro);
    TestDatabase *db() const { return m_db.get(); }
    // The cashier's session on "caixa-1" at `agora`, and the store as the
    // sales tests start from: food service, no tables or comandas, no
    // consignment, SAT, kitchen control, spooler, iFood or audit. A test sets
    // what it runs with differently after this call.
    void sessao(const QDateTime &agora);
    // The clock let go and the store's globals back as sessao() sets them.
    void limpar();

    // The screen built under a modal driver: `driver` when given (the caller
    // scripts and checks it), else one of its own that answers the role
    // notice of a role other than cashier or waiter and closes a waiter's
    // table chooser. *erro gets the driver's report when a modal was not as
    // expected.
    // T is VendaTeste or a test's subclass of it.
    template <typename T = VendaTeste>
    std::unique_ptr<T> abrir(QString *erro, ModalDriver *driver = nullptr)
    {
        std::unique_ptr<ModalDriver> proprio = driverProprio(driver);
        auto v = std::make_unique<T>(nullptr);
        if (proprio && !proprio->ok())
            *erro = proprio->relatorio();
        return v;
    }

    // abrir() for a test function: a modal out of place fails the running test.
    template <typename T = VendaTeste>
    std::unique_ptr<T> tela(ModalDriver *driver = nullptr)
    {
        QString erro;
        auto v = abrir<T>(&erro, driver);
        [&] { QVERIFY2(erro.isEmpty(), qPrintable(erro)); }();
        return v;
    }

private:
    // A driver of our own when the caller gives none.
    static std::unique_ptr<ModalDriver> driverProprio(ModalDriver *driver);

    std::unique_ptr<TestDatabase> m_db;
};

#endif
