#ifndef GRAVACAOPEDIDOTESTE_H
#define GRAVACAOPEDIDOTESTE_H

#include "sales/gravacaopedido.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>

class TestDatabase;

// The order save's tests on station "caixa-1", cashier 3 (the sales catalogue
// of cardapiovenda.h and printers 1 "balcao" and 2 "cozinha").
namespace GravacaoTeste {

extern const QString kEstacao;
extern const QDateTime kAgora;

// The other parts of the system as a test scripts them.
class ServicosTeste : public ServicosGravacao
{
public:
    QList<int> promocoes;
    bool promocao = true;
    bool cupom = true;
    int cupons = 0;
    std::function<void()> aoEmitir;   // after the emission

    bool aplicarPromocao(int idPedido) override
    {
        promocoes << idPedido;
        return promocao;
    }
    // Through the coupon's own code and this station's device library
    // (SatPadraoLocal) when `real`; else scripted by `cupom`.
    bool real = false;
    // The coupon printed after a real emission (on dados.prt).
    bool imprimirCupom = false;

    bool emitirCupom(int idPedido, const DadosVenda &dados, CupomEmitido *emitido) override;
};

// Once per test case: the catalogue, the two printers and cashier 3's open
// cash session.
bool iniciarBanco(TestDatabase &db, QString *erro);
// The same, with the fiscal tables for coupons on this station's device and
// cash as SAT payment code 01.
bool iniciarBancoCupom(TestDatabase &db, QString *erro);
// The station's session as the save reads it on station `estacao` (cashier 3
// "caio", no SAT, audit on), the clock pinned at kAgora.
void prepararEstacao(const QString &estacao = kEstacao);
// Before each test: no sale, stock, recipe, cashback or table left, and the
// station's session as the save reads it, the clock pinned at kAgora.
bool iniciarVenda(TestDatabase &db);
// After each test.
void encerrarVenda();

// The cart of this station and user, as the screen hands it over.
QVector<LinhaVenda> lerCarrinho();
// A counter sale of 58 paid in cash (100 tendered), printed on both printers.
DadosVenda balcao();
// A half-and-half pizza (40/50) with one border (4 x 2), hora 1000, and
// another user's drink on the same station.
bool pizza(TestDatabase &db);
// Kills the station's connection from `outra` (another connection to the
// same server) and waits until the server has let it go; false when it did not.
bool derrubarConexao(TestDatabase &db, const QString &outra);
// Rows of everything a sale writes (order, lines, payments, instalments,
// print jobs, cashback).
int contarTudo(TestDatabase &db);

} // namespace GravacaoTeste

#endif
