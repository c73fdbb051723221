#ifndef PROMOCAOCONTA_H
#define PROMOCAOCONTA_H

// A table bill's quantity promotion, worked out from its lines as they now
// stand and written apart from the bill's own voucher
// (QueryUtility::GravarPromocaoConta): a promotion that no longer applies
// leaves nothing on the bill. Inside the caller's transaction, the bill held.
// False when a read or the write failed (nothing may be charged from it).
bool gravarPromocaoConta(int idPedido, double *promocao = nullptr);

#endif
