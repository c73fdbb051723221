/*
 * Shows one customer's recent orders in an upper table and the lines of the clicked order in a
 * lower one. SetarCliente() stores the customer and loads six months; the radio buttons reload
 * with six or twelve through listarPeriodo(), which also sets up the upper table's headers,
 * delegates and visible columns. A click there reads the order's lines into modelItens, and
 * montaDetalhePedido() fills from them the model that the lower table shows. SetarCliente() has to
 * run first, because the customer id starts at 0.
 */
#include "customers/historico.h"

#include "core/relogio.h"
#include "data/queryutility_leiturapedidos.h"
#include "orders/itenspedido.h"
#include "widgets/delegates.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QRadioButton>
#include <QSqlQueryModel>
#include <QStandardItemModel>
#include <QTableView>

Historico::Historico(QWidget *parent)
    : QDialog(parent), modelPedidos(new QSqlQueryModel(this)), modelItens(new QSqlQueryModel(this))
{
    setObjectName(QStringLiteral("Historico"));
    resize(712, 427);
    setWindowTitle(QStringLiteral("Histórico Cliente "));
    gridLayout = new QGridLayout(this);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    horizontalLayout = new QHBoxLayout;
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    radioButton_6meses = new QRadioButton(QStringLiteral("Últimos 6 meses"), this);
    radioButton_6meses->setObjectName(QStringLiteral("radioButton_6meses"));
    radioButton_12meses = new QRadioButton(QStringLiteral("Últimos 12 meses"), this);
    radioButton_12meses->setObjectName(QStringLiteral("radioButton_12meses"));
    horizontalLayout->addWidget(radioButton_6meses);
    horizontalLayout->addWidget(radioButton_12meses);
    gridLayout->addLayout(horizontalLayout, 1, 0);
    tableView_pedidos = new QTableView(this);
    tableView_pedidos->setObjectName(QStringLiteral("tableView_pedidos"));
    tableView_pedidos->horizontalHeader()->setStretchLastSection(true);
    gridLayout->addWidget(tableView_pedidos, 2, 0, 2, 1);
    tableView_detalhes = new QTableView(this);
    tableView_detalhes->setObjectName(QStringLiteral("tableView_detalhes"));
    tableView_detalhes->horizontalHeader()->setStretchLastSection(true);
    gridLayout->addWidget(tableView_detalhes, 4, 0);
    // Slots are matched to children by object name, so this has to follow the setObjectName()
    // calls; earlier, the clicks would reach no slot.
    QMetaObject::connectSlotsByName(this);

    setWindowFlags(Qt::Window | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint
                   | Qt::WindowCloseButtonHint);
    // setChecked() does not emit clicked(), so no query runs here; the first load comes from
    // SetarCliente().
    radioButton_6meses->setChecked(true);
}

Historico::~Historico() = default;

void Historico::SetarCliente(int id)
{
    idCliente = id;
    on_radioButton_6meses_clicked();
}

void Historico::on_radioButton_6meses_clicked()
{
    listarPeriodo(6);
}

void Historico::on_radioButton_12meses_clicked()
{
    listarPeriodo(12);
}

void Historico::listarPeriodo(int meses)
{
    // addMonths() keeps to real dates: six months before 31 August is the last day of February.
    const qint64 inicio = Relogio::agora().addMonths(-meses).toSecsSinceEpoch();
    QueryUtility::lerPedidosbyCliente(idCliente, inicio, modelPedidos);
    tableView_pedidos->setModel(modelPedidos);
    modelItens->clear();

    const QList<QPair<int, QString>> titulos = {{0, QStringLiteral("Pedido")},
                                                {2, QStringLiteral("Entrada")},
                                                {5, QStringLiteral("Valor (R$)")},
                                                {8, QStringLiteral("Data")}};
    // The query comes first because setHeaderData() refuses a column the model does not have yet.
    for (const auto &t : titulos)
        modelPedidos->setHeaderData(t.first, Qt::Horizontal, t.second);
    // A view does not own its column delegates, so those of the previous load would pile up as
    // children of the table. The default delegate is also a child and must stay.
    for (QObject *d : tableView_pedidos->findChildren<QAbstractItemDelegate *>(QString(), Qt::FindDirectChildrenOnly))
        if (d != tableView_pedidos->itemDelegate())
            d->deleteLater();
    tableView_pedidos->setItemDelegateForColumn(0, new NumeroPedidoDelegate(tableView_pedidos));
    tableView_pedidos->setItemDelegateForColumn(5, new NumberFormatDelegate(tableView_pedidos));
    tableView_pedidos->setItemDelegateForColumn(8, new DateFormatDelegate(tableView_pedidos));
    for (int c = 0; c < modelPedidos->columnCount(); ++c)
        tableView_pedidos->setColumnHidden(c, c != 0 && c != 2 && c != 5 && c != 8);
}

void Historico::on_tableView_pedidos_clicked(const QModelIndex &index)
{
    if (modelPedidos->rowCount() == 0 || !index.isValid())
        return;
    QueryUtility::LerItensPedido(modelPedidos->index(index.row(), 0).data().toInt(), modelItens);
    auto *novo = new QStandardItemModel(this);
    montaDetalhePedido(modelItens, novo);
    tableView_detalhes->setModel(novo);
    // The old model goes only after the view has switched to the new one; on the first click it is
    // null and delete does nothing.
    delete modelDetalhes;
    modelDetalhes = novo;
}
