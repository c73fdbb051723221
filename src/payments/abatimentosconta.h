#ifndef ABATIMENTOSCONTA_H
#define ABATIMENTOSCONTA_H

// What comes off a bill, each part stopped at what the bill still owes: no
// discount, voucher or credit goes past it.
struct AbatimentosConta
{
    double desconto = 0;   // the discount other than the customers' credit
    double voucher = 0;
    double cashback = 0;   // the part of the customers' credit that came off
    double descontoTotal() const { return desconto + cashback; }
};

enum class OrdemVoucher {
    AntesDoCredito,   // a sale: the voucher (used whole or lost) before the credit (its rest kept)
    SoInteiro         // a table's bill: after the credit, and only when it fits whole
};

// `base`: what the discounts may take off (the items, less what was paid
// before); `desconto`: the discount as the bill-closing keeps it, holding the
// customers' credit `cashback` when it was kept in it (a discount below the
// credit holds only that much of it). The discount comes off first, then the
// voucher and the credit in `ordem`. Amounts in reais, worked in cents.
AbatimentosConta abaterConta(double base, double desconto, double cashback, double voucher,
                             OrdemVoucher ordem);

// The credit a bill earns, the same everywhere (counter, table, account):
// `percentual` of what the customer pays for the items, their value less the
// promotion, discount, voucher and credit spent (`abatido`, all of them);
// the service fee, the cover and the delivery fee earn none. Rounded to cents.
double cashbackGanho(double percentual, double itens, double abatido);

#endif
