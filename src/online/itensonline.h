#ifndef ITENSONLINE_H
#define ITENSONLINE_H

// The store's items and menu on the online ordering service: prices, happy
// hours, holidays, an item's on/off switch, and the online menu (its groups,
// types, sizes and items). Each call waits for the reply (time limit of the
// transport). Writes are true only when the reply's "status" is the boolean
// true; reads give the reply document, empty on any failure. Prices travel as
// texts with two decimals and a decimal point. For store 0 nothing is sent.

#include <QJsonDocument>
#include <QString>
#include <QStringList>

// The counter price (and the promotion price) of a product, by its code.
bool updatePriceByPdv(int idLoja, const QString &codigo, double preco);
bool updatePricePromo(int idLoja, const QString &codigo, double preco, double promocao);
// Switches a product on (ativo 1) or off (0) on the service.
bool updateStatusByPdv(int idLoja, const QString &codigo, int ativo);
// updateStatusByPdv for each position of three lists of equal length, stopping
// at the first refusal; lists of unequal length send nothing.
bool updateStatusByPdvLista(const QStringList &lojas, const QStringList &codigos,
                            const QStringList &ativos);
// Start 10, end 10 and weekday bits 256 with the normal price: no happy hour.
bool updateHappyHour(int idLoja, const QString &codigo, qint64 inicio, qint64 fim, double preco,
                     int diaSemana);
bool updatePriceHH(int idLoja, const QString &codigo, double preco);
// `data` as "dd/MM".
bool insertFeriado(int idLoja, const QString &data, const QString &descricao);
bool deleteFeriado(int idLoja, const QString &data);

// An item uploaded to the online menu.
struct ItemOnline {
    QString nome;
    QString descricao;
    int tipo = 0;        // online type id
    int tamanho = 0;     // online size id
    double preco = 0;
    int menu = 0;        // online menu or complement group
    int mascara = 0;     // complement groups the item offers ("mask_cardapio")
    int semana = 0;      // weekdays in the service's order: bit 0 Sunday
    int info = 0;        // "info_cardapio"
};

// The online menu's writes; `codigo` is the item's price code.
bool deleteItem(int idItem);
bool editComplemento(int idLoja, int idPrecoItem, int mascara);
bool insertItem(int idLoja, const QString &codigo, const ItemOnline &item);
bool insertTipo(int idLoja, const QString &tipo);
bool insertTamanho(int idLoja, const QString &tamanho);

// The online menu's reads.
QJsonDocument getMenu(int idLoja);
QJsonDocument getComplemento(int idLoja);
QJsonDocument getTipo(int idLoja);
QJsonDocument getTamanho(int idLoja);
// Items of one menu or complement group; a filter (type, size id) that is
// not digits alone leaves its place empty, as no filter does.
QJsonDocument getItensMenu(int idGrupo, const QString &tipo, const QString &tamanho);
// The service's items ("id", "nome_item").
QJsonDocument getIdItens(int idLoja);

#endif
