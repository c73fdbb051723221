#ifndef BENCH_VENDAS_LOJA_H
#define BENCH_VENDAS_LOJA_H

#include "caso.h"

#include "sales/gravacaopedido.h"
#include "sales/venda.h"

#include <QString>
#include <QTimer>

#include <memory>

// What the sales cases need of the generated store and of the sales screen.
namespace Bench {

// The save's calls into the screen: a counter sale makes none of them.
class SemServicos : public ServicosGravacao
{
public:
    bool aplicarPromocao(int) override { return true; }
    bool emitirCupom(int, const DadosVenda &, CupomEmitido *) override { return true; }
};

// The sales screen of the cases' station, reached through its own widgets.
class TelaVenda : public Venda
{
public:
    TelaVenda();

    // The cart grid as the screen redraws it after a change: rows shown.
    int montarCarrinho();
    // The "Hoje" button of the delivery and pick-up list, then every cell of
    // the list read as the list shows it: rows listed.
    int pedidosDeHoje();
    // The menu section's search for `texto`: entries found.
    int procurar(const QString &texto);
};

// The cases' additions to the generated store, kept from one run to the next:
// a dish whose recipe takes two controlled ingredients, this station's two
// printers, a 30-line cart and one saved 20-line order for the ticket (moved
// out of the year, so the other cases do not see it). Set up at the first call.
class LojaVendas
{
public:
    explicit LojaVendas(const Contexto &contexto);
    ~LojaVendas();

    void preparar();

    TelaVenda *tela();
    QString estacao() const;
    qint64 agora() const { return m_agora; }
    qint64 inicioHoje() const;
    qint64 fimHoje() const;
    int bitDiaSemana() const;
    int impressoraBalcao() const { return m_balcao; }
    int impressoraCozinha() const { return m_cozinha; }
    int pedidoTicket() const { return m_pedidoTicket; }
    // The statement of the cart grid, as the screen reads its cart.
    QString sqlCarrinho() const;

    // The 20-line sale: a new cart for it, the sale that saves it, and the
    // undoing of what the save wrote (order, lines, payment, print jobs, stock).
    void encherCarrinhoGravacao();
    const DadosVenda &venda() const { return m_venda; }
    void gravado(int idPedido) { m_gravado = idPedido; }
    void desfazerGravacao();
    // The recipe's decrease of the sale as one statement.
    QString baixaIngredientesPura() const;

private:
    void receita();
    void impressoras();
    void apagarPedidos(const QString &condicao);
    void inserirCarrinho(const QString &estacao, int linhas);
    void pedidoDoTicket();

    Contexto m_contexto;
    qint64 m_agora = 0;
    bool m_pronto = false;
    std::unique_ptr<TelaVenda> m_tela;
    QTimer m_vigia;   // ends the run on any modal window
    int m_prato = 0;  // catalogue entry of the dish
    double m_precoPrato = 0;
    int m_estoque[2] = {0, 0};           // the ingredients' stock rows
    double m_porPorcao[2] = {0.25, 1};   // their quantities per portion
    int m_balcao = 0, m_cozinha = 0;
    int m_pedidoTicket = 0;
    DadosVenda m_venda;
    int m_gravado = 0;
};

}

#endif
