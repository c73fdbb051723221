#ifndef TOTAISFECHAMENTO_H
#define TOTAISFECHAMENTO_H

// The amount due and the change of a bill, by closing kind (TipoFechamento).
// A table's bill (kind 0) is worked out in cents from figures already taken
// to the cent; a rate (fine, discount) is taken to the cent by valorPercentual.
struct EntradaTotais
{
    int tipo = 0;
    int tipoLoja = 0;          // gTipoLoja
    int modoPagto = 0;         // the payment kind chosen (16 split)
    int dadoCombo = 0;         // data of the payment-kind combo's current entry
    int numParcelas = 1;
    double valor = 0;
    double antecipado = 0;
    double desconto = 0;
    double voucher = 0;
    double percentual = 0;
    double servico = 0;
    double servicoDispensado = 0;
    double couvert = 0;
    double valorPagamento = 0;
    double valorEntrada = 0;
    double valorParcela = 0;
    double valorBase = 0;
    double totalPagar = 0;      // kept by a kind outside 0 to 7
};

struct ResultadoTotais
{
    double totalPagar = 0;
    double troco = 0;           // may be negative: the caller shows 0 and warns
    double valorPagamento = 0;
    double valorEntrada = 0;
    double valorParcela = 0;
    double servico = 0;
    int numParcelas = 1;
};

// Kinds 0 to 7; any other kind leaves the figures as given with no change.
ResultadoTotais calcularTotais(const EntradaTotais &e);

#endif
