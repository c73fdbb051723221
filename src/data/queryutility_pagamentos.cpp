/*
 * Writes and reads the payments of orders (formapagto) and the instalments of customers
 * (parcelamento). Batch inserts go through one helper that runs a prepared statement per row,
 * while single updates mark instalments paid or change the user on payments. The lists build their
 * SQL from shared column and join strings and hand the query to a model; most sums go through
 * lerSoma, which lets the caller choose the value that stands for a failed read. Dates are epoch
 * seconds, and days are turned into them by the small helpers at the top. No transaction is opened
 * here.
 */
#include "data/queryutility_analise.h"
#include "data/queryutility_auditoria.h"
#include "data/queryutility_pagamentos.h"
#include "data/estornopagamento.h"
#include "data/registro.h"

#include "core/relogio.h"
#include "data/leituramodelo.h"
#include "data/quitacao.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>

#include <limits>

namespace {

// One row per position of the first list; every list feeds the placeholder of
// the same position. Stops at the first failing row and leaves it in the audit
// trail (the caller rolls its transaction back).
bool gravarLinhas(const QString &sql, const QStringList &marcadores,
                  const QVector<const QList<QVariant> *> &listas, const QString &rotulo,
                  const QString &marcadorFixo = QString(), const QVariant &valorFixo = QVariant())
{
    // The first list sets the number of rows, so `listas` must hold at least one list. A later
    // list may be longer; what it has past that count is not written.
    const int linhas = listas.first()->size();
    // An empty batch is a success and touches neither the database nor the audit trail.
    if (linhas == 0)
        return true;
    for (const QList<QVariant> *lista : listas) {
        // A short list would leave columns without a value: refuse the whole batch.
        if (lista->size() < linhas) {
            QueryUtility::GravarAuditoria(rotulo + QStringLiteral("listas de tamanhos diferentes"),
                                          false);
            return false;
        }
    }

    QSqlQuery query;   // default connection
    // Prepared once and executed again with new values for each row.
    if (!query.prepare(sql)) {
        QueryUtility::GravarAuditoria(rotulo + query.lastError().text(), false);
        return false;
    }
    // Row i takes element i of each list: with values 30 and 20 and modes 1 and 2, the first pass
    // writes 30 with mode 1, the second 20 with mode 2.
    for (int i = 0; i < linhas; ++i) {
        // The value shared by the whole batch, such as the order id of GravaFormaPagto.
        // GravaParcelamento passes none, since its order ids come as a list.
        if (!marcadorFixo.isEmpty())
            query.bindValue(marcadorFixo, valorFixo);
        for (int j = 0; j < marcadores.size(); ++j)
            query.bindValue(marcadores.at(j), listas.at(j)->at(i));
        if (!query.exec()) {
            QueryUtility::GravarAuditoria(rotulo + query.lastError().text(), false);
            return false;
        }
    }
    return true;
}

// A payment's brand name: "Outras" for a card of a brand the store does not have.
QString bandeiraDoCartao()
{
    // What comes back is a piece of SQL, not a name. The sums use it both in the select and in the
    // group by, so cards of unknown brands add up in a single row. The query has to join
    // bandeira_cartaocredito under that very name.
    return QueryUtility::nomeBandeira(QStringLiteral("formapagto"),
                                      QStringLiteral("bandeira_cartaocredito"));
}

// First second of the day in the station's local time zone, as QDateTime takes a date and time
// without a zone.
qint64 inicioDoDia(const QDate &dia)
{
    return QDateTime(dia, QTime(0, 0, 0)).toSecsSinceEpoch();
}

// Last whole second of the local day. The period readers pass dia.addDays(dias), so `dias` counts
// the days after the first: 1 March with dias 6 runs to 7 March, and 0 means that single day.
qint64 fimDoDia(const QDate &dia)
{
    return QDateTime(dia, QTime(23, 59, 59)).toSecsSinceEpoch();
}

// The limit for overdue sums: an instalment dated today is not below it, so it becomes overdue
// only tomorrow.
qint64 hojeZeroHora()
{
    return inicioDoDia(Relogio::agora().date());
}

// Marks a sum that could not be read, as 0.0 already means that nothing is owed. NaN compares
// unequal even to itself, so a caller has to test it with qIsNaN, not with ==.
const double semValor = std::numeric_limits<double>::quiet_NaN();

// The eleven columns and the joins shared by the instalment lists.
const QString colunasParcelas = QStringLiteral(
    "select parcelamento.data, numparcela, cliente.nome, pedido.id_pedido, horario, parcela, "
    "id_parcela, cliente.fone, cliente.celular, parcelamento.modopagto, modo_pag.id_modopag");
// Kept apart from the columns so that a list can add a column of its own between the two; the
// leading space is needed for that joining. The inner joins drop an instalment without its order
// or customer, while the left join keeps one whose mode has no row in modo_pag.
const QString tabelasParcelas = QStringLiteral(
    " from parcelamento inner join pedido on parcelamento.id_pedido=pedido.id_pedido"
    " inner join cliente on parcelamento.id_cliente=cliente.id_cliente"
    " left join modo_pag on modo_pag.mask=parcelamento.modopagto");

// Matches the text anywhere: "ana" becomes "%ana%". An empty text becomes "%%", which lets through
// any value that is not null.
QString padraoLike(const QString &texto)
{
    return QLatin1Char('%') + texto + QLatin1Char('%');
}

double lerSoma(QSqlQuery &query, int coluna, double falha)
{
    if (!query.exec())
        return falha;
    return query.next() ? query.value(coluna).toDouble() : 0.0;
}

// UpdateParcela's statement, `condicao` added to its where, bound.
void prepararPagamentoParcela(QSqlQuery &query, const QString &condicao, int idParcela,
                              int status, double parcela, int modo, int idUsuario)
{
    // `condicao` goes straight after the where, so it has to start with a space and "and". A
    // placeholder in it would have to be bound by the caller.
    query.prepare(QStringLiteral("update parcelamento set pago=:status, data=:data,"
                                 " parcela=:parcela, modopagto=:modo, id_caixa=:user"
                                 " where id_parcela=:id")
                  + condicao);
    query.bindValue(QStringLiteral(":status"), status);
    // Overwrites the due date with the present moment, whatever the status. An instalment's `data`
    // is therefore its due date while open and the time of payment once paid, which is why the
    // lists filter both kinds by the same column.
    query.bindValue(QStringLiteral(":data"), Relogio::agoraSegundos());
    query.bindValue(QStringLiteral(":parcela"), parcela);
    query.bindValue(QStringLiteral(":modo"), modo);
    query.bindValue(QStringLiteral(":user"), idUsuario);
    query.bindValue(QStringLiteral(":id"), idParcela);
}

} // namespace

// ---- Writers ----

bool QueryUtility::GravaFormaPagto(Login *, int idPedido, int, const QList<QVariant> &valores,
                                   const QList<QVariant> &trocos, const QList<QVariant> &modos,
                                   const QList<QVariant> &bandeiras,
                                   const QList<QVariant> &caixas, const QList<QVariant> &datas)
{
    // Placeholders and lists are paired by position alone, so the two braces must change together
    // and in the same order. The order id is the fixed value, bound again for each row.
    return gravarLinhas(
        QStringLiteral("insert into formapagto (id_pedido, valor, troco, modopagto, id_bandeira,"
                       " id_caixa, data) values (:id_pedido, :valor,:troco, :modo, :id_bandeira,"
                       " :id_caixa, :data)"),
        {QStringLiteral(":valor"), QStringLiteral(":troco"), QStringLiteral(":modo"),
         QStringLiteral(":id_bandeira"), QStringLiteral(":id_caixa"), QStringLiteral(":data")},
        {&valores, &trocos, &modos, &bandeiras, &caixas, &datas},
        QStringLiteral("GravaFormaPagto "), QStringLiteral(":id_pedido"), idPedido);
}

// The row count is that of `pedidos`. Placeholders follow the order of the lists, not that of the
// insert's columns; this works because values are bound by name.
bool QueryUtility::GravaParcelamento(const QList<QVariant> &pedidos,
                                     const QList<QVariant> &clientes,
                                     const QList<QVariant> &parcelas, const QList<QVariant> &datas,
                                     const QList<QVariant> &pagos, const QList<QVariant> &numeros,
                                     const QList<QVariant> &modos)
{
    return gravarLinhas(
        QStringLiteral("insert into parcelamento (id_cliente, id_pedido, parcela, data, pago,"
                       " numparcela, modopagto ) values (:id_cliente, :id_pedido, :parcela,"
                       " :data, :pago, :numparcela, :modopagto)"),
        {QStringLiteral(":id_pedido"), QStringLiteral(":id_cliente"), QStringLiteral(":parcela"),
         QStringLiteral(":data"), QStringLiteral(":pago"), QStringLiteral(":numparcela"),
         QStringLiteral(":modopagto")},
        {&pedidos, &clientes, &parcelas, &datas, &pagos, &numeros, &modos},
        QStringLiteral("GravaParcelamento: "));
}

// Has no condition on the current state: it writes over an instalment already paid, and returns
// true even when no row has that id. PagarParcelaSe is the variant that checks first.
bool QueryUtility::UpdateParcela(int idParcela, int status, double parcela, int modo, int idUsuario)
{
    QSqlQuery query;
    prepararPagamentoParcela(query, QString(), idParcela, status, parcela, modo, idUsuario);
    return query.exec();
}

Quitacao QueryUtility::PagarParcelaSe(int idParcela, double parcela, int modo, int idUsuario)
{
    QSqlQuery query;
    // Test and payment are one statement, so when two stations pay the same instalment only the
    // first still finds pago=0. The second changes no row, and its payment does not replace the
    // first one's value, time and user.
    prepararPagamentoParcela(query, QStringLiteral(" and pago=0"), idParcela, 1, parcela, modo,
                             idUsuario);
    return executarQuitacao(query, "PagarParcelaSe");
}

QuemPagou QueryUtility::LerQuemPagouParcela(int idParcela, bool *ok)
{
    QSqlQuery query;
    // Without a user row, or with an empty username, the text falls back to the stored id, such as
    // "usuário 7". An open instalment gives no row because of pago<>0, so the date read here is
    // the payment's, not the due date.
    query.prepare(QStringLiteral(
        "select coalesce(nullif(usuario.username, ''), concat('usuário ', parcelamento.id_caixa)),"
        " parcelamento.data from parcelamento left join usuario"
        " on usuario.id_usuario=parcelamento.id_caixa where id_parcela=:id and pago<>0"));
    query.bindValue(QStringLiteral(":id"), idParcela);
    return lerQuemPagou(query, ok);
}

// Leaves modopagto and id_caixa as they were, unlike UpdateParcela, and also writes over an
// instalment that is already paid.
bool QueryUtility::UpdateParcelaPaga(int idParcela, double parcela)
{
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "update parcelamento set pago=1, parcela=:parcela, data=:data where id_parcela=:id"));
    query.bindValue(QStringLiteral(":parcela"), parcela);
    query.bindValue(QStringLiteral(":data"), Relogio::agoraSegundos());
    query.bindValue(QStringLiteral(":id"), idParcela);
    return query.exec();
}

// Changes the user on all the payments of the order, whoever took them. An order without payments
// still returns true.
bool QueryUtility::UpdateFormaPagtoCaixa(int idPedido, int idUsuario)
{
    QSqlQuery query;
    query.prepare(
        QStringLiteral("update formapagto set id_caixa=:iduser where id_pedido=:idpedido"));
    query.bindValue(QStringLiteral(":iduser"), idUsuario);
    query.bindValue(QStringLiteral(":idpedido"), idPedido);
    return query.exec();
}

// ---- Payments ----

bool QueryUtility::LerFormaPagto(int idPedido, QSqlQueryModel *model)
{
    QSqlQuery query;
    // The left joins keep a payment whose mode or brand has no row. Passing both strings to one
    // arg() call fills %1 and %2 by number, not by place in the text, and does not search the
    // inserted SQL for further markers.
    query.prepare(QStringLiteral(
        "select modo_pagamento, %2 as nomebandeira, valor, troco, modopagto from formapagto"
        " left join modo_pag on formapagto.modopagto=modo_pag.mask"
        " left join bandeira_cartaocredito on formapagto.id_bandeira=bandeira_cartaocredito.id_bandeira"
        " where id_pedido=:id and %1 order by id_formapagto")
                      .arg(condicaoPagamentoEmPe(QStringLiteral("formapagto")), bandeiraDoCartao()));
    query.bindValue(QStringLiteral(":id"), idPedido);
    return executarNoModelo(query, model, false, "");
}

// Reads the payment rows without the condition that LerFormaPagto applies, so the two can differ
// for the same order. A failure is not reported to the caller.
void QueryUtility::LerPagamentosPedido(int idPedido, QSqlQueryModel *model)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("select formapagto.data, valor,modopagto from formapagto"
                                 " where formapagto.id_pedido=:id "));
    query.bindValue(QStringLiteral(":id"), idPedido);
    executarNoModelo(query, model, false, "");
}

// Sums the same unfiltered rows as LerPagamentosPedido. Since 0.0 stands both for no payment and
// for a failed read, a caller that decides on the amount has to look at *ok.
double QueryUtility::LerTotalPagoPedido(int idPedido, bool *ok)
{
    QSqlQuery query;
    query.prepare(
        QStringLiteral("select sum(valor) from formapagto where formapagto.id_pedido=:id "));
    query.bindValue(QStringLiteral(":id"), idPedido);
    const bool executou = query.exec();
    if (ok)
        *ok = executou;
    if (!executou) {
        qCDebug(lcDados) << query.lastError().text();
        return 0.0;
    }
    return query.next() ? query.value(0).toDouble() : 0.0;
}

bool QueryUtility::LerTotalBandeiras(int inicio, int final, QSqlQueryModel *model)
{
    // By the day the money was taken: a join or a later closing of the bill
    // never moves a card payment to another day.
    QSqlQuery query;
    query.prepare(QStringLiteral(
                      "select %2 as nome, sum(valor) from formapagto"
                      " left join bandeira_cartaocredito on formapagto.id_bandeira=bandeira_cartaocredito.id_bandeira"
                      " where modopagto & :modo and formapagto.data>=:inicio and formapagto.data<=:final"
                      " and %1 group by %2 ")
                      .arg(condicaoPagamentoVendido(), bandeiraDoCartao()));
    // A bit test, not an equality: modes 2, 3 and 6 pass, while 1 and 4 do not.
    query.bindValue(QStringLiteral(":modo"), 2);
    query.bindValue(QStringLiteral(":inicio"), inicio);
    query.bindValue(QStringLiteral(":final"), final);
    return executarNoModelo(query, model, false, "");
}

bool QueryUtility::LerSomaPagamentosPeriodo(const QDate &dia, QSqlQueryModel *model, int dias)
{
    QSqlQuery query;
    // Groups by the stored mode value, so a value that combines bits is a group of its own. It
    // counts all the rows of the period, without the condicaoPagamentoVendido filter used by the
    // revenue readers.
    query.prepare(QStringLiteral("select sum(valor), modopagto from formapagto"
                                 " where data >= :inicio and data <= :final group by modopagto "));
    query.bindValue(QStringLiteral(":inicio"), inicioDoDia(dia));
    query.bindValue(QStringLiteral(":final"), fimDoDia(dia.addDays(dias)));
    return executarNoModelo(query, model);
}

void QueryUtility::LerFaturamentoModoPagto(qint64 inicio, qint64 fim, QSqlQueryModel *model)
{
    QSqlQuery query;
    // Both limits are inclusive and already in seconds, unlike LerSomaPagamentosPeriodo, which
    // turns days into them. Rows come with the largest total first.
    query.prepare(QStringLiteral(
                      "select modopagto, sum(formapagto.valor) as total from formapagto"
                      " where data >= :ini and data<= :fim and %1 group by modopagto order by total desc")
                      .arg(condicaoPagamentoVendido()));
    query.bindValue(QStringLiteral(":ini"), inicio);
    query.bindValue(QStringLiteral(":fim"), fim);
    executarSempreNoModelo(query, model);
}

void QueryUtility::LerFaturamentoByCartao(qint64 inicio, qint64 fim, QSqlQueryModel *model)
{
    QSqlQuery query;
    // The net value takes the brand's percentage off: 200 with a taxa of 3 leaves 194, and a brand
    // without one leaves the whole 200. A payment of mode 2 counts even without a brand, but one
    // of any other mode above 1 needs a brand id above 0; mode 4 with id 0 stays out.
    query.prepare(QStringLiteral(
                      "select %2 as nome, sum(formapagto.valor) as total, coalesce(taxa, 0) as taxa,"
                      " sum(formapagto.valor)*(100-coalesce(taxa, 0))/100 as liquido from formapagto"
                      " left join bandeira_cartaocredito on formapagto.id_bandeira=bandeira_cartaocredito.id_bandeira"
                      " where data >= :ini and data<= :fim and modopagto > 1"
                      " and (formapagto.id_bandeira>0 or modopagto=2) and %3"
                      " and %1 group by %2 order by total desc")
                      .arg(condicaoPagamentoVendido(), bandeiraDoCartao(),
                           condicaoPagoNaLoja(QStringLiteral("formapagto"))));
    query.bindValue(QStringLiteral(":ini"), inicio);
    query.bindValue(QStringLiteral(":fim"), fim);
    if (!executarSempreNoModelo(query, model))
        qCDebug(lcDados) << "LerFaturamentoByCartao" << query.lastError().text();
}

// ---- Instalment lists ----

bool QueryUtility::LerCarnebyNome(const QString &texto, QSqlQueryModel *model, int pago)
{
    // The search also runs on the order number, compared as text: "12" finds orders 12, 112 and
    // 1205. One bind of :nome feeds both places where it appears. There is no row limit here,
    // unlike LerCarne.
    QSqlQuery query;
    query.prepare(colunasParcelas + tabelasParcelas
                  + QStringLiteral(" where parcelamento.pago=:pago and (cliente.nome like :nome"
                                   " or pedido.id_pedido like :nome)"
                                   " order by parcelamento.data asc, numparcela asc"));
    query.bindValue(QStringLiteral(":pago"), pago);
    query.bindValue(QStringLiteral(":nome"), padraoLike(texto));
    return executarNoModelo(query, model);
}

bool QueryUtility::LerCarnePeriodo(const QDate &dia, QSqlQueryModel *model, int pago, int dias)
{
    QSqlQuery query;
    // The user's name goes in after the shared columns, at index 11, so the indexes of the others
    // stay as in the remaining lists. Its left join keeps instalments without a known user, such
    // as open ones that nobody has received yet.
    query.prepare(colunasParcelas + QStringLiteral(", usuario.nome") + tabelasParcelas
                  + QStringLiteral(" left join usuario on parcelamento.id_caixa=usuario.id_usuario"
                                   " where parcelamento.pago=:pago and parcelamento.data >= :inicio"
                                   " and parcelamento.data < :final"
                                   " order by numparcela asc, pedido.id_pedido asc"));
    query.bindValue(QStringLiteral(":pago"), pago);
    query.bindValue(QStringLiteral(":inicio"), inicioDoDia(dia));
    query.bindValue(QStringLiteral(":final"), fimDoDia(dia.addDays(dias)));
    return executarNoModelo(query, model);
}

bool QueryUtility::LerCarneUntilDate(const QDate &dia, QSqlQueryModel *model, int pago, int dias)
{
    QSqlQuery query;
    // Despite the name there is a lower limit too: the list starts at `dia` and runs `dias` days
    // on. The limit applies after the ordering, so beyond 300 rows the latest dates are the ones
    // left out.
    query.prepare(colunasParcelas + tabelasParcelas
                  + QStringLiteral(" where parcelamento.pago=:pago and parcelamento.data >= :inicio"
                                   " and parcelamento.data < :final order by parcelamento.data asc,"
                                   " numparcela asc, pedido.id_pedido asc limit 300"));
    query.bindValue(QStringLiteral(":pago"), pago);
    query.bindValue(QStringLiteral(":inicio"), inicioDoDia(dia));
    query.bindValue(QStringLiteral(":final"), fimDoDia(dia.addDays(dias)));
    return executarNoModelo(query, model, true, "LerCarneUntilDate");
}

// Returns rows, not a sum, and puts paid and open instalments together, as there is no condition
// on pago or on the date.
bool QueryUtility::lerTotalCarne(const QString &texto, QSqlQueryModel *model)
{
    QSqlQuery query;
    query.prepare(colunasParcelas + tabelasParcelas
                  + QStringLiteral(" where (cliente.nome like :str or pedido.id_pedido like :str)"
                                   " order by parcelamento.data asc, numparcela asc,"
                                   " pedido.id_pedido asc limit 300 "));
    query.bindValue(QStringLiteral(":str"), padraoLike(texto));
    return executarNoModelo(query, model, true, "lerTotalCarne");
}

bool QueryUtility::LerCarne(const QString &texto, QSqlQueryModel *model, int pago)
{
    // Without a search only what is due (or was paid) from today on; with one, every date.
    const qint64 desde = texto.isEmpty()
                             ? hojeZeroHora()
                             : inicioDoDia(QDate(1970, 1, 1));
    QSqlQuery query;
    query.prepare(colunasParcelas + tabelasParcelas
                  + QStringLiteral(" where (cliente.nome like :str or pedido.id_pedido like :str)"
                                   " and parcelamento.pago=:pago and parcelamento.data >= :data"
                                   " order by parcelamento.data asc, numparcela asc,"
                                   " pedido.id_pedido asc limit 300 "));
    // For an empty search this is "%%", so the name condition lets the rows through and the date
    // alone narrows the list. With a search the oldest instalments come first, and past 300 rows
    // the newest are cut.
    query.bindValue(QStringLiteral(":str"), padraoLike(texto));
    query.bindValue(QStringLiteral(":pago"), pago);
    query.bindValue(QStringLiteral(":data"), desde);
    return executarNoModelo(query, model, true, "LerCarne");
}

// ---- Instalments of a customer or an order ----

bool QueryUtility::LerCarneCliente(int idCliente, QSqlQueryModel *model, bool somenteAbertas)
{
    QSqlQuery query;
    // The optional condition has to stand between the where and the order by. For a customer with
    // more than 300 matching instalments, those with the latest dates are left out.
    query.prepare(colunasParcelas + tabelasParcelas
                  + QStringLiteral(" where parcelamento.id_cliente=:id")
                  + (somenteAbertas ? QStringLiteral(" and parcelamento.pago=0") : QString())
                  + QStringLiteral(" order by parcelamento.data asc, numparcela asc,"
                                   " pedido.id_pedido asc limit 300 "));
    query.bindValue(QStringLiteral(":id"), idCliente);
    return executarNoModelo(query, model, true, "LerCarneCliente");
}

bool QueryUtility::LerParcelasCliente(int idCliente, QSqlQueryModel *model)
{
    QSqlQuery query;
    // The nine columns are the first nine of colunasParcelas in the same order, so a reader by
    // index can use either up to index 8; the two mode columns are missing. Lists open instalments
    // only, without a row limit.
    query.prepare(QStringLiteral(
        "select parcelamento.data, numparcela, cliente.nome, pedido.id_pedido, horario, parcela,"
        " id_parcela, cliente.fone, cliente.celular from parcelamento"
        " inner join pedido on parcelamento.id_pedido=pedido.id_pedido"
        " inner join cliente on parcelamento.id_cliente=cliente.id_cliente"
        " where cliente.id_cliente=:id_cliente and parcelamento.pago=0"
        " order by parcelamento.data asc, numparcela asc, pedido.id_pedido asc"));
    query.bindValue(QStringLiteral(":id_cliente"), idCliente);
    return executarNoModelo(query, model);
}

bool QueryUtility::LerParcelasPedido(int idPedido, QSqlQueryModel *model)
{
    // The debtor is the instalment's customer: a counter sale has no address.
    QSqlQuery query;
    // Paid and open instalments come together, told apart by pago, and the order's total is
    // repeated on each row. Without an order by, the sequence of rows is up to the database.
    query.prepare(QStringLiteral(
        "select numparcela, parcela, data, pago, cliente.nome, pedido.total from parcelamento"
        " inner join pedido on parcelamento.id_pedido=pedido.id_pedido"
        " inner join cliente on parcelamento.id_cliente=cliente.id_cliente"
        " where parcelamento.id_pedido=:id"));
    query.bindValue(QStringLiteral(":id"), idPedido);
    return executarNoModelo(query, model);
}

bool QueryUtility::LerPagtoParcela(int idParcela, QSqlQueryModel *model)
{
    QSqlQuery query;
    // Left joins, so the instalment is still returned, with null columns, when its order or its
    // payment mode has no row.
    query.prepare(QStringLiteral(
        "SELECT parcelamento.parcela, pedido.total, modo_pag.modo_pagamento from parcelamento"
        " left join pedido on parcelamento.id_pedido=pedido.id_pedido"
        " left join modo_pag on parcelamento.modopagto=modo_pag.mask"
        " WHERE parcelamento.id_parcela=:id "));
    query.bindValue(QStringLiteral(":id"), idParcela);
    return executarNoModelo(query, model, false, "LerPagtoParcela");
}

// ---- Sums ----

double QueryUtility::LerSomaParcelasCliente(int idCliente, int pago)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("select sum(parcela) as total from parcelamento"
                                 " where parcelamento.id_cliente=:id and parcelamento.pago=:pago "));
    query.bindValue(QStringLiteral(":id"), idCliente);
    query.bindValue(QStringLiteral(":pago"), pago);
    // A failed read gives 0.0 here, the same as a customer with no such instalments.
    return lerSoma(query, 0, 0.0);
}

double QueryUtility::LerDebitoCliente(int idCliente)
{
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "select id_cliente, sum(parcela) from parcelamento where id_cliente=:id and pago=0 "));
    query.bindValue(QStringLiteral(":id"), idCliente);
    // Column 1, as the customer's id comes first in this select.
    const double debito = lerSoma(query, 1, 0.0);
    // lerSoma has already turned a failure into 0.0; an inactive query is the sign left that it
    // did not run.
    if (!query.isActive())
        qCDebug(lcDados) << query.lastError().text();
    return debito;
}

double QueryUtility::LerSomaParcelasAtrasoCliente(int idCliente)
{
    QSqlQuery query;
    // Covers the customer even when listed in judicial, unlike the sum over all customers below. A
    // failed read returns NaN, not 0.0.
    query.prepare(QStringLiteral("select sum(parcela) from parcelamento where parcelamento.pago=0"
                                 " and parcelamento.data < :data and parcelamento.id_cliente=:id"));
    query.bindValue(QStringLiteral(":data"), hojeZeroHora());
    query.bindValue(QStringLiteral(":id"), idCliente);
    return lerSoma(query, 0, semValor);
}

double QueryUtility::LerSomaParcelasAtraso()
{
    const qint64 hoje = hojeZeroHora();
    qCDebug(lcDados) << "LerSomaParcelasAtraso" << hoje;
    QSqlQuery query;
    // The left join with "IS NULL" keeps only customers who have no row in judicial; the
    // instalments of the others are left out of the sum.
    query.prepare(QStringLiteral(
        "select sum(parcela) from parcelamento"
        " left join judicial on parcelamento.id_cliente=judicial.idCliente"
        " where parcelamento.pago=0 and parcelamento.data < :data and judicial.idCliente IS NULL"));
    query.bindValue(QStringLiteral(":data"), hoje);
    return lerSoma(query, 0, semValor);
}

double QueryUtility::LerSomaParcelasAbertas()
{
    QSqlQuery query;
    // The same exclusion without a date limit, so instalments not yet due count too. Here a
    // failure gives 0.0, where the overdue sum gives NaN.
    query.prepare(QStringLiteral(
        "select sum(parcela) from parcelamento"
        " left join judicial on parcelamento.id_cliente=judicial.idCliente"
        " where parcelamento.pago=0 and judicial.idCliente IS NULL"));
    return lerSoma(query, 0, 0.0);
}

bool QueryUtility::listarClientesAtraso(QSqlQueryModel *model, const QString &nome)
{
    QSqlQuery query;
    // One row per customer outside judicial: the oldest overdue date and the sum of the overdue
    // instalments, largest debt first. Data leaves the database as dd/mm/yy text, so sorting the
    // model by it would not follow the calendar.
    query.prepare(QStringLiteral(
        "select from_unixtime(min(parcelamento.data),'%d/%m/%y') as Data, sum(parcela) as Total,"
        " cliente.nome as Cliente, cliente.celular as Celular, cliente.fone as Fone,"
        " cliente.id_cliente from parcelamento"
        " inner join cliente on parcelamento.id_cliente=cliente.id_cliente"
        " left join judicial on cliente.id_cliente=judicial.idCliente"
        " where (parcelamento.pago=0) and parcelamento.data<:data and judicial.idCliente is null"
        " and cliente.nome like :nome group by parcelamento.id_cliente order by Total desc "));
    // The cutoff is the present second, not the midnight that the overdue sums use.
    query.bindValue(QStringLiteral(":data"), Relogio::agoraSegundos());
    query.bindValue(QStringLiteral(":nome"), padraoLike(nome));
    return executarNoModelo(query, model, false, "listarClientesAtraso");
}

bool QueryUtility::ListarClientesParcelamento(QSqlQueryModel *model)
{
    QSqlQuery query;
    // Adds up a customer's instalments whether paid or open, and customers in judicial are
    // included, so `total` is what was ever put on instalments, not what is still owed.
    query.prepare(QStringLiteral(
        "select parcelamento.data, sum(parcela) as total, cliente.nome, cliente.celular,"
        " cliente.fone from parcelamento"
        " inner join cliente on parcelamento.id_cliente=cliente.id_cliente"
        " group by parcelamento.id_cliente order by total desc "));
    return executarNoModelo(query, model, false, "ListarClientesParcelamento");
}
