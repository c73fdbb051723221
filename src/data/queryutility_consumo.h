#ifndef QUERYUTILITY_CONSUMO_H
#define QUERYUTILITY_CONSUMO_H

#include "data/queryutility_geral.h"

namespace QueryUtility {

    // Consumption logs: price lines sold (relatorio_itens) and consumables used
    // (relatorio_ingredientes). Times are epoch seconds.
    // Per price line over a period: records, summed quantity and value, largest value first.
    bool RelatorioItens(Login *, int horaIni, int horaFim, QSqlQueryModel *model);
    // Per consumable over a period: summed amount and cost.
    bool RelatorioIngredientes(Login *, int horaIni, int horaFim, QSqlQueryModel *model);
    // Time of the newest item record; 0 when there is none.
    qint64 LerUltimoRelatorioItens();
    // One row per position of the first list; stop at the first failure.
    bool InsertRelatorioItens(const QVariantList &horas, const QVariantList &idsPreco,
                                     const QVariantList &qtdes, const QVariantList &precos);
    bool InsertRelatorioIngredientes(const QVariantList &idsConsumivel,
                                            const QVariantList &horas,
                                            const QVariantList &qtdes,
                                            const QVariantList &precos);
    // Ingredient rows of one sale of `qtde` portions; `model` holds the recipe as
    // LerIngredientes reads it.
    bool GravaRelIngredientes(Login *, int hora, double qtde, QSqlQueryModel *model);
    // Logs the consumption of a saved order (items and ingredients; the flavours
    // of a multi-flavour line share it) and writes the new stock levels.
    bool CalcularConsumoPedido(int idPedido);

} // namespace QueryUtility

#endif
