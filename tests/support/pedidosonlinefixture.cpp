/*
 * Builds order documents in JSON for tests, fills the tables they refer to and runs the import on
 * them. Each pedido() or continuacao() appends an element and item() adds to the last one, so
 * pedido() has to come first. The loader and the import both work on the default database
 * connection.
 */
#include "pedidosonlinefixture.h"

#include "cardapiofixture.h"

#include "online/importacaoonline.h"

#include <QSqlDatabase>

#include <QSqlError>
#include <QSqlQuery>

DocumentoPedidosOnline &DocumentoPedidosOnline::pedido(const QJsonObject &pedido,
                                                       const QJsonObject &usuario)
{
    m_elementos.append(QJsonObject{{"pedido", pedido}, {"usuario", usuario}, {"itens", QJsonArray()}});
    return *this;
}

DocumentoPedidosOnline &DocumentoPedidosOnline::continuacao()
{
    // The copy brings "pedido" and "usuario" along, and only its items are emptied.
    QJsonObject e = m_elementos.last().toObject();
    e.insert("itens", QJsonArray());
    m_elementos.append(e);
    return *this;
}

DocumentoPedidosOnline &DocumentoPedidosOnline::item(const Item &i)
{
    // The 64-bit times go in as double, which holds whole numbers exactly up to 2^53.
    const QJsonObject o{{"id", i.id}, {"time", i.time}, {"tipo", i.tipo}, {"qty", i.qty},
                        {"preco", i.preco}, {"info", i.info}, {"promohh", i.promohh},
                        {"starthh", double(i.starthh)}, {"endhh", double(i.endhh)},
                        {"diasemanahh", i.diasemanahh}};
    // Qt hands out JSON values as copies, so the changed array goes back into the element and the
    // element into the document; without replace() the item would be lost.
    QJsonObject e = m_elementos.last().toObject();
    QJsonArray itens = e.value("itens").toArray();
    itens.append(o);
    e.insert("itens", itens);
    m_elementos.replace(m_elementos.size() - 1, e);
    return *this;
}

QJsonObject DocumentoPedidosOnline::cabecalho(int id, const QString &valor)
{
    return QJsonObject{{"id", id},           {"data", 1773100000}, {"data_limite", 1773103600},
                       {"valor", valor},     {"desconto", "0.00"}, {"taxa_entrega", "0.00"},
                       {"troco_txt", "0"},   {"info_final", ""},   {"modo_pag", 1},
                       {"codcartao", ""}};
}

QJsonObject DocumentoPedidosOnline::cliente()
{
    return QJsonObject{{"nome_user", "Ana Lima"}, {"fone", "13999990000"}, {"rua", "Rua X"},
                       {"numero", "12"},          {"bairro", "Centro"},    {"complemento", "ap 3"},
                       {"referencia", "portão azul"}, {"cidade", "Santos"}, {"cep", "11010000"},
                       {"cpf", "12345678909"},    {"mesa", 0}};
}

bool carregarPedidosOnlineFicticios(QString *erro)
{
    if (!carregarCardapioFicticio(erro))
        return false;
    QSqlQuery q;
    // The delete comes first so that a repeated load does not meet ids 1 and 2 again.
    for (const char *sql : {"delete from bandeira_cartaocredito",
                            "insert into bandeira_cartaocredito (id_bandeira, nomebandeira, codigo)"
                            " values (1, 'Visa', 'VIS'), (2, 'Master', 'MAS')"}) {
        if (!q.exec(QLatin1String(sql))) {
            if (erro)
                *erro = q.lastError().text();
            return false;
        }
    }
    return true;
}

bool importarPedidosOnline(const QJsonDocument &documento)
{
    QSqlDatabase db = QSqlDatabase::database();
    if (!db.transaction())
        return false;
    if (!InserirPratolivrOrderJson(nullptr, 42, documento)) {
        db.rollback();
        return false;
    }
    // A commit that fails is reported as false too, like a refused import.
    return db.commit();
}
