#ifndef VENDACUPOM_H
#define VENDACUPOM_H

#include "support/satteste.h"
#include "support/vendateste.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <memory>

// The sales screen whose emission runs `aoEmitir` once, after the coupon.
class VendaAposCupom : public VendaTeste
{
public:
    using VendaTeste::VendaTeste;
    std::function<void()> aoEmitir;

protected:
    bool emitirNotaFiscal(int idPedido, double valor, const QString &prt, bool imprimir,
                          const QString &cpf, CupomEmitido *emitido) override;
};

// Counter sales with the standard SAT library (stand-in) on "caixa-1".
class FixtureVendaCupom
{
public:
    // A fresh database with the sales catalogue, its drink classified for
    // the coupon; the finished sale's printer of this station is the coupon
    // printer, of the print server on `portaServidor`; the cashier's cash
    // session open.
    bool iniciar(quint16 portaServidor, QString *erro);
    // Before each test: no orders, cart, payments, print jobs, coupons or save
    // attempts; the cashier's session at `agora`; a fresh device whose coupon
    // folder the store's settings name; notices through the print server.
    bool preparar(const QDateTime &agora);
    void limpar();

    TestDatabase *db() const { return m_venda.db(); }
    FixtureVenda &venda() { return m_venda; }
    SatPadraoLocal &sat() { return *m_sat; }

    // A drink (2 x 6.00) in the cart of a counter sale, paid in cash with
    // `cpf`, the receipt asked for.
    static void venderBalcao(VendaTeste *v, TestDatabase &db, const QString &cpf);
    // The bill-closing dialog's answer of venderBalcao, for a sale rung again.
    static void pagarEmDinheiro(VendaTeste *v, const QString &cpf);

private:
    FixtureVenda m_venda;
    std::unique_ptr<SatPadraoLocal> m_sat;
};

#endif
