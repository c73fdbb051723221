#ifndef FIGURASFECHAMENTO_H
#define FIGURASFECHAMENTO_H

#include <QString>

// The figures of one cash session as the order board reviews it: what the
// cashier declared, what the system sold, and what left the drawer. Results
// are rounded to cents.
struct FigurasFechamento {
    double pagamentos = 0;   // paid to couriers, waiters and staff from the drawer
    double retiradas = 0;
    double descontos = 0;    // shown only
    double vouchers = 0;     // shown only
    double vendaOnline = 0;
    double abertura = 0;     // cash at the opening
    double recebCartao = 0;
    double vendaCartao = 0;
    double recebDinheiro = 0;
    double vendaDinheiro = 0;
    double recebPix = 0;
    double vendaPix = 0;

    double totalVendas() const;         // cash + card + PIX sales
    double resultadoCartao() const;
    double resultadoDinheiro() const;   // counted cash against the expected drawer
    double resultadoPix() const;
    double resultadoFinal() const;
    double totalDinheiro() const;       // opening cash + cash sales - withdrawals - payments
};

// The sales result message of a session: cashier, time (epoch seconds) and
// the supervisor who approved it.
QString textoResultadoVendas(const FigurasFechamento &f, const QString &caixa, qint64 horario,
                             const QString &aprovador);

#endif
