/*
 * Keeps the occupancies of tables and comandas (`mesa`) and the order (`pedido`) attached to them,
 * from preparation to closing. An occupancy with no opening time is only prepared; the opening
 * time puts it in use, and a closing time ends it and frees its number for a new one. Lookups by
 * table number therefore filter on fechamento_mesa=0, while an id_mesa names one occupancy, past
 * or present. Bill states come from lerContaMesa, which also leaves in ultimaMesaJuntada the
 * number that the refusal text needs right afterwards. No transaction is begun here: row locks and
 * moves of several steps hold together only inside the caller's.
 */
#include "data/queryutility_mesas.h"
#include "data/conexao.h"
#include "data/registro.h"
#include "data/leituramodelo.h"
#include "data/queryutility_apoio.h"
#include "data/reconexao.h"

#include "core/globais.h"
#include "core/relogio.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>

namespace {

// The table a bill read last was joined into: the refusal's text names it.
int ultimaMesaJuntada = 0;

// Runs a one-value query on `sql`, which must carry the placeholder `:id`; a nonzero value means
// true. A NULL value converts to 0 and so reads as false.
bool lerFlagMesa(const QString &sql, int id, bool *ok = nullptr)
{
    QSqlQuery query;
    query.prepare(sql);
    query.bindValue(QStringLiteral(":id"), id);
    return ApoioConsulta::primeiroValor(query, "", ok).toInt() != 0;
}

// `sql` must carry `:status`, which receives a closing time, not an order status. The lists
// compare it for equality: 0 gives the occupancies not yet closed, while another value matches
// only those closed at exactly that second.
bool lerModeloMesas(const QString &sql, QSqlQueryModel *model, int fechamento)
{
    QSqlQuery query;
    query.prepare(sql);
    query.bindValue(QStringLiteral(":status"), fechamento);
    return executarNoModelo(query, model, false, "");
}

// Common steps of moving an order onto the current occupancy of table `numMesa`:
// opens the occupancy when it is only prepared, brings the table's order to
// ENTRADA with the added amount, moves the lines and the payments and deletes
// the old order.
bool moverParaMesa(int idPedido, int numMesa, double valor, int *idPedidoMesa, qint64 *comanda)
{
    QSqlQuery query;
    // The inner join demands an occupancy that already has its order: a table with neither
    // prepared ends the move here, before anything is written.
    query.prepare(QStringLiteral(
        "SELECT mesa.id_mesa, pedido.id_pedido, abertura_mesa FROM `mesa` "
        "inner join pedido on pedido.id_mesa=mesa.id_mesa "
        "WHERE num_mesa=:numMesa and fechamento_mesa=0"));
    query.bindValue(QStringLiteral(":numMesa"), numMesa);
    if (!query.exec() || !query.next())
        return false;
    // The id goes to the caller before the checks that follow, so `idPedidoMesa` may be filled
    // even when the move is refused.
    const int idMesa = query.value(0).toInt();
    const int idNovo = query.value(1).toInt();
    const qint64 abertura = query.value(2).toLongLong();
    if (idPedidoMesa)
        *idPedidoMesa = idNovo;
    if (idNovo == idPedido)   // the last step would delete the table's own order
        return false;
    // The table's bill held as its closing holds it: never written once
    // closed, its total added to as it stands.
    double total = 0;
    const QueryUtility::ContaMesa conta =
        QueryUtility::TravarTotalContaMesa(idNovo, idMesa, &total);
    // Closed, cancelled, joined, deleted, busy and unread bills are all turned away at this point,
    // while the two orders are still untouched.
    if (conta != QueryUtility::ContaMesa::Aberta) {
        qCWarning(lcDados) << "moverParaMesa: conta" << idNovo << "da mesa" << numMesa
                           << int(conta);
        return false;
    }

    // One reading of the clock serves the opening, horario and limite, so the three agree to the
    // second.
    const qint64 agora = Relogio::agoraSegundos();
    // A table still without an opening time would stay out of LerMesas, and DeleteMesasVazias
    // would delete its occupancy. It starts with one person, as a prepared occupancy has 0.
    if (abertura == 0) {
        QSqlQuery abrir;
        abrir.prepare(QStringLiteral(
            "update mesa set num_pessoas=1, abertura_mesa=:abertura where id_mesa=:idMesa"));
        abrir.bindValue(QStringLiteral(":abertura"), agora);
        abrir.bindValue(QStringLiteral(":idMesa"), idMesa);
        if (!abrir.exec())
            return false;
    }

    // A bill already open keeps its opening (and the day it counts on); the
    // order moved onto it may bring an earlier one (PassarPagamentosConta).
    QSqlQuery pedido;
    pedido.prepare(QStringLiteral(
        "update pedido set status=:status,user_entrada=:userentrada, user_entrega=:userentrega,"
        "horario=if(horario>0, horario, :horario),limite=:limite,total=:total"
        " where id_pedido=:idpedido"));
    // Status 1 is ENTRADA. Leaving status 0 also takes the order out of what DeleteMesasVazias may
    // delete.
    pedido.bindValue(QStringLiteral(":status"), 1);
    pedido.bindValue(QStringLiteral(":userentrada"), gUsername);
    // The courier field carries the table's label: numMesa 12 is stored as "Mesa 12".
    pedido.bindValue(QStringLiteral(":userentrega"),
                     QStringLiteral("%1 %2").arg(QStringLiteral("Mesa")).arg(numMesa));
    pedido.bindValue(QStringLiteral(":horario"), agora);
    pedido.bindValue(QStringLiteral(":limite"), agora);
    // The sum is made here, not in the SQL, so it is right only while the lock taken with `total`
    // is still held. A table at 80.00 that receives an order of 25.50 is written as 105.50.
    pedido.bindValue(QStringLiteral(":total"), total + valor);
    pedido.bindValue(QStringLiteral(":idpedido"), idNovo);
    if (!pedido.exec())
        return false;

    // The comanda has to be read before the lines move, because afterwards no line carries the old
    // order's id. One line stands for the whole order; without lines, or when the read fails, the
    // value stays 0 and the move goes on.
    if (comanda) {
        *comanda = 0;
        QSqlQuery linha;
        linha.prepare(QStringLiteral(
            "SELECT pedido_detalhe.comanda from pedido_detalhe where id_pedido=:id limit 1"));
        linha.bindValue(QStringLiteral(":id"), idPedido);
        if (linha.exec() && linha.next())
            *comanda = linha.value(0).toLongLong();
    }

    // An order without lines changes no row here and still counts as success.
    QSqlQuery mover;
    mover.prepare(QStringLiteral(
        "update pedido_detalhe set id_pedido=:idNovo where id_pedido=:idVelho"));
    mover.bindValue(QStringLiteral(":idNovo"), idNovo);
    mover.bindValue(QStringLiteral(":idVelho"), idPedido);
    if (!mover.exec())
        return false;

    // What was paid for it is counted by the table's bill: the old order
    // goes, never its payments.
    if (!QueryUtility::PassarPagamentosConta(idPedido, idNovo))
        return false;

    // The deletion comes last, once lines and payments carry the new id. If it fails, the earlier
    // steps are already written, and only the caller's rollback can undo them.
    QSqlQuery apagar;
    apagar.prepare(QStringLiteral("delete from pedido where id_pedido=:idVelho"));
    apagar.bindValue(QStringLiteral(":idVelho"), idPedido);
    return apagar.exec();
}

} // namespace

// Gives each table number and each comanda number a current occupancy. It can be repeated, since
// numbers that have one are passed over. A number that fails does not stop the others and is not
// reported.
void QueryUtility::AbrirMesas()
{
    for (int n = 1; n <= gQtdeMesas; ++n) {
        if (LerIdMesaAberta(n) == 0)
            AbrirMesa(n);
    }
    // The end is exclusive: with a base of 100 and a quantity of 50, the numbers run from 100 to
    // 149.
    for (int n = gComandaBase; n < gComandaBase + gComandaQtde; ++n) {
        if (LerIdMesaAberta(n) == 0)
            AbrirMesa(n);
    }
}

// Prepares an occupancy together with its empty order, or leaves neither. True also means that the
// number already had one, prepared or in use, so a repeated call adds no second row.
bool QueryUtility::AbrirMesa(int numMesa)
{
    if (LerIdMesaAberta(numMesa) != 0)
        return true;

    QSqlQuery mesa;
    // Both times at 0 mark the occupancy as prepared: LerMesasLivres lists it and LerMesas does
    // not.
    mesa.prepare(QStringLiteral(
        "insert into mesa (num_mesa, abertura_mesa, fechamento_mesa, num_pessoas, block,"
        "taxaservico) values(:num, 0,0,0,0,0) "));
    mesa.bindValue(QStringLiteral(":num"), numMesa);
    if (!mesa.exec())
        return false;
    const int idMesa = mesa.lastInsertId().toInt();

    QSqlQuery pedido;
    // Status 0 marks an order not yet used, and horario 0 lets the first move onto the table set
    // the time, as moverParaMesa keeps a horario above 0.
    pedido.prepare(QStringLiteral(
        "insert into pedido (id_mesa,user_entrada,user_caixa,user_cozinha,user_entrega,"
        "id_endereco,desconto,entrega,total,horario,limite,status,pagamento,troco,id_cliente,"
        "user_admin,servico,id_entrada,id_caixa,id_entrega,embalagem,id_admin) "
        "values(:idmesa,:vazio,:vazio,:vazio,:vazio,0,0.00,0.00,0.00,0,0,0,0,0.00,0,:vazio,"
        "0.00,0,0,0,0,0)"));
    pedido.bindValue(QStringLiteral(":idmesa"), idMesa);
    // One bind fills every place where `:vazio` appears in the statement.
    pedido.bindValue(QStringLiteral(":vazio"), QStringLiteral(""));
    if (pedido.exec())
        return true;

    // An occupancy without its order would be taken as prepared and never get one.
    qCDebug(lcDados) << "AbrirMesa " << pedido.lastError().text();
    QSqlQuery desfazer;
    desfazer.prepare(QStringLiteral("delete from mesa where id_mesa=:id"));
    desfazer.bindValue(QStringLiteral(":id"), idMesa);
    desfazer.exec();
    return false;
}

// Only the lack of an opening time selects the occupancies. The conditions on the order belong to
// the join, so an order with lines or with another status is not deleted.
bool QueryUtility::DeleteMesasVazias()
{
    // The empty orders of the unused occupancies go with them, in one statement.
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "delete mesa, pedido from mesa left join pedido on pedido.id_mesa=mesa.id_mesa "
        "and pedido.status=0 and not exists (select 1 from pedido_detalhe "
        "where pedido_detalhe.id_pedido=pedido.id_pedido) where mesa.abertura_mesa=0"));
    if (!query.exec()) {
        qCDebug(lcDados) << "DeleteMesasVazias " << query.lastError().text();
        return false;
    }
    return true;
}

// Puts a prepared occupancy in use, after which LerMesas lists it. There is no check of the
// current state: on a table already in use, the opening time starts again from now.
bool QueryUtility::UpdateMesaAbertura(int idMesa, int numPessoas)
{
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "update mesa set abertura_mesa=:abertura, num_pessoas=:num where id_mesa=:idMesa "));
    query.bindValue(QStringLiteral(":abertura"), Relogio::agoraSegundos());
    query.bindValue(QStringLiteral(":num"), numPessoas);
    query.bindValue(QStringLiteral(":idMesa"), idMesa);
    return query.exec();
}

// Writes the three flags together, so the caller must pass the present value of those it does not
// mean to change; GravarDispensasMesa leaves `block` alone. True says that the statement ran, not
// that a row had this id.
bool QueryUtility::UpdateMesa(int idMesa, int block, int taxaServico, int couvert)
{
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "update mesa set block=:status, taxaservico=:flag, couvert=:couvert where id_mesa=:id"));
    query.bindValue(QStringLiteral(":status"), block);
    query.bindValue(QStringLiteral(":flag"), taxaServico);
    query.bindValue(QStringLiteral(":couvert"), couvert);
    query.bindValue(QStringLiteral(":id"), idMesa);
    if (!query.exec()) {
        qCDebug(lcDados) << query.lastError().text();
        return false;
    }
    return true;
}

// Ends the occupancy: its number becomes free for AbrirMesa, and lerContaMesa reports the bill as
// Fechada. The order row is not touched here, and a second call replaces the closing time.
bool QueryUtility::UpdateMesaFechamento(Login *, int idMesa)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("update mesa set fechamento_mesa=:fecha where id_mesa=:idmesa"));
    query.bindValue(QStringLiteral(":fecha"), Relogio::agoraSegundos());
    query.bindValue(QStringLiteral(":idmesa"), idMesa);
    return query.exec();
}

// Adds the occupancy alone, without the order that AbrirMesa creates, so moverParaMesa does not
// find it until an order is attached. Returns the new id_mesa, or 0 when the insert failed.
int QueryUtility::InsertMesa(int numMesa, int numPessoas, qint64 abertura)
{
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "insert into mesa (num_mesa, abertura_mesa, num_pessoas, fechamento_mesa) "
        "values (:nummesa, :pessoas, :horario, 0)"));
    // The placeholder names are crossed with their columns; the values are not.
    query.bindValue(QStringLiteral(":nummesa"), numMesa);
    query.bindValue(QStringLiteral(":pessoas"), abertura);
    query.bindValue(QStringLiteral(":horario"), numPessoas);
    if (!query.exec())
        return 0;
    return query.lastInsertId().toInt();
}

// Gives the reason a bill cannot be written, to be asked for right after the read: the text for
// Juntada uses the table number kept by the last joined bill read. States without a case, such as
// Aberta and NaoLida, give an empty text.
QString QueryUtility::TextoContaMesa(ContaMesa conta)
{
    switch (conta) {
    case ContaMesa::Fechada:
        return QStringLiteral("A conta desta mesa já foi fechada em outra estação.");
    case ContaMesa::Cancelada:
        return QStringLiteral("A conta desta mesa foi cancelada em outra estação.");
    case ContaMesa::Apagada:
        return QStringLiteral("A conta desta mesa foi apagada ou passada para outra mesa em "
                              "outra estação.");
    case ContaMesa::Juntada:
        if (ultimaMesaJuntada > 0)
            return QStringLiteral("A conta desta mesa foi juntada à mesa %1: os itens e o que "
                                  "já foi pago estão na conta dela.")
                .arg(ultimaMesaJuntada);
        return QStringLiteral("A conta desta mesa foi juntada a outra mesa: os itens e o que já "
                              "foi pago estão na conta dela.");
    case ContaMesa::Ocupada:
        // The order of the tests matters. The server is asked for an answer only when this
        // station's own interrupted session holds the bill; if it does not answer, the next text
        // applies, and without such a session another station is named.
        if (Conexao::sessaoPresa() && Conexao::responde())
            return QStringLiteral("Esta conta está presa pela gravação interrompida desta "
                                  "estação (a conexão com o banco de dados caiu no meio dela) até "
                                  "o servidor encerrá-la, em até %1.")
                .arg(Conexao::prazoSessaoPresa());
        if (Conexao::sessaoPresa())
            return QStringLiteral("Esta conta está presa pela gravação interrompida desta "
                                  "estação (a conexão com o banco de dados caiu no meio dela): o "
                                  "servidor a libera assim que responder de novo, ou em até %1.")
                .arg(Conexao::prazoSessaoPresa());
        return QStringLiteral("Outra estação está fechando esta conta (ou gravando nela) e não "
                              "a liberou a tempo.");
    default:
        return QString();
    }
}

// Joins the reason and the consequence on two lines: Fechada gives its sentence, a line break,
// then `naoFeito`. NaoLida takes its reason from Conexao, as TextoContaMesa has none for it.
QString QueryUtility::TextoRecusaContaMesa(ContaMesa conta, const QString &naoFeito)
{
    const QString oque = conta == ContaMesa::NaoLida
                             ? Conexao::textoErroLeitura(QStringLiteral("a conta da mesa"))
                             : TextoContaMesa(conta);
    // Only a busy bill invites another try, since a lock passes; the other states would answer the
    // same again.
    return oque + QLatin1Char('\n') + naoFeito
           + (conta == ContaMesa::Ocupada ? QStringLiteral(" Tente de novo em instantes.")
                                          : QString());
}

// Same lock and same answer as TravarTotalContaMesa, for callers that do not need the amount.
QueryUtility::ContaMesa QueryUtility::TravarContaMesa(int idPedido, int idMesa,
                                                     const QSqlDatabase &db)
{
    return TravarTotalContaMesa(idPedido, idMesa, nullptr, db);
}

namespace {

// Sorts a bill into one state, testing the more telling ones first: deleted, cancelled, joined,
// then closed. A status of 48 has both bits 32 and 16 and gives Cancelada; a joined bill that also
// has bit 16 gives Juntada, not Fechada.
QueryUtility::ContaMesa lerContaMesa(int idPedido, int idMesa, double *total,
                                     const QSqlDatabase &db, bool travar)
{
    using QueryUtility::ContaMesa;
    // Without a valid connection given, the default one is used. A lock must be taken on the
    // connection whose transaction will write the bill.
    QSqlQuery query(db.isValid() ? db : QSqlDatabase::database());
    // The order must still belong to this occupancy, so one that was moved or deleted gives no
    // row. The left join keeps an order whose occupancy is gone, with a NULL closing time. With
    // `for update`, the rows read from both tables are locked.
    query.prepare(QStringLiteral(
                      "select pedido.status, mesa.fechamento_mesa, pedido.total, "
                      "pedido.id_pedido_destino from pedido "
                      "left join mesa on mesa.id_mesa=:idMesa "
                      "where pedido.id_pedido=:idPedido and pedido.id_mesa=:idMesaPedido%1")
                      .arg(travar ? QStringLiteral(" for update") : QString()));
    query.bindValue(QStringLiteral(":idMesa"), idMesa);
    query.bindValue(QStringLiteral(":idPedido"), idPedido);
    query.bindValue(QStringLiteral(":idMesaPedido"), idMesa);
    if (!query.exec()) {
        qCWarning(lcDados) << "TravarContaMesa" << idPedido << query.lastError().nativeErrorCode()
                           << query.lastError().text();
        // A conflict means that someone else holds the rows and the caller may retry; other errors
        // say nothing about the bill's state.
        return DriverReconexao::erroDeConflito(query.lastError()) ? ContaMesa::Ocupada
                                                                   : ContaMesa::NaoLida;
    }
    if (!query.next() || query.value(1).isNull())
        return ContaMesa::Apagada;
    // A locking read gives the row as last committed, whatever the
    // transaction read before; so does the plain one, run outside any.
    if (total)
        *total = query.value(2).toDouble();
    const int status = query.value(0).toInt();
    if (status & 32)
        return ContaMesa::Cancelada;
    const int destino = query.value(3).toInt();
    if (destino != 0) {
        // Callers receive only the state, so the number is kept aside for TextoContaMesa until
        // another joined bill is read.
        ultimaMesaJuntada = QueryUtility::LerMesaDestinoConta(idPedido, db);
        return ContaMesa::Juntada;
    }
    // Either sign is enough: bit 16 in the order's status or a closing time in the occupancy.
    if ((status & 16) || query.value(1).toLongLong() != 0)
        return ContaMesa::Fechada;
    return ContaMesa::Aberta;
}

} // namespace

// The lock lasts until the transaction on `db` ends; outside a transaction it ends with the
// statement and protects nothing that follows. `total` is filled whenever the bill was found, even
// cancelled, joined or closed, and left as it was otherwise.
QueryUtility::ContaMesa QueryUtility::TravarTotalContaMesa(int idPedido, int idMesa,
                                                          double *total,
                                                          const QSqlDatabase &db)
{
    return lerContaMesa(idPedido, idMesa, total, db, true);
}

// Takes no lock, so the bill may change right after the read. Before writing to it, use
// TravarTotalContaMesa.
QueryUtility::ContaMesa QueryUtility::LerTotalContaMesa(int idPedido, int idMesa, double *total)
{
    return lerContaMesa(idPedido, idMesa, total, QSqlDatabase(), false);
}

// Two readings that differ show that the lines changed in between. An order without lines gives 0
// and 0; a failed read leaves the fields at their defaults, so `ok` is what tells the two apart.
QueryUtility::ItensConta QueryUtility::LerItensConta(int idPedido, bool *ok)
{
    ItensConta itens;
    QSqlQuery query;
    // Summing the checksums makes the result independent of row order. The separator keeps
    // neighbouring fields apart: 1 and 23 give "1|23", 12 and 3 give "12|3". The line id makes two
    // otherwise equal lines count differently.
    query.prepare(QStringLiteral(
        "select count(*), coalesce(sum(crc32(concat_ws('|', id_pedidodetalhe, id_cardapio, "
        "qtde, preco, fracao))), 0) from pedido_detalhe where id_pedido=:idPedido"));
    query.bindValue(QStringLiteral(":idPedido"), idPedido);
    const bool lido = query.exec() && query.next();
    if (lido) {
        itens.linhas = query.value(0).toInt();
        itens.assinatura = query.value(1).toLongLong();
    } else {
        qCWarning(lcDados) << "LerItensConta" << idPedido << query.lastError().text();
    }
    if (ok)
        *ok = lido;
    return itens;
}

// Writes the two charges' flags without `block`, so a change of `block` made elsewhere is not
// overwritten.
bool QueryUtility::GravarDispensasMesa(int idMesa, int taxaServico, int couvert)
{
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "update mesa set taxaservico=:taxa, couvert=:couvert where id_mesa=:id"));
    query.bindValue(QStringLiteral(":taxa"), taxaServico);
    query.bindValue(QStringLiteral(":couvert"), couvert);
    query.bindValue(QStringLiteral(":id"), idMesa);
    if (!query.exec()) {
        qCDebug(lcDados) << "GravarDispensasMesa" << query.lastError().text();
        return false;
    }
    return true;
}

// Not closed is all that is asked, so a merely prepared occupancy is found too. AbrirMesa and
// AbrirMesas take 0 as "none yet".
int QueryUtility::LerIdMesaAberta(int numMesa)
{
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "select id_mesa from mesa where num_mesa=:num and fechamento_mesa=0"));
    query.bindValue(QStringLiteral(":num"), numMesa);
    return ApoioConsulta::primeiroValor(query, nullptr).toInt();
}

// Like LerIdMesaAberta, counts prepared occupancies as well as those in use. A failed query also
// gives false.
bool QueryUtility::ExisteMesaAberta(Login *, int numMesa)
{
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "select id_mesa from mesa where fechamento_mesa=0 and num_mesa=:num"));
    query.bindValue(QStringLiteral(":num"), numMesa);
    return query.exec() && query.size() > 0;
}

// `idMesa` is the occupancy's id, not the table number. An occupancy without an order gives 0.
int QueryUtility::LerPedidoMesa(int idMesa)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("select id_pedido from pedido where id_mesa=:idMesa"));
    query.bindValue(QStringLiteral(":idMesa"), idMesa);
    return ApoioConsulta::primeiroValor(query, nullptr).toInt();
}

bool QueryUtility::LerTaxaServicoMesa(int idMesa, bool *ok)
{
    return lerFlagMesa(QStringLiteral("select taxaservico from mesa where id_mesa=:id "), idMesa,
                       ok);
}

bool QueryUtility::LerCouvertMesa(int idMesa, bool *ok)
{
    return lerFlagMesa(QStringLiteral("select couvert from mesa where id_mesa=:id "), idMesa, ok);
}

// A prepared table has 0 people; a table opened by moving an order onto it has 1.
int QueryUtility::LerPessoasMesa(int idMesa, bool *ok)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("select num_pessoas from mesa where id_mesa=:id"));
    query.bindValue(QStringLiteral(":id"), idMesa);
    return ApoioConsulta::primeiroValor(query, "LerPessoasMesa", ok).toInt();
}

bool QueryUtility::LerBlockMesa(int idMesa)
{
    return lerFlagMesa(QStringLiteral("select block from mesa where id_mesa=:id "), idMesa);
}

// Starts from the order, so one without a table finds no occupancy, reads NULL and gives false.
bool QueryUtility::LerTaxaServicoPedido(int idPedido)
{
    return lerFlagMesa(QStringLiteral(
                           "select taxaservico from pedido left join mesa on "
                           "pedido.id_mesa=mesa.id_mesa where pedido.id_pedido=:id "),
                       idPedido);
}

// Lists only occupancies that have been put in use. The Conta column follows `block`, not the
// closing time: a table with block=1 shows FECHADA while it is still current. The name is NULL
// when the number has no entry in defmesa.
bool QueryUtility::LerMesas(Login *, QSqlQueryModel *model, int fechamento)
{
    return lerModeloMesas(
        QStringLiteral(
            "SELECT mesa.id_mesa, mesa.num_mesa, mesa.abertura_mesa, mesa.num_pessoas,"
            "pedido.id_pedido, pedido.total, pedido.desconto, pedido.cpf, pedido.obsfinal, "
            "pedido.voucher, if(mesa.block=1,'FECHADA','ABERTA') as Conta, "
            "defmesa.nummesa as 'Nome Mesa' from mesa  "
            "left join pedido on mesa.id_mesa=pedido.id_mesa "
            "left join defmesa on mesa.num_mesa=defmesa.numero "
            "WHERE (fechamento_mesa=:status and abertura_mesa>0) order by mesa.num_mesa asc"),
        model, fechamento);
}

// The columns of LerMesas in the same order, but with prepared occupancies included; the last
// column is headed 'Mesa'.
bool QueryUtility::LerTodasMesas(Login *, QSqlQueryModel *model, int fechamento)
{
    return lerModeloMesas(
        QStringLiteral(
            "SELECT mesa.id_mesa, mesa.num_mesa, mesa.abertura_mesa, mesa.num_pessoas,"
            "pedido.id_pedido, pedido.total, pedido.desconto, pedido.cpf, pedido.obsfinal, "
            "pedido.voucher, if(mesa.block=1,'FECHADA','ABERTA') as Conta, "
            "defmesa.nummesa as 'Mesa' from mesa  "
            "left join pedido on mesa.id_mesa=pedido.id_mesa "
            "left join defmesa on mesa.num_mesa=defmesa.numero "
            "WHERE (fechamento_mesa=:status) order by mesa.num_mesa asc"),
        model, fechamento);
}

// Free means prepared and not yet opened. A number without an occupancy row does not appear, so
// AbrirMesas has to have run for all to be listed.
bool QueryUtility::LerMesasLivres(Login *, QSqlQueryModel *model)
{
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "SELECT mesa.id_mesa, mesa.num_mesa from mesa  "
        "WHERE (fechamento_mesa=0 and abertura_mesa=0) order by mesa.num_mesa asc"));
    return executarNoModelo(query, model);
}

// Finds the current occupancy of a table number, prepared or in use. The order's columns are NULL
// if it has no order.
bool QueryUtility::procurarMesa(int numMesa, QSqlQueryModel *model)
{
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "select mesa.id_mesa, abertura_mesa, id_pedido,horario, limite, total from mesa "
        "left join pedido on pedido.id_mesa=mesa.id_mesa "
        "where num_mesa=:nummesa and fechamento_mesa=0 "));
    query.bindValue(QStringLiteral(":nummesa"), numMesa);
    return executarNoModelo(query, model, false, "procurarMesa");
}

// Turns the table's name into its number through defmesa, then moves the order as MoverPedidoMesa
// does. An unknown name returns false with both outputs untouched.
bool QueryUtility::TransferirPedidoMesa(int idPedido, const QString &nomeMesa, double valor,
                                        int &idPedidoMesa, qint64 &comanda)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("SELECT numero FROM `defmesa` where nummesa=:nome"));
    query.bindValue(QStringLiteral(":nome"), nomeMesa);
    if (!query.exec() || !query.next())
        return false;
    const int numMesa = query.value(0).toInt();
    return moverParaMesa(idPedido, numMesa, valor, &idPedidoMesa, &comanda);
}

// For callers that already have the number. Passing no `comanda` also skips the read of the old
// order's line.
bool QueryUtility::MoverPedidoMesa(int idPedido, int numMesa, double valor)
{
    return moverParaMesa(idPedido, numMesa, valor, nullptr, nullptr);
}

// Adds only the missing numbers from 1 to `quantidade`, each with its number as name and nickname,
// and leaves existing names alone. With 1, 2 and 4 present, a quantity of 5 adds 3 and 5 and sets
// `criadas` to 2.
bool QueryUtility::CompletarDefMesas(int quantidade, int *criadas)
{
    if (criadas)
        *criadas = 0;
    // The recursive list yields 1 before its limit is tested, so a quantity of 0 would still
    // create table 1 without this return.
    if (quantidade < 1)
        return true;
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "INSERT INTO `defmesa` (`numero`, `nummesa`, `apelido`) "
        "WITH RECURSIVE n (numero) AS (SELECT 1 UNION ALL SELECT numero + 1 FROM n "
        "WHERE numero < :quantidade) "
        "SELECT numero, numero, numero FROM n "
        "WHERE NOT EXISTS (SELECT 1 FROM `defmesa` d WHERE d.numero = n.numero)"));
    query.bindValue(QStringLiteral(":quantidade"), quantidade);
    if (!query.exec()) {
        qCWarning(lcDados) << "CompletarDefMesas" << quantidade << query.lastError().text();
        return false;
    }
    if (criadas)
        *criadas = query.numRowsAffected();
    return true;
}

// Keeps the number `quantidade` itself: 20 deletes from 21 up. Only the names in defmesa go;
// occupancies of those numbers stay and are listed without a name.
bool QueryUtility::ApagarDefMesasAcima(int quantidade)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("DELETE FROM `defmesa` WHERE numero > :numMesa"));
    query.bindValue(QStringLiteral(":numMesa"), quantidade);
    if (query.exec())
        return true;
    qCWarning(lcDados) << "ApagarDefMesasAcima" << quantidade << query.lastError().text();
    return false;
}
