#include "payments/totaisfechamento.h"

#include "core/dinheiro.h"

#include <QtGlobal>

ResultadoTotais calcularTotais(const EntradaTotais &e)
{
    ResultadoTotais r;
    r.valorPagamento = e.valorPagamento;
    r.valorEntrada = e.valorEntrada;
    r.valorParcela = e.valorParcela;
    r.servico = e.servico;
    r.numParcelas = e.numParcelas;
    r.totalPagar = e.totalPagar;

    switch (e.tipo) {
    case 0: {
        // The bill (its items less the discount and the voucher, never below
        // zero, with fee and cover) less what was paid on it, each figure
        // taken to the cent once: the voucher comes off up to what is left.
        qint64 t = qMax<qint64>(0, centavos(e.valor) - qMax<qint64>(0, centavos(e.desconto)));
        t -= qBound<qint64>(0, centavos(e.voucher), t);
        r.totalPagar = deCentavos(t + centavos(e.servico) - centavos(e.servicoDispensado)
                                  + centavos(e.couvert) - centavos(e.antecipado));
        if (e.dadoCombo == 2)
            r.valorPagamento = r.totalPagar;
        r.troco = r.valorPagamento - r.totalPagar;
        r.valorEntrada = r.totalPagar;
        break;
    }
    case 1:
        if (e.modoPagto == 128) {
            r.totalPagar = e.valor;
            r.valorEntrada = e.valorBase;
        } else {
            r.totalPagar = e.valor - e.desconto - e.voucher;
            if (e.dadoCombo == 8)
                r.numParcelas = 1;
            if (e.modoPagto == 2)
                r.valorPagamento = r.valorEntrada;
        }
        if (e.dadoCombo == 128)
            r.valorPagamento = r.valorParcela;
        r.troco = r.valorPagamento - r.valorEntrada;
        break;
    case 2:
        // The fine to the cent, as the instalment's payment is written.
        r.numParcelas = 1;
        r.servico = valorPercentual(e.valor, e.percentual);
        r.totalPagar = r.valorParcela = r.valorEntrada = e.valor + r.servico;
        r.troco = r.valorPagamento - (e.valor + r.servico);
        break;
    case 3:
    case 4:
    case 5:
        // The total is the bill's, whatever was tendered in cash (that makes
        // the change); card and the other kinds pay the bill exactly.
        if (e.dadoCombo != 1)
            r.valorPagamento = r.valorEntrada;
        r.totalPagar = r.valorEntrada;
        r.troco = r.valorPagamento - (e.tipoLoja == 1 ? r.valorEntrada : r.valorParcela);
        break;
    case 6:
        r.servico = valorPercentual(e.valor, e.percentual);
        r.totalPagar = r.valorEntrada = e.valor + r.servico;
        r.troco = r.valorPagamento - r.totalPagar;
        break;
    case 7: {
        const double t = e.voucher > e.valor ? 0 : e.valor - e.voucher;
        r.servico = valorPercentual(e.valor, e.percentual);
        r.totalPagar = r.valorEntrada = r.valorParcela = t - r.servico;
        r.troco = r.valorPagamento - r.totalPagar;
        break;
    }
    default:
        break;
    }
    // A credit or voucher past the bill leaves nothing to pay, never a figure
    // below zero, and no change beyond what was handed over.
    r.totalPagar = qMax(0.0, r.totalPagar);
    r.valorPagamento = qMax(0.0, r.valorPagamento);
    r.valorEntrada = qMax(0.0, r.valorEntrada);
    r.valorParcela = qMax(0.0, r.valorParcela);
    r.troco = qMin(r.troco, r.valorPagamento);
    return r;
}
