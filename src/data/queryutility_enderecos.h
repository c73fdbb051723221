#ifndef QUERYUTILITY_ENDERECOS_H
#define QUERYUTILITY_ENDERECOS_H

#include "data/queryutility_geral.h"

namespace QueryUtility {

// Addresses of a customer with the fee fields of the area: by neighbourhood
// (only addresses whose neighbourhood has an entrega row) or by street distance.
void LerEndereco(int idCliente, bool porBairro, QSqlQueryModel *model);
// Id of the active served row, 0 when not served.
int RuaAtiva(int logNu);
int BairroAtivo(int baiNu);
// Fee of a neighbourhood, -1 when it has no row (or is not priced yet).
double LerValorEntregaBairro(int baiNu);
void LerFaixaKm(QSqlQueryModel *model);
// Fee of the first band that reaches the distance; -1 beyond the last band.
double LerPrecoFaixaKm(double km);
bool UpdateEntregaRuasValor(int logNu, double km);
bool UpdateEnderecoKm(int idEndereco, double km);
// Cities served: by neighbourhood in either register, by street from the copies.
void LerCidadesEntrega(QSqlQueryModel *model);
void LerCidadesEntregaV2(QSqlQueryModel *model);
void LerCidadesEntregaRuas(QSqlQueryModel *model);
// Streets of a city (DNE register) in served neighbourhoods, with the fee.
void LerRuasEntrega(const QString &rua, const QString &bairroOuCep, int idCidade,
                           QSqlQueryModel *model);
// Condominiums whose name holds every word; bancoCep is the text of config tag 63.
void LerCondominios(const QString &procura, QSqlQueryModel *model, const QString &bancoCep);
// Internal streets of a condominium (idCondominio 0: of any condominium).
void BuscarRuasCondominio(const QString &procura, int idCondominio, QSqlQueryModel *model,
                                 const QString &bancoCep);
void LerRuasCondominio(const QString &procura, int idCondominio, QSqlQueryModel *model);
void LerRuasCondominiov2(const QString &procura, int idCondominio, QSqlQueryModel *model);

} // namespace QueryUtility

#endif
