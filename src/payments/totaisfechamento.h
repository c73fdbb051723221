#ifndef TOTAISFECHAMENTO_H
#define TOTAISFECHAMENTO_H

// The amount due and the change of a bill, by closing kind (TipoFechamento).
// Single-precision as the bill-closing dialog keeps its amounts; nothing is
// rounded here.
struct EntradaTotais
{
    int tipo = 0;
    int tipoLoja = 0;          // gTipoLoja
    int modoPagto = 0;         // the payment kind chosen (16 split)
    int dadoCombo = 0;         // data of the payment-kind combo's current entry
    int numParcelas = 1;
    float valor = 0;
    float antecipado = 0;
    float desconto = 0;
    float voucher = 0;
    float percentual = 0;
    float servico = 0;
    float servicoDispensado = 0;
    float couvert = 0;
    float valorPagamento = 0;
    float valorEntrada = 0;
    float valorParcela = 0;
    float valorBase = 0;
    float totalPagar = 0;      // kept by a kind outside 0 to 7
};

struct ResultadoTotais
{
    float totalPagar = 0;
    float troco = 0;           // may be negative: the caller shows 0 and warns
    float valorPagamento = 0;
    float valorEntrada = 0;
    float valorParcela = 0;
    float servico = 0;
    int numParcelas = 1;
};

// Kinds 0 to 7; any other kind leaves the figures as given with no change.
ResultadoTotais calcularTotais(const EntradaTotais &e);

#endif
