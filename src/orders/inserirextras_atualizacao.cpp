/*
 * Keeps the item table, the promotion badge and the availability badge in step with the quantity
 * in the first row. SearchItem is the repeated pass: it applies the promotion, spreads the
 * quantity over the flavour rows, recomputes the row values, checks the stock and reloads the
 * add-ons if the filter changed. The promotion has to come first, because the values are computed
 * from the unit price it may replace. The table cells are the working data, while
 * ultimaQuantidade, emPromocao and precoAntesPromocao carry the promotion's state from one pass to
 * the next.
 */
#include "orders/inserirextras.h"
#include "ui_inserirextras.h"

#include "core/dinheiro.h"
#include "orders/inserirextras_selos.h"
#include "orders/registro.h"
#include "orders/tabelaitem.h"

#include <QLabel>
#include <QMessageBox>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableWidget>

namespace {

// A missing cell gives an empty text, which the callers convert to 0 instead of dereferencing a
// null item.
QString textoCelula(const QTableWidget *tabela, int linha, int coluna)
{
    const QTableWidgetItem *item = tabela->item(linha, coluna);
    return item ? item->text() : QString();
}

// Writes only when the text differs, so the repeated passes of SearchItem do not emit change
// signals or repaint cells for nothing.
void escrever(QTableWidget *tabela, int linha, int coluna, const QString &texto)
{
    QTableWidgetItem *item = tabela->item(linha, coluna);
    if (!item)
        tabela->setItem(linha, coluna, new QTableWidgetItem(texto));
    else if (item->text() != texto)
        item->setText(texto);
}

} // namespace

// A row whose tipoMenu cell is missing or not a number reads as 0 and so counts as an add-on.
bool InserirExtras::linhaPrincipal(int linha) const
{
    return textoCelula(ui->tableWidget_item, linha, ColunaItem::tipoMenu).toInt() == 1;
}

double InserirExtras::quantidadeLinha(int linha) const
{
    return textoCelula(ui->tableWidget_item, linha, ColunaItem::quantidade).toDouble();
}

// The fraction is cut off, so 2.5 gives 2; an empty table gives 0.
int InserirExtras::quantidadeItem() const
{
    return int(quantidadeLinha(0));
}

// Add-on rows of 2 and 1 units in the same group give 3. Main rows are left out even if their
// idMenu matches.
double InserirExtras::unidadesGrupo(int idMenu) const
{
    double unidades = 0;
    for (int linha = 0; linha < ui->tableWidget_item->rowCount(); ++linha) {
        if (!linhaPrincipal(linha)
            && textoCelula(ui->tableWidget_item, linha, ColunaItem::idMenu).toInt() == idMenu)
            unidades += quantidadeLinha(linha);
    }
    return unidades;
}

// Below the promotion quantity the first row gets back the unit price it had
// before the promotion.
void InserirExtras::AplicaPromocaoQuantidade(int quantidade, QTableWidget *tabela, QLabel *selo)
{
    // Acts only when the quantity changes; between changes the price cell is left as it stands.
    if (quantidade == ultimaQuantidade)
        return;
    ultimaQuantidade = quantidade;
    if (tabela->rowCount() == 0)
        return;
    QTableWidgetItem *preco = tabela->item(0, ColunaItem::precoUnitario);
    if (!preco) {
        preco = new QTableWidgetItem;
        tabela->setItem(0, ColunaItem::precoUnitario, preco);
    }
    if (quantPromocao != 0 && quantidade >= quantPromocao) {
        // The old price is saved only on entering the promotion. With 3 pieces at 8 instead of 10,
        // going from 2 to 3 saves 10; without this check, going from 3 to 4 would save 8 and the
        // 10 would be lost.
        if (!emPromocao)
            precoAntesPromocao = preco->text();
        emPromocao = true;
        preco->setText(dinheiro(precoPromocional));
        selo->setStyleSheet(QLatin1String(SeloExtras::amarelo));
        selo->show();
    } else {
        if (emPromocao)
            preco->setText(precoAntesPromocao);
        emPromocao = false;
        selo->hide();
    }
    // Leaves out the editable flag, so the user cannot type over the unit price.
    preco->setFlags(Qt::ItemIsSelectable);
}

void InserirExtras::SearchItem()
{
    QTableWidget *tabela = ui->tableWidget_item;
    int principaisNaTabela = 0;
    for (int linha = 0; linha < tabela->rowCount(); ++linha) {
        if (linhaPrincipal(linha))
            ++principaisNaTabela;
    }
    AplicaPromocaoQuantidade(quantidadeItem(), tabela, ui->label_promocional);

    // Flavour rows follow the item's quantity and show their share of it.
    const double quantidade = quantidadeLinha(0);
    // Divisor for the main rows. Two flavours at 30 and 40 with quantity 1 are worth 15 and 20; an
    // add-on at 3 with quantity 2 is worth 6, undivided. The first add-on row sets n to 1, so the
    // split relies on the main rows standing at the top.
    int n = principaisNaTabela;
    for (int linha = 0; linha < tabela->rowCount(); ++linha) {
        double q = quantidadeLinha(linha);
        int divisor = 1;
        if (linhaPrincipal(linha)) {
            // Row 0 is the source of the quantity, so it is not overwritten.
            if (linha > 0) {
                escrever(tabela, linha, ColunaItem::quantidade, QString::number(quantidade, 'g', 6));
                q = quantidade;
            }
            divisor = qMax(n, 1);
        } else {
            n = 1;
        }
        const double unitario = textoCelula(tabela, linha, ColunaItem::precoUnitario).toDouble();
        escrever(tabela, linha, ColunaItem::valor, dinheiro(unitario * q / divisor));
    }

    CalculaTotalSelecao();

    // Applies only to entries under stock control. A stock of 2.5 allows 2 pieces but not 3, and a
    // quantity equal to the stock still passes.
    if (controleEstoque && quantidadeItem() > quantEstoque) {
        ui->label_disponivel->setText(QStringLiteral("INDISPONÍVEL"));
        ui->label_disponivel->setStyleSheet(QLatin1String(SeloExtras::vermelho));
        ui->pushButton_ok->setEnabled(false);
    } else {
        ui->label_disponivel->setText(QStringLiteral("DISPONÍVEL"));
        ui->label_disponivel->setStyleSheet(QLatin1String(SeloExtras::verde));
        ui->pushButton_ok->setEnabled(true);
    }

    // filtro is updated before the reload because MostraItensAdicionais passes it to the query;
    // this also keeps the next pass from reloading again.
    if (ui->lineEdit_filtro->text() != filtro) {
        filtro = ui->lineEdit_filtro->text();
        MostraItensAdicionais();
    }
}

void InserirExtras::mostrarItemSelecionado(int linha)
{
    linhaSelecionada = linha;
    ui->label_itemselec->setText(textoCelula(ui->tableWidget_item, linha, ColunaItem::nome));
}

void InserirExtras::on_tableWidget_item_clicked(const QModelIndex &index)
{
    mostrarItemSelecionado(index.row());
}

// Qt emits this signal when the pointer moves onto a cell with mouse tracking on, so hovering can
// change the selected row just as a click does.
void InserirExtras::on_tableWidget_item_entered(const QModelIndex &index)
{
    mostrarItemSelecionado(index.row());
}

void InserirExtras::on_tableWidget_item_doubleClicked(const QModelIndex &index)
{
    // Only main entries have a description to show here; add-on rows are ignored.
    if (!linhaPrincipal(index.row()) || index.column() == ColunaItem::quantidade
        || index.column() == ColunaItem::obs)
        return;
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "select item_nome, item_descricao from cardapio inner  join preco on"
        " cardapio.id_preco=preco.id_preco inner join item on preco.id_item=item.id_item"
        " where id_cardapio=:id "));
    query.bindValue(QStringLiteral(":id"),
                    textoCelula(ui->tableWidget_item, index.row(), ColunaItem::idCardapio).toInt());
    // A failed read is only logged, and the user sees no message.
    if (!query.exec()) {
        qCDebug(lcPedidos) << "LerItem" << query.lastError().text();
        return;
    }
    // The inner joins give no row for an entry without a matching price or item, and then no box
    // opens.
    if (query.next())
        QMessageBox::information(this, QStringLiteral("Item"),
                                 query.value(0).toString() + QLatin1Char('\n')
                                     + query.value(1).toString());
}
