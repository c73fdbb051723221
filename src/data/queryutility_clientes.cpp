/*
 * Reads customers, their blocks and the customer data of an order, mostly into a model owned by
 * the caller. The word searches share buscarPorPalavras, which puts a SELECT head, a name filter,
 * a phone filter and a limit together; the document checks share contarClientes. The heads and the
 * helper depend on each other, because a head ends inside an open parenthesis that the helper
 * closes. The functions differ in what they do to the model when nothing is found, so the return
 * value has to be read before the model is used.
 */
#include "data/queryutility_clientes.h"
#include "data/registro.h"
#include "data/leituramodelo.h"

#include "data/filtrosql.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>

namespace {

// Ends with an open parenthesis that buscarPorPalavras closes after the name filter, so the phone
// test stays outside it as an alternative.
const char kCabecaCliente[] =
    "SELECT id_cliente, cliente.nome, cliente.fone, cliente.celular, cliente.email,"
    " cliente.obscliente, cliente.rg, cliente.cpf, cliente.nasc FROM cliente WHERE ( ";

// Columns 0 to 8 match kCabecaCliente; the block's date, reason, user name and id follow as 9 to
// 12. A customer with two blocks gives two rows, and the left join keeps a block whose user row is
// gone.
const char kCabecaBloqueado[] =
    "SELECT id_cliente, cliente.nome, cliente.fone, cliente.celular, cliente.email,"
    " cliente.obscliente, cliente.rg, cliente.cpf, cliente.nasc, bloqueados.data,"
    " bloqueados.motivo, usuario.nome, bloqueados.idBloqueados FROM bloqueados"
    " inner join cliente on bloqueados.idCliente=cliente.id_cliente"
    " left join usuario on bloqueados.usuario=usuario.id_usuario WHERE ( ";

// Name words through the filter, the whole text against both phones.
// The model is cleared and handed the query even when it failed (no rows).
bool buscarPorPalavras(const QString &cabeca, const QString &procura, const QString &limite,
                       int valorLimite, QSqlQueryModel *model, const char *tag)
{
    const FiltroSql filtro = montarFiltro(procura, QStringLiteral("cliente.nome"));
    const FiltroSql fones = filtroFones(procura);
    QSqlQuery query;
    // The values are bound after prepare(), because they belong to the prepared statement.
    query.prepare(cabeca + filtro.sql + QStringLiteral(" ) or ") + fones.sql + QLatin1Char(' ')
                  + limite);
    filtro.aplicar(query);
    fones.aplicar(query);
    // A negative value says that `limite` is fixed text without a :limite placeholder, so there is
    // nothing to bind.
    if (valorLimite >= 0)
        query.bindValue(QStringLiteral(":limite"), valorLimite);
    const bool ok = query.exec();
    if (!ok && tag)
        qCDebug(lcDados) << tag << query.lastError().text();
    model->clear();
    model->setQuery(query);
    return ok;
}

// Counts from the result size without fetching rows. The keys of `valores` must be the
// placeholders written in `sql`.
int contarClientes(const QString &sql, const QVariantMap &valores)
{
    QSqlQuery query;
    query.prepare(sql);
    for (auto it = valores.cbegin(); it != valores.cend(); ++it)
        query.bindValue(it.key(), it.value());
    if (!query.exec())
        return -1;
    // size() is also -1 when the driver cannot report the size of a result.
    return query.size();
}

} // namespace

bool QueryUtility::LerClientebyNome(Login *, const QString &procura, QSqlQueryModel *model)
{
    return buscarPorPalavras(QLatin1String(kCabecaCliente), procura, QStringLiteral("limit 20"), -1,
                             model, " não leu cliente ");
}

bool QueryUtility::LerBloqueadobyNome(Login *, const QString &procura, QSqlQueryModel *model)
{
    return buscarPorPalavras(QLatin1String(kCabecaBloqueado), procura, QStringLiteral("limit 20"), -1,
                             model, "LerBloqueadobyNome");
}

void QueryUtility::LerClientesbyNomeLimite(const QString &procura, QSqlQueryModel *model, int limite)
{
    // A negative limit is raised to 0 and finds nothing; passed on as it is, it would leave
    // :limite unbound.
    buscarPorPalavras(QLatin1String(kCabecaCliente), procura, QStringLiteral("limit :limite"),
                      qMax(0, limite), model, nullptr);
}

bool QueryUtility::ProcurarCliente(const QString &procura, QSqlQueryModel *model)
{
    // Unlike the word searches, the name must contain the whole text in one piece: "ana lima" is
    // looked up as "%ana lima%".
    const FiltroSql fones = filtroFones(procura);
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "SELECT cliente.nome, cliente.fone, cliente.celular, id_cliente"
        "                    FROM cliente"
        "                    WHERE (cliente.nome like :procura ) or %1 limit 50 ").arg(fones.sql));
    query.bindValue(QStringLiteral(":procura"), QString(QLatin1Char('%') + procura + QLatin1Char('%')));
    fones.aplicar(query);
    // Returning before setQuery leaves the caller's previous rows in the model, both on failure
    // and on no match.
    if (!query.exec() || query.size() <= 0)
        return false;
    model->setQuery(query);
    return true;
}

bool QueryUtility::LerDetalhesCliente(int idCliente, QSqlQueryModel *model)
{
    QSqlQuery query;
    // The first four columns keep the order used by ProcurarCliente.
    query.prepare(QStringLiteral("SELECT cliente.nome, cliente.fone, cliente.celular, id_cliente,"
                                 " obscliente FROM cliente WHERE (cliente.id_cliente=:id)"));
    query.bindValue(QStringLiteral(":id"), idCliente);
    // A missing customer is logged as well, with an empty error text.
    if (!query.exec() || query.size() <= 0) {
        qCDebug(lcDados) << "ler detalhes error " << query.lastError().text();
        return false;
    }
    model->setQuery(query);
    return true;
}

bool QueryUtility::VerificarBloqueado(int idCliente)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("select bloqueados.idBloqueados FROM bloqueados WHERE idCliente=:id"));
    query.bindValue(QStringLiteral(":id"), idCliente);
    return query.exec() && query.next();
}

int QueryUtility::ExisteClienteDocumento(const QString &rg, const QString &cpf)
{
    // A customer matching both documents counts once, while one matching the rg and another the
    // cpf give 2.
    return contarClientes(QStringLiteral("select id_cliente from cliente where rg=:rg or cpf=:cpf"),
                          {{QStringLiteral(":rg"), rg}, {QStringLiteral(":cpf"), cpf}});
}

int QueryUtility::ExisteClienteRg(const QString &rg)
{
    return contarClientes(QStringLiteral("select id_cliente from cliente where rg=:rg"),
                          {{QStringLiteral(":rg"), rg}});
}

int QueryUtility::ExisteClienteCpf(const QString &cpf)
{
    return contarClientes(QStringLiteral("select id_cliente from cliente where cpf=:cpf"),
                          {{QStringLiteral(":cpf"), cpf}});
}

bool QueryUtility::LerClientePedido(Login *, int idPedido, QSqlQueryModel *model)
{
    QSqlQuery query;
    // The inner joins give no row for an order without an address; the left joins only add the
    // condominium's names when the address has them.
    query.prepare(QStringLiteral(
        "select nome, fone, celular, rua, endereco.numero, bloco, apto, bairro, cidade, nome_condo,"
        " nomerua, numruacondo, obscliente from pedido"
        " inner join endereco on pedido.id_endereco=endereco.id_endereco"
        " inner join cliente on endereco.id_cliente=cliente.id_cliente"
        " left join rua_condominio on endereco.id_ruacondo=rua_condominio.id_ruacondo"
        " left join condominio on rua_condominio.id_condominio=condominio.id_condominio"
        " where id_pedido=:id_pedido"));
    query.bindValue(QStringLiteral(":id_pedido"), idPedido);
    return executarNoModelo(query, model);
}

bool QueryUtility::LerEntregaPedido(Login *, int idPedido, QSqlQueryModel *model)
{
    QSqlQuery query;
    // With left joins the order's own columns come back even when address and customer are
    // missing, so a row count of 0 means that there is no such order.
    query.prepare(QStringLiteral(
        "select cliente.nome, cliente.fone, cliente.celular,        endereco.rua, endereco.numero,"
        " endereco.bloco, endereco.apto, endereco.bairro, endereco.cidade,        pedido.desconto,"
        " pedido.entrega, pedido.total, pedido.pagamento, pedido.troco, endereco.cep,"
        "        endereco.coord, pedido.dadosUser from pedido"
        " left join endereco on pedido.id_endereco=endereco.id_endereco"
        " left join cliente on endereco.id_cliente=cliente.id_cliente"
        " where pedido.id_pedido=:pedido"));
    query.bindValue(QStringLiteral(":pedido"), idPedido);
    if (!query.exec())
        return false;
    // Set before the rows are counted, so an unknown order empties the model, while a failed
    // statement leaves it alone.
    model->setQuery(query);
    return model->rowCount() > 0;
}
