#ifndef FIGURASCAIXA_H
#define FIGURASCAIXA_H

#include <QDateTime>
#include <QString>

// The figures of a cash session and what follows from them. Balances are
// rounded to cents, so a counted amount equal to the expected one gives 0.
struct FigurasCaixa
{
    double abertura = 0;          // cash at the opening
    double vendaDinheiro = 0;
    double vendaCartao = 0;
    double vendaPix = 0;
    double pagamentos = 0;        // to couriers, waiters and staff (vales)
    double retiradas = 0;
    double vouchers = 0;
    double descontos = 0;
    double trocoEntregadores = 0;  // minus the change handed to couriers
    double ticketEntregadores = 0; // minus the orders couriers carry
    double contadoDinheiro = 0;
    double contadoCartao = 0;
    double contadoPix = 0;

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
                    double recebidoCartao);

#endif
