#ifndef PEDIDOSONLINEFIXTURE_H
#define PEDIDOSONLINEFIXTURE_H

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

// Open-orders documents as the online ordering service sends them: one
// element per order ("pedido", "usuario", "itens"), a further element with
// the same "pedido" continuing the order's items.
//
//     DocumentoPedidosOnline d;
//     d.pedido(DocumentoPedidosOnline::cabecalho(9001, "85.00"), DocumentoPedidosOnline::cliente())
//      .item({"10", 1, 0}).item({"30", 1, 1})
//      .continuacao().item({"11", 1, 0});
//     InserirPratolivrOrderJson(nullptr, 42, d.documento());
class DocumentoPedidosOnline
{
public:
    struct Item {
        Item(const QString &id, int time = 1, int tipo = 0, int qty = 1,
             const QString &preco = QStringLiteral("10.00"), const QString &info = QString())
            : id(id), time(time), tipo(tipo), qty(qty), preco(preco), info(info)
        {
        }
        QString id;                    // the local price code
        int time;                      // product the line belongs to
        int tipo;                      // 0 flavour or main item, else extra/option
        int qty;
        QString preco;
        QString info;
        QString promohh = QStringLiteral("0");
        qint64 starthh = 0;
        qint64 endhh = 0;
        int diasemanahh = 0;
    };

    DocumentoPedidosOnline &pedido(const QJsonObject &pedido, const QJsonObject &usuario);
    // A further element of the last order (same "pedido" and "usuario").
    DocumentoPedidosOnline &continuacao();
    DocumentoPedidosOnline &item(const Item &item);
    QJsonDocument documento() const { return QJsonDocument(m_elementos); }

    // An order with the usual keys: paid in cash, no discount, fee 0.
    static QJsonObject cabecalho(int id, const QString &valor);
    // A customer at home (mesa 0) in Santos.
    static QJsonObject cliente();

private:
    QJsonArray m_elementos;
};

// The made-up catalogue of cardapiofixture.h (price codes "10", "11", "12",
// "20", "30" on menu entries) and two card brands: 1 "Visa" code "VIS",
// 2 "Master" code "MAS".
bool carregarPedidosOnlineFicticios(QString *erro = nullptr);

// Imports the service's open orders inside a transaction, as the main window
// does: committed when the import says so, rolled back otherwise.
bool importarPedidosOnline(const QJsonDocument &documento);

#endif
