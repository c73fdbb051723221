// Menu browsing, the cart and the value labels.

#include "sales/venda.h"
#include "ui_venda.h"

#include "core/dinheiro.h"
#include "core/globais.h"
#include "data/conexao.h"
#include "data/queryutility_auditoria.h"
#include "data/queryutility_cardapio.h"
#include "data/queryutility_cart.h"
#include "orders/inserirextras.h"
#include "orders/linhacarrinho.h"
#include "orders/precovariavel.h"
#include "sales/registro.h"
#include "widgets/delegates.h"
#include "widgets/keypad.h"
#include "widgets/telas.h"

#include <QHeaderView>
#include <QSet>
#include <QSortFilterProxyModel>
#include <QSqlQuery>
#include <QSqlQueryModel>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

// Columns of QueryUtility::LeCardapio.
enum ColunaCardapio {
    // These are positions in the select, so they hold only while its column order stays the same.
    // They index modelCardapio directly; a row taken from the view has to go through proxyCardapio
    // first.
    KId = 0, KNome = 2, KDescricao = 3, KPreco = 5, KVendaFrac = 11, KVariavel = 12
};

} // namespace

// Puts the result behind proxyCardapio, so a click on a header reorders only the proxy. A row
// number seen in the view is therefore not a row of the model, and InserirItens and the item
// information box both map it back with mapToSource.
void Venda::AtualizaCardapio(QSqlQueryModel *modal, QTableView *tableView)
{
    const QList<QPair<int, const char *>> titulos{
        {1, "Cod."}, {2, "Item"}, {3, "Descrição"}, {4, "Tipo"}, {5, "Preço"}, {8, "Tamanho"}};
    for (const auto &t : titulos)
        modal->setHeaderData(t.first, Qt::Horizontal, QString::fromUtf8(t.second));
    proxyCardapio->setDynamicSortFilter(true);
    proxyCardapio->setSourceModel(modal);
    tableView->setModel(proxyCardapio);
    tableView->setSortingEnabled(true);
    tableView->setItemDelegateForColumn(5, new NumberFormatDelegate(tableView));
    // Hidden columns stay in the model: the id (0) and the description (3) are still read from
    // there by InserirItens and on_pushButton_inserir_2_clicked.
    for (int c : {0, 3, 6, 7, 8})
        tableView->hideColumn(c);
    for (int c = 9; c <= 20; ++c)
        tableView->hideColumn(c);
    tableView->setWordWrap(true);
    for (int c : {1, 5, 8})
        tableView->resizeColumnToContents(c);
    tableView->setColumnWidth(2, 250);
}

// Runs the search and returns how many flavours the chosen section allows, which the caller keeps
// as maxSabores. Only a change of section needs this; a new size or type goes to buscarCardapio
// alone, because the limit belongs to the section.
int Venda::ProcuraCardapio(QTableView *tableView, QComboBox *comboBox_menu,
                           QComboBox *comboBox_tipo, QComboBox *comboBox_tamanho,
                           QLineEdit *lineEdit_filtrar, QLabel *label_maxsel)
{
    buscarCardapio(tableView, comboBox_menu, comboBox_tipo, comboBox_tamanho, lineEdit_filtrar);
    // The combo box index is used as a row of modelMenus, so both must list the sections in the
    // same order. With nothing chosen the index is -1, the cell is invalid and the limit comes out
    // as 0.
    const int maximo =
        modelMenus->index(comboBox_menu->currentIndex(), 2).data().toInt();
    label_maxsel->setText(QString::number(maximo));
    // With a limit of 1 there is nothing to combine, so the group that shows the chosen flavours
    // is hidden.
    ui->groupBox_itensselec->setHidden(maximo == 1);
    return maximo;
}

// The catalogue of the chosen section, type and size, filtered by the text.
void Venda::buscarCardapio(QTableView *tableView, QComboBox *comboBox_menu,
                           QComboBox *comboBox_tipo, QComboBox *comboBox_tamanho,
                           QLineEdit *lineEdit_filtrar)
{
    QueryUtility::LeCardapio(comboBox_menu->currentData().toInt(), lineEdit_filtrar->text(),
                             comboBox_tamanho->currentData().toString(),
                             comboBox_tipo->currentData().toString(), modelCardapio, 1, 50);
    AtualizaCardapio(modelCardapio, tableView);
}

// Collects flavours over several calls in idsSabores and nomesSabores, then opens InserirExtras
// once they are complete. With sabor 0 the selected menu rows are added first; with sabor 1 the
// selection is ignored and whatever was collected so far is taken as the full item. Weighed and
// variable-price items leave early by their own dialogs and never reach InserirExtras.
void Venda::InserirItens(int tela, int sabor, int max, int *, QTableView *tableView,
                         QTableWidget *tableWidget_carrinho, QLabel *label_total,
                         QLabel *label_valorentrega, QLabel *label_valor)
{
    int idVariavel = 0;
    if (sabor != 1) {
        // selectedIndexes gives one index per cell, so a selected row appears once for each of its
        // selected columns. Reducing them to distinct source rows keeps one click from adding the
        // same flavour several times.
        QList<int> linhas;
        for (const QModelIndex &indice : tableView->selectionModel()->selectedIndexes()) {
            const int linha = proxyCardapio->mapToSource(indice).row();
            if (!linhas.contains(linha))
                linhas << linha;
        }
        for (int linha : linhas) {
            auto campo = [&](int c) { return modelCardapio->index(linha, c).data(); };
            if (campo(KVendaFrac).toInt() == 0) {
                // Sold by weight: typed in thousandths, stored in kilograms.
                double quantidade = 0;
                // The keypad writes into quantidade through the pointer. Left at 0, nothing is
                // inserted, but the cart is still read again below.
                Keypad keypad(this);
                keypad.setValor(&quantidade);
                keypad.exec();
                std::shared_ptr<ConclusaoVenda> tentativa;
                // The amount is tested first, so inserir does not run for zero. An entry of 1500
                // is stored as 1.5. A refused insert is reported at once, while an attempt handed
                // back in tentativa is left for releituraCarrinho to settle.
                if (quantidade > 0
                    && LinhaCarrinho::inserir(campo(KId).toInt(), quantidade / 1000,
                                              QStringLiteral(""), campo(KPreco).toDouble(),
                                              &tentativa)
                           == ConclusaoVenda::Recusada)
                    QMessageBox::critical(this, QStringLiteral("Inserir Item"),
                                          Conexao::mensagemFalhaGravacao());
                // A set pointer means the outcome has to be checked later, so it is queued before
                // the cart is redrawn.
                if (tentativa)
                    lerCarrinhoDepois(tentativa);
                atualizarCarrinho(tela, tableWidget_carrinho, label_total, label_valorentrega,
                                  label_valor);
                return;
            }
            idsSabores << campo(KId).toInt();
            nomesSabores << campo(KNome).toString();
            if (campo(KVariavel).toInt() == 1)
                idVariavel = campo(KId).toInt();
        }
        // PrecoVariavel takes over the whole item. Its id was already added to the flavour lists
        // in the loop, so both lists are emptied before leaving; otherwise it would count as a
        // flavour of the next item.
        if (idVariavel != 0) {
            PrecoVariavel preco;
            preco.setItem(idVariavel);
            preco.exec();
            if (preco.tentativaIncerta())
                lerCarrinhoDepois(preco.tentativaIncerta());
            atualizarCarrinho(tela, tableWidget_carrinho, label_total, label_valorentrega,
                              label_valor);
            nomesSabores.clear();
            idsSabores.clear();
            return;
        }
    }

    // Reached with an empty list when the insert button is pressed before any flavour was picked,
    // or when no row was selected.
    if (idsSabores.isEmpty()) {
        QMessageBox::information(this, QStringLiteral("Erro de seleção"),
                                 QStringLiteral("Favor selecionar pelo menos um sabor"));
        return;
    }
    // Each flavour is shown as an equal share of those picked so far: with two names the label
    // reads "1/2 A" and "1/2 B", and a third pick turns all of them into "1/3".
    QString texto;
    for (const QString &nome : qAsConst(nomesSabores))
        texto += QStringLiteral("1/%1 %2\n").arg(nomesSabores.size()).arg(nome);
    ui->label_sabores_2->setText(texto);
    // With a limit of 3 and two flavours picked, the call ends here and the lists wait. The third
    // pick, or the insert button (sabor 1), opens the extras dialog.
    if (nomesSabores.size() == max || sabor == 1) {
        InserirExtras extras(login, this);
        extras.setDados(tela, idCliente, idEndereco);
        int opcoes = 0;
        // The three lists run in parallel, one entry per flavour, each starting with quantity 1
        // and an empty note.
        const QList<int> sabores = idsSabores;
        QList<int> quantidades;
        QStringList notas;
        for (int i = 0; i < sabores.size(); ++i) {
            quantidades << 1;
            notas << QStringLiteral("");
        }
        extras.IniciarTela(&opcoes, sabores, quantidades, notas, modelAdicionais, modelSelecao,
                           false);
        // A dialog that could not load its data is not shown. The steps after it still run, so the
        // picked flavours are dropped and the cart is refreshed in that case too.
        if (extras.pronta())
            extras.exec();
        if (extras.gravacaoIncerta())
            lerCarrinhoDepois(extras.tentativaIncerta());
        atualizarCarrinho(tela, tableWidget_carrinho, label_total, label_valorentrega,
                          label_valor);
        ui->label_sabores_2->setText(QStringLiteral("[escolha(s)]"));
        nomesSabores.clear();
        idsSabores.clear();
    }
}

// Re-reads the cart, redraws the grid and recomputes the sum and the totals.
bool Venda::atualizarCarrinho(int tela, QTableWidget *tableWidget_carrinho, QLabel *label_total,
                              QLabel *label_valorentrega, QLabel *label_valor)
{
    // The order matters: the grid and the sum are both built from modelCart, and AtualizaTotal
    // works on the valorItens that calculaTotalCarrinho has just set. The result tells
    // releituraCarrinho whether it may stop its timer.
    const bool lido = QueryUtility::LerCart(gHostName, modelCart);
    montaCarrinho(modelCart, tableWidget_carrinho);
    calculaTotalCarrinho();
    AtualizaTotal(tela, label_total, label_valorentrega, label_valor);
    // The server gone: the grid keeps what was read before until it answers.
    if (!lido && Conexao::falhaPorPerda())
        lerCarrinhoDepois();
    return lido;
}

// The selection is passed as grid indexes, which cart_apagaitem uses as rows of modelCart. That
// works because montaCarrinho draws model row i in grid row i.
void Venda::ApagaItemCarrinho(int tela, QTableWidget *tableWidget_carrinho, QLabel *label_total,
                              QLabel *label_valorentrega, QLabel *label_valor)
{
    const QModelIndexList selecao = tableWidget_carrinho->selectionModel()->selectedIndexes();
    if (selecao.isEmpty()) {
        QMessageBox::critical(this, QStringLiteral("Seleção"),
                              QStringLiteral("Nenhum item selecionado"));
        return;
    }
    cart_apagaitem(selecao);
    atualizarCarrinho(tela, tableWidget_carrinho, label_total, label_valorentrega, label_valor);
}

// Selects every row and then uses the ordinary delete, so add-on handling and rollback are the
// same as for a single item. The selection is made before the question, and has to be undone when
// the answer is no.
void Venda::LimpaCarrinho(int tela, QTableWidget *tableWidget_carrinho, QLabel *label_total,
                          QLabel *label_valorentrega, QLabel *label_valor)
{
    tableWidget_carrinho->selectAll();
    if (!confirmar(QStringLiteral("Limpar Carrinho"), QStringLiteral("Confirma?"))) {
        tableWidget_carrinho->clearSelection();
        return;
    }
    ApagaItemCarrinho(tela, tableWidget_carrinho, label_total, label_valorentrega, label_valor);
}

// Derives the totals from valorItens, taxaEntrega and desconto, so it must run after any of them
// changes. It does not read the cart itself.
void Venda::AtualizaTotal(int, QLabel *label_total, QLabel *label_valorentrega,
                          QLabel *label_valor)
{
    // Amounts are compared through centavos, not as raw doubles. Reaching the minimum exactly is
    // enough: items of 50.00 against a minimum of 50.00 qualify.
    const bool gratis = entregaGratisAtiva && centavos(valorItens) >= centavos(valorMinEntregaGratis);
    if (gratis || ui->checkBox_retirarBalcao->isChecked())
        valorEntregaGratis = taxaEntregaCliente;
    else
        valorEntregaGratis = 0;

    // Items of 50 with a fee of 5 and a waiver of 5 give a base of 50; a discount of 10 leaves 40.
    // A discount equal to or above the base gives 0, so the total never goes negative.
    const double base = valorItens + taxaEntrega - valorEntregaGratis;
    valorTotal = centavos(base) > centavos(desconto) ? base - desconto : 0;

    label_valor->setText(dinheiro(valorItens));
    label_total->setText(dinheiro(valorTotal));
    ui->label_desconto->setText(dinheiro(valorEntregaGratis));
    label_valorentrega->setText(dinheiro(taxaEntrega));

    // The test also guards the division: with no instalments set, the single instalment is the
    // whole total.
    valorParcela = numParcelas >= 1 ? valorTotal / numParcelas : valorTotal;

    // Pickup can only be ticked while an address is chosen; without one the box is cleared and
    // locked.
    if (idEndereco != 0) {
        ui->checkBox_retirarBalcao->setEnabled(true);
    } else {
        ui->checkBox_retirarBalcao->setChecked(false);
        ui->checkBox_retirarBalcao->setEnabled(false);
    }
}

// Resets the fee, the discount and the payment along with the labels. valorItens and valorTotal
// are not touched here; they change with the next cart read and AtualizaTotal.
void Venda::LimparValores(int tela, QLabel *label_valor, QLabel *label_total,
                          QLabel *label_valorentrega, QLineEdit *obsfinal)
{
    label_valor->setText(QStringLiteral("0.00"));
    label_total->setText(QStringLiteral("0.00"));
    obsfinal->clear();
    label_valorentrega->setText(tela == 0 ? QStringLiteral("0.00") : QString());
    taxaEntrega = 0;
    desconto = 0;
    valorPagamento = 0;
    ui->lineEdit_filtrar_2->setFocusPolicy(Qt::StrongFocus);
    ui->lineEdit_filtrar_2->setFocus();
}

void Venda::showcart(QTableWidget *tableWidget_carrinho)
{
    montaCarrinho(modelCart, tableWidget_carrinho);
}

void Venda::limparselecoes(QTableWidget *tableWidget)
{
    qCDebug(lcVendas) << "limpar selecao";
    // clear() drops the cells and headers but keeps the table's dimensions, so both counts are set
    // to zero as well.
    tableWidget->clear();
    tableWidget->setRowCount(0);
    tableWidget->setColumnCount(0);
}

// Removes the selected rows from the selection grid, empties it when no main row is left, and
// resets the caller's counter.
void Venda::ApagarItemSelecao(int *maxsel, QTableWidget *tableWidget_selecao)
{
    const QModelIndexList selecao = tableWidget_selecao->selectionModel()->selectedIndexes();
    if (selecao.isEmpty()) {
        QMessageBox::critical(this, QStringLiteral("Apagar item"),
                              QStringLiteral("Nenhum item selecionado"));
        return;
    }
    QList<int> linhas;
    for (const QModelIndex &i : selecao)
        if (!linhas.contains(i.row()))
            linhas << i.row();
    // Removed from the bottom up, because each removal shifts the rows below it. With rows 2 and 5
    // selected, removing 2 first would turn the old 5 into 4 and the wrong row would go.
    std::sort(linhas.begin(), linhas.end(), std::greater<int>());
    for (int linha : linhas)
        tableWidget_selecao->removeRow(linha);
    // Only a row with "1" in column 7 keeps the grid alive; if the remaining rows all hold
    // something else, they are dropped too.
    bool restaItem = false;
    for (int r = 0; r < tableWidget_selecao->rowCount(); ++r) {
        QTableWidgetItem *item = tableWidget_selecao->item(r, 7);
        if (item && item->text() == QLatin1String("1"))
            restaItem = true;
    }
    if (!restaItem)
        tableWidget_selecao->setRowCount(0);
    *maxsel = 0;
    // The model takes the query only after it ran, so a failed run leaves the previous contents in
    // modelSelecao.
    if (querySelecao->exec())
        modelSelecao->setQuery(*querySelecao);
}

void Venda::LeituraCodigoBarras(QLineEdit *)
{
}

void Venda::on_comboBox_menu_2_activated(const QString &)
{
    // Size and type go back to their first entry before the search, which reads their current
    // data. Setting the index in code does not emit activated, so the two slots below do not run
    // extra searches.
    ui->comboBox_tamanho_2->setCurrentIndex(0);
    ui->comboBox_tipo_2->setCurrentIndex(0);
    ui->label_sabores_2->setText(QStringLiteral("[escolha(s)]"));
    // Flavours picked in the old section must not be mixed with the new one, whose limit may
    // differ.
    nomesSabores.clear();
    idsSabores.clear();
    ui->lineEdit_filtrar_2->clear();
    maxSabores = ProcuraCardapio(ui->tableView_cardapio_2, ui->comboBox_menu_2, ui->comboBox_tipo_2,
                                 ui->comboBox_tamanho_2, ui->lineEdit_filtrar_2,
                                 ui->label_maxsel_2);
}

void Venda::on_comboBox_tamanho_2_activated(const QString &)
{
    // Flavours already picked and maxSabores are kept, so a combination can be built from several
    // searches within the same section.
    buscarCardapio(ui->tableView_cardapio_2, ui->comboBox_menu_2, ui->comboBox_tipo_2,
                   ui->comboBox_tamanho_2, ui->lineEdit_filtrar_2);
}

void Venda::on_comboBox_tipo_2_activated(const QString &)
{
    buscarCardapio(ui->tableView_cardapio_2, ui->comboBox_menu_2, ui->comboBox_tipo_2,
                   ui->comboBox_tamanho_2, ui->lineEdit_filtrar_2);
}

void Venda::on_tableView_cardapio_2_doubleClicked(const QModelIndex &)
{
    // Picking an item empties the four order lists that still hold rows.
    for (QSqlQueryModel *m : {modelPedidos, modelFinalizados, modelConsignados, modelCarne})
        if (m->rowCount() > 0)
            m->clear();
    InserirItens(tela, 0, maxSabores, nullptr, ui->tableView_cardapio_2, ui->tableWidget_carrinho_2,
                 ui->label_total_2, ui->label_valorentrega_2, ui->label_valor_2);
    ui->lineEdit_filtrar_2->setFocusPolicy(Qt::StrongFocus);
    ui->lineEdit_filtrar_2->setFocus();
}

void Venda::on_pushButton_inseriritem_2_clicked()
{
    InserirItens(tela, 1, maxSabores, nullptr, ui->tableView_cardapio_2, ui->tableWidget_carrinho_2,
                 ui->label_total_2, ui->label_valorentrega_2, ui->label_valor_2);
}

void Venda::on_pushButton_apagar_2_clicked()
{
    ui->label_sabores_2->setText(QStringLiteral("[escolha(s)]"));
    nomesSabores.clear();
    idsSabores.clear();
}

void Venda::on_pushButton_inserir_2_clicked()
{
    // The view has no selection model until a search has given it a model, so the pointer is
    // checked before use.
    const QModelIndexList selecao = ui->tableView_cardapio_2->selectionModel()
                                        ? ui->tableView_cardapio_2->selectionModel()->selectedIndexes()
                                        : QModelIndexList();
    if (selecao.isEmpty())
        return;
    // Indexes of a whole row share the row number, so the last one is enough; with several rows
    // selected only one item is described.
    const int linha = proxyCardapio->mapToSource(selecao.last()).row();
    QMessageBox::information(this, QStringLiteral("Informações do item"),
                             QStringLiteral("%1\n%2").arg(
                                 modelCardapio->index(linha, KNome).data().toString(),
                                 modelCardapio->index(linha, KDescricao).data().toString()));
}

void Venda::on_tableWidget_carrinho_2_doubleClicked(const QModelIndex &index)
{
    // Such lines were written by the keypad or the price dialog, not by InserirExtras, and cannot
    // be opened in it.
    if (modelCart->index(index.row(), 13).data().toInt() == 0) {
        QMessageBox::information(this, QStringLiteral("Editar item"),
                                 QStringLiteral("Item com venda fracionada/variável não permite "
                                                "edição"));
        return;
    }
    // Column 3 is the value shared by all lines of one item, flavours and add-ons alike, so
    // EditarItem gets the whole item from any of its rows.
    horaItemCarrinho = modelCart->index(index.row(), 3).data().toInt();
    {
        InserirExtras extras(login, this);
        extras.setDados(tela, idCliente, idEndereco);
        int opcoes = 0;
        extras.EditarItem(horaItemCarrinho, &opcoes, modelAdicionais, modelSelecao);
        if (extras.pronta())
            extras.exec();
        if (extras.gravacaoIncerta())
            lerCarrinhoDepois(extras.tentativaIncerta());
    }
    // The grid is emptied and rebuilt even if the dialog was closed without changes or never
    // shown.
    ui->tableWidget_carrinho_2->clearContents();
    ui->tableWidget_carrinho_2->setRowCount(0);
    atualizarCarrinho(tela, ui->tableWidget_carrinho_2, ui->label_total_2,
                      ui->label_valorentrega_2, ui->label_valor_2);
}

void Venda::on_pushButton_apagaritemcarrinho_2_clicked()
{
    QueryUtility::GravarAuditoria(QStringLiteral("on_pushButton_apagaritemcarrinho_2_clicked"));
    ApagaItemCarrinho(tela, ui->tableWidget_carrinho_2, ui->label_total_2, ui->label_valorentrega_2,
                      ui->label_valor_2);
}

void Venda::on_pushButton_limparcarrinho_2_clicked()
{
    QueryUtility::GravarAuditoria(QStringLiteral("on_pushButton_limparcarrinho_2_clicked"));
    LimpaCarrinho(tela, ui->tableWidget_carrinho_2, ui->label_total_2, ui->label_valorentrega_2,
                  ui->label_valor_2);
}

void Venda::on_listView_menuadicionais_activated()
{
}

void Venda::on_tableWidget_cart_activated()
{
}

void Venda::on_tableWidget_cart_clicked(const QModelIndex &index)
{
    horaItemCarrinho = modelCart->index(index.row(), 3).data().toInt();
}

void Venda::on_tableView_cart_activated(const QModelIndex &index)
{
    horaItemCarrinho = modelCart->index(index.row(), 3).data().toInt();
}
