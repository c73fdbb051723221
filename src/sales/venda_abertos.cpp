// Open accounts (Abertos tab): the customers with orders on their account,
// the orders of one of them and the payment of the selected orders.

#include "sales/venda.h"
#include "ui_venda.h"

#include "core/dinheiro.h"
#include "data/leituramodelo.h"
#include "data/queryutility_analise.h"
#include "payments/fechamentoconta.h"
#include "widgets/delegates.h"

#include <QItemSelectionModel>
#include <QMessageBox>
#include <QSortFilterProxyModel>
#include <QSqlQuery>
#include <QSqlQueryModel>

#include <algorithm>

namespace {

// Orders kept on the customer's account (ModoPagto CADERNO).
const int kCaderno = 64;

// Columns of the customer list.
enum ColunaContas { cNome = 0, cTotal = 1, cIdCliente = 2 };

} // namespace

void Venda::mostraContasAberto(QString str)
{
    QSqlQuery query;
    // What each order still owes, as its bill showed it and the payment
    // dialog asks it; a cancelled order owes nothing.
    query.prepare(QStringLiteral(
                      "SELECT cliente.Nome, SUM(%1),pedido.id_cliente from pedido"
                      " left JOIN cliente on pedido.id_cliente=cliente.id_cliente"
                      " where pedido.pagamento=:modopag and %2 and cliente.nome like :nome"
                      " group BY pedido.id_cliente")
                      .arg(QueryUtility::devidoNaConta(), QueryUtility::condicaoPedidoVendido()));
    query.bindValue(QStringLiteral(":modopag"), kCaderno);
    query.bindValue(QStringLiteral(":nome"), QLatin1Char('%') + str + QLatin1Char('%'));
    executarNoModelo(query, modelContas, true, "lerContasAberto");

    modelContas->setHeaderData(cNome, Qt::Horizontal, QStringLiteral("Cliente"));
    modelContas->setHeaderData(cTotal, Qt::Horizontal, QStringLiteral("Total (R$)"));
    proxyContas->setDynamicSortFilter(true);
    proxyContas->setSourceModel(modelContas);
    QTableView *tabela = ui->tableView_cliente;
    if (tabela->model() != proxyContas)
        tabela->setModel(proxyContas);
    tabela->setSortingEnabled(true);
    if (!delegatesContas) {
        tabela->setItemDelegateForColumn(cTotal, new NumberFormatDelegate(this));
        delegatesContas = true;
    }
    tabela->hideColumn(cIdCliente);
}

void Venda::contasAberto()
{
    mostraContasAberto(QString());
}

void Venda::on_pushButton_procuraCliente_clicked()
{
    mostraContasAberto(ui->lineEdit_procuraCliente->text());
}

void Venda::on_tableView_cliente_clicked(const QModelIndex &index)
{
    const int linha = proxyContas->mapToSource(index).row();
    if (linha < 0)
        return;
    idClienteAberto = modelContas->index(linha, cIdCliente).data().toInt();

    // The amounts after the total are texts with two decimals, as the payment
    // dialog reads them back: plain numbers, never grouped by thousands. The
    // discount is the one apart from the voucher (a sale's bill books its
    // voucher inside it), so that each is taken off once; a table's cover
    // goes with its fee.
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "select pedido.id_pedido,pedido.total,pedido.horario,cliente.fone,cliente.celular,"
        "usuario.nome, cast(sum(formapagto.valor) as char) as Parcial,"
        " cast(pedido.voucher as char) as Voucher,"
        " cast(%1-pedido.voucher as char) as Desconto,"
        " cast(pedido.servico+coalesce(pedido.couvert,0) as char) as Serviços,"
        " cast(pedido.entrega as char) as Entrega"
        " from pedido left JOIN cliente on pedido.id_cliente=cliente.id_cliente"
        " left JOIN usuario on pedido.id_caixa=usuario.id_usuario"
        " left join formapagto on pedido.id_pedido=formapagto.id_pedido"
        " where pedido.id_cliente=:id and pedido.pagamento=:modopag and %2"
        " group by pedido.id_pedido")
                      .arg(QueryUtility::descontoDoPedido(), QueryUtility::condicaoPedidoVendido()));
    query.bindValue(QStringLiteral(":id"), idClienteAberto);
    query.bindValue(QStringLiteral(":modopag"), kCaderno);
    executarNoModelo(query, modelPedidosAberto, true, "lerPedidosAberto");

    static const char *const titulos[] = {"Pedido", "Total (R$)", "Data", "Fone", "Celular",
                                          "Caixa"};
    for (int c = 0; c < 6; ++c)
        modelPedidosAberto->setHeaderData(c, Qt::Horizontal, QString::fromUtf8(titulos[c]));
    QTableView *tabela = ui->tableView_pedabertos;
    if (tabela->model() != modelPedidosAberto)
        tabela->setModel(modelPedidosAberto);
    if (!delegatesPedidosAberto) {
        tabela->setItemDelegateForColumn(0, new NumeroPedidoDelegate(this));
        tabela->setItemDelegateForColumn(1, new NumberFormatDelegate(this));
        tabela->setItemDelegateForColumn(2, new DateFormatDelegate(this));
        delegatesPedidosAberto = true;
    }

    ui->label_totalPedidosAbertos->setText(
        QStringLiteral("Total(Conta) R$")
        + dinheiro(modelContas->index(linha, cTotal).data().toDouble()));
    ui->label_totalSelecao->setText(QStringLiteral("Seleção (Total líquido) R$") + dinheiro(0));
}

void Venda::on_tableView_pedabertos_activated(const QModelIndex &)
{
}

void Venda::on_pushButton_selPagamento_clicked()
{
    QItemSelectionModel *selecao = ui->tableView_pedabertos->selectionModel();
    QModelIndexList celulas = selecao ? selecao->selectedIndexes() : QModelIndexList();
    if (celulas.isEmpty()) {
        QMessageBox::information(this, QStringLiteral("Pagamento"),
                                 QStringLiteral("Selecione uma ou mais contas para pagar. "),
                                 QMessageBox::Ok);
        return;
    }
    // The dialog counts an order once per run of its cells: keep each order's
    // cells together, whatever order they were clicked in.
    std::stable_sort(celulas.begin(), celulas.end(),
                     [](const QModelIndex &a, const QModelIndex &b) { return a.row() < b.row(); });
    FechamentoConta fechamento(login);
    fechamento.IniciarPagtoContas(celulas, modelPedidosAberto);
    fechamento.exec();
    if (fechamento.getContaFechada()) {
        mostraContasAberto(ui->lineEdit_procuraCliente->text());
        modelPedidosAberto->clear();
    }
}
