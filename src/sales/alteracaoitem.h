#ifndef ALTERACAOITEM_H
#define ALTERACAOITEM_H

class QSqlQueryModel;

// Records the change of a saved order line in `alteracao`: who changed it (the
// logged user), who had entered it, the quantity before (from `itens`, a
// QueryUtility::LerItensPedido model still holding the old values) and after,
// the difference and its value, and the time. False when the insert failed.
bool gravaAlteracao(int qtdeNova, QSqlQueryModel *itens, int linha);

#endif
