#ifndef QUERYUTILITY_INTEGRACAO_H
#define QUERYUTILITY_INTEGRACAO_H

#include "data/queryutility_geral.h"

namespace QueryUtility {

// Integration tables: `ifood`, `ifood_lojas`, `pratolivre`, `cancelonline`,
// and the route to the online service's own database, which stays switched off.
//
// Secret columns (ifood.password, client_secret, token, rftoken;
// pratolivre.pl_pass, token) are read as stored: decipher them with
// Segredo::revelar where they are used, and store them with Segredo::guardar.

    // "select * from ifood" by position: 0 id_ifood, 1 client_id, 2 client_secret,
    // 3 username, 4 password, 5 merchant_id, 6 hostname, 7 ativo, 8 nome,
    // 9 round_mode, 10 taxa, 11 authCode, 12 authCodeVerifier, 13 token,
    // 14 tk_expire, 15 rftoken, 16 rftk_expire. True when a row came back.
    bool LerIfood(QSqlQueryModel *model);
    // Merchant ids of the active iFood stores.
    QStringList LerIfoodLojas();
    // "select * from pratolivre": 0 id_pratolivre, 1 pl_user, 2 pl_pass, 3 token,
    // 4 ativo, 5 hostname. The model is cleared first.
    void LerPratolivre(QSqlQueryModel *model);
    // Returns the flag given, whatever the outcome.
    bool UpdateIfoodAtivo(const QString &host, bool ativo);
    // True when no station runs the link, or when the first one that does is this one.
    bool VerificarHostIfood();
    bool VerificarHostPratolivre();

    // The online service's database. This system never opens that connection:
    // ConectarBancoOnline only sets gOnlineDbEstado to 0, returns false and leaves
    // the handle untouched. The functions below run only on an open handle; on
    // any other they do nothing (a statement on an invalid handle would run on
    // the store's own database).
    bool ConectarBancoOnline(const QString &host, const QString &banco,
                                    const QString &porta, const QString &usuario,
                                    const QString &senha, QSqlDatabase &conexao);
    void PL_Aproval(const QSqlDatabase &conexao, int idPedido, int status);
    void PL_Cancel(const QSqlDatabase &conexao, int idPedido, const QString &motivo);
    // Whether the connection was open.
    bool LerPL_NewOrder(const QSqlDatabase &conexao, int idLoja, QSqlQueryModel *model);
    // "name:phone:street:number:district:complement:flat:city:::"; the buyer's CPF in *cpf.
    QString LerPL_DadosCliente(const QSqlDatabase &conexao, int idLoja, int idPedido,
                                      QString *cpf);
    bool PLivre_UpdatePrice(const QSqlDatabase &conexao, int idLoja,
                                   const QString &idItem, double preco);
    bool PLivre_ChangeStatus(const QSqlDatabase &conexao, const QVariantList &idsLoja,
                                    const QVariantList &idsItem, const QVariantList &estados);
    bool PLivre_ReadMenu(const QSqlDatabase &conexao, int idLoja, QSqlQueryModel *model,
                                bool tipo);
    bool PLivre_ReadItens(const QSqlDatabase &conexao, int idMenu, QSqlQueryModel *model,
                                 const QString &categoria, const QString &tamanho);

} // namespace QueryUtility

#endif
