#ifndef QUERYUTILITY_SAT_H
#define QUERYUTILITY_SAT_H

#include "data/queryutility_geral.h"

#include <QHash>
#include <QPair>
#include <QSet>
#include <QStringList>

namespace QueryUtility {

// Fiscal (SAT CF-e) tables: item classification (`sat_item`, `sat_ncm`),
// payment codes and card operators (`sat_codmodopag`, `sat_modpag`,
// `sat_cred_cartao`, `sat_cartoes`), each station's device settings
// (`sat_config`) and the coupon history of orders (`sat_venda`).

    // Row id 0 inserts a classification, otherwise updates that row.
    bool GravarSatItem(Login *, int idSatItem, int idPreco, const QString &cean,
                              const QString &ncm, const QString &cfop,
                              const QString &vitem12741, int cstIcms, int csosn, int origem,
                              double percIcms, int cstPis, double percPis, double valiqPis,
                              int cstCofins, double percCofins, double valiqCofins,
                              double tribFed, double tribEst, double tribMun);
    // One insert per list position; the lists follow the column order id_preco,
    // origem, cst_icms, perc_icms, csosn, cst_pis, perc_pis, valiq_pis, cst_cofins,
    // perc_cofins, valiq_cofins, cean, ncm, cfop, vitem12741, trib_fed, trib_est, trib_mun.
    bool InsertSatItens(Login *, const QList<QVariant> &idPreco,
                               const QList<QVariant> &origem, const QList<QVariant> &cstIcms,
                               const QList<QVariant> &percIcms, const QList<QVariant> &csosn,
                               const QList<QVariant> &cstPis, const QList<QVariant> &percPis,
                               const QList<QVariant> &valiqPis,
                               const QList<QVariant> &cstCofins,
                               const QList<QVariant> &percCofins,
                               const QList<QVariant> &valiqCofins, const QList<QVariant> &cean,
                               const QList<QVariant> &ncm, const QList<QVariant> &cfop,
                               const QList<QVariant> &vitem12741,
                               const QList<QVariant> &tribFed, const QList<QVariant> &tribEst,
                               const QList<QVariant> &tribMun);
    bool DeleteSatItens(Login *, const QList<QVariant> &idsSatItem);
    bool LerSatItembyPreco(Login *, int idPreco, QSqlQueryModel *model);
    bool LerDadosSatPreco(Login *, int idPreco, QSqlQueryModel *model);
    // Every price line whose category contains `categoria` and whose name holds
    // the blank-separated words of `nome` in that order, classified or not.
    bool LerSatItens(Login *, QSqlQueryModel *model, const QString &categoria,
                            const QString &nome);
    // Price lines of Menu sections without a classification.
    bool LerItensSemSat(QSqlQueryModel *model);
    // The NCM's federal (national), state and municipal rates; false and zeros
    // when the code is missing or the read failed.
    bool LerSatNcm(const QString &ncm, double *federal, double *estadual,
                          double *municipal);

    bool LerSatModosPagamento(Login *, QSqlQueryModel *model);
    bool LerSatCodModoPag(Login *, QSqlQueryModel *model);
    // Links the payment mode to a SAT code; only that mode's link changes.
    bool GravarSatModPag(Login *, int idModoPag, int idSatCodAtual, int idSatCodNovo);
    bool LerSatCodigosPagamento(Login *, QSqlQueryModel *model);
    bool LerSatCredCartao(Login *, QSqlQueryModel *model);
    bool LerCartoes(Login *, QSqlQueryModel *model);
    bool GravarSatCartao(Login *, int idModoPag, int idSatCartoes, int idCred);
    bool LerPedidoSat(Login *, int idPedido, QSqlQueryModel *model);

    // Row id 0 inserts the station's row (switched off). The activation code is
    // stored enciphered (Segredo); readers of column 5 go through Segredo::revelar.
    bool GravarSatConfig(Login *, int idSatConfig, int regTribIssqn,
                                const QString &indRatIssqn, const QString &cnpjSh,
                                const QString &signAc, const QString &codAtivacao,
                                const QString &host);
    // The station's first row id (0 when none); columns in table order:
    // 0 id_satconfig, 1 regtribissqn, 2 indratissqn, 3 cnpj_sh, 4 sign_ac,
    // 5 codativacao (enciphered), 6 ativo, 7 hostname.
    int LerSatConfig(Login *, const QString &host, QSqlQueryModel *model);
    bool UpdateSatConfigAtivo(int idSatConfig, int ativo);
    bool LerSatAtivo(const QString &host);
    bool ExisteSatConfig(const QString &host);

    // inserir != 0 adds a document row (status 1, now); 0 sets status 0 on the
    // order's rows of status 1.
    bool GravarSatVenda(Login *, int idPedido, const QString &chave, const QString &data,
                               int inserir);
    // The order's rows in the order they were written; false (model untouched)
    // when it has none.
    bool LerSatVenda(Login *, int idPedido, QSqlQueryModel *model, int);
    // The key of the order's coupon that stands (issued, not cancelled);
    // empty when none does. `ok` false when the read failed.
    QString LerCupomEmPe(int idPedido, bool *ok);
    // Which of the coupon file names (sat_venda.nomearquivo) have a row, of
    // any order; false when a read failed (`registrados` is then empty).
    bool LerSatVendaArquivos(const QStringList &nomes, QSet<QString> *registrados);
    // Of those file names, the coupons still standing (status 1) of orders
    // cancelled (CANCELADO or CANC IFOOD), each with its order and who
    // cancelled it ("iFood", "Pratolivre", empty: the store); false when a
    // read failed (`pedidos` is then empty).
    bool LerSatVendaPedidoCancelado(const QStringList &nomes, QHash<QString, QPair<int, QString>> *pedidos);
    // Of file names that a plain read found without a row: those whose row
    // another session still holds (written by a transaction not yet ended:
    // its sale may still stand) go into *emUso, those whose row is committed
    // by now into *registrados. Each name is probed with a locking read that
    // does not wait, and that holds nothing after it: never inside a
    // transaction of the default connection (false, nothing probed). False
    // when a probe failed otherwise.
    bool LerSatVendaEmUso(const QStringList &nomes, QSet<QString> *emUso,
                          QSet<QString> *registrados);
    // Sum of the totals of the orders whose standing coupon (latest document, a
    // sale) was written in [ini, fim]; each order counts once.
    double lerFaturaSat(qint64 ini, qint64 fim);

} // namespace QueryUtility

#endif
