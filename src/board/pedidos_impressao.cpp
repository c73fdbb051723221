// Printouts of the order board's stage tabs and the routing of their print places.

#include "board/pedidos.h"
#include "ui_pedidos.h"

#include "board/registro.h"
#include "board/tagshtml.h"
#include "core/dinheiro.h"
#include "core/globais.h"
#include "data/leituramodelo.h"
#include "data/queryutility_impressao.h"
#include "data/tiposimpressao.h"
#include "printing/saidaimpressao.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTableWidget>

namespace {

// Columns of Pedidos::LerPedidoCliente; PedTotal is the items with the
// order's fee (a table's service, iFood's additional fee).
enum : int {
    // These are positions in the select of LerPedidoCliente, from nome at 0 to troco at 13;
    // reorder both together or values print under the wrong label. MontaHtmlPedido also relies on
    // the client columns starting at 0 to index its labels.
    CliNome = 0, CliFone, CliCelular, EndRua, EndNumero, EndBloco, EndApto, EndBairro, EndCidade,
    PedDesconto, PedEntrega, PedTotal, PedPagamento, PedTroco
};
// Columns of the store record.
enum : int { LojaNome = 0, LojaEndereco, LojaNumero, LojaFone };
// Columns of the detail tables that go on paper.
enum : int { DetQde = 0, DetItem = 2, DetTipo = 3, DetTamanho = 4 };

// Text of a column in the first row. A null model or one without rows gives an empty string, so an
// order or store that was not found prints as blanks.
QString valor(QSqlQueryModel *model, int coluna)
{
    if (!model || model->rowCount() == 0)
        return QString();
    return model->index(0, coluna).data().toString();
}

QString linha(const QStringList &celulas)
{
    QString html = abreTag(QStringLiteral("tr"), QString(), QString(), QString());
    for (const QString &celula : celulas)
        html += montaTag(QStringLiteral("td"), celula, QString(), QString());
    return html + fechaTag(QStringLiteral("tr"));
}

// A cell whose line breaks are kept on paper.
QString celulaComQuebras(const QString &texto)
{
    // Escaping comes first: done after the replacement, it would turn the inserted break tags into
    // printed text.
    QString escapado = texto.toHtmlEscaped();
    escapado.replace(QLatin1Char('\n'), QStringLiteral("<br/>"));
    return abreTag(QStringLiteral("td"), QString(), QString(), QString()) + escapado
           + fechaTag(QStringLiteral("td"));
}

// A NULL amount reads as "0" through the driver: tell it apart first.
bool preenchido(QSqlQueryModel *model, int coluna)
{
    // A stored 0 counts as filled and gets its line on paper; a NULL does not.
    return model && model->rowCount() > 0 && !model->index(0, coluna).data().isNull();
}

QString textoCelula(QTableWidget *tabela, int linha, int coluna)
{
    // item() returns null for a cell that was never given an item.
    const QTableWidgetItem *item = tabela->item(linha, coluna);
    return item ? item->text() : QString();
}

// The code must equal an entry of gMascaraModoPag exactly. It is not tested bit by bit, so a value
// combining two entries gives "erro" unless it is listed itself. The first match wins, and both
// tables must hold at least 16 entries.
QString nomePagamento(int pagamento)
{
    for (int i = 0; i < 16; ++i) {
        qCDebug(lcPainel) << "modos pagamento " << pagamento << gMascaraModoPag[i]
                          << gNomeModoPag[i];
        if (gMascaraModoPag[i] == pagamento)
            return gNomeModoPag[i];
    }
    return QStringLiteral("erro");
}

} // namespace

void Pedidos::LerPedidoCliente(int idPedido, QSqlQueryModel *model, QSqlQuery *query)
{
    // Amounts as the database writes them ("2.50"), not as doubles.
    query->setNumericalPrecisionPolicy(QSql::HighPrecision);
    // The left joins keep an order that has no address or client, with those columns NULL. Without
    // coalesce, a NULL servico would make the whole total NULL.
    query->prepare(QStringLiteral(
        "select cliente.nome, cliente.fone, cliente.celular, "
        "       endereco.rua, endereco.numero, endereco.bloco, endereco.apto, endereco.bairro, "
        "endereco.cidade, "
        "       pedido.desconto, pedido.entrega, pedido.total+coalesce(pedido.servico, 0), pedido.pagamento, "
        "pedido.troco "
        "from pedido left join endereco on pedido.id_endereco=endereco.id_endereco "
        "left join cliente on endereco.id_cliente=cliente.id_cliente "
        "where pedido.id_pedido=:pedido"));
    query->bindValue(QStringLiteral(":pedido"), idPedido);
    executarSempreNoModelo(*query, model);
    qCDebug(lcPainel) << "query pedido" << idPedido << query->lastError().text()
                      << model->rowCount();
}

QString Pedidos::MontaHtmlPedido(QString usuario, QSqlQueryModel *loja, QSqlQueryModel *pedido)
{
    QString html = abreTag(QStringLiteral("html"), QString(), QString(), QString())
                   + abreTag(QStringLiteral("body"), QString(), QString(), QString())
                   + abreTag(QStringLiteral("table"), QString(), QStringLiteral("border"),
                             QStringLiteral("0"));
    html += linha({valor(loja, LojaNome)});
    html += linha({QStringLiteral("%1, %2").arg(valor(loja, LojaEndereco), valor(loja, LojaNumero))});
    html += linha({valor(loja, LojaFone)});
    html += linha({QStringLiteral("Operador"), usuario});
    html += linha({QString()});

    const QStringList cliente = {QStringLiteral("Nome"), QStringLiteral("Fone"),
                                 QStringLiteral("Celular")};
    // Client fields with no text are skipped, so they leave no empty line on the paper.
    for (int c = CliNome; c <= CliCelular; ++c) {
        const QString texto = valor(pedido, c);
        if (!texto.isEmpty())
            html += linha({cliente.at(c), texto});
    }
    html += linha({QStringLiteral("Rua"),
                   QStringLiteral("%1 %2").arg(valor(pedido, EndRua), valor(pedido, EndNumero))});
    // The apartment alone decides whether the building line appears.
    if (!valor(pedido, EndApto).isEmpty())
        html += linha({QStringLiteral("Edifício"),
                       QStringLiteral("%1 apto:%2").arg(valor(pedido, EndBloco),
                                                        valor(pedido, EndApto))});
    const QString desconto = valor(pedido, PedDesconto);
    if (preenchido(pedido, PedDesconto))
        html += linha({QStringLiteral("Desconto R$"), desconto});
    // What the order charges, as its other printouts total it.
    const double total = valor(pedido, PedEntrega).toDouble() + valor(pedido, PedTotal).toDouble()
                        - desconto.toDouble();
    // PedTotal already carries the service, so it is not added again: a delivery fee of 5.00 plus
    // 42.50 less a discount of 2.50 prints 45.00. A missing amount converts to 0.
    html += linha({QStringLiteral("Total R$"), dinheiro(total)});
    html += linha({QStringLiteral("Pagamento"), nomePagamento(valor(pedido, PedPagamento).toInt())});
    if (preenchido(pedido, PedTroco))
        html += linha({QStringLiteral("Troco para:"), valor(pedido, PedTroco)});
    html += linha({QString()});

    return html + fechaTag(QStringLiteral("table")) + fechaTag(QStringLiteral("body"))
           + fechaTag(QStringLiteral("html"));
}

// Takes the items from the widget on screen rather than from the database, so the paper shows what
// the tab shows. The result is a document of its own, which imprimirPedido appends to the one from
// MontaHtmlPedido.
QString Pedidos::MontaHtmlItens(int idPedido, QTableWidget *detalhe)
{
    QString html = abreTag(QStringLiteral("html"), QString(), QString(), QString())
                   + abreTag(QStringLiteral("body"), QString(), QString(), QString())
                   + QStringLiteral("Pedido: %1").arg(idPedido)
                   + abreTag(QStringLiteral("table"), QString(), QStringLiteral("border"),
                             QStringLiteral("0"));
    html += linha({QStringLiteral("QTD"), QStringLiteral("DESCR"), QStringLiteral("TIPO"),
                   QStringLiteral("TAMANHO")});
    for (int r = 0; r < detalhe->rowCount(); ++r) {
        // An empty quantity marks a row that continues the item above. Quantities 2, empty and 1
        // give one blank row, before the third; the first row gets none because it follows the
        // headings.
        const QString qde = textoCelula(detalhe, r, DetQde);
        // A row with a quantity starts a new item: a blank row sets it apart.
        if (!qde.isEmpty() && r > 0)
            html += montaTag(QStringLiteral("tr"), QString(), QString(), QString());
        html += abreTag(QStringLiteral("tr"), QString(), QString(), QString())
                + montaTag(QStringLiteral("td"), qde, QString(), QString())
                + celulaComQuebras(textoCelula(detalhe, r, DetItem))
                + celulaComQuebras(textoCelula(detalhe, r, DetTipo))
                + montaTag(QStringLiteral("td"), textoCelula(detalhe, r, DetTamanho), QString(),
                           QString())
                + fechaTag(QStringLiteral("tr"));
    }
    return html + fechaTag(QStringLiteral("table")) + fechaTag(QStringLiteral("body"))
           + fechaTag(QStringLiteral("html"));
}

// Saves the choice for this place and host, then reads it back, so the caller holds what is stored
// rather than what the combo shows. Reading first would return the former printer.
QString Pedidos::rotearImpressora(int lugar, QComboBox *combo)
{
    QueryUtility::GravarImpressoraCombo(login, lugar, combo, gHostName);
    return QueryUtility::LerImpressoraBotao(lugar, gHostName);
}

// idPedido and detalhe must belong to the same order: the heading is read by id while the items
// come from the widget, and nothing here compares the two.
void Pedidos::imprimirPedido(int idPedido, QTableWidget *detalhe, const QString &impressora)
{
    QSqlQueryModel pedido;
    QSqlQuery consulta;
    LerPedidoCliente(idPedido, &pedido, &consulta);
    QSqlQueryModel loja;
    QSqlQuery consultaLoja;
    consultaLoja.prepare(QStringLiteral("select nome, endereco, numero, fone from loja"));
    executarSempreNoModelo(consultaLoja, &loja);

    const QString texto = MontaHtmlPedido(gUsername, &loja, &pedido)
                          + MontaHtmlItens(idPedido, detalhe);
    // The printer routed to the tab's place; with none, the print dialog asks.
    if (!imprimirTexto(texto, impressora, true, this))
        qCInfo(lcPainel) << "pedido" << idPedido << "não impresso";
}

// The activated signal fires when the user picks an entry, not when code changes the combo, so
// filling the list does not rewrite the route. The result stays in the member that this tab's
// print button uses.
void Pedidos::on_comboBox_imprimir_entrada_activated(const QString &)
{
    impressoraEntrada = rotearImpressora(LugarImpressao::PedidosEntrada,
                                         ui->comboBox_imprimir_entrada);
}

void Pedidos::on_comboBox_imprimir_preparo_activated(const QString &)
{
    impressoraPreparo = rotearImpressora(LugarImpressao::PedidosPreparo,
                                         ui->comboBox_imprimir_preparo);
}

void Pedidos::on_comboBox_imprimir_entrega_activated(const QString &)
{
    impressoraEntrega = rotearImpressora(LugarImpressao::PedidosEntrega,
                                         ui->comboBox_imprimir_entrega);
}

void Pedidos::on_comboBox_imprimir_final_activated(const QString &)
{
    impressoraFinal = rotearImpressora(LugarImpressao::PedidosFinal, ui->comboBox_imprimir_final);
}

// The four print slots differ only in the order id, detail table and printer they pass. The three
// must come from the same tab, or one order's heading would print over another's items.
void Pedidos::on_pushButton_imprimirentrada_clicked()
{
    imprimirPedido(idPedidoEntrada, ui->tableWidget_detalhe, impressoraEntrada);
}

void Pedidos::on_pushButton_imprimirpreparo_clicked()
{
    imprimirPedido(idPedidoProducao, ui->tableWidget_preparo, impressoraPreparo);
}

void Pedidos::on_pushButton_imprimirentrega_clicked()
{
    imprimirPedido(idPedidoProntos, ui->tableWidget_entrega, impressoraEntrega);
}

void Pedidos::on_pushButton_imprimirfinal_clicked()
{
    imprimirPedido(idPedidoSaiu, ui->tableWidget_final, impressoraFinal);
}
