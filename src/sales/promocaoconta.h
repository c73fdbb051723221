#ifndef PROMOCAOCONTA_H
#define PROMOCAOCONTA_H

// A table bill's quantity promotion, worked out from its lines and the moment
// each was launched (a happy hour holds for what was launched in it, whenever
// the bill is changed or closed; units added to a line later, at the moment
// they were added: LinhasPedido). The only rule for the bill: every change and
// the closing use it.

// What the promotion takes off the order's lines; *ok false when a read failed
// (nothing may be charged from it).
double promocaoDasLinhas(int idPedido, bool *ok);

// The promotion written apart from the bill's own voucher
// (QueryUtility::GravarPromocaoConta): one that no longer applies leaves
// nothing on the bill. Inside the caller's transaction, the bill held.
// False when a read or the write failed.
bool gravarPromocaoConta(int idPedido, double *promocao = nullptr);

#endif
