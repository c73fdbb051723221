/*
 * Looks up vouchers and carries cashback credits from earning to spending. A credit is a row of
 * cashback that starts with dataUso 0, counts while it is inside the window and its order passes
 * creditoPago, and is spent by writing a time into dataUso. LerValorCashback gives the sum a bill
 * shows, and GastarCashback takes that sum back and spends only if it still holds, so the two must
 * keep the same window and order conditions. The customers picked for an order sit in clienteCash
 * under the station's name, read by LerClienteCash and removed by apagarEntradaCash. Lists of
 * customers lose their repeats before credit is summed or shared.
 */
#include "data/queryutility_vouchers.h"
#include "data/registro.h"

#include "data/filtrosql.h"
#include "core/globais.h"
#include "core/dinheiro.h"
#include "core/relogio.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>

#include <algorithm>

namespace {

// Text that is not a whole number reads as 0, thus off: " 1 " is on, "sim" is off.
bool cashbackLigado(const QString &ativo)
{
    return ativo.trimmed().toInt() != 0;
}

// Credits earned at or after this second count in the window.
qint64 inicioJanela(const QString &dias)
{
    // The window moves with the clock and does not start at midnight: "30" at 15:00 reaches back
    // to 15:00 thirty days before. Text that is not a number counts as 0 days, so the window
    // starts now.
    return Relogio::agora().addDays(-dias.trimmed().toInt()).toSecsSinceEpoch();
}

// A credit is the customer's once its order is paid: never while that order
// is a table's bill still open (printed, or joined into another table) nor
// once it is cancelled. Older rows whose order is no longer there still count.
const QString &creditoPago()
{
    // Starts with " and", so it must follow a condition, and it names cashback.idPedido, so the
    // statement around it must use the table under its own name. The test for 32384 stands apart
    // because that number has bit 32 clear and the first test would miss it.
    static const QString sql = QStringLiteral(
        " and not exists (select 1 from pedido where pedido.id_pedido=cashback.idPedido"
        " and ((pedido.status & 32)<>0 or pedido.status=32384"
        " or (pedido.id_mesa<>0 and (pedido.status & 16)=0)))");
    return sql;
}

} // namespace

int QueryUtility::lerVoucherbyId(int idCliente, double *valor, bool *lido_ok)
{
    QSqlQuery query;
    // Oldest means the lowest idVoucher; no date is looked at.
    query.prepare(QStringLiteral("select voucher.idVoucher, voucher.valor FROM voucher"
                                 " WHERE idCliente=:id and uso=:vazio order by idVoucher limit 1"));
    query.bindValue(QStringLiteral(":id"), idCliente);
    query.bindValue(QStringLiteral(":vazio"), QStringLiteral(""));
    const bool ok = query.exec();
    // Logged after success as well, with no error text then.
    qCDebug(lcDados) << "lerVoucherbyId" << query.lastError().text();
    if (lido_ok)
        *lido_ok = ok;
    int id = 0;
    double lido = 0;
    if (ok && query.next()) {
        id = query.value(0).toInt();
        lido = query.value(1).toDouble();
    }
    if (valor)
        *valor = lido;
    return id;
}

bool QueryUtility::LerVoucherbyNome(Login *, const QString &texto, QSqlQueryModel *model)
{
    const FiltroSql filtro = montarFiltro(texto, QStringLiteral("cliente.nome"));
    const FiltroSql fones = filtroFones(texto);
    QSqlQuery query;
    // Both markers are filled by one call of arg, in a single pass, so a percent marker inside the
    // first text is not replaced by the second. The inner join leaves out vouchers whose customer
    // is gone, while the left join keeps those whose user is.
    query.prepare(QStringLiteral(
        "SELECT idVoucher, id_cliente, cliente.nome, voucher.valor, voucher.data, uso,"
        " usuario.nome FROM voucher inner join cliente on voucher.idCliente=cliente.id_cliente"
        " left join usuario on voucher.usuario=usuario.id_usuario WHERE ( %1 ) or"
        " %2 limit 20")
                      .arg(filtro.sql, fones.sql));
    // Both filters bind their values after prepare, once the statement holds their conditions.
    filtro.aplicar(query);
    fones.aplicar(query);
    query.exec();
    qCDebug(lcDados) << "LerVoucherbyNome" << query.lastError().text();
    model->clear();
    model->setQuery(query);
    return true;
}

// 7, 3, 7 becomes 7, 3. The order matters to InsertCashback, which gives the odd cents to the
// first customers.
QList<int> QueryUtility::clientesUnicos(const QList<int> &clientes)
{
    QList<int> unicos;
    for (int cliente : clientes)
        if (!unicos.contains(cliente))
            unicos << cliente;
    return unicos;
}

QList<int> QueryUtility::LerClienteCash(int idPedido, const QString &ativo, bool *ok)
{
    QList<int> clientes;
    // Set before the early return, so cashback turned off reads as a good read with nobody picked,
    // not as a failure.
    if (ok)
        *ok = true;
    if (!cashbackLigado(ativo))
        return clientes;
    QSqlQuery query;
    // The station is part of the key because orders not saved yet all have id 0: without it one
    // station would get the customers picked at another.
    query.prepare(QStringLiteral(
        "select idCliente from clienteCash where idPedido=:id and hostname=:host"
        " order by idClienteCash"));
    query.bindValue(QStringLiteral(":id"), idPedido);
    query.bindValue(QStringLiteral(":host"), gHostName);
    if (!query.exec()) {
        qCDebug(lcDados) << "LerClienteCash" << query.lastError().text();
        if (ok)
            *ok = false;
        return clientes;
    }
    while (query.next())
        clientes << query.value(0).toInt();
    return clientesUnicos(clientes);
}

double QueryUtility::LerValorCashback(const QString &dias, const QList<int> &clientes,
                                     const QString &ativo, bool *ok)
{
    if (ok)
        *ok = true;
    if (!cashbackLigado(ativo))
        return 0;
    const qint64 inicio = inicioJanela(dias);
    double total = 0;
    // A customer listed twice would have the same credits added twice.
    for (int cliente : clientesUnicos(clientes)) {
        QSqlQuery query;
        query.prepare(QStringLiteral("select valor from cashback where dataUso=0"
                                     " and idCliente=:id and dataCriacao>=:data")
                      + creditoPago());
        query.bindValue(QStringLiteral(":id"), cliente);
        query.bindValue(QStringLiteral(":data"), inicio);
        if (!query.exec()) {
            qCDebug(lcDados) << query.lastError().text();
            if (ok)
                *ok = false;
            // The sum gathered so far is dropped: if the first customer gave 5.00 and the second
            // read fails, the answer is 0 with *ok false, not a partial 5.00.
            return 0;
        }
        while (query.next())
            total += query.value(0).toDouble();
    }
    return double(total);
}

QMap<int, QueryUtility::SaldoCashback>
QueryUtility::LerSaldoCashback(const QString &dias, const QList<int> &clientes,
                               const QString &ativo)
{
    QMap<int, SaldoCashback> saldos;
    if (!cashbackLigado(ativo))
        return saldos;
    const qint64 inicio = inicioJanela(dias);
    for (int cliente : clientes) {
        if (saldos.contains(cliente))
            continue;
        QSqlQuery query;
        // The group by also decides the empty case: a customer without credits gives no row and
        // stays out of the map, where a bare sum would give one row with null.
        query.prepare(QStringLiteral(
            "select cliente.nome, sum(cashback.valor) from cashback inner join cliente"
            " on cashback.idCliente=cliente.id_cliente where dataUso=0 and idCliente=:id"
            " and dataCriacao>=:data%1 group by cashback.idCliente")
                          .arg(creditoPago()));
        query.bindValue(QStringLiteral(":id"), cliente);
        query.bindValue(QStringLiteral(":data"), inicio);
        // After a failed statement next() is false, so that customer is left out just like one
        // without credits.
        query.exec();
        qCDebug(lcDados) << query.lastError().text();
        if (query.next()) {
            SaldoCashback saldo;
            saldo.nome = query.value(0).toString();
            saldo.valor = query.value(1).toDouble();
            saldos.insert(cliente, saldo);
        }
    }
    return saldos;
}

bool QueryUtility::UpdateCashbackUso(const QString &dias, const QList<int> &clientes,
                                     const QString &ativo)
{
    if (!cashbackLigado(ativo))
        return true;
    const qint64 inicio = inicioJanela(dias);
    // Taken once before the loop, so the credits marked by one call carry the same time.
    const qint64 agora = Relogio::agoraSegundos();
    for (int cliente : clientes) {
        QSqlQuery query;
        // The test on dataUso keeps the time of credits spent earlier, and makes a repeated
        // customer harmless: the second pass finds nothing left to mark.
        query.prepare(QStringLiteral("update cashback set dataUso=:datauso where dataUso=0"
                                     " and idCliente=:id and dataCriacao>=:data")
                      + creditoPago());
        query.bindValue(QStringLiteral(":datauso"), agora);
        query.bindValue(QStringLiteral(":id"), cliente);
        query.bindValue(QStringLiteral(":data"), inicio);
        const bool ok = query.exec();
        qCDebug(lcDados) << query.lastError().text();
        // Stops at the first failure; customers already marked stay so unless the caller undoes
        // its transaction. Matching no credit is not a failure.
        if (!ok)
            return false;
    }
    return true;
}

namespace {

// The ids the plain read finds: it takes no lock, so the locking statements
// that follow go one row at a time by primary key (never a scan, which on a
// small table the server may prefer to a list of keys) and hold those rows
// only, never a range of the table another station writes into.
bool lerIds(QSqlQuery &query, QList<qint64> *ids)
{
    // The query comes prepared and bound. On failure the list is left as it was and the query
    // still holds the error for the caller to log.
    if (!query.exec())
        return false;
    while (query.next())
        *ids << query.value(0).toLongLong();
    return true;
}

// A credit as read under its lock. Customer, order and date are kept because splitting a credit
// copies them to a new row.
struct Credito
{
    qint64 id = 0;
    int cliente = 0;
    int pedido = 0;
    qint64 criacao = 0;
    qint64 valor = 0;   // cents
};

} // namespace

// Works in four steps: find the ids without locks, lock and reread each row, compare the sum with
// what the bill read, then write. The locks last until the transaction ends; without one around
// the call, each would be released with its own statement and the comparison would prove nothing
// by the time of the writes.
QueryUtility::GastoCashback QueryUtility::GastarCashback(const QString &dias,
                                                         const QList<int> &clientes,
                                                         const QString &ativo, double lido,
                                                         double gasto, double *atual,
                                                         int idPedidoUso)
{
    if (atual)
        *atual = 0;
    // Compared in whole cents, so that rounding in doubles cannot make equal sums differ. With
    // 10.00 read and 12.50 to spend, the limit below gives 1000; a negative amount gives 0.
    const qint64 esperado = centavos(lido);
    // Nothing came off the bill: nothing is spent, whatever the credit is now.
    const qint64 aGastar = qBound<qint64>(0, centavos(gasto), esperado);
    if (aGastar == 0)
        return GastoCashback::Gasto;
    QStringList clientesTexto;
    for (int cliente : clientesUnicos(clientes))
        clientesTexto << QString::number(cliente);
    // An amount did come off the bill, but there is no credit to cover it, so this counts as a
    // change and the caller undoes the sale.
    if (!cashbackLigado(ativo) || clientesTexto.isEmpty())
        return GastoCashback::Mudou;

    // Numbers only: sent as text. A bill never takes its own credit off
    // itself, even once its closing has marked it paid.
    QSqlQuery leitura;
    leitura.prepare(QStringLiteral("select idCashback from cashback where dataUso=0"
                                   " and idCliente in (%1) and dataCriacao>=:data"
                                   " and idPedido<>:proprio%2")
                        .arg(clientesTexto.join(QLatin1Char(',')), creditoPago()));
    leitura.bindValue(QStringLiteral(":data"), inicioJanela(dias));
    // Without an order, -1 is bound rather than 0, so that credits stored with order 0 are not
    // left out.
    leitura.bindValue(QStringLiteral(":proprio"), idPedidoUso > 0 ? idPedidoUso : -1);
    QList<qint64> ids;
    if (!lerIds(leitura, &ids)) {
        qCDebug(lcDados) << "GastarCashback" << leitura.lastError().text();
        return GastoCashback::Erro;
    }
    if (ids.isEmpty()) {
        qCWarning(lcDados) << "cashback mudou:" << esperado << "lido, nada agora";
        return GastoCashback::Mudou;
    }

    // The locking read makes a second station spending the same credits
    // wait here, then see them spent or changed.
    QSqlQuery query;
    // Prepared once and run for each id. The value and dataUso are read again here because the
    // read without locks may already be out of date.
    query.prepare(QStringLiteral("select idCashback, idCliente, idPedido, dataCriacao, valor,"
                                 " dataUso from cashback where idCashback=:id for update"));
    QList<Credito> creditos;
    qint64 soma = 0;
    bool usado = false;
    for (qint64 id : qAsConst(ids)) {
        query.bindValue(QStringLiteral(":id"), id);
        if (!query.exec()) {
            qCDebug(lcDados) << "GastarCashback" << query.lastError().text();
            return GastoCashback::Erro;
        }
        // The loop goes on after a lost credit, so the sum handed back in *atual covers the ones
        // still unspent.
        if (!query.next() || query.value(5).toLongLong() != 0) {
            usado = true;   // gone or spent meanwhile
            continue;
        }
        Credito c;
        c.id = query.value(0).toLongLong();
        c.cliente = query.value(1).toInt();
        c.pedido = query.value(2).toInt();
        c.criacao = query.value(3).toLongLong();
        c.valor = centavos(query.value(4).toDouble());
        soma += c.valor;
        creditos << c;
    }
    // The ids were read without an order, so the sort sets which credit goes first; the id settles
    // credits of the same second.
    std::sort(creditos.begin(), creditos.end(), [](const Credito &a, const Credito &b) {
        return a.criacao != b.criacao ? a.criacao < b.criacao : a.id < b.id;
    });
    // Filled before the comparison, so the caller also learns the new sum when the answer is
    // Mudou.
    if (atual)
        *atual = deCentavos(soma);
    // The sum alone is not enough. If the bill read 10.00, a new credit of 10.00 turns up and the
    // old one is spent just before its lock, the sum is still 1000, and only `usado` shows the
    // change.
    if (usado || soma != esperado) {
        qCWarning(lcDados) << "cashback mudou:" << esperado << "lido," << soma << "agora";
        return GastoCashback::Mudou;
    }

    // Oldest first, whole credits while they fit; the one that does not fit
    // whole is split: the part spent is written spent, the rest stays unspent
    // with its date and its order.
    const qint64 agora = Relogio::agoraSegundos();
    QList<qint64> inteiros;
    qint64 restante = aGastar;
    // Points into `creditos`, which must not be changed until the split below is written.
    const Credito *partido = nullptr;
    for (const Credito &c : qAsConst(creditos)) {
        if (restante == 0)
            break;
        // To spend 10.00 from credits of 5.00, 3.00 and 4.00: the first two go whole, 200 cents
        // remain, and the third is split. The amount is at most the sum just checked, so the
        // credits cannot run out first.
        if (c.valor <= restante) {
            inteiros << c.id;
            restante -= c.valor;
        } else {
            partido = &c;
            break;
        }
    }
    QSqlQuery gastar;
    gastar.prepare(QStringLiteral("update cashback set dataUso=:agora, idPedidoUso=:uso"
                                  " where idCashback=:id and dataUso=0"));
    for (qint64 id : qAsConst(inteiros)) {
        gastar.bindValue(QStringLiteral(":agora"), agora);
        gastar.bindValue(QStringLiteral(":uso"), idPedidoUso);
        gastar.bindValue(QStringLiteral(":id"), id);
        if (!gastar.exec()) {
            qCDebug(lcDados) << "GastarCashback" << gastar.lastError().text();
            return GastoCashback::Erro;
        }
        // The where clause asks again for dataUso=0, so a count other than 1 means the row was not
        // there to spend.
        if (gastar.numRowsAffected() != 1) {
            qCWarning(lcDados) << "cashback" << id << "usado em outra estação";
            return GastoCashback::Mudou;
        }
    }
    if (partido && restante > 0) {
        QSqlQuery resto;
        resto.prepare(QStringLiteral("update cashback set valor=:resto where idCashback=:id"
                                     " and dataUso=0"));
        // In the example, 400 - 200 leaves 2.00 in the old row and the new row below takes the
        // other 2.00, so the two still add up to the credit earned.
        resto.bindValue(QStringLiteral(":resto"), deCentavos(partido->valor - restante));
        resto.bindValue(QStringLiteral(":id"), partido->id);
        if (!resto.exec() || resto.numRowsAffected() != 1) {
            qCWarning(lcDados) << "GastarCashback: resto" << partido->id
                               << resto.lastError().text();
            return GastoCashback::Erro;
        }
        QSqlQuery parte;
        parte.prepare(QStringLiteral(
            "INSERT INTO cashback (idCliente, idPedido, valor, dataCriacao, dataUso, idPedidoUso)"
            " VALUES (:idCliente,:idPedido,:valor,:data,:uso,:pedidoUso)"));
        // The spent part keeps the customer, earning order and date of the original, and gets the
        // time and order of its use. It is inserted already spent, so it never counts as available
        // credit.
        parte.bindValue(QStringLiteral(":idCliente"), partido->cliente);
        parte.bindValue(QStringLiteral(":pedidoUso"), idPedidoUso);
        parte.bindValue(QStringLiteral(":idPedido"), partido->pedido);
        parte.bindValue(QStringLiteral(":valor"), deCentavos(restante));
        parte.bindValue(QStringLiteral(":data"), partido->criacao);
        parte.bindValue(QStringLiteral(":uso"), agora);
        if (!parte.exec()) {
            qCDebug(lcDados) << "GastarCashback: parte" << parte.lastError().text();
            return GastoCashback::Erro;
        }
    }
    return GastoCashback::Gasto;
}

bool QueryUtility::InsertCashback(int idPedido, double valor, const QList<int> &clientes,
                                  const QString &ativo)
{
    const QList<int> donos = clientesUnicos(clientes);
    if (!cashbackLigado(ativo) || donos.isEmpty())
        return true;
    // Shared in cents, the odd cents to the first: the parts add up to the credit.
    const qint64 total = qMax<qint64>(0, qRound64(valor * 100.0));
    // Not 0, since an empty list has returned above; the divisions below rely on it.
    const qint64 n = donos.size();
    for (int i = 0; i < donos.size(); ++i) {
        const int cliente = donos.at(i);
        // 10.00 among three customers is 1000 cents: 333 each and 1 over, so 3.34, 3.33 and 3.33.
        const double parte = double(total / n + (i < total % n ? 1 : 0)) / 100.0;
        QSqlQuery query;
        // Written unspent whatever the state of the order; creditoPago holds it back when credits
        // are read or spent.
        query.prepare(QStringLiteral(
            "INSERT INTO cashback (idCliente, idPedido, valor, dataCriacao, dataUso)"
            " VALUES (:idCliente,:idPedido,:valor,:data,0)"));
        query.bindValue(QStringLiteral(":idCliente"), cliente);
        query.bindValue(QStringLiteral(":idPedido"), idPedido);
        query.bindValue(QStringLiteral(":valor"), parte);
        query.bindValue(QStringLiteral(":data"), Relogio::agoraSegundos());
        const bool ok = query.exec();
        qCDebug(lcDados) << query.lastError().text();
        // Rows already written for earlier customers remain unless the caller undoes them.
        if (!ok)
            return false;
    }
    return true;
}

bool QueryUtility::apagarEntradaCash(int idPedido, const QString &ativo)
{
    if (!cashbackLigado(ativo))
        return true;
    // Row by row by primary key, as GastarCashback: the table has no index on
    // the order or the station, and a delete by those columns would hold every
    // row and gap of it (other stations' picks) until the sale's commit.
    QSqlQuery leitura;
    // Limited to this station, so the picks of others for the same order id, such as 0, are left
    // in place.
    leitura.prepare(QStringLiteral(
        "select idClienteCash from clienteCash where idPedido=:id and hostname=:host"));
    leitura.bindValue(QStringLiteral(":id"), idPedido);
    leitura.bindValue(QStringLiteral(":host"), gHostName);
    QList<qint64> ids;
    if (!lerIds(leitura, &ids)) {
        qCDebug(lcDados) << "apagarEntradaCash" << leitura.lastError().text();
        return false;
    }
    QSqlQuery query;
    query.prepare(QStringLiteral("delete from clienteCash where idClienteCash=:id"));
    for (qint64 id : qAsConst(ids)) {
        query.bindValue(QStringLiteral(":id"), id);
        // A row already gone deletes nothing and is no error, so the call can be repeated.
        if (!query.exec()) {
            qCDebug(lcDados) << "apagarEntradaCash" << query.lastError().text();
            return false;
        }
    }
    return true;
}
