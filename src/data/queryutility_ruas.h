#ifndef QUERYUTILITY_RUAS_H
#define QUERYUTILITY_RUAS_H

#include "data/queryutility_geral.h"

namespace QueryUtility {

// Street registers: each pair reads the DNE register (log_*) or, with a V2 name,
// the CEP register (cepbr_*); callers choose with usarCepNovo on config tag 63.
bool LerEstados(QSqlQueryModel *model);
bool LerEstadosV2(QSqlQueryModel *model);
// Name, state, key.
bool LerCidades(const QString &uf, QSqlQueryModel *model);
bool LerCidadesV2(const QString &uf, QSqlQueryModel *model);
// Name, key.
void LerCidadesUf(const QString &uf, QSqlQueryModel *model);
void LerCidadesUfV2(const QString &uf, QSqlQueryModel *model);
// Neighbourhoods of a city whose name holds every word, in name order.
bool LerBairros(const QString &procura, int idCidade, QSqlQueryModel *model, int limite);
bool LerBairrosV2(const QString &procura, int idCidade, QSqlQueryModel *model, int limite);
// Street key of a CEP, 0 when not registered (V2: the CEP itself as a number).
int LerLogradouroCep(int cep);
int LerLogradouroCepV2(const QString &cep);
// Streets of a city whose name, neighbourhood or CEP holds the text.
bool LerRuas(const QString &procura, int idCidade, QSqlQueryModel *model);
bool lerRuasV2(const QString &procura, int idCidade, QSqlQueryModel *model);

} // namespace QueryUtility

#endif
