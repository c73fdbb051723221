/*
 * Runs the dialog that shows and edits the iFood menu: categories, the items of the chosen one,
 * and an item's hours, complements and options, each table backed by a JSON model. A click on a
 * category loads its items into skus; a click on an item looks it up there and then reads its
 * complements. Double clicks open IfoodEditItem, after which the category's items are read again.
 * Calls share gIfoodMerchantId and gIfoodToken, and passoToken() updates the token ahead of the
 * reads. Rows clicked in a sorted view must pass through mapToSource() before celula() reads them.
 */
#include "ifood/categoriamenu.h"
#include "ui_categoriamenu.h"

#include "core/globais.h"
#include "core/qjsontablemodel.h"
#include "data/queryutility_cardapio.h"
#include "ifood/catalogo.h"
#include "ifood/ifoodedititem.h"
#include "ifood/registro.h"
#include "ifood/token.h"
#include "widgets/delegates.h"

#include <QHeaderView>
#include <QJsonObject>
#include <QMessageBox>
#include <QSortFilterProxyModel>
#include <QTableView>

namespace {

// Zero-based position of the preco heading in both modeloItens and modeloOpcoes. A column added
// before it there has to move this number too, or the delegates format the wrong column.
const int kColunaPreco = 6;

QJsonTableModel::Heading coluna(const QString &titulo, const QString &chave)
{
    QJsonTableModel::Heading h;
    h.insert(QStringLiteral("title"), titulo);
    h.insert(QStringLiteral("index"), chave);
    return h;
}

// Puts a sorting proxy between model and view. The view's indexes are then proxy rows: with the
// list sorted by name, clicked row 0 may be row 5 of the model, which is why the slots translate
// it.
QSortFilterProxyModel *filtroOrdenado(QJsonTableModel *modelo, QTableView *view, QObject *dono)
{
    auto *filtro = new QSortFilterProxyModel(dono);
    filtro->setDynamicSortFilter(true);
    filtro->setSourceModel(modelo);
    view->setModel(filtro);
    // No sort until the user asks for one: the rows as iFood lists them.
    view->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    // Enabling sorting sorts at once by the header's current indicator, so the indicator has to be
    // -1 before this call.
    view->setSortingEnabled(true);
    return filtro;
}

} // namespace

CategoriaMenu::CategoriaMenu(QWidget *parent) : QDialog(parent), ui(new Ui::CategoriaMenu)
{
    ui->setupUi(this);

    // The slots read cells by column number, so the order of the headings matters: here 0 is
    // order, 1 externalCode, 2 name, 3 id and 4 availability.
    modeloCategorias = new QJsonTableModel(
        {coluna(QStringLiteral("Ordem"), QStringLiteral("order")),
         coluna(QStringLiteral("Cod PDV"), QStringLiteral("externalCode")),
         coluna(QStringLiteral("Categoria"), QStringLiteral("name")),
         coluna(QStringLiteral("ID"), QStringLiteral("id")),
         coluna(QStringLiteral("Disponível"), QStringLiteral("availability"))},
        this);
    // Two columns are titled ID: column 1 holds externalCode and column 5 the id that
    // selecionarItem() searches for. The preco key is added by linhasComPreco().
    modeloItens = new QJsonTableModel(
        {coluna(QStringLiteral("Ordem"), QStringLiteral("sequence")),
         coluna(QStringLiteral("ID"), QStringLiteral("externalCode")),
         coluna(QStringLiteral("Nome"), QStringLiteral("name")),
         coluna(QStringLiteral("Descrição"), QStringLiteral("description")),
         coluna(QStringLiteral("Disponível"), QStringLiteral("availability")),
         coluna(QStringLiteral("ID"), QStringLiteral("id")),
         coluna(QStringLiteral("Preço"), QStringLiteral("preco"))},
        this);
    modeloHorarios = new QJsonTableModel(
        {coluna(QStringLiteral("Dia"), QStringLiteral("dayOfWeek")),
         coluna(QStringLiteral("Início Turno"), QStringLiteral("beginHour")),
         coluna(QStringLiteral("Final Turno"), QStringLiteral("endHour"))},
        this);
    modeloComplementos = new QJsonTableModel(
        {coluna(QStringLiteral("Ordem"), QStringLiteral("sequence")),
         coluna(QStringLiteral("Cod.PDV"), QStringLiteral("externalCode")),
         coluna(QStringLiteral("Nome."), QStringLiteral("name")),
         coluna(QStringLiteral("Min."), QStringLiteral("minQuantity")),
         coluna(QStringLiteral("Max."), QStringLiteral("maxQuantity")),
         coluna(QStringLiteral("ID"), QStringLiteral("id")),
         coluna(QStringLiteral("Code"), QStringLiteral("code"))},
        this);
    modeloOpcoes = new QJsonTableModel(
        {coluna(QStringLiteral("Ordem"), QStringLiteral("sequence")),
         coluna(QStringLiteral("Cod. PDV"), QStringLiteral("externalCode")),
         coluna(QStringLiteral("Nome"), QStringLiteral("name")),
         coluna(QStringLiteral("Descrição"), QStringLiteral("description")),
         coluna(QStringLiteral("Disponibilidade"), QStringLiteral("availability")),
         coluna(QStringLiteral("ID"), QStringLiteral("id")),
         coluna(QStringLiteral("Preço"), QStringLiteral("preco"))},
        this);

    filtroCategorias = filtroOrdenado(modeloCategorias, ui->tableView_ifoodCategorias, this);
    filtroItens = filtroOrdenado(modeloItens, ui->tableView_ifoodItens, this);
    filtroComplementos = filtroOrdenado(modeloComplementos, ui->tableView_adicionais, this);
    filtroOpcoes = filtroOrdenado(modeloOpcoes, ui->tableView_listaAdicionais, this);
    ui->tableView_disponibilicade->setModel(modeloHorarios);
    ui->tableView_ifoodItens->setItemDelegateForColumn(kColunaPreco, new NumberFormatDelegate(this));
    ui->tableView_listaAdicionais->setItemDelegateForColumn(kColunaPreco,
                                                            new NumberFormatDelegate(this));

    // The second argument is the value exchanged with iFood: a click on a category searches by it
    // and corpoCategoria() sends it.
    ui->comboBox_disponivelCategoria->addItem(QStringLiteral("Disponível"), QStringLiteral("AVAILABLE"));
    ui->comboBox_disponivelCategoria->addItem(QStringLiteral("Indisponível"),
                                              QStringLiteral("UNAVAILABLE"));
    ui->comboBox_turnos->addItem(QStringLiteral("Sempre disponível"), 0);
    for (int t = 1; t <= 4; ++t)
        ui->comboBox_turnos->addItem(QStringLiteral("%1 turno").arg(t), t);

    // setChecked() emits no clicked(), so the slot that writes templateCategoria does not run
    // here.
    ui->radioButton_padrao->setChecked(true);
    ui->tabWidget->setCurrentWidget(ui->tabCategorias);
    lerCategorias();
}

// Models, filters and delegates have the dialog as parent and go with it; only ui is deleted by
// hand.
CategoriaMenu::~CategoriaMenu()
{
    delete ui;
}

void CategoriaMenu::informar(const char *titulo, const char *texto)
{
    QMessageBox::information(this, QString::fromUtf8(titulo), QString::fromUtf8(texto));
}

QString CategoriaMenu::celula(const QJsonTableModel *modelo, int linha, int coluna)
{
    return modelo->index(linha, coluna).data().toString();
}

// Lets an id from the JSON be compared with one read from a cell. Numbers keep six significant
// digits: 12.5 stays 12.5, while 1234567 becomes 1.23457e+06.
QString CategoriaMenu::textoJson(const QJsonValue &valor)
{
    // As the tables show it.
    if (valor.isDouble())
        return QString::number(valor.toDouble(), 'g', 6);
    return valor.toString();
}

// Copies each row and lifts price.value to a flat preco key that a column can name: a value of
// 12.5 adds preco 12.5, and a missing or non-numeric one adds 0. The list handed in is unchanged,
// so skus keeps the nested price for selecionarItem().
QJsonArray CategoriaMenu::linhasComPreco(const QJsonArray &lista)
{
    QJsonArray linhas;
    for (const QJsonValue &v : lista) {
        QJsonObject linha = v.toObject();
        const QJsonValue valor = linha.value(QLatin1String("price")).toObject().value(QLatin1String("value"));
        linha.insert(QStringLiteral("preco"), valor.toDouble(0));
        linhas << linha;
    }
    return linhas;
}

void CategoriaMenu::passoToken()
{
    gIfoodToken = iFood_Token2(gIfoodToken);
}

void CategoriaMenu::lerCategorias()
{
    passoToken();
    docCategorias = iFood_getCategories(gIfoodMerchantId, gIfoodToken);
    modeloCategorias->loadDocument(docCategorias);
}

// skus keeps the items as received while the table gets the copies with preco. Item clicks take an
// id from the table and search skus for it, so both have to be replaced together.
void CategoriaMenu::lerItensCategoria(const QString &id)
{
    passoToken();
    docCategoria = iFood_getCategory(gIfoodMerchantId, id, gIfoodToken);
    skus = docCategoria.object().value(QLatin1String("skus")).toArray();
    modeloItens->loadArray(linhasComPreco(skus));
}

// Price and hours are emptied first, so an id that is not in the list clears the hours table
// instead of leaving the previous item's hours on show.
void CategoriaMenu::selecionarItem(const QString &id, const QJsonArray &lista)
{
    precoSelecionado = QJsonValue();
    horarios = QJsonArray();
    // Every element is looked at: when ids repeat, the last one wins.
    for (const QJsonValue &v : lista) {
        const QJsonObject item = v.toObject();
        if (textoJson(item.value(QLatin1String("id"))) != id)
            continue;
        precoSelecionado = item.value(QLatin1String("price"));
        horarios = item.value(QLatin1String("schedules")).toArray();
        itemSelecionado = v;
    }
    docHorarios = QJsonDocument(horarios);
    modeloHorarios->loadDocument(docHorarios);
}

// Switches the form from creating to changing: categoriaSelecionada makes the button send a PUT
// instead of a POST.
void CategoriaMenu::on_tableView_ifoodCategorias_clicked(const QModelIndex &index)
{
    const int r = filtroCategorias->mapToSource(index).row();
    categoriaSelecionada = true;
    ui->pushButton_novaCategoria->setText(QStringLiteral("Alterar"));
    codigoCategoria = celula(modeloCategorias, r, 1);
    idCategoria = celula(modeloCategorias, r, 3);
    // Read before the wait: a reload meanwhile may change the rows.
    const QString ordem = celula(modeloCategorias, r, 0);
    const QString nome = celula(modeloCategorias, r, 2);
    const QString disponivel = celula(modeloCategorias, r, 4);
    lerItensCategoria(idCategoria);
    ui->lineEdit_ordemCategoria->setText(ordem);
    ui->lineEdit_categoria->setText(nome);
    ui->lineEdit_idCategoria->setText(codigoCategoria);
    // MatchFixedString ignores case, so available finds AVAILABLE. A value found in neither entry
    // gives -1, which leaves the box without a choice and corpoCategoria() with an empty
    // availability.
    ui->comboBox_disponivelCategoria->setCurrentIndex(
        ui->comboBox_disponivelCategoria->findData(disponivel, Qt::UserRole, Qt::MatchFixedString));
}

// Returns the form to creating. Availability, template and idCategoria stay, so the items on show
// can still be read again by that id.
void CategoriaMenu::on_pushButton_limpar_clicked()
{
    categoriaSelecionada = false;
    ui->pushButton_novaCategoria->setText(QStringLiteral("Nova"));
    ui->lineEdit_idCategoria->clear();
    ui->lineEdit_ordemCategoria->clear();
    ui->lineEdit_categoria->clear();
}

QJsonDocument CategoriaMenu::corpoCategoria() const
{
    return QJsonDocument(QJsonObject{
        {QStringLiteral("merchantId"), gIfoodMerchantId},
        {QStringLiteral("name"), ui->lineEdit_categoria->text()},
        {QStringLiteral("order"), ui->lineEdit_ordemCategoria->text()},
        {QStringLiteral("template"), templateCategoria},
        {QStringLiteral("externalCode"), ui->lineEdit_idCategoria->text()},
        {QStringLiteral("availability"), ui->comboBox_disponivelCategoria->currentData().toString()}});
}

void CategoriaMenu::on_pushButton_novaCategoria_clicked()
{
    const QString codigo = ui->lineEdit_idCategoria->text();
    // A product code of the store is no category code, also on a change;
    // also one that several sizes share.
    if (codigo.isEmpty() || QueryUtility::ExisteCodigoPreco(codigo)) {
        informar("Entrega", "ID em branco ou já existente!");
        return;
    }
    if (ui->lineEdit_categoria->text().isEmpty()) {
        informar("Entrega", "Nome da categoria em branco");
        return;
    }
    // Built from the fields before the token step and the request, so what is sent is what was
    // checked above.
    const QJsonDocument corpo = corpoCategoria();
    passoToken();
    if (categoriaSelecionada) {
        // A failure returns with the fields and the mode untouched, so the user can try again; the
        // reset at the end is reached only after success.
        if (!iFood_putCategory(corpo, gIfoodToken)) {
            informar("Nova Categoria", "Erro na gravação de categoria!");
            return;
        }
        lerCategorias();
        informar("Edição de Categoria", "Categoria alterada com sucesso!");
    } else {
        if (!iFood_postCategory(corpo, gIfoodToken)) {
            informar("Nova Categoria", "Erro na criação de nova categoria!");
            return;
        }
        lerCategorias();
        informar("Nova Categoria", "Categoria criada com sucesso!");
    }
    on_pushButton_limpar_clicked();
    ui->tabWidget->setCurrentWidget(ui->tabCategorias);
}

void CategoriaMenu::on_radioButton_padrao_clicked()
{
    templateCategoria = QStringLiteral("PADRAO");
}

void CategoriaMenu::on_radioButton_pizza_clicked()
{
    templateCategoria = QStringLiteral("PIZZA");
}

void CategoriaMenu::on_tableView_ifoodItens_clicked(const QModelIndex &index)
{
    const int r = filtroItens->mapToSource(index).row();
    const QString id = celula(modeloItens, r, 5);
    // Searched in skus, read along with the category, so price and hours need no request of their
    // own.
    selecionarItem(id, skus);
    codigoItem = celula(modeloItens, r, 1);
    ui->label_idItem->setText(codigoItem);
    ui->label_nomeItem->setText(celula(modeloItens, r, 2));
    ui->label_descricaoItem->setText(celula(modeloItens, r, 3));
    passoToken();
    idSku = id;
    lerComplementos();
    ui->radioButton_defQtd->setChecked(true);
}

void CategoriaMenu::on_tableView_ifoodCategorias_doubleClicked(const QModelIndex &index)
{
    const int r = filtroCategorias->mapToSource(index).row();
    const QString nome = celula(modeloCategorias, r, 2);
    codigoCategoria = celula(modeloCategorias, r, 1);
    idCategoria = celula(modeloCategorias, r, 3);
    // The link below puts this code, not idCategoria, in its path, so a category without one is
    // refused before the editor opens.
    if (codigoCategoria.isEmpty()) {
        informar("Novo item", "Categoria com Cód. PDV em branco");
        return;
    }
    IfoodEditItem editor(this);
    editor.setDados(codigoCategoria, nome);
    editor.exec();
    // exec() returns once the editor is closed; an empty id then means there is no item to link. A
    // failed link is only logged, and the items are read again in either case.
    if (!editor.getId().isEmpty()) {
        const QJsonDocument vinculo(QJsonObject{{QStringLiteral("externalCode"), editor.getId()},
                                                {QStringLiteral("merchantId"), gIfoodMerchantId},
                                                {QStringLiteral("order"), editor.getOrdem()}});
        if (!iFood_linkSkuCategory(codigoCategoria, vinculo, gIfoodToken))
            qCWarning(lcIfood) << "cardápio iFood: vínculo do item à categoria não enviado";
    }
    lerItensCategoria(idCategoria);
    ui->tabWidget->setCurrentWidget(ui->tabCategorias);
}

void CategoriaMenu::on_tableView_ifoodItens_doubleClicked(const QModelIndex &index)
{
    const int r = filtroItens->mapToSource(index).row();
    const QString nome = celula(modeloItens, r, 2);
    const QString descricao = celula(modeloItens, r, 3);
    const QString ordem = celula(modeloItens, r, 0);
    IfoodEditItem editor(this);
    // Has to run before MostrarItem(): it fills precoSelecionado, horarios and itemSelecionado,
    // which are handed over there.
    selecionarItem(celula(modeloItens, r, 5), skus);
    codigoItem = celula(modeloItens, r, 1);
    editor.MostrarItem(codigoItem, nome, descricao, ordem, itemSelecionado, precoSelecionado, horarios,
                       QString());
    editor.exec();
    // Read again however the editor was closed, so that the table and skus take in what was
    // changed.
    lerItensCategoria(idCategoria);
}
