#ifndef IFOOD_CATALOGO_H
#define IFOOD_CATALOGO_H

// iFood's menu as the store's screens keep it: the POS API's categories,
// SKUs and option groups, the merchant API's product list, and the item
// availability and price calls of both APIs. Without a token nothing is sent:
// reads give an empty document, changes false.

#include <QJsonDocument>
#include <QString>
#include <QStringList>

// POS API reads.
QJsonDocument iFood_getCategories(const QString &merchantId, const QString &token);
QJsonDocument iFood_getCategory(const QString &merchantId, const QString &idCategoria,
                                const QString &token);
QJsonDocument iFood_getOptionGroups(const QString &merchantId, const QString &idSku,
                                    const QString &token);

// POS API changes; true when the request went without a network error.
bool iFood_postCategory(const QJsonDocument &corpo, const QString &token);
bool iFood_putCategory(const QJsonDocument &corpo, const QString &token);
bool iFood_linkSkuCategory(const QString &idCategoria, const QJsonDocument &corpo,
                           const QString &token);
bool iFood_postOptionGroup(const QJsonDocument &corpo, const QString &token);
bool iFood_putOptionGroup(const QString &idGrupo, const QJsonDocument &corpo, const QString &token);
bool iFood_linkSkuOptionGroup(const QString &idGrupo, const QJsonDocument &corpo,
                              const QString &token);
bool iFood_linkOptionGroupSku(const QString &idSku, const QJsonDocument &corpo,
                              const QString &token);

// POS API SKU calls with a multipart body. They return true when the request
// FAILED, and false when it succeeded or, without a token, was not sent: the
// item editor shows its error when they answer true. A picture that cannot be
// read sends nothing and counts as a failure.
bool iFood_postItem(const QJsonDocument &sku, const QString &token);
bool iFood_editItem(const QString &idSku, const QJsonDocument &sku, const QString &token,
                    const QString &imagem, const QString &idGrupo = QString());
bool iFood_editComplement(const QString &idSku, const QJsonDocument &sku, const QString &token,
                          const QString &imagem, const QString &idGrupo);
bool iFood_linkSkuOptionGroupMultipart(const QString &idGrupo, const QJsonDocument &corpo,
                                       const QString &token);

// Merchant API products.
QJsonDocument iFood_getProducts(const QString &merchantId, const QString &pagina,
                                const QString &token);
QJsonDocument iFood_getProductsPage(const QString &merchantId, int pagina, const QString &token);
// Every product of one merchant (the first cached one, else the last of the
// account), each external code once, appended to the three lists.
void iFood_getAllProducts(QStringList &codigos, QStringList &ids, QStringList &nomes);

// Availability.
bool iFood_patchStatus4(const QString &merchantId, const QJsonDocument &corpo, const QString &token);
// The same body to every merchant of the account; true when every one took it.
bool iFood_updateStatus4(const QJsonDocument &corpo, const QString &token);
bool iFood_putStatus2(const QString &merchantId, const QString &codigo, bool disponivel,
                      const QString &token);
bool iFood_updateStatus2(const QString &merchantId, const QString &codigo, bool disponivel,
                         const QString &token);

// Prices.
bool iFood_patchPrice4(const QString &merchantId, const QJsonDocument &corpo, const QString &token);
bool iFood_updatePrice4(const QJsonDocument &corpo, const QString &token);
bool iFood_postPrice2(const QString &merchantId, const QString &codigo, double preco,
                      const QString &token);
bool iFood_updatePrice2(const QString &merchantId, const QString &codigo, double preco,
                        const QString &token);

#endif
