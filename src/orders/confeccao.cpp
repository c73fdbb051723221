/*
 * Drives the counter screen from catalogue search to cart total. The constructor loads the menus
 * and the catalogue, empties the user's cart and starts a one-second timer that repeats the search
 * when the filter text changes. A double-click moves catalogue rows into the bag; when the bag
 * reaches maxSelecao, its entries go to the add-ons chooser and the cart is read back from the
 * database. The service mode and the chosen address set valorEntrega, the cart rows set
 * totalCarrinho, and AtualizaTotal writes both to the labels, so it has to run after them.
 */
#include "orders/confeccao.h"
#include "ui_confeccao.h"

#include "core/dinheiro.h"
#include "core/globais.h"
#include "data/configtags.h"
#include "data/queryutility_cardapio.h"
#include "data/queryutility_cart.h"
#include "data/queryutility_clientes.h"
#include "data/queryutility_enderecos.h"
#include "orders/confeccao_cliente.h"
#include "orders/inserirextras.h"
#include "orders/registro.h"
#include "orders/tabelaitem.h"
#include "widgets/delegates.h"
#include "widgets/janela.h"
#include "widgets/tituloscardapio.h"

#include <QMessageBox>
#include <QSqlQueryModel>

#include <algorithm>

namespace {

// Columns of QueryUtility::LeCardapio.
enum ColunaCardapio { KId = 0, KNome = 2, KDescricao = 3, KTipo = 4, KTamanho = 8, KVendaFrac = 11 };

// Columns of QueryUtility::LerCart read here.
enum ColunaCart { CHora = 3, CVendaFrac = 13 };

constexpr int kMaxCardapio = 100;

} // namespace

Confeccao::Confeccao(QWidget *parent) : QDialog(parent), ui(new Ui::Confeccao)
{
    ui->setupUi(this);
    limparFlagsJanela(this);

    ui->comboBox_atendimento->addItem(QStringLiteral("Balcão"));
    ui->comboBox_atendimento->addItem(QStringLiteral("Telefone"));
    ui->comboBox_atendimento->setCurrentIndex(
        ui->comboBox_atendimento->findText(QStringLiteral("Balcão"),
                                           Qt::MatchExactly | Qt::MatchCaseSensitive));
    tela = 1;

    listaMenus = new QSqlQueryModel;
    QueryUtility::LerMenusbyTipo(login, listaMenus, 1);
    for (int i = 0; i < listaMenus->rowCount(); ++i)
        ui->comboBox_menu_2->addItem(listaMenus->index(i, 0).data().toString(),
                                     listaMenus->index(i, 1).data().toInt());

    listaCardapio = new QSqlQueryModel;
    // Runs after the menu combo is filled, since the current entry supplies the section id of this
    // first read and the row of listaMenus that holds the bag size.
    maxSelecao = ProcuraCardapio(ui->tableView_cardapio_2, ui->comboBox_menu_2, ui->comboBox_tipo_2,
                                 ui->comboBox_tamanho_2, ui->lineEdit_filtrar_2);

    grupos = new QSqlQueryModel;
    extras = new QSqlQueryModel;
    dadosCliente = new QSqlQueryModel;
    enderecos = new QSqlQueryModel;

    // A cart never outlives the user's next opening of a counter screen.
    QueryUtility::DeleteIdTable(gIdUsuario, QStringLiteral("cart"), QStringLiteral("id_usuario"));
    carrinho = new QSqlQueryModel;
    QueryUtility::LerCart(gHostName, carrinho);
    // Grid row and carrinho row share one index from here on; the edit and delete handlers use a
    // grid row directly as a model row.
    montaCarrinho(carrinho, ui->tableWidget_carrinho_2);

    connect(&timer, &QTimer::timeout, this, &Confeccao::SearchItem);
    // Polling once a second, instead of reacting to every keystroke, keeps fast typing from
    // running a query per character.
    timer.start(1000);
}

Confeccao::~Confeccao()
{
    timer.stop();
    // Frees the form object alone; the widgets are children of the dialog and go later with it.
    // The models below were created without a parent, so nothing else would delete them.
    delete ui;
    delete listaMenus;
    delete listaCardapio;
    delete carrinho;
    delete grupos;
    delete extras;
    delete dadosCliente;
    delete enderecos;
}

void Confeccao::setConexao(Login *login)
{
    // Kept without ownership, so the session has to outlive this dialog. It must be set before an
    // item is added or a customer is picked, because both pass it on.
    this->login = login;
}

// Catalogue -------------------------------------------------------------------

int Confeccao::ProcuraCardapio(QTableView *tableView, QComboBox *comboBox_menu,
                               QComboBox *comboBox_tipo, QComboBox *comboBox_tamanho,
                               QLineEdit *lineEdit_filtrar)
{
    // The three choices are read before the combos are cleared below, as clear() would take the
    // current data with it.
    const QString categoria = comboBox_tipo->currentData().toString();
    const int idMenu = comboBox_menu->currentData().toInt();
    const QString tamanho = comboBox_tamanho->currentData().toString();
    QueryUtility::LeCardapio(idMenu, lineEdit_filtrar->text(), tamanho, categoria, listaCardapio, 1,
                             kMaxCardapio);

    // The filters are rebuilt from the rows just loaded, so they offer values present in that
    // list. The caption goes in first, which makes index 0 the entry without a value.
    comboBox_tipo->clear();
    comboBox_tipo->addItem(QStringLiteral("Tipos"), QStringLiteral(""));
    PreencheFiltro(comboBox_tipo, listaCardapio, KTipo);
    comboBox_tipo->setCurrentIndex(0);
    comboBox_tamanho->clear();
    comboBox_tamanho->addItem(QStringLiteral("Tamanho"), QStringLiteral(""));
    PreencheFiltro(comboBox_tamanho, listaCardapio, KTamanho);
    comboBox_tamanho->setCurrentIndex(0);

    AtualizaCardapio(listaCardapio, tableView);
    // An invalid index (no section) reads as 0.
    return listaMenus->index(comboBox_menu->currentIndex(), 2).data().toInt();
}

// Adds each distinct value of one column, in row order. The match is exact and case-sensitive: G,
// P, G gives two entries, while G and g count as different. The value is also stored as data,
// because the searches read currentData.
void Confeccao::PreencheFiltro(QComboBox *combo, QSqlQueryModel *model, int coluna)
{
    for (int r = 0; r < model->rowCount(); ++r) {
        const QString valor = model->index(r, coluna).data().toString();
        if (combo->findText(valor, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0)
            combo->addItem(valor, valor);
    }
}

// A tick with unchanged text returns without a query. On a change the list is reloaded under the
// current menu, size and type, and the filter combos are left as they are; ProcuraCardapio would
// reset them.
void Confeccao::SearchItem()
{
    const QString filtro = ui->lineEdit_filtrar_2->text();
    if (filtro == ultimoFiltro)
        return;
    ultimoFiltro = filtro;
    QueryUtility::LeCardapio(ui->comboBox_menu_2->currentData().toInt(), filtro,
                             ui->comboBox_tamanho_2->currentData().toString(),
                             ui->comboBox_tipo_2->currentData().toString(), listaCardapio, 1,
                             kMaxCardapio);
    AtualizaCardapio(listaCardapio, ui->tableView_cardapio_2);
    ui->tableView_cardapio_2->selectRow(0);
}

void Confeccao::AtualizaCardapio(QSqlQueryModel *model, QTableView *tableView)
{
    const QList<QPair<int, const char *>> titulos{
        {1, "Cod."}, {2, "Item"}, {3, "Descrição"}, {4, "Tipo"}, {5, "Preço"}, {8, "Tamanho"}};
    titulosCardapio(model);
    for (const auto &t : titulos)
        model->setHeaderData(t.first, Qt::Horizontal, QString::fromUtf8(t.second));
    tableView->setModel(model);
    // The view does not own its delegates and this method runs again on a new search; without the
    // test each refresh would leave another delegate alive until the dialog is destroyed.
    if (!qobject_cast<NumberFormatDelegate *>(tableView->itemDelegateForColumn(5)))
        tableView->setItemDelegateForColumn(5, new NumberFormatDelegate(this));
    for (int c : {0, 3, 4, 6, 7, 9, 10, 11})
        tableView->hideColumn(c);
    tableView->showColumn(KTamanho);
    tableView->setWordWrap(true);
    tableView->resizeColumnsToContents();
}

void Confeccao::on_pushButton_inserir_2_clicked()
{
    // A view without a model has no selection model either, hence the null test. With several
    // cells selected, the row of the last index is the one shown.
    const QItemSelectionModel *selecao = ui->tableView_cardapio_2->selectionModel();
    const QModelIndexList indices = selecao ? selecao->selectedIndexes() : QModelIndexList();
    if (indices.isEmpty())
        return;
    const int linha = indices.last().row();
    QMessageBox::information(this, QStringLiteral("Informações do item"),
                             QStringLiteral("%1\n%2").arg(
                                 listaCardapio->index(linha, KNome).data().toString(),
                                 listaCardapio->index(linha, KDescricao).data().toString()));
}

// The bag and the add-ons chooser ----------------------------------------------

void Confeccao::on_tableView_cardapio_2_doubleClicked(const QModelIndex &)
{
    InserirItens(tela, maxSelecao, ui->tableView_cardapio_2, ui->tableWidget_selecao_2,
                 ui->tableWidget_carrinho_2, ui->label_total_2, ui->label_desconto_2,
                 ui->label_valorentrega_2, ui->label_troco_2, ui->label_valor_2,
                 ui->label_nomebandeira);
}

// Adds the selected rows that are not in the bag yet and opens the chooser once the bag holds
// exactly maxSelecao rows. With maxSelecao 2, a bag of one row returns and waits; at two rows both
// ids go out with quantity 1 each. The bag is then emptied, whatever the chooser's outcome.
void Confeccao::InserirItens(int tela, int maxSelecao, QTableView *tableView,
                             QTableWidget *tableWidget_selecao, QTableWidget *tableWidget_carrinho,
                             QLabel *label_total, QLabel *label_desconto,
                             QLabel *label_valorentrega, QLabel *label_troco, QLabel *label_valor,
                             QLabel *label_bandeira)
{
    QList<int> novos;
    for (const QModelIndex &indice : tableView->selectionModel()->selectedIndexes()) {
        const int linha = indice.row();
        // The item passes when column 11 reads true. A false value stops the whole insertion, and
        // since novos reaches the bag only after the loop, earlier rows of the selection are
        // dropped too.
        if (!listaCardapio->index(linha, KVendaFrac).data().toBool()) {
            QMessageBox::information(this, QStringLiteral("Inserir Item"),
                                     QStringLiteral("Item com venda fracionada"));
            return;
        }
        const QString id = listaCardapio->index(linha, KId).data().toString();
        bool naSacola = false;
        for (int r = 0; r < tableWidget_selecao->rowCount() && !naSacola; ++r) {
            const QTableWidgetItem *item = tableWidget_selecao->item(r, ColunaItem::idCardapio);
            naSacola = item && item->text() == id;
        }
        if (!naSacola)
            novos << id.toInt();
    }
    if (!AddItemTableWidget(novos, listaCardapio, tableWidget_selecao))
        QMessageBox::information(this, QStringLiteral("Seleção"),
                                 QStringLiteral("Máximo de seleção"));

    if (tableWidget_selecao->rowCount() != maxSelecao)
        return;

    // Every entry of the bag goes to the chooser as one unit.
    QList<int> ids;
    // The three lists run in parallel, one position per bag row, so a missing cell still adds an
    // entry: id 0 or an empty note.
    QList<int> quantidades;
    QStringList observacoes;
    for (int r = 0; r < tableWidget_selecao->rowCount(); ++r) {
        const QTableWidgetItem *id = tableWidget_selecao->item(r, ColunaItem::idCardapio);
        const QTableWidgetItem *obs = tableWidget_selecao->item(r, ColunaItem::obs);
        ids << (id ? id->text().toInt() : 0);
        quantidades << 1;
        observacoes << (obs ? obs->text() : QString());
        qCDebug(lcPedidos) << "Confeccao: entrada" << ids.last();
    }
    {
        // The block destroys the dialog before the cart is read. Its result code is not consulted;
        // the cart in the database tells what was added.
        InserirExtras dialogo(login, this);
        dialogo.setModal(true);
        dialogo.setDados(tela, id_cliente, id_endereco);
        int opcoes = 0;
        dialogo.IniciarTela(&opcoes, ids, quantidades, observacoes, grupos, extras, false);
        if (dialogo.pronta())
            dialogo.exec();
    }
    tableWidget_selecao->clearContents();
    tableWidget_selecao->setRowCount(0);
    atualizarCarrinho(tela, tableWidget_carrinho, label_total, label_desconto, label_valorentrega,
                      label_troco, label_valor, label_bandeira);
}

// Edits an item through its hora, the value its cart rows share, read at the clicked grid row. As
// on insertion, a false flag blocks the edit.
void Confeccao::on_tableWidget_carrinho_2_doubleClicked(const QModelIndex &index)
{
    const int linha = index.row();
    if (!carrinho->index(linha, CVendaFrac).data().toBool()) {
        QMessageBox::information(this, QStringLiteral("Editar item"),
                                 QStringLiteral("Item com venda fracionada não permite edição"));
        return;
    }
    {
        InserirExtras dialogo(login, this);
        dialogo.setModal(true);
        dialogo.setDados(tela, id_cliente, id_endereco);
        int opcoes = 0;
        dialogo.EditarItem(carrinho->index(linha, CHora).data().toLongLong(), &opcoes, grupos,
                           extras);
        if (dialogo.pronta())
            dialogo.exec();
    }
    ui->tableWidget_carrinho_2->clearContents();
    ui->tableWidget_carrinho_2->setRowCount(0);
    atualizarCarrinho();
}

void Confeccao::atualizarCarrinho(int tela, QTableWidget *tabela, QLabel *label_total,
                                  QLabel *label_desconto, QLabel *label_valorentrega,
                                  QLabel *label_troco, QLabel *label_valor, QLabel *label_bandeira)
{
    // The order is fixed: the grid and the sum both read carrinho, and the labels read the sum. A
    // step run early would show the cart as it was before the change.
    QueryUtility::LerCart(gHostName, carrinho);
    montaCarrinho(carrinho, tabela);
    calculaTotalCarrinho();
    AtualizaTotal(tela, label_total, label_desconto, label_valorentrega, label_troco, label_valor,
                  label_bandeira);
}

void Confeccao::atualizarCarrinho()
{
    atualizarCarrinho(tela, ui->tableWidget_carrinho_2, ui->label_total_2, ui->label_desconto_2,
                      ui->label_valorentrega_2, ui->label_troco_2, ui->label_valor_2,
                      ui->label_nomebandeira);
}

// Service mode, customer and values ---------------------------------------------

void Confeccao::on_comboBox_atendimento_activated(int index)
{
    ui->checkBox_viagem->setChecked(false);
    ui->checkBox_viagem->setEnabled(true);
    if (index == 0) {
        modoBalcao();
    } else if (index == 1) {
        tela = 0;
        ui->pushButton_alterarcadastro->setEnabled(true);
        ui->checkBox_viagem->setChecked(true);
        ui->checkBox_viagem->setEnabled(false);
        // Without a usable address aplicarEscolha has already put the screen back in counter mode,
        // which also unlocks checkBox_viagem again, and there is no customer left to read.
        const EscolhaClienteConfeccao escolha =
            escolherClienteConfeccao()(login, false, QString(), 0, 0);
        if (aplicarEscolha(escolha.idCliente, escolha.idEndereco))
            lerCliente();
    }
    calculaTotalCarrinho();
    AtualizaTotal();
}

void Confeccao::on_pushButton_alterarcadastro_clicked()
{
    const EscolhaClienteConfeccao escolha = escolherClienteConfeccao()(
        login, true, ui->label_nomecliente_3->text(), id_cliente, id_endereco);
    if (!aplicarEscolha(escolha.idCliente, escolha.idEndereco))
        return;
    lerCliente();
    calculaTotalCarrinho();
    AtualizaTotal();
}

// An answer of 0 keeps the customer already held, so a cancelled change alters nothing. Holding 7
// and address 3, an answer of 0 and 0 returns true with 7 and 3; an answer of 9 and 0 falls back
// to counter mode and returns false with both ids at 0.
bool Confeccao::aplicarEscolha(int idEscolhido, int idEnderecoEscolhido)
{
    if (idEscolhido != 0) {
        id_cliente = idEscolhido;
        id_endereco = idEnderecoEscolhido;
    }
    qCDebug(lcPedidos) << "Confeccao: cliente" << id_cliente << "endereço" << id_endereco;
    if (id_endereco != 0)
        return true;
    on_comboBox_atendimento_activated(
        ui->comboBox_atendimento->findText(QStringLiteral("Balcão"),
                                           Qt::MatchExactly | Qt::MatchCaseSensitive));
    return false;
}

void Confeccao::modoBalcao()
{
    tela = 1;
    ui->pushButton_alterarcadastro->setEnabled(false);
    ui->comboBox_modopagamento_2->setEnabled(true);
    ui->pushButton_desconto_2->setEnabled(true);
    ui->checkBox_imprimircupom->setEnabled(true);
    // The ids and the fee must drop together: a fee left over from telephone mode would be added
    // to a counter total by AtualizaTotal.
    id_cliente = 0;
    id_endereco = 0;
    valorEntrega = 0;
    MostrarCliente(0, dadosCliente);
    MostrarEndereco(0, enderecos);
    ui->label_nomecliente_3->setText(QStringLiteral("Balcão"));
    // Setting the index in code does not emit activated, so this cannot call the mode handler
    // again.
    ui->comboBox_atendimento->setCurrentIndex(
        ui->comboBox_atendimento->findText(QStringLiteral("Balcão"),
                                           Qt::MatchExactly | Qt::MatchCaseSensitive));
}

void Confeccao::lerCliente()
{
    QueryUtility::LerDetalhesCliente(id_cliente, dadosCliente);
    MostrarCliente(id_cliente, dadosCliente);
    QueryUtility::LerEndereco(id_cliente, (gLojaConfig & LojaConfig::entregaPorBairro) != 0,
                              enderecos);
    MostrarEndereco(id_endereco, enderecos);
}

void Confeccao::MostrarCliente(int id, QSqlQueryModel *model)
{
    if (id == 0) {
        ui->label_nomecliente_3->setText(QStringLiteral("Balcão"));
        ui->label_fonecliente_3->clear();
        ui->label_celularcliente_3->clear();
        return;
    }
    for (int r = 0; r < model->rowCount(); ++r) {
        if (model->index(r, 3).data().toInt() != id)
            continue;
        ui->label_nomecliente_3->setText(model->index(r, 0).data().toString().toUpper());
        ui->label_fonecliente_3->setText(model->index(r, 1).data().toString());
        ui->label_celularcliente_3->setText(model->index(r, 2).data().toString());
        ui->label_obscliente->setText(model->index(r, 4).data().toString());
        return;
    }
}

void Confeccao::MostrarEndereco(int id, QSqlQueryModel *model)
{
    // Reset before the search, so an id of 0 or one not found leaves no fee and no address from
    // the previous customer.
    valorEntrega = 0;
    ui->label_ruacliente_3->clear();
    ui->label_bairrocliente_3->clear();
    ui->label_condominiocliente->clear();
    if (id == 0)
        return;
    for (int r = 0; r < model->rowCount(); ++r) {
        auto campo = [&](int c) { return model->index(r, c).data(); };
        if (campo(0).toInt() != id)
            continue;
        ui->label_ruacliente_3->setText(
            QStringLiteral("%1, %2").arg(campo(2).toString(), campo(3).toString()));
        ui->label_bairrocliente_3->setText(campo(6).toString());
        // The fee is the address's own value, plus an extra when a block is filled in. With a fee
        // of 5.00, a block and column 13 at 0, a gTaxaExtraCondo of 2.00 gives 7.00; with column
        // 13 at 4 and column 15 at 3.50 it gives 8.50.
        valorEntrega = campo(10).toDouble();
        const QString bloco = campo(4).toString();
        if (bloco.isEmpty())
            return;
        // A block is a condominium: its own extra when registered, else the store's.
        valorEntrega += campo(13).toInt() == 0 ? gTaxaExtraCondo : campo(15).toDouble();
        ui->label_condominiocliente->setText(bloco);
        return;
    }
}

void Confeccao::AtualizaTotal(int, QLabel *label_total, QLabel *label_desconto,
                              QLabel *label_valorentrega, QLabel *label_troco, QLabel *label_valor,
                              QLabel *label_bandeira)
{
    // label_valor holds the cart alone and label_total adds the fee: 42.50 and 7.00 show as 49.50.
    // The total is kept from going below zero.
    label_valor->setText(dinheiro(totalCarrinho));
    label_total->setText(dinheiro(std::max(0.0, double(totalCarrinho) + valorEntrega)));
    // This screen records neither a discount nor an amount paid.
    label_desconto->setText(dinheiro(0));
    label_troco->setText(dinheiro(0));
    // The fee the total holds: 0 once the counter mode is chosen.
    label_valorentrega->setText(dinheiro(valorEntrega));
    label_bandeira->clear();
}

void Confeccao::AtualizaTotal()
{
    AtualizaTotal(tela, ui->label_total_2, ui->label_desconto_2, ui->label_valorentrega_2,
                  ui->label_troco_2, ui->label_valor_2, ui->label_nomebandeira);
}
