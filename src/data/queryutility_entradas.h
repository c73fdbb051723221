#ifndef QUERYUTILITY_ENTRADAS_H
#define QUERYUTILITY_ENTRADAS_H

#include "data/queryutility_geral.h"

namespace QueryUtility {

    // Goods received (entrada). Id 0 inserts a pending entry with its fiscal data
    // and the digits of the invoice issuer's CNPJ (none when empty); another id
    // updates the commercial columns only. Empty text on success, else the
    // driver's message.
    QString GravarEntrada(int id, qint64 data, const QString &notaFiscal,
                                 const QString &cean, const QString &descricao, double custo,
                                 double qtde, const QString &ncm, const QString &cfop,
                                 const QString &csosn, const QString &orig,
                                 const QString &pisCst, const QString &pisPerc,
                                 const QString &pisValor, const QString &cofinsCst,
                                 const QString &cofinsPerc, const QString &cofinsValor,
                                 const QString &cnpjEmitente = QString());
    // The pending entries whose description holds every word of `procura` or whose
    // barcode holds the whole text, by description. The model gets the query
    // whatever the outcome; always true.
    bool LerEntrada(const QString &procura, QSqlQueryModel *model);
    // Records a posting: the quantity posted so far and the state (1 fully posted).
    // Quantities are decimals (weighed goods), kept to thousandths.
    bool UpdateEntrada(int id, const QString &descricao, double qtdeInserida, int status);

} // namespace QueryUtility

#endif
