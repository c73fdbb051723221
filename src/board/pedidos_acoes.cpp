// Stage actions of the order board: each moves the chosen or selected orders
// one stage on. An order moved elsewhere meanwhile (by the kitchen display,
// another station) is left where it is.

#include "board/pedidos.h"
#include "ui_pedidos.h"

#include "board/registro.h"
#include "core/globais.h"
#include "core/relogio.h"
#include "data/cancelamentopedido.h"
#include "data/cancelamentopedido_registro.h"
#include "data/conexao.h"
#include "data/queryutility_vouchers.h"
#include "widgets/password.h"
#include "widgets/telas.h"

#include <QItemSelectionModel>
#include <QMessageBox>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>

namespace {

const int kGerente = 3;   // ADMIN or GERENTE
// Values stored in pedido.status. The updates below compare them with =, not as bits, so an order
// is moved only from the exact stage named.
enum : int { Entrada = 1, Cozinha = 2, Pronto = 4, SaiuParaEntrega = 8, Finalizado = 16,
             Cancelado = 32 };

// Rows of the selected cells, each once, in selection order.
QList<int> linhasSelecionadas(const QModelIndexList &celulas)
{
    QList<int> linhas;
    // A selected row can bring one index per cell, and an order must enter the batch once: cells
    // in rows 4, 4, 1 and 4 give 4, 1.
    QSet<int> vistas;
    for (const QModelIndex &celula : celulas) {
        if (!vistas.contains(celula.row())) {
            vistas.insert(celula.row());
            linhas << celula.row();
        }
    }
    return linhas;
}

// A view has no selection model until a model is set on it; that case reads as nothing selected.
QModelIndexList celulasSelecionadas(QTableView *view)
{
    return view->selectionModel() ? view->selectionModel()->selectedIndexes() : QModelIndexList();
}

// Moves one order from `de` to `para`; other columns as given.
void mudarStatus(const QString &sql, int idPedido, int para, int de,
                 const QList<QPair<QString, QVariant>> &outros = {})
{
    // The statement must carry :id_pedido, :status and :atual, and its test on :atual is what
    // protects an order moved meanwhile: if another station took it from 1 to 2, an update asking
    // for 1 matches no row.
    QSqlQuery query;
    query.prepare(sql);
    query.bindValue(QStringLiteral(":id_pedido"), idPedido);
    query.bindValue(QStringLiteral(":status"), para);
    query.bindValue(QStringLiteral(":atual"), de);
    for (const auto &v : outros)
        query.bindValue(v.first, v.second);
    // Zero rows is not an error, only an order that has left the stage. Neither outcome is
    // returned, so the callers go on and read their lists again to show what the database holds.
    if (!query.exec())
        qCWarning(lcPainel) << "mudança de status do pedido" << idPedido << "falhou:"
                            << query.lastError().text();
    else if (query.numRowsAffected() == 0)
        qCInfo(lcPainel) << "pedido" << idPedido << "já não está no status" << de;
}

// Runs the statement once per entry of the bound lists; failures are only logged.
void executarLote(const QString &sql, const QList<QPair<QString, QVariantList>> &valores,
                  const char *acao)
{
    // Entry i of each list makes up run i, so the lists must have equal length. No transaction is
    // opened here: when one run fails, earlier ones may already be written.
    QSqlQuery query;
    query.prepare(sql);
    for (const auto &v : valores)
        query.bindValue(v.first, v.second);
    if (!query.execBatch())
        qCWarning(lcPainel) << acao << "de" << valores.value(0).second.size() << "pedidos falhou:"
                            << query.lastError().text();
}

} // namespace

void Pedidos::on_pushButton_marcarcozinha_clicked()
{
    if (usuarioCozinha.isEmpty()) {
        QMessageBox::critical(this, QStringLiteral("Erro!"), QStringLiteral("Cozinha não selecionado!"));
        return;
    }
    // Without a chosen order the click is dropped in silence, unlike the missing kitchen user
    // above, which gets a message.
    if (!pedidoEntradaEscolhido)
        return;
    mudarStatus(QStringLiteral("update pedido set user_cozinha=:user_cozinha, status=:status "
                               "where id_pedido=:id_pedido and status=:atual"),
                idPedidoEntrada, Cozinha, Entrada,
                {{QStringLiteral(":user_cozinha"), usuarioCozinha}});
    idPedidoEntrada = 0;
    mostrarItens(0, modelItensEntrada, ui->tableWidget_detalhe);
    ui->comboBox_cozinha->setCurrentIndex(0);
    // setCurrentIndex does not emit activated(), so the combo's slot does not run and the field
    // has to be read again by hand, or it would keep the previous user.
    usuarioCozinha = ui->comboBox_cozinha->currentData().toString();
    atualizarLista(Entrada);
    LimpaDetalhe(ui->tableWidget_detalhe);
}

void Pedidos::on_pushButton_marcarcozinha_2_clicked()
{
    if (idPedidoProducao == 0) {
        QMessageBox::critical(this, QStringLiteral("Erro de seleção!"),
                              QStringLiteral("Pedido não selecionado!"));
        return;
    }
    mudarStatus(QStringLiteral("update pedido set status=:status "
                               "where id_pedido=:id_pedido and status=:atual"),
                idPedidoProducao, Pronto, Cozinha);
    ui->tableView_preparo->setModel(modelProducao);
    // Zero means no order chosen, so a second click gets the error message instead of sending the
    // same order again.
    idPedidoProducao = 0;
    mostrarItens(0, modelItensProducao, ui->tableWidget_preparo);
    atualizarLista(Pronto);
    LimpaDetalhe(ui->tableWidget_preparo);
}

// Dispatches the selected ready orders in one batch to the chosen courier or the counter, all with
// the same time. The rows are turned into ids before any list is read again, since a new read can
// shift them.
void Pedidos::on_pushButton_entrega_clicked()
{
    if (entregador.isEmpty()) {
        QMessageBox::information(this, QStringLiteral("Erro!"),
                                 QStringLiteral("Retirada não selecionado!"));
        return;
    }
    // Every reader of horario_entrega takes it as epoch seconds.
    const qint64 horario = Relogio::agoraSegundos();
    const QModelIndexList celulas = celulasSelecionadas(ui->tableView_entrega);
    if (celulas.isEmpty()) {
        QMessageBox::information(this, QStringLiteral("Erro de seleção!"),
                                 QStringLiteral("Favor selecionar um pedido para entrega!"));
        return;
    }

    // Index 1 is the "Balcão" entry, which preencherUsuarios adds second.
    const bool balcao = ui->comboBox_entrega->currentIndex() == 1;
    // Six parallel lists, one per bound name: an order appends to all of them or, when skipped, to
    // none.
    QVariantList ids, usuarios, status, atuais, taxas, horarios;
    for (int linha : linhasSelecionadas(celulas)) {
        if (modelProntos->index(linha, 9).data().toDouble() == 0)
            continue;
        ids << modelProntos->index(linha, 0).data().toInt();
        usuarios << entregador;
        status << SaiuParaEntrega;
        atuais << Pronto;
        // An order handed over at the counter loses its delivery fee, while a courier's keeps the
        // one in column 4: a fee of 7.50 is written as 0 for "Balcão" and as 7.50 for a courier.
        taxas << (balcao ? 0.0 : modelProntos->index(linha, 4).data().toDouble());
        horarios << horario;
    }
    // Each selected row may have been skipped, and then there is no batch to run; the lists are
    // still read again below.
    if (!ids.isEmpty())
        executarLote(QStringLiteral("update pedido set user_entrega=:user_entrega, status=:status, "
                                    "entrega=:entrega, horario_entrega=:horario "
                                    "where id_pedido=:id_pedido and status=:atual"),
                     {{QStringLiteral(":id_pedido"), ids}, {QStringLiteral(":user_entrega"), usuarios},
                      {QStringLiteral(":status"), status}, {QStringLiteral(":entrega"), taxas},
                      {QStringLiteral(":horario"), horarios}, {QStringLiteral(":atual"), atuais}},
                     "despacho");

    atualizarLista(Entrada);
    atualizarLista(Cozinha);
    atualizarLista(Pronto);
    ui->comboBox_entrega->setCurrentIndex(0);
    // As in the kitchen tab, the field must follow the combo by hand, so the next dispatch needs a
    // fresh choice.
    entregador = ui->comboBox_entrega->currentData().toString();
    LimpaDetalhe(ui->tableWidget_entrega);
    modelItensProntos->clear();
    atualizarLista(SaiuParaEntrega);
}

// Closes the selected orders that are out for delivery, with no condition besides the stage; the
// batch leaves alone one that has moved on.
void Pedidos::on_pushButton_finalizar_clicked()
{
    const QModelIndexList celulas = celulasSelecionadas(ui->tableView_final);
    if (celulas.isEmpty()) {
        QMessageBox::information(this, QStringLiteral("Erro de seleção!"),
                                 QStringLiteral("Favor selecionar um pedido para entrega!"));
        return;
    }
    QVariantList ids, status, atuais;
    for (int linha : linhasSelecionadas(celulas)) {
        // Row numbers come from the view but are looked up in modelSaiu, so the view has to show
        // that model directly: a sorting proxy between them would finish other orders.
        ids << modelSaiu->index(linha, 0).data().toInt();
        status << Finalizado;
        atuais << SaiuParaEntrega;
    }
    executarLote(QStringLiteral(
                     "update pedido set status=:status where id_pedido=:id_pedido and status=:atual"),
                 {{QStringLiteral(":id_pedido"), ids}, {QStringLiteral(":status"), status},
                  {QStringLiteral(":atual"), atuais}},
                 "finalização");

    // Read only after the batch, because the row numbers collected above are valid just for the
    // rows loaded then.
    atualizarLista(Entrada);
    atualizarLista(Cozinha);
    atualizarLista(Pronto);
    ui->comboBox_entrega->setCurrentIndex(0);
    entregador = ui->comboBox_entrega->currentData().toString();
    LimpaDetalhe(ui->tableWidget_final);
    atualizarLista(SaiuParaEntrega);
    atualizarLista(Finalizado);
}

void Pedidos::on_pushButton_cancela_clicked()
{
    // Whoever typed the password answers for the cancellation.
    QString responsavel = gUsername;
    int idResponsavel = gIdUsuario;
    // A manager answers under his own login; anyone else needs a manager's password, and both name
    // and id are then replaced, so the record points to one person.
    if ((gTipoUsuario & kGerente) == 0) {
        PassWord senha(0, kGerente, this);
        if (!confirmarSenha(senha, this, QStringLiteral("Cancelamento de pedido")))
            return;
        responsavel = senha.getUsuario();
        idResponsavel = senha.getIdUsuario();
    }
    if (!confirmar(QStringLiteral("Cancelar Pedidos"), QStringLiteral("Cancelar Pedidos.\nConfirma?")))
        return;
    if (idPedidoAtual == 0) {
        QMessageBox::information(this, QStringLiteral("Cancelar Pedidos"),
                                 QStringLiteral("Favor selecionar um pedido para cancelar!"));
        return;
    }

    // Its payments go with it, but another drawer's money, given back from
    // this station's session; one cancelled meanwhile elsewhere stays as it is.
    CancelamentoPedido c;
    // comAdmin goes with the name and id of whoever authorized it, settled above.
    c.idPedido = idPedidoAtual;
    c.comAdmin = true;
    c.nomeAdmin = responsavel;
    c.idAdmin = idResponsavel;
    const ResultadoCancelamento r = cancelarPedido(c);
    // Refused for its payments: the order stays chosen, so the same click can be repeated once the
    // cause is settled.
    if (r.estado == ResultadoCancelamento::PagoEmDiaAnterior
        || r.estado == ResultadoCancelamento::SemCaixaAberto) {
        QMessageBox::information(this, QStringLiteral("Cancelar Pedidos"), textoPagoEmDiaAnterior(r));
        return;
    }
    // The outcome is not known, so the text claims neither success nor failure, and the order
    // stays chosen.
    if (r.estado == ResultadoCancelamento::Incerto) {
        QMessageBox::information(this, QStringLiteral("Cancelar Pedidos"), textoCancelamentoIncerto());
        return;
    }
    // JaCancelado passes as success: the order is in the state wanted, and the lists below need
    // reading to show it. Other states left are failures, logged before the choice is cleared
    // because the log needs its id.
    if (r.estado != ResultadoCancelamento::Cancelado && r.estado != ResultadoCancelamento::JaCancelado) {
        qCWarning(lcPainel) << "cancelamento do pedido" << idPedidoAtual << "falhou:" << r.erro;
        QMessageBox::information(
            this, QStringLiteral("Cancelar Pedidos"),
            Conexao::mensagemFalhaGravacao(QStringLiteral("Erro no Cancelamento de pedidos!")));
        idPedidoAtual = 0;
        return;
    }
    // What leaves this station's drawer, in cash and by card.
    const QString devolver = textoDevolverHoje(r);
    if (!devolver.isEmpty())
        QMessageBox::information(this, QStringLiteral("Cancelar Pedidos"), devolver);
    if (!r.avisoCashback.isEmpty())
        QMessageBox::information(this, QStringLiteral("Cancelar Pedidos"), r.avisoCashback);
    // The order may have been in any stage, so all six lists are read: it has to leave its old one
    // and appear under Cancelado.
    for (int status : {Entrada, Cozinha, Pronto, SaiuParaEntrega, Finalizado, Cancelado})
        atualizarLista(status);
}
