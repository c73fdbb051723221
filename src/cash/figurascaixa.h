#ifndef FIGURASCAIXA_H
#define FIGURASCAIXA_H

#include <QDateTime>
#include <QString>

// The figures of a cash session and what follows from them. Balances are
// rounded to cents, so a counted amount equal to the expected one gives 0.
struct FigurasCaixa
{
    float abertura = 0;          // opening float
    float vendaDinheiro = 0;
    float vendaCartao = 0;
    float vendaPix = 0;
    float pagamentos = 0;        // to couriers and waiters
    float retiradas = 0;
    float vouchers = 0;
    float descontos = 0;
    float trocoEntregadores = 0;  // minus the change handed to couriers
    float ticketEntregadores = 0; // minus the orders couriers carry
    float contadoDinheiro = 0;
    float contadoCartao = 0;
    float contadoPix = 0;

    double subtotal() const;
    double total() const;
    double saldoParcial() const;
    double dinheiroEsperado() const;   // cash that should be in the drawer
    double saldoDinheiro() const;
    double saldoCartao() const;
    double saldoPix() const;
    double resultado() const;
};

// The daily report sent to the administrators at the sign-off.
QString textoDiario(const FigurasCaixa &f, const QString &nomeCaixa, const QDateTime &assinatura,
                    float recebidoCartao);

#endif
