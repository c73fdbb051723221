/*
 * Lists the picked orders that are still open, one table line per payment, and holds the SQL that
 * settles them. setDados stores its arguments and runs IniciarTela, which fills modelPedidos,
 * matches it against the picked list and reads each order's payments into modelDetalhes.
 * AtualizarTela then refills modelDetalhes for idPedido alone and totals it, so that model belongs
 * to whichever method ran last. Some table columns are hidden and carry ids, so that a click can
 * restore the order's data without a query. The writing methods open no transaction themselves.
 */
#include "orders/acertopedido.h"
#include "ui_acertopedido.h"

#include "core/dinheiro.h"
#include "core/texto.h"
#include "data/queryutility_auditoria.h"
#include "orders/registro.h"
#include "widgets/delegates.h"
#include "widgets/janela.h"

#include <QHeaderView>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTableWidgetItem>

namespace {

// Columns of the open-orders model.
enum { aId, aEntregador, aIdEndereco, aIdCaixa, aIdEntrega, aCorrelationId, aTotal, aStatus,
       aPagamento, aOrigem };

// 1 picked id + 6 columns of LerDetalhes + 4 carried values. A shorter line would be read past its
// end in IniciarTela.
const int kColunas = 11;
const int kCancRequisitado = 8192;

} // namespace

AcertoPedido::AcertoPedido(QWidget *parent)
    : QDialog(parent), ui(new Ui::AcertoPedido), modelPedidos(new QSqlQueryModel),
      modelDetalhes(new QSqlQueryModel)
{
    ui->setupUi(this);
    limparFlagsJanela(this);
}

// The two models have no parent, so they are deleted here. The login, the list and the dates
// belong to the caller and are left alone.
AcertoPedido::~AcertoPedido()
{
    delete modelPedidos;
    delete modelDetalhes;
    delete ui;
}

void AcertoPedido::setDados(Login *l, int caixa, int pedido, QVariantList *ids,
                            QDateTime *dataInicio, QDateTime *dataFim)
{
    login = l;
    idCaixa = caixa;
    idPedido = pedido;
    lista = ids;
    inicio = dataInicio;
    fim = dataFim;
    // Comes last because it reads the cashier, the order, the list and the period set above.
    IniciarTela();
}

bool AcertoPedido::LerPedidosAbertos(int id, QSqlQueryModel *model, QDateTime *dataInicio,
                                     QDateTime *fimPeriodo)
{
    // A missing date counts as 0. Without an end the condition becomes horario < 0, which no order
    // dated after 1970 meets.
    const qint64 de = dataInicio ? dataInicio->toSecsSinceEpoch() : 0;
    const qint64 ate = fimPeriodo ? fimPeriodo->toSecsSinceEpoch() : 0;
    qCDebug(lcPedidos) << "LerPedidosAbertos" << de << ate;
    QSqlQuery query;
    // The columns are read by position, by the enum above and by the kCol constants of
    // acertopedido_acoes.cpp, so a new one goes at the end. The grouping keeps an order with
    // several transfers to one row.
    query.prepare(QStringLiteral(
        "select pedido.id_pedido, usuario.nome, pedido.id_endereco, pedido.id_caixa,"
        " pedido.id_entrega, pedido.correlationid, pedido.total, pedido.status,"
        " pedido.pagamento, pedido.user_entrada from pedido"
        " left join transferencia on transferencia.id_pedido = pedido.id_pedido"
        " left join usuario on pedido.id_entrega = usuario.id_usuario"
        " where pedido.id_caixa = :id and ((pedido.status & :status) <> 0"
        " or (pedido.status = :requisitado and (pedido.oldstatus & :antes) <> 0))"
        " and pedido.horario >= :inicio and pedido.horario < :fim"
        " group by pedido.id_pedido"));
    query.bindValue(QStringLiteral(":id"), id);
    // ENTRADA, SAIU PARA ENTREGA; also while a cancellation its customer
    // asked for waits: the courier hands in what he collected all the same.
    query.bindValue(QStringLiteral(":status"), 9);
    query.bindValue(QStringLiteral(":requisitado"), kCancRequisitado);
    // 8192 & 9 is 0, so a waiting cancellation fails the first test and is judged by its old
    // status: 8 is listed, 16 is not.
    query.bindValue(QStringLiteral(":antes"), 9);
    query.bindValue(QStringLiteral(":inicio"), de);
    // The end is exclusive: an order stamped exactly at it belongs to the next period.
    query.bindValue(QStringLiteral(":fim"), ate);
    if (!query.exec()) {
        qCWarning(lcPedidos) << "LerPedidosAbertos" << query.lastError().text();
        return false;
    }
    model->setQuery(query);
    return true;
}

// The left joins keep payments that have no transfer or no card brand, with nulls in those
// columns. On failure the model keeps its former rows, which is why callers clear it first.
bool AcertoPedido::LerDetalhes(int id, QSqlQueryModel *model)
{
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "select formapagto.valor, formapagto.troco, transferencia.valor, formapagto.modopagto,"
        " bandeira_cartaocredito.nomebandeira, transferencia.id_transf from formapagto"
        " left join transferencia on transferencia.id_formapagto = formapagto.id_formapagto"
        " left join bandeira_cartaocredito"
        " on bandeira_cartaocredito.id_bandeira = formapagto.id_bandeira"
        " where formapagto.id_pedido = :id"));
    query.bindValue(QStringLiteral(":id"), id);
    if (!query.exec()) {
        qCWarning(lcPedidos) << "LerDetalhes" << query.lastError().text();
        return false;
    }
    model->setQuery(query);
    return true;
}

// False covers both no transfer and a failed query; only the debug line tells them apart.
bool AcertoPedido::LerTransf(int id)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("select id_transf from transferencia where id_pedido=:id limit 1"));
    query.bindValue(QStringLiteral(":id"), id);
    if (query.exec() && query.next())
        return true;
    qCDebug(lcPedidos) << "LerTransf" << query.lastError().text() << query.size();
    return false;
}

// True also when there was nothing to delete. Called within the finishing transaction, so a
// rollback brings the transfers back.
bool AcertoPedido::ApagarTransf(int id)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("delete from transferencia where id_pedido=:id"));
    query.bindValue(QStringLiteral(":id"), id);
    if (!query.exec()) {
        qCWarning(lcPedidos) << "ApagarTransf" << query.lastError().text() << query.numRowsAffected();
        return false;
    }
    return true;
}

// Removes the order's payment rows only; its transferencia rows stay.
bool AcertoPedido::ApagaFormaPagto(int id)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("delete from formapagto where id_pedido=:id"));
    query.bindValue(QStringLiteral(":id"), id);
    return query.exec();
}

// The lists run in parallel: entry i of each describes the order at l_entrega[i]. `status` only
// chooses between the cancelling update (32) and the finishing one, while the value written comes
// from l_status. It stops at the first failure with earlier updates already made, so the caller
// needs a transaction to undo them.
bool AcertoPedido::FinalizarPedido(int status, QVariantList *l_entrega, QVariantList *l_status,
                                   QVariantList *l_admin, QVariantList *l_idadmin,
                                   QVariantList *l_idcaixa, QVariantList *l_caixa)
{
    // No orders counts as a failure, not as a finished job.
    if (!l_entrega || l_entrega->isEmpty())
        return false;
    const bool cancelamento = status == 32;
    for (int i = 0; i < l_entrega->size(); ++i) {
        QSqlQuery query;
        if (cancelamento) {
            query.prepare(QStringLiteral("update pedido set status=:status, user_admin=:admin,"
                                         " id_admin=:idadmin where id_pedido=:id"));
            query.bindValue(QStringLiteral(":admin"), l_admin->value(i));
            query.bindValue(QStringLiteral(":idadmin"), l_idadmin->value(i));
        } else {
            // A pending cancellation request stays pending: its status
            // before the request becomes the one finished.
            query.prepare(QStringLiteral("update pedido set oldstatus=if(status=:requisitado, :antes,"
                                         " oldstatus), status=if(status=:requisitado2, status, :status),"
                                         " user_caixa=:usercaixa, id_caixa=:idcaixa where id_pedido=:id"));
            // With 16 to write, an order at 8192 whose oldstatus is 8 stays at 8192 and gets
            // oldstatus 16, which takes it off the open list. One at 8 simply goes to 16 and keeps
            // its oldstatus.
            query.bindValue(QStringLiteral(":requisitado"), kCancRequisitado);
            query.bindValue(QStringLiteral(":requisitado2"), kCancRequisitado);
            query.bindValue(QStringLiteral(":antes"), l_status->value(i));
            query.bindValue(QStringLiteral(":usercaixa"), l_caixa->value(i));
            query.bindValue(QStringLiteral(":idcaixa"), l_idcaixa->value(i));
        }
        query.bindValue(QStringLiteral(":status"), l_status->value(i));
        query.bindValue(QStringLiteral(":id"), l_entrega->at(i));
        // An id that matches no row is not an error here: the update succeeds with nothing
        // changed.
        if (!query.exec()) {
            // Written by the caller once its transaction is undone, or the
            // rollback would take the trace with it.
            falhasFinalizacao
                << QStringLiteral("FinalizarPedido AcertoPedido:") + query.lastError().text();
            return false;
        }
    }
    return true;
}

void AcertoPedido::on_comboBox_pedidos_activated(int index)
{
    idEndereco = modelPedidos->index(index, aIdEndereco).data().toInt();
    idEntrega = modelPedidos->index(index, aIdEntrega).data().toInt();
    correlationid = modelPedidos->index(index, aCorrelationId).data().toString();
    entregador = modelPedidos->index(index, aEntregador).data().toString();
    mostrarEntregador();
    AtualizarTela();
}

// Needs idEndereco and idEntrega set first. No address means a counter order, even if a courier is
// recorded; otherwise, no courier means it has not left. In the remaining case the name already in
// `entregador` is shown.
void AcertoPedido::mostrarEntregador()
{
    if (idEndereco == 0)
        entregador = QStringLiteral("Balcão");
    else if (idEntrega == 0)
        entregador = QStringLiteral("Não saiu para entrega!!!");
    ui->label_entregador->setText(entregador);
}

void AcertoPedido::AtualizarTela()
{
    if (modelPedidos->rowCount() == 0)
        return;
    ui->label_pedido->setText(idPedido == 0
                                  ? QStringLiteral("Pedido Indefinido")
                                  : QStringLiteral("Pedido %1").arg(numeroPedido(idPedido)));
    modelDetalhes->clear();
    LerDetalhes(idPedido, modelDetalhes);
    // Column 2 is the change recorded in the transfer, not column 1, the amount the customer wants
    // change for: an order of 45.90 paid with 50.00 adds 4.10. Nulls add 0. The payment change
    // later compares valorPedido with the database.
    SomaDinheiro valor, troco;
    for (int i = 0; i < modelDetalhes->rowCount(); ++i) {
        valor += modelDetalhes->index(i, 0).data().toDouble();
        troco += modelDetalhes->index(i, 2).data().toDouble();
    }
    valorPedido = valor.total();
    trocoPedido = troco.total();
    ui->label_troco->setText(dinheiro(trocoPedido));
    ui->label_valor->setText(dinheiro(valorPedido));
}

// Rebuilds the whole table; it also runs again after a payment change or a failed finishing, so it
// must work on a table already filled.
void AcertoPedido::IniciarTela()
{
    modelPedidos->clear();
    LerPedidosAbertos(idCaixa, modelPedidos, inicio, fim);

    QTableWidget *tabela = ui->tableWidget_lista;
    // clear() drops the items and headers but keeps the row count, hence the separate reset and
    // the headers set again below.
    tabela->clear();
    tabela->setRowCount(0);
    qCDebug(lcPedidos) << "pedidos abertos" << modelPedidos->rowCount();

    auto celula = [](const QVariant &v) { return new QTableWidgetItem(v.toString()); };
    // Going through the open orders first leaves out a picked order that has since been closed.
    for (int r = 0; r < modelPedidos->rowCount(); ++r) {
        const int id = modelPedidos->index(r, aId).data().toInt();
        entregador = modelPedidos->index(r, aEntregador).data().toString();
        idEndereco = modelPedidos->index(r, aIdEndereco).data().toInt();
        idEntrega = modelPedidos->index(r, aIdEntrega).data().toInt();
        correlationid = modelPedidos->index(r, aCorrelationId).data().toString();
        const QVariantList ocultas{idEndereco, idEntrega, correlationid, entregador};
        for (const QVariant &escolhido : (lista ? *lista : QVariantList())) {
            if (escolhido.toInt() != id)
                continue;
            // Without this, a failed read would show the previous order's payments under this one.
            modelDetalhes->clear();
            LerDetalhes(id, modelDetalhes);
            QList<QVariantList> linhas;
            for (int p = 0; p < modelDetalhes->rowCount(); ++p) {
                QVariantList l{escolhido};
                for (int c = 0; c < 6; ++c) {
                    // A payment without a transfer shows empty, not 0.
                    const QVariant v = modelDetalhes->index(p, c).data();
                    l << (v.isNull() ? QVariant(QString()) : v);
                }
                linhas << l + ocultas;
            }
            // An order without payments still gets a line, with mode 64; the payment change looks
            // for that 64 and refuses.
            if (linhas.isEmpty())
                linhas << QVariantList{escolhido, QString(), QString(), QString(),
                                       QStringLiteral("64"), QString(), QString()} + ocultas;
            for (const QVariantList &l : linhas) {
                const int linha = tabela->rowCount();
                // The columns must exist before setItem can place cells in them.
                tabela->setColumnCount(kColunas);
                tabela->insertRow(linha);
                for (int c = 0; c < kColunas; ++c)
                    tabela->setItem(linha, c, celula(l.at(c)));
            }
        }
    }

    // Needed when no line was added, since setting header labels does not create columns.
    tabela->setColumnCount(kColunas);
    tabela->setHorizontalHeaderLabels({QStringLiteral("Pedido"), QStringLiteral("Valor (R$)"),
                                       QStringLiteral("Troco\npara (R$)"),
                                       QStringLiteral("Troco (R$)"), QStringLiteral("Pagamento"),
                                       QStringLiteral("Bandeira"), QString(), QString(), QString(),
                                       QString(), QStringLiteral("Entregador")});
    for (int c = 6; c <= 9; ++c)
        tabela->setColumnHidden(c, true);
    // The delegates belong to the dialog, so creating them on each reload would pile them up until
    // it closes.
    if (!tabela->itemDelegateForColumn(0)) {
        tabela->setItemDelegateForColumn(0, new NumeroPedidoDelegate(this));
        for (int c = 1; c <= 3; ++c)
            tabela->setItemDelegateForColumn(c, new NumberFormatDelegate(this));
        tabela->setItemDelegateForColumn(4, new ModoPagtoDelegate(this));
    }
    AtualizarTela();
}
