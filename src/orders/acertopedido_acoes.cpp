// Row choice, payment change and finishing of the picked orders.

#include "orders/acertopedido.h"
#include "ui_acertopedido.h"

#include "core/dinheiro.h"
#include "core/globais.h"
#include "data/alteracaopagamento.h"
#include "data/conexao.h"
#include "data/queryutility_auditoria.h"
#include "data/queryutility_pedidos.h"
#include "data/statuspedido.h"
#include "ifood/statusifood.h"
#include "ifood/token.h"
#include "orders/registro.h"
#include "widgets/telas.h"

#include <QItemSelectionModel>
#include <QMessageBox>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>

namespace {

const QString kTituloPagto = QStringLiteral("Alterar modo de pagamento");

// Columns of the open-orders model read here.
const int kColIdCaixa = 3;
// Positions in the select list of LerPedidosAbertos; a column moved there must be moved here too.
const int kColExterno = 5;
const int kColTotal = 6;
const int kColStatus = 7;
const int kColPagamento = 8;
const int kColOrigem = 9;

// The status the finishing writes, so an order already at it must not be settled again.
const int kFinalizado = 16;
const int kCancRequisitado = 8192;

// Why order `id` is no longer as the dialog's list shows it, read under its
// lock inside the caller's transaction; empty when it still is. `falhou` is
// set when it could not be read.
QString mudouDesdeALista(const QSqlQueryModel *lista, int id, bool *falhou)
{
    // Finds the order's row in the list as loaded; r ends equal to rowCount when it is not there.
    int r = 0;
    while (r < lista->rowCount() && lista->index(r, 0).data().toInt() != id)
        ++r;
    QSqlQuery query;
    query.prepare(QStringLiteral("select status, id_caixa, total, pagamento, oldstatus from pedido"
                                 " where id_pedido=:id for update"));
    query.bindValue(QStringLiteral(":id"), id);
    // The "for update" read waits for another station's transaction on the same order, then holds
    // the row until the caller commits or rolls back.
    if (!query.exec()) {
        qCWarning(lcPedidos) << "acerto: pedido como está agora" << id << query.lastError().text();
        *falhou = true;
        return QString();
    }
    // No row means the order was deleted, which is an answer and not a read failure.
    if (!query.next())
        return QStringLiteral("Pedido excluído em outra estação!");
    const int status = query.value(0).toInt();
    // A cancellation its customer asked for, still waiting, is settled as
    // the order it was before.
    const bool requisitado = status == kCancRequisitado;
    // The specific reasons come before the general comparison, so that a cancelled or finished
    // order is not just called changed.
    if (pedidoCancelado(status) && !requisitado)
        return QStringLiteral("Pedido cancelado em outra estação!");
    // A waiting request with oldstatus 16 was already finished by FinalizarPedido, which leaves
    // the status at 8192 and writes the 16 there.
    if ((requisitado ? query.value(4).toInt() : status) == kFinalizado)
        return QStringLiteral("Pedido finalizado em outra estação!");
    const auto campo = [lista, r](int coluna) { return lista->index(r, coluna).data(); };
    // The row test must come first, as the other reads need a valid r. Totals are compared in
    // cents, so rounding noise in the doubles does not count as a change. An order listed at 8 and
    // now at 8192 with oldstatus 8 is reported as changed: the request came after the list was
    // read.
    if (r == lista->rowCount() || status != campo(kColStatus).toInt()
        || query.value(1).toInt() != campo(kColIdCaixa).toInt()
        || centavos(query.value(2).toDouble()) != centavos(campo(kColTotal).toDouble())
        || query.value(3).toInt() != campo(kColPagamento).toInt())
        return QStringLiteral("Pedido alterado em outra estação!");
    return QString();
}

} // namespace

AcertoPedido::PagamentoDividido AcertoPedido::dividirPagamento(double total)
{
    return pedirPagamentoDividido(total);
}

// Restores the order's data from the clicked line, mostly from hidden columns, whose positions
// follow the line built in IniciarTela. idPedido must be set before AtualizarTela, which reads the
// payments by it.
void AcertoPedido::on_tableWidget_lista_clicked(const QModelIndex &index)
{
    QTableWidget *tabela = ui->tableWidget_lista;
    auto texto = [&](int coluna) {
        const QTableWidgetItem *item = tabela->item(index.row(), coluna);
        return item ? item->text() : QString();
    };
    idPedido = texto(0).toInt();
    idEndereco = texto(7).toInt();
    idEntrega = texto(8).toInt();
    correlationid = texto(9);
    entregador = texto(10);
    mostrarEntregador();
    AtualizarTela();
}

// Changes the payment of the order last clicked, whose id and shown amount are in idPedido and
// valorPedido. The stored payment is checked before the split is asked for, and the order itself
// is compared with the list through `conferir` when the change is made. Refusals before that point
// write nothing.
void AcertoPedido::on_pushButton_alterapagto_clicked()
{
    if (modelPedidos->rowCount() == 0) {
        QMessageBox::information(this, kTituloPagto,
                                 QStringLiteral("Vocẽ não possui pedidos abertos!"));
        return;
    }
    const QModelIndexList selecao = ui->tableWidget_lista->selectionModel()->selectedIndexes();
    if (idPedido == 0 || selecao.isEmpty()) {
        QMessageBox::information(this, kTituloPagto, QStringLiteral("Pedido não selecionado"));
        return;
    }
    // Cells are counted, not orders, so two cells of the same line are refused too.
    if (selecao.size() > 1) {
        QMessageBox::information(this, kTituloPagto, QStringLiteral("Selecione um pedido somente"));
        return;
    }
    // 64 is also what IniciarTela writes on the line of an order that has no payment.
    const QTableWidgetItem *modo = ui->tableWidget_lista->item(selecao.first().row(), 4);
    if (modo && modo->text().toInt() == 64) {
        QMessageBox::information(this, kTituloPagto,
                                 QStringLiteral("Pagamento em aberto não pode ser alterado"));
        return;
    }
    const QString titulo = QStringLiteral("Alteração de modo de pagamento");
    // The amount asked is what the order was paid, as the list shows it.
    const SituacaoPagamento antes = lerSituacaoPagamento(idPedido, gIdUsuario);
    if (!antes.lido) {
        QMessageBox::critical(this, titulo, QStringLiteral("Erro na leitura de dados!"));
        return;
    }
    // Compared in cents: 45.90 on screen must be 4590 in the database. Otherwise the user would be
    // splitting an amount the order no longer has, so the list is reloaded instead.
    if (antes.pago != centavos(valorPedido)) {
        QMessageBox::critical(this, titulo,
                              QStringLiteral("Pedido alterado em outra estação!\nPagamento do pedido"
                                             " %1 não alterado.")
                                  .arg(idPedido));
        IniciarTela();
        return;
    }
    if (antes.pago <= 0) {
        QMessageBox::information(this, kTituloPagto,
                                 QStringLiteral("Pagamento em aberto não pode ser alterado"));
        return;
    }
    if (!antes.recusa.isEmpty()) {
        QMessageBox::information(this, titulo, antes.recusa);
        return;
    }
    const PagamentoDividido p = dividirPagamento(deCentavos(antes.pago));
    // A split without payments ends here with the order untouched.
    if (p.numPagamentos == 0)
        return;

    AlteracaoPagamento a = alteracaoPara(idPedido, antes.pago, p);
    // The split was made from the order as the list showed it: one changed
    // since keeps what it has.
    a.conferir = [this](bool *falhou) { return mudouDesdeALista(modelPedidos, idPedido, falhou); };
    qCDebug(lcPedidos) << "on_pushButton_alterapagto_clicked" << p.modoPagto;
    const ResultadoAlteracao r = alterarPagamento(a);
    // Success, refusal and a changed order all leave the switch and reload the list. A failed or
    // uncertain result returns at once and leaves the table as it was.
    switch (r.estado) {
    case ResultadoAlteracao::Alterado:
        if (!textoEstornoPagamento(r.situacao).isEmpty())
            QMessageBox::information(this, titulo, textoEstornoPagamento(r.situacao));
        break;
    case ResultadoAlteracao::Recusado:
        QMessageBox::information(this, titulo, r.texto);
        break;
    case ResultadoAlteracao::Cancelado:
    case ResultadoAlteracao::Mudou: {
        // The text from the result wins, as it can name the precise reason; the fixed ones serve
        // when it is empty.
        const QString mudou = !r.texto.isEmpty() ? r.texto
                              : r.estado == ResultadoAlteracao::Cancelado
                                  ? QStringLiteral("Pedido cancelado em outra estação!")
                                  : QStringLiteral("Pedido alterado em outra estação!");
        QMessageBox::critical(this, titulo,
                              QStringLiteral("%1\nPagamento do pedido %2 não alterado.")
                                  .arg(mudou)
                                  .arg(idPedido));
        break;
    }
    case ResultadoAlteracao::Falhou:
        QMessageBox::critical(this, titulo, Conexao::mensagemFalhaGravacao());
        return;
    case ResultadoAlteracao::Incerto:
        QMessageBox::critical(this, titulo, textoAlteracaoIncerta());
        return;
    }
    IniciarTela();
}

// Finishes the picked orders in one transaction. Each is locked and compared with the list first:
// one changed elsewhere is skipped and reported, while a database error undoes them all. Messages
// and iFood notices wait until the commit, so none goes out for work that was rolled back.
void AcertoPedido::on_pushButton_finalizar_clicked()
{
    if (modelPedidos->rowCount() == 0) {
        QMessageBox::information(this, kTituloPagto,
                                 QStringLiteral("Vocẽ não possui pedidos abertos!"));
        return;
    }
    if (!confirmar(QStringLiteral("Finalizar Pedido"), QStringLiteral("Confirma?")))
        return;
    // Obtained before the transaction opens, so that no order stays locked meanwhile.
    gIfoodToken = iFood_getToken(gIfoodToken);

    // Only the listed orders (this cashier's open orders of the period) are
    // finished, each once: a stale pick must not reopen a finished or
    // cancelled order. The delivery notice goes to iFood for its own orders
    // only: the online shop's orders carry the shop's id as external id.
    QHash<int, QString> abertos;
    QSet<int> doIfood;
    for (int r = 0; r < modelPedidos->rowCount(); ++r) {
        const int id = modelPedidos->index(r, 0).data().toInt();
        abertos.insert(id, modelPedidos->index(r, kColExterno).data().toString());
        if (modelPedidos->index(r, kColOrigem).data().toString() == QLatin1String("IFOOD"))
            doIfood.insert(id);
    }

    QSqlDatabase db = QSqlDatabase::database();
    // Without a transaction the loop below gets an empty list, and the run ends in the failure
    // branch with nothing written.
    bool ok = db.transaction();
    if (!ok)
        qCWarning(lcPedidos) << "acerto: transação" << db.lastError().text();
    QSet<int> feitos;
    QStringList avisos;   // iFood delivery notices, sent after the commit
    // Orders changed at another station since the list was read, told after
    // the transaction.
    QStringList mudaram;
    falhasFinalizacao.clear();
    for (const QVariant &escolhido : (lista && ok ? *lista : QVariantList())) {
        const int id = escolhido.toInt();
        // With 12, 12 and 15 picked and only 12 open, 12 is finished once and 15 is passed over.
        if (!abertos.contains(id) || feitos.contains(id))
            continue;
        feitos.insert(id);
        bool falhou = false;
        // The row stays locked from here on, so what was compared still holds when FinalizarPedido
        // writes.
        const QString mudou = mudouDesdeALista(modelPedidos, id, &falhou);
        if (falhou) {
            ok = false;
            break;
        }
        if (!mudou.isEmpty()) {
            // A changed order does not touch `ok`: the others can still be committed.
            mudaram << QStringLiteral("%1\nPedido %2 não finalizado.").arg(mudou).arg(id);
            continue;
        }
        idPedido = id;
        ApagarTransf(id);
        // One-entry lists, because FinalizarPedido takes parallel ones. With status 16 it does not
        // read the two admin lists, which are only filled to complete the call.
        QVariantList ids{id}, status{16}, admin{QString()}, idAdmin{0}, caixas{idCaixa},
            usuarios{gUsername};
        // The loop goes on after a failure, so falhasFinalizacao may collect several errors, but
        // nothing is committed any more.
        if (!FinalizarPedido(16, &ids, &status, &admin, &idAdmin, &caixas, &usuarios))
            ok = false;
        correlationid = abertos.value(id);
        // An order without an external id, or a session without a token, is finished all the same,
        // just without a notice.
        if (doIfood.contains(id) && !correlationid.isEmpty() && !gIfoodToken.isEmpty())
            avisos << correlationid;
        ui->label_pedidoprocessado->setText(QStringLiteral("Pedido %1 : OK").arg(id));
    }
    // One failure undoes every order of this run, including those already updated. The dialog
    // stays open with a fresh list for another try.
    if (!ok) {
        db.rollback();
        for (const QString &falha : qAsConst(falhasFinalizacao))
            QueryUtility::GravarAuditoria(falha, false);
        QMessageBox::information(this, QStringLiteral("Entrega"),
                                 Conexao::mensagemFalhaGravacao());
        IniciarTela();
        return;
    }
    if (!db.commit()) {
        qCWarning(lcPedidos) << "acerto: commit" << db.lastError().text();
        db.rollback();
        QMessageBox::information(this, QStringLiteral("Entrega"),
                                 Conexao::mensagemFalhaGravacao());
        IniciarTela();
        return;
    }
    // `feitos` also holds the orders skipped as changed: 3 handled with 1 changed logs 2.
    qCInfo(lcPedidos) << "acerto: pedidos finalizados" << feitos.size() - mudaram.size();
    // The orders are already committed, so a refused notice is only logged and does not reopen
    // anything.
    for (const QString &externo : avisos)
        if (!iFood_Delivery(gIfoodToken, externo))
            qCWarning(lcPedidos) << "acerto: aviso de entrega não aceito";
    // A message box waits for the user; shown inside the transaction it would keep the orders
    // locked for other stations.
    for (const QString &texto : qAsConst(mudaram))
        QMessageBox::critical(this, QStringLiteral("Finalizar Pedido"), texto);
    close();
}

QString AcertoPedido::iFood_getToken(const QString &token)
{
    // The :: picks the free function; without it this method would call itself without end.
    return ::iFood_getToken(token);
}

// Delivered: reported with the session's token, whatever the one given.
bool AcertoPedido::iFood_Delivery(const QString &, const QString &idPedido)
{
    // The method's name hides the free function of the same name, so the :: is needed to reach it.
    return ::iFood_Delivery(idPedido);
}
