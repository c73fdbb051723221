#ifndef CONTAANTIGA_H
#define CONTAANTIGA_H

#include <QDate>
#include <QList>

// An old debt recorded as a sale on account ("Conta antiga") paid in equal
// monthly instalments.
struct ContaAntiga {
    int idCliente = 0;
    int idEndereco = 0;
    double valorParcela = 0.0;   // each instalment carries this value
    int parcelas = 1;
    QDate primeiroVencimento;
};

// Due moments (Unix seconds, local midnight) of instalments 1..n: the first
// date plus k - 1 calendar months, a missing day becoming the month's last.
QList<qint64> vencimentosConta(const QDate &primeiro, int parcelas);

// The instalment value rounded to cents, and the order total: that value
// times the count, summed in cents.
double valorParcelaConta(double valor);
double totalConta(double valorParcela, int parcelas);

// Writes the `pedido` row and one `parcelamento` row per instalment in one
// transaction on the default connection. The new order's id, 0 when anything
// failed (then nothing is kept).
int gravarContaAntiga(const ContaAntiga &conta);

// The `pedido` row of an account sale (inside the caller's transaction); its id, 0 on failure.
int inserirPedidoConta(double total, int idCliente, int idEndereco);

// Deletes the listed instalments of a sale that are still unpaid, in one
// transaction; false (nothing deleted) when a statement fails.
bool apagarParcelasConta(const QList<int> &idsParcela);

#endif
