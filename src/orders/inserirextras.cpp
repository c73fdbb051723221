/*
 * Prepares the dialog for an item and lists the add-ons of the chosen option group. New entries
 * come straight to IniciarTela, while EditarItem first turns cart lines into the same lists and
 * then calls it. IniciarTela reads stock and promotion, fills the item table, settles the price,
 * collects the groups and ends in MostraItensAdicionais. itemLido becomes true only near the end
 * of that path, and avisarFalhaLeitura turns it false again. The font size in fonteLista is shared
 * by the item table and the add-on list.
 */
#include "orders/inserirextras.h"
#include "ui_inserirextras.h"

#include "core/dinheiro.h"
#include "core/globais.h"
#include "data/configtags.h"
#include "data/conexao.h"
#include "data/queryutility_cardapio.h"
#include "data/queryutility_cart.h"
#include "data/queryutility_config.h"
#include "data/queryutility_estoque.h"
#include "data/queryutility_promocoes.h"
#include "orders/inserirextras_selos.h"
#include "orders/tabelaitem.h"
#include "widgets/delegates.h"

#include <QMessageBox>
#include <QSqlError>
#include <QSqlQueryModel>
#include <QSqlRecord>

InserirExtras::InserirExtras(Login *login, QWidget *parent)
    : QDialog(parent), ui(new Ui::InserirExtras), login(login)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Window | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint
                   | Qt::WindowCloseButtonHint);
    // Gives the pointer a valid target from the start, because MostraItensAdicionais writes
    // through it without a null check.
    opcoes = &opcoesProprias;

    // SearchItem polls the widgets twice a second, so changes to quantities or to the filter text
    // show up within about half a second.
    timer.setInterval(500);
    connect(&timer, &QTimer::timeout, this, &InserirExtras::SearchItem);
    timer.start();

    ui->spinBox_sizeExtras->setEnabled(false);
    QString fonte;
    QueryUtility::LerConfig(TagConfig::fonteExtras, &fonte);
    fonteLista = fonte.isEmpty() ? QString::fromLatin1(TagConfig::padraoFonteExtras) : fonte;
    // Stores the size back (and creates a missing setting) through the slot.
    ui->spinBox_sizeExtras->setValue(fonteLista.toInt());

    // Shown only while a quantity promotion applies.
    ui->label_promocional->hide();
    ui->label_msg_minsel->setText(QString());
    ui->label_msg_maxsel->setText(QString());
    // The page of the other kind of store is hidden, not left without a title.
    if (gTipoLoja == 0 || gTipoLoja == 1) {
        // Type 0 hides tab 1 and type 1 hides tab 0; with other values both tabs stay.
        const int outra = gTipoLoja == 0 ? 1 : 0;
        ui->tabWidget_extras->setTabEnabled(outra, false);
        ui->tabWidget_extras->setTabVisible(outra, false);
    }
    QueryUtility::LerConfig(TagConfig::descontoComSenha, &senhaDesconto);
}

InserirExtras::~InserirExtras()
{
    delete ui;
}

void InserirExtras::setDados(int tela, int idCliente, int idEndereco)
{
    this->tela = tela;
    this->idCliente = idCliente;
    this->idEndereco = idEndereco;
}

// ids, quantidades and observacoes describe the item row by row. A null model is replaced by one
// parented to the dialog, which then deletes it.
void InserirExtras::IniciarTela(int *opcoes, const QList<int> &ids, const QList<int> &quantidades,
                                const QStringList &observacoes, QSqlQueryModel *modelGrupos,
                                QSqlQueryModel *modelExtras, bool editar)
{
    this->opcoes = opcoes ? opcoes : &opcoesProprias;
    this->modelGrupos = modelGrupos ? modelGrupos : new QSqlQueryModel(this);
    this->modelExtras = modelExtras ? modelExtras : new QSqlQueryModel(this);
    this->modelGrupos->clear();

    // An entry, its stock or its option groups not read would show a smaller
    // item, with fewer or no choices: the dialog is not run then.
    bool lido = true;
    // The last entry's stock row and quantity promotion stand for the item.
    if (!modelEstoque)
        modelEstoque = new QSqlQueryModel(this);
    for (int id : ids) {
        // The read stands before "&& lido" so that it still runs after an earlier failure; the
        // other way round, short-circuiting would skip the remaining entries.
        lido = QueryUtility::LerEstoqueCardapio(id, modelEstoque) && lido;
        // Overwritten on each pass. If the last entry has no promotion the quantity ends at 0,
        // which AplicaPromocaoQuantidade takes as no promotion, whatever price an earlier entry
        // left.
        quantPromocao = QueryUtility::LerQuantPromo(id);
        if (quantPromocao > 0)
            precoPromocional = QueryUtility::LerPrecoPromocao(id);
    }
    // When there is no stock row the values read as 0, so controleEstoque is false and SearchItem
    // does not block the item.
    const QSqlRecord estoque = modelEstoque->record(0);
    quantEstoque = estoque.value(2).toDouble();
    const double qmin = estoque.value(4).toDouble();
    const double qopt = estoque.value(5).toDouble();
    controleEstoque = estoque.value(6).toInt() != 0;
    // The label drops the fraction, so 7.9 shows as 7, while quantEstoque keeps it for the later
    // comparison.
    ui->label_estoque->setText(QString::number(int(quantEstoque)));
    // With a minimum of 5 and an optimum of 20, a stock of 20 is green, 6 is yellow and 5 is red.
    ui->label_estoque->setStyleSheet(QLatin1String(
        quantEstoque >= qopt ? SeloExtras::verde
                             : (quantEstoque > qmin ? SeloExtras::amarelo : SeloExtras::vermelho)));

    QFont fonte = ui->tableWidget_item->font();
    fonte.setPointSize(fonteLista.toInt());
    ui->tableWidget_item->setFont(fonte);
    lido = InsertItemTableWidget(ids, quantidades, observacoes, ui->tableWidget_item) && lido;

    // Cart prices were set by EditarItem and must survive: a base of 50 with a 10 percent discount
    // shows 45, and without a discount the cart's own price is shown. For new entries the base
    // comes from the first table row, so the table has to be filled before this.
    if (precosDoCart) {
        mostrarPrecoDesconto(desconto > 0 ? (100 - desconto) * precoBase / 100 : precoCart);
    } else {
        desconto = 0;
        const QTableWidgetItem *preco = ui->tableWidget_item->item(0, ColunaItem::precoUnitario);
        precoBase = preco ? preco->text().toDouble() : 0;
        mostrarPrecoDesconto(precoBase);
    }

    // The groups of every chosen entry, first seen first.
    const QList<int> pedidos = editar ? principais : ids;
    for (int id : pedidos) {
        this->modelGrupos->clear();
        if (!QueryUtility::LerSubmenus(id, this->modelGrupos)) {
            lido = false;
            continue;
        }
        for (int r = 0; r < this->modelGrupos->rowCount(); ++r) {
            const QSqlRecord g = this->modelGrupos->record(r);
            const QString nome = g.value(0).toString();
            // Groups are matched by exact name. If two flavours both offer a group with the same
            // name, it is listed once, with the limits of the first.
            if (ui->comboBox_extras->findText(nome, Qt::MatchExactly | Qt::MatchCaseSensitive) >= 0)
                continue;
            ui->comboBox_extras->addItem(nome, g.value(1).toString());
            GrupoOpcoes grupo;
            grupo.nome = nome;
            grupo.idMenu = g.value(1).toInt();
            grupo.opcoes = g.value(3).toInt();
            grupo.maximo = g.value(4).toInt();
            grupo.minimo = g.value(6).toInt();
            grupos << grupo;
        }
        // Setting the index in code does not emit activated(), so the add-ons are loaded by the
        // explicit call further down.
        ui->comboBox_extras->setCurrentIndex(0);
    }
    if (!lido) {
        avisarFalhaLeitura(QStringLiteral("o item"));
        return;
    }

    // Set before the add-ons are loaded: if that read fails, avisarFalhaLeitura resets the flag
    // and pronta() answers false.
    itemLido = true;
    MostraItensAdicionais();
    if (gTipoLoja == 1)
        AtualizaPromocao();
}

// Rebuilds the lists from the cart lines that share this hora, one element per line in each, so
// their positions match. The first column of every line is kept in linhasSubstituir.
void InserirExtras::EditarItem(qint64 hora, int *opcoes, QSqlQueryModel *modelGrupos,
                               QSqlQueryModel *modelExtras)
{
    QSqlQueryModel linhas;
    QueryUtility::LerCartHora(gIdUsuario, int(hora), &linhas);
    if (linhas.lastError().isValid()) {
        avisarFalhaLeitura(QStringLiteral("o item do carrinho"));
        return;
    }
    QList<int> ids;
    QList<int> quantidades;
    QStringList observacoes;
    for (int r = 0; r < linhas.rowCount(); ++r) {
        const QSqlRecord l = linhas.record(r);
        ids << l.value(1).toInt();
        if (l.value(2).toInt() == 1)
            principais << l.value(1).toInt();
        quantidades << l.value(4).toInt();
        linhasSubstituir << l.value(0);
        observacoes << l.value(8).toString();
        precoCart = l.value(9).toDouble();
        precoBase = QueryUtility::LerPreco(l.value(10).toInt());
        desconto = gTipoLoja == 1 ? l.value(14).toInt() : 0;
    }
    // Must be set before IniciarTela, which would otherwise reset the discount to 0 and take the
    // base price from the table.
    precosDoCart = true;
    IniciarTela(opcoes, ids, quantidades, observacoes, modelGrupos, modelExtras, true);
    substituir = true;
}

void InserirExtras::on_comboBox_extras_activated(int)
{
    MostraItensAdicionais();
}

// Runs at set-up, when the user picks a group, and from SearchItem when the filter text changes.
void InserirExtras::MostraItensAdicionais()
{
    // An empty combo box has no current data, which converts to 0 and leads to an empty list.
    const int idMenu = ui->comboBox_extras->currentData().toInt();
    if (idMenu == 0) {
        modelExtras->clear();
    } else if (!QueryUtility::LeCardapio(idMenu, filtro, QString(), QString(), modelExtras, 1,
                                         100)) {
        // Never another group's add-ons under this one's name.
        modelExtras->clear();
        avisarFalhaLeitura(QStringLiteral("os adicionais"));
    }

    // Both limits are read from the first listed add-on, so an empty list sets them to 0. The
    // write through opcoes reaches the opener's integer when one was given.
    if (modelExtras->rowCount() > 0) {
        minimoGrupo = modelExtras->index(0, 10).data().toInt();
        *opcoes = modelExtras->index(0, 9).data().toInt();
    } else {
        minimoGrupo = 0;
        *opcoes = 0;
    }
    // Set on each load, because clear() discards the header texts.
    modelExtras->setHeaderData(1, Qt::Horizontal, QStringLiteral("Cod."));
    modelExtras->setHeaderData(2, Qt::Horizontal, QStringLiteral("Adicional"));
    modelExtras->setHeaderData(5, Qt::Horizontal, QStringLiteral("R$"));

    QTableView *lista = ui->tableView_itensextras;
    QFont fonte = lista->font();
    fonte.setPointSize(fonteLista.toInt());
    lista->setFont(fonte);
    lista->setModel(modelExtras);
    // The check avoids creating another delegate on each reload; the view would keep them all as
    // children until it is destroyed.
    if (!qobject_cast<NumberFormatDelegate *>(lista->itemDelegateForColumn(5)))
        lista->setItemDelegateForColumn(5, new NumberFormatDelegate(lista));
    // Hidden columns stay in the model: 9 still supplies the options per unit read above.
    for (int coluna : {0, 3, 4, 6, 7, 8, 9})
        lista->hideColumn(coluna);
    lista->setWordWrap(false);
    lista->resizeColumnsToContents();
    for (int coluna : {10, 11, 12, 13, 14, 15, 16, 20})
        lista->hideColumn(coluna);
    lista->resizeRowsToContents();

    ui->label_minsel->setText(QString::number(minimoGrupo));
    ui->label_maxsel->setText(QString::number(*opcoes));
}

// While setting up, the dialog is then not run (pronta()).
void InserirExtras::avisarFalhaLeitura(const QString &oque)
{
    // Cleared before the message box, which blocks until the user closes it.
    itemLido = false;
    QMessageBox::critical(this, QStringLiteral("Itens"), Conexao::textoErroLeitura(oque));
}

void InserirExtras::on_pushButton_cancelar_clicked()
{
    close();
}

void InserirExtras::on_checkBox_sizeEnable_clicked(bool checked)
{
    tamanhoHabilitado = checked;
    ui->spinBox_sizeExtras->setEnabled(checked);
}

// Each step of the spin box is saved at once. The add-on list takes the new size at its next load,
// not here.
void InserirExtras::on_spinBox_sizeExtras_valueChanged(const QString &arg1)
{
    fonteLista = arg1;
    QueryUtility::GravarConfig(TagConfig::fonteExtras, arg1);
}
