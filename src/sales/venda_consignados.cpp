// Consignment tab: one customer's consignment orders, the lines of the chosen
// order, returned lines, printing and payment of an order.

#include "sales/venda.h"
#include "ui_venda.h"

#include "core/globais.h"
#include "data/conexao.h"
#include "data/queryutility_auditoria.h"
#include "data/queryutility_clientes.h"
#include "data/queryutility_enderecos.h"
#include "data/queryutility_leiturapedidos.h"
#include "data/queryutility_pedidos.h"
#include "orders/alteraitem.h"
#include "orders/itenspedido.h"
#include "payments/fechamentoconta.h"
#include "sales/estoqueitens.h"
#include "sales/registro.h"
#include "widgets/delegates.h"
#include "widgets/telas.h"

#include <QItemSelectionModel>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>

#include <cmath>

namespace {

// Columns of the order lines (QueryUtility::LerItensPedido) read here.
enum ColunaItem { iHora = 2, iQtde = 3, iNome = 4, iObs = 7, iIdDetalhe = 10, iPreco = 11,
                  iIdPedido = 13, iIdPreco = 16 };

// Creates the delegate only when the column has none of type D. The view does not own its
// delegates; they live as long as dono, so creating one at every refresh would pile them up.
template <typename D>
void delegateUnico(QAbstractItemView *vista, int coluna, QWidget *dono)
{
    if (!qobject_cast<D *>(vista->itemDelegateForColumn(coluna)))
        vista->setItemDelegateForColumn(coluna, new D(dono));
}

const QString kTituloApagar = QStringLiteral("Apagar itens consignados");

// The note of every line of the order entered with the line at `linha`.
bool gravarObsGrupo(QSqlQueryModel *itens, int linha, const QString &obs)
{
    // Lines with the same time form one group. With times 100, 100 and 105, choosing the first row
    // collects the ids of the first two.
    const qint64 hora = itens->index(linha, iHora).data().toLongLong();
    QVariantList ids, obss;
    for (int i = 0; i < itens->rowCount(); ++i) {
        if (itens->index(i, iHora).data().toLongLong() == hora) {
            ids << itens->index(i, iIdDetalhe).data();
            obss << obs;
        }
    }
    QSqlQuery query;
    query.prepare(QStringLiteral("update pedido_detalhe set obs=:obs where id_pedidodetalhe=:id"));
    // A batch runs the statement once per position and pairs the n-th note with the n-th id, so
    // both lists must have the same length; that is why the one note is repeated.
    query.bindValue(QStringLiteral(":obs"), obss);
    query.bindValue(QStringLiteral(":id"), ids);
    if (!query.execBatch()) {
        qCDebug(lcVendas) << "gravarObsGrupo" << query.lastError().text();
        return false;
    }
    return true;
}

} // namespace

// The argument is the customer's id, not an order's.
void Venda::AtualizaConsignados(int id)
{
    QueryUtility::LerPedidosbyPagamento(id, modelConsignados);
    QTableView *vista = ui->tableView_consignados;
    vista->setModel(modelConsignados);
    modelConsignados->setHeaderData(0, Qt::Horizontal, QStringLiteral("Venda"));
    modelConsignados->setHeaderData(2, Qt::Horizontal, QStringLiteral("Cliente"));
    modelConsignados->setHeaderData(4, Qt::Horizontal, QStringLiteral("Desconto (R$)"));
    modelConsignados->setHeaderData(3, Qt::Horizontal, QStringLiteral("Total (R$)"));
    modelConsignados->setHeaderData(1, Qt::Horizontal, QStringLiteral("Data"));
    delegateUnico<NumberFormatDelegate>(vista, 4, this);
    delegateUnico<NumberFormatDelegate>(vista, 3, this);
    delegateUnico<DateFormatDelegate>(vista, 1, this);
    // Hidden, yet still read from the model: a click takes the customer's id from it.
    vista->hideColumn(5);
    vista->resizeColumnToContents(2);
    for (int i = 0; i < modelConsignados->rowCount(); ++i) {
        // Selects the current order again after the reload. selectRow does not emit clicked, so
        // the line list and the current ids stay as they are.
        if (modelConsignados->index(i, 0).data().toInt() == idPedidoConsig)
            vista->selectRow(i);
    }
}

// Sets the order, customer and address that the other actions of the tab work with;
// regravarConsignado writes these same customer and address ids into the order.
void Venda::on_tableView_consignados_clicked(const QModelIndex &index)
{
    if (modelConsignados->rowCount() == 0)
        return;
    idPedidoConsig = modelConsignados->index(index.row(), 0).data().toInt();
    idCliente = modelConsignados->index(index.row(), 5).data().toInt();
    idEndereco = modelConsignados->index(index.row(), 6).data().toInt();
    mostrarItensConsignados(idPedidoConsig);
}

// The lines of an order in the consignment tab's line list.
void Venda::mostrarItensConsignados(int idPedido)
{
    QueryUtility::LerItensPedido(idPedido, modelDetalheConsig);
    QTableView *vista = ui->tableView_detalheconsig;
    vista->setModel(modelDetalheConsig);
    // Hiding a column affects only the view. The time, line id, order id and price id are still
    // read from the model by the methods that change lines.
    for (int c : {0, 1, 2, 8, 9, 10, 12, 13, 14, 15, 16})
        vista->hideColumn(c);
    const QList<QPair<int, QString>> titulos{
        {3, QStringLiteral("Qtde")},    {4, QStringLiteral("Item")},
        {5, QStringLiteral("Categoria")}, {6, QStringLiteral("Tamanho")},
        {7, QStringLiteral("Obs.")},    {11, QStringLiteral("Preço")},
        {17, QStringLiteral("Usuário")}};
    for (const auto &t : titulos)
        modelDetalheConsig->setHeaderData(t.first, Qt::Horizontal, t.second);
    delegateUnico<NumberFormatDelegate>(vista, iPreco, this);
    delegateUnico<DateFormatDelegate>(vista, iHora, this);
    vista->resizeColumnsToContents();
}

// Writes the order of the lines left in `itens` (re-read after a change):
// its total, back to an open consignment account, or deleted when no line is
// left. False when the statement failed.
bool Venda::regravarConsignado(int idPedido)
{
    // This replaces the rows of the model, so callers must be done with row numbers and cell
    // values taken from it before they call.
    QueryUtility::LerItensPedido(idPedido, modelDetalheConsig);
    if (modelDetalheConsig->rowCount() == 0)
        return QueryUtility::DeleteIdTable(idPedido, QStringLiteral("pedido"),
                                           QStringLiteral("id_pedido"));
    // Rounded to whole cents, so that binary fractions from the sum are not stored: 59.699999
    // becomes 5969.9999, then 5970, then 59.70.
    const double total = std::round(calculaTotalPedido(modelDetalheConsig) * 100.0) / 100.0;
    return QueryUtility::UpdatePedidoCliente(idPedido, 0, 0, total, 8, 1, gIdUsuario, gUsername,
                                             0, idCliente, idEndereco);
}

// Ends a change of the order's lines begun in a transaction: committed when
// every step went through, else rolled back with the error box; the lines and
// the list are read again either way.
void Venda::concluirConsignado(bool ok, int idPedido)
{
    QSqlDatabase db = QSqlDatabase::database();
    // The commit is tried only when the steps before it succeeded; a commit that fails takes the
    // same rollback path as a failed step.
    ok = ok && db.commit();
    if (!ok) {
        // The error is logged before the rollback, which could replace it.
        qCDebug(lcVendas) << "consignado: desfeito, pedido" << idPedido << db.lastError().text();
        db.rollback();
    }
    // Read after the commit or rollback, so the screen shows what the database really holds. The
    // error box also comes after it, so no transaction stays open while the user reads.
    mostrarItensConsignados(idPedido);
    if (!ok)
        QMessageBox::critical(this, kTituloApagar, Conexao::mensagemFalhaGravacao());
    AtualizaConsignados(idCliente);
}

void Venda::on_pushButton_delitemconsig_clicked()
{
    if (idCliente == 0 || idEndereco == 0) {
        QMessageBox::information(this, kTituloApagar, QStringLiteral("!Selecionar Cliente"));
        return;
    }
    if (!confirmar(kTituloApagar, QStringLiteral("Tem certeza de que quer apagar os itens?\n"
                                                 "Essa operação não poderá ser desfeita")))
        return;
    if (modelDetalheConsig->rowCount() == 0)
        return;
    const QItemSelectionModel *selecao = ui->tableView_detalheconsig->selectionModel();
    if (!selecao || !selecao->hasSelection()) {
        QMessageBox::information(this, kTituloApagar, QStringLiteral("Favor Selecionar itens!"));
        return;
    }

    // Each line once, in the order of the selection.
    QList<int> linhas;
    QSet<int> vistas;
    // The selection holds one index per cell. Without this filter a line with three selected cells
    // would be returned to stock three times.
    for (const QModelIndex &i : selecao->selectedIndexes()) {
        if (!vistas.contains(i.row())) {
            vistas.insert(i.row());
            linhas << i.row();
        }
    }

    QSqlDatabase db = QSqlDatabase::database();
    // Quantities, stock and the order's total change together or not at all.
    bool ok = db.transaction();
    int idPedido = 0;
    for (int linha : qAsConst(linhas)) {
        // The first failure ends the loop, and concluirConsignado then undoes the lines already
        // handled.
        if (!ok)
            break;
        const double qtde = modelDetalheConsig->index(linha, iQtde).data().toDouble();
        const int idPreco = modelDetalheConsig->index(linha, iIdPreco).data().toInt();
        idPedido = modelDetalheConsig->index(linha, iIdPedido).data().toInt();
        // The line's quantity goes to 0 and its whole former quantity is handed to the stock
        // control; the second call is skipped when the first fails.
        ok = QueryUtility::UpdateDetalhesGrupo(linha, modelDetalheConsig, 0, QString())
             && ControlarEstoqueItens(idPreco, qtde, true);
    }
    // regravarConsignado runs once, after all the lines, because it re-reads the model whose row
    // numbers the loop uses. It is skipped when a line failed.
    concluirConsignado(ok && regravarConsignado(idPedido), idPedidoConsig);
}

void Venda::on_pushButton_prtconsig_clicked()
{
    if (modelConsignados->rowCount() > 0)
        ImprimirPedido(prtConsignado, modelConsignados, ui->tableView_consignados, 0);
}

void Venda::on_tableView_consignados_doubleClicked(const QModelIndex &index)
{
    if (modelConsignados->rowCount() == 0)
        return;
    QueryUtility::GravarAuditoria(QStringLiteral("on_tableView_consignados_doubleClicked:"));
    FechamentoConta fechamento(login);
    fechamento.IniciarTela(index.row(), modelConsignados, TipoFechamento::Consignado, 0, 0,
                           QString(), false);
    fechamento.exec();
    // The dialog may have changed the order, so the customer's list is read again however it was
    // closed.
    AtualizaConsignados(idCliente);
}

void Venda::on_pushButton_procurar_clicked()
{
    const EscolhaCliente escolha = abrirCliente(0, 0, false);
    // No customer chosen: the current one and its lists stay untouched.
    if (escolha.idCliente == 0)
        return;
    idCliente = escolha.idCliente;
    idEndereco = escolha.idEndereco;
    QueryUtility::LerDetalhesCliente(idCliente, modelConsignador);
    QSqlQueryModel enderecos;
    // Tests one bit of the store's settings: a value of 6 has it set and gives true, 3 does not
    // and gives false. The address model exists only until this method returns.
    QueryUtility::LerEndereco(idCliente, (gLojaConfig & 0x4) != 0, &enderecos);
    MostrarConsignador(idCliente, idEndereco, modelConsignador, &enderecos);
    AtualizaConsignados(idCliente);
}

void Venda::on_tableView_detalheconsig_doubleClicked(const QModelIndex &index)
{
    if (idCliente == 0 || idEndereco == 0) {
        QMessageBox::information(this, kTituloApagar, QStringLiteral("!Selecionar Cliente"));
        return;
    }
    const int linha = index.row();
    auto celula = [this, linha](int coluna) {
        return modelDetalheConsig->index(linha, coluna).data();
    };
    const int idPedido = celula(iIdPedido).toInt();
    const int idPreco = celula(iIdPreco).toInt();
    // Ids and former quantity are copied now, because regravarConsignado refills the model further
    // down.
    const double anterior = celula(iQtde).toDouble();

    AlteraItem dialogo(this);
    dialogo.setDados(login, linha, modelDetalheConsig);
    dialogo.setModal(true);
    dialogo.exec();
    const int qtde = dialogo.getQtde();
    const QString obs = dialogo.getObs();
    const bool mudouQtde = qtde != celula(iQtde).toInt();
    // Neither quantity nor note changed, so no transaction is begun.
    if (!mudouQtde && obs == celula(iObs).toString())
        return;
    // A quantity of 0 means removal, so it needs a confirmation of its own.
    if (qtde == 0
        && !confirmar(QStringLiteral("Apagar item"),
                      QStringLiteral("Confirma apagar %1?").arg(celula(iNome).toString())))
        return;

    // An observation alone changes neither stock nor total, nor the quantities.
    QSqlDatabase db = QSqlDatabase::database();
    bool ok = db.transaction();
    // The stock control receives former minus new quantity: from 5 to 3 it gets 2, from 3 to 5 it
    // gets -2. The note goes along in the same update, so gravarObsGrupo is needed only when the
    // quantity is unchanged.
    if (ok && mudouQtde)
        ok = QueryUtility::UpdateDetalhesGrupo(linha, modelDetalheConsig, qtde, obs)
             && ControlarEstoqueItens(idPreco, anterior - qtde, true)
             && regravarConsignado(idPedido);
    else if (ok)
        ok = gravarObsGrupo(modelDetalheConsig, linha, obs);
    // Also reached when the transaction could not be begun: ok is then false, and the error box is
    // shown.
    concluirConsignado(ok, idPedido);
}
