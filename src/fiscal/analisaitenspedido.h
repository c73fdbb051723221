#ifndef ANALISAITENSPEDIDO_H
#define ANALISAITENSPEDIDO_H

class QAbstractItemModel;

// Merges the order's equal coupon items: a whole item (one flavour, quantity
// above 0) takes the quantity of each later whole item of the same price
// entry whose line group has the same value (the coupon's item price rule,
// DocumentoCfe::valorGrupo); that item's quantity becomes 0. `itens` has the
// columns and order of QueryUtility::LerItensCupom and must accept writes to
// the quantity. Answers the row count minus one.
int AnalisaItensPedido(QAbstractItemModel *itens);

#endif
