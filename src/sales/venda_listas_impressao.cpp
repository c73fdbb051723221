// "Visualizar Pedido" of the Crediário and Pagamento tabs and the printing of
// the orders selected in a list.

#include "sales/venda.h"
#include "ui_venda.h"

#include "core/relogio.h"
#include "data/conexao.h"
#include "data/queryutility_impressao.h"
#include "data/queryutility_leiturapedidos.h"
#include "orders/textospedido.h"
#include "printing/saidaimpressao.h"
#include "sales/registro.h"
#include "widgets/selecaotabela.h"

#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>

namespace {

// The order's id in the lists handed to ImprimirPedido.
const int pId = 0;

// Columns of QueryUtility::LerPedido.
enum ColunaPedido {
    uUserEntrega = 4,
    uHorario = 8,
    uNickname = 18,
    uObsFinal = 21
};

// Order id of the Crediário and Pagamento lists.
const int kColunaIdParcela = 3;

const int kAgendado = 1024;

// Status of an order as stored now; -1 when it cannot be read.
int statusPedido(int idPedido)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("select status from pedido where id_pedido=:id"));
    query.bindValue(QStringLiteral(":id"), idPedido);
    if (!query.exec() || !query.next()) {
        qCWarning(lcVendas) << "statusPedido" << idPedido << query.lastError().text();
        return -1;
    }
    return query.value(0).toInt();
}

} // namespace

// ---- "Visualizar Pedido" of the Crediário and Pagamento tabs ----

void Venda::on_pushButton_pagtovisualizar_clicked()
{
    visualizarPedido(modelPagto, ui->tableView_pagto, QStringLiteral("Pagamento"));
}

void Venda::on_pushButton_detalhepedido_clicked()
{
    visualizarPedido(modelCarne, ui->tableView_carne, QStringLiteral("Pagamento Parcelas"));
}

void Venda::visualizarPedido(QSqlQueryModel *model, QTableView *tabela, const QString &titulo)
{
    if (model->rowCount() == 0)
        return;
    if (celulasSelecionadas(tabela) != 1) {
        QMessageBox::critical(this, titulo, QStringLiteral("Favor Selecionar um Pedido!"));
        return;
    }
    const int linha = tabela->selectionModel()->selectedIndexes().first().row();
    const int idPedido = model->index(linha, kColunaIdParcela).data().toInt();
    QSqlQueryModel pedido;
    QueryUtility::LerPedido(idPedido, &pedido);
    auto campo = [&pedido](int coluna) { return pedido.index(0, coluna).data(); };
    // Customer data: shown, never logged.
    const QString texto = montaTextoPedido(login, idPedido, campo(uUserEntrega).toString(),
                                           campo(uNickname).toString(),
                                           campo(uObsFinal).toString(),
                                           campo(uHorario).toLongLong(), false);
    QMessageBox::information(this, QStringLiteral("Venda"), texto);
}

// ---- Printing ----

void Venda::ImprimirPedido(QString impressora, QSqlQueryModel *model, QTableView *tabela,
                           int modo)
{
    // ":host" is what the printer combos hold when no printer is routed.
    if (impressora.section(QLatin1Char(':'), 0, 0).isEmpty())
        return;
    const QList<int> linhas = linhasSelecionadas(tabela);
    if (linhas.isEmpty()) {
        QMessageBox::information(this, QStringLiteral("Imprimir Pedido"),
                                 QStringLiteral("Favor Selecionar Pedido!"));
        return;
    }
    const int idImpressora = QueryUtility::LerIdImpressora(login, impressora);
    const int tipo = modo != 0 ? (TipoImpressao::Pedido | TipoImpressao::PorSetor)
                               : TipoImpressao::Pedido;
    bool agendado = false;
    bool falhou = false;
    QSet<int> enfileirados;
    for (int linha : linhas) {
        const int idPedido = model->index(linha, pId).data().toInt();
        if (enfileirados.contains(idPedido))
            continue;
        // Read from the order itself: the lists handed here keep other data in column 1.
        if (statusPedido(idPedido) == kAgendado) {
            agendado = true;
            continue;
        }
        enfileirados.insert(idPedido);
        // A reprint: the job carries the moment it was asked for.
        if (QueryUtility::InsertFilaImpressao(login, idImpressora, idPedido, QString(), tipo, 0,
                                              int(Relogio::agoraSegundos()), QString()))
            avisarServidorImpressao(impressora);
        else
            falhou = true;
    }
    if (falhou)
        QMessageBox::critical(this, QStringLiteral("Imprimir Pedido"),
                              Conexao::mensagemFalhaGravacao());
    if (agendado)
        QMessageBox::information(
            this, QStringLiteral("Imprimir Pedido"),
            QStringLiteral("Pedidos Agendados não podem ser impressos antes do horário de preparo!"));
}
