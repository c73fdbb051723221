/*
 * Runs the catalogue dialog: the entries of one section in one table, the price lines in another,
 * and a form filled from the clicked entry. Each list goes from a prepared query to a model,
 * through a sorting proxy, to its view, and a changed filter runs the query again. The filter
 * strings, the section id and the ids of the selected rows are members shared by the handlers, so
 * a handler sets them before it calls lercardapio. MostrarCardapio follows to set up titles,
 * hidden columns and widths.
 */
#include "catalog/cardapio.h"
#include "ui_cardapio.h"

#include "catalog/registro.h"
#include "core/dinheiro.h"
#include "core/globais.h"
#include "core/texto.h"
#include "data/leituramodelo.h"
#include "widgets/delegates.h"
#include "widgets/janela.h"

#include <QHeaderView>
#include <QSortFilterProxyModel>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTimer>

namespace {

// "caf" becomes "%caf%", and an empty text becomes "%%", which matches every value that is not
// null. A "%" or "_" typed by the user works as a wildcard too.
QString contem(const QString &texto)
{
    return QLatin1Char('%') + texto + QLatin1Char('%');
}

// A stock number as stored ("5", "2.5"); empty when the entry has no stock row.
QString textoQuantidade(const QVariant &valor)
{
    return valor.isNull() ? QString() : Cardapio::numeroEstoque(valor.toDouble());
}

// The column order matters: the box shows column 0, and the section handlers take id_menu from
// column 2.
const QString kSqlMenus = QStringLiteral("select itemmenu, tipomenu, id_menu from menu order by itemmenu asc");

} // namespace

Cardapio::Cardapio(Login *login, QWidget *parent) : QDialog(parent), ui(new Ui::Cardapio)
{
    ui->setupUi(this);
    this->login = login;
    limparFlagsJanela(this);

    modelMenus = new QSqlQueryModel(this);
    lerMenus();
    ui->comboBox_menu->setModel(modelMenus);

    // The four list queries live as long as the dialog and share the default connection.
    QSqlDatabase sessao = QSqlDatabase::database();
    queryPrecos = new QSqlQuery(sessao);
    modelPrecos = new QSqlQueryModel(this);
    queryCardapio = new QSqlQuery(sessao);
    modelCardapio = new QSqlQueryModel(this);
    proxyPrecos = new QSortFilterProxyModel(this);
    proxyPrecos->setDynamicSortFilter(true);
    proxyCardapio = new QSortFilterProxyModel(this);
    proxyCardapio->setDynamicSortFilter(true);
    // Lists keep the database's order until a title is clicked.
    ui->tableView_menu->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    ui->tableView_itens->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    ui->tableView_menu->setSortingEnabled(true);
    ui->tableView_itens->setSortingEnabled(true);
    // This first run gives the model its columns for MostrarCardapio to set up. The first
    // section's entries are read later, by on_comboBox_menu_activated(0).
    lercardapio();
    MostrarCardapio();

    queryTipos = new QSqlQuery(sessao);
    modelTipos = new QSqlQueryModel(this);
    queryTamanhos = new QSqlQuery(sessao);
    modelTamanhos = new QSqlQueryModel(this);
    // Must come before FiltrarPreco, which takes its type and size from the current entries of
    // these boxes.
    lerTiposTamanhos(ui->comboBox_tipoitem_preco, ui->comboBox_tipoitem_itens, ui->comboBox_tipo,
                     ui->comboBox_tamanho, ui->comboBox_tamanhoitem_itens, ui->comboBox_tamanhoitem_preco);
    FiltrarPreco();

    if (gTipoLoja == 1) {
        for (QCheckBox *c : {ui->checkBox_fracionado, ui->checkBox_dom, ui->checkBox_seg, ui->checkBox_ter,
                             ui->checkBox_qua, ui->checkBox_qui, ui->checkBox_sex, ui->checkBox_sab})
            c->setEnabled(false);
        setWindowTitle(QStringLiteral("Montar Catálogo"));
    }

    ui->pushButton_cadastrarproduto->setStyleSheet(QStringLiteral("QPushButton{ background-color: yellow }"));
    ui->pushButton_apagarpreco->setStyleSheet(QStringLiteral("QPushButton{ background-color: red }"));

    // Selects the first section, which reads its entries with the type and size filters reset. The
    // call after it puts the form in its empty state, ready for a new entry.
    on_comboBox_menu_activated(0);
    on_pushButton_limpar_clicked();

    // The search boxes are polled once a second instead of on each key, so a search starts up to a
    // second after typing and a quickly typed word costs one or two queries, not one per letter.
    timerBusca = new QTimer(this);
    connect(timerBusca, &QTimer::timeout, this, &Cardapio::SearchItem);
    timerBusca->start(1000);
}

// The queries and the ui object are not QObjects, so they are deleted by hand. The models, the
// proxies and the timer have the dialog as parent and go with it.
Cardapio::~Cardapio()
{
    delete queryPrecos;
    delete queryCardapio;
    delete queryTipos;
    delete queryTamanhos;
    delete ui;
}

// Rounds to three decimals before the trailing zeros go: 2.5 is first "2.500" and ends as "2.5",
// and 0.12345 ends as "0.123".
QString Cardapio::numeroEstoque(double valor)
{
    return semZerosFinais(QString::number(valor, 'f', 3));
}

void Cardapio::ConectarBanco(int idLoja)
{
    // The service's own database is never opened: only the store id is kept.
    bancoOnline = QSqlDatabase();
    idLojaOnline = idLoja;
}

void Cardapio::lerMenus()
{
    QSqlQuery query;
    query.prepare(kSqlMenus);
    executarSempreNoModelo(query, modelMenus, true);
}

// ---- Lists -------------------------------------------------------------------

void Cardapio::lercardapio()
{
    // The column order must agree with the C constants that MostrarCardapio and
    // on_tableView_menu_clicked use. The left join keeps entries without a stock row, whose stock
    // columns are then null, and the grouping gives one line per entry. preco_plivre is selected
    // twice: format() yields text for the table, with separators as in "1,234.50", and the plain
    // last column is the one read as a number.
    queryCardapio->prepare(QStringLiteral(
        "select cardapio.id_cardapio, preco.id as 'Cod.', item.item_nome as 'Item Menu', tipo.tipo as Tipo,"
        " tamanho.tamanho as Tamanho, preco.preco as 'Preço', cardapio.id_menu, cardapio.id_preco,"
        " item.item_descricao as 'Descrição', item.id_item, preco.vendafrac, preco.validade, preco.variavel,"
        " preco.cbarraspreco, estoque.id_estoque, estoque.quant as Quant, preco.preco_online as 'Preço\nOnline',"
        " preco.promocao as 'Promoção', preco.promoligado as 'Promoção\nLigada', preco.diasemana as 'Dia da Semana',"
        " preco.uuid, format(preco.preco_plivre,2) as 'Preço PLivre', flag_plivre as Online,"
        " estoque.qmin as 'Qtde Min.', estoque.qopt as 'Qtde Ótima', estoque.controle as Controle,"
        " quantpromo as 'Qte Promo', preco.preco_plivre"
        " from cardapio inner join preco on cardapio.id_preco=preco.id_preco"
        " inner join item on preco.id_item=item.id_item"
        " inner join tipo on item.id_tipo=tipo.id_tipo"
        " inner join tamanho on preco.id_tamanho=tamanho.id_tamanho"
        " left join estoque on preco.id_preco=estoque.id_preco"
        " where cardapio.id_menu=:id_menu and tipo.tipo like :filtrar3"
        " and (item.item_nome like :filtrar2a or tamanho.tamanho like :filtrar2b or preco.id like :filtrar2c"
        " or preco.cbarraspreco like :filtrar2d) and tamanho.tamanho like :tamanho"
        " group by cardapio.id_cardapio order by preco.id asc"));
    queryCardapio->bindValue(QStringLiteral(":id_menu"), idMenu);
    // The text comes from filtroCardapio, not from the search box, so SearchItem has to store it
    // there before it calls this method.
    for (const char *marca : {":filtrar2a", ":filtrar2b", ":filtrar2c", ":filtrar2d"})
        queryCardapio->bindValue(QString::fromLatin1(marca), contem(filtroCardapio));
    // The match is "contains", so a type "Pizza" also brings entries of a type "Pizza Doce". The
    // same goes for the size.
    queryCardapio->bindValue(QStringLiteral(":filtrar3"), contem(filtroTipo));
    queryCardapio->bindValue(QStringLiteral(":tamanho"), contem(filtroTamanho));
    executarSempreNoModelo(*queryCardapio, modelCardapio);
    qCDebug(lcCardapio) << "lercardapio" << queryCardapio->lastError().text();
}

// Sets up the view after lercardapio has run the query. It can be called any number of times,
// since each call sets the titles, visibility and widths again.
void Cardapio::MostrarCardapio()
{
    const QList<QPair<int, QString>> titulos = {
        {CCodigo, QStringLiteral("Cod.")}, {CNome, QStringLiteral("Item Menu")},
        {CTipo, QStringLiteral("Tipo")}, {CTamanho, QStringLiteral("Tamanho")},
        {CPreco, QStringLiteral("Preço")}, {CDescricao, QStringLiteral("Descrição")},
        {CQuant, QStringLiteral("Quant")}, {CPrecoOnline, QStringLiteral("Preço\nOnline")},
        {CPromocao, QStringLiteral("Promoção")}, {CPromoLigado, QStringLiteral("Promoção\nLigada")},
        {CDiaSemana, QStringLiteral("Dia da Semana")}, {CPLivreTexto, QStringLiteral("Preço PLivre")},
        {COnline, QStringLiteral("Online")}, {CQmin, QStringLiteral("Qtde Min.")},
        {CQopt, QStringLiteral("Qtde Ótima")}, {CControle, QStringLiteral("Controle")},
        {CQuantPromo, QStringLiteral("Qte Promo")}};
    for (const auto &t : titulos)
        modelCardapio->setHeaderData(t.first, Qt::Horizontal, t.second);
    proxyCardapio->setSourceModel(modelCardapio);
    QTableView *view = ui->tableView_menu;
    view->setModel(proxyCardapio);
    // Delegates are made once; the list is rebuilt on every search.
    if (!view->itemDelegateForColumn(CDiaSemana)) {
        for (int c : {CPreco, CPrecoOnline, CPromocao})
            view->setItemDelegateForColumn(c, new NumberFormatDelegate(this));
        view->setItemDelegateForColumn(CDiaSemana, new WeekDayDelegate(this));
    }
    // Every column is shown first, so that the ones hidden afterwards are exactly those in the
    // list below.
    for (int c = 0; c < modelCardapio->columnCount(); ++c)
        view->setColumnHidden(c, false);
    // Hidden columns stay in the model, and the click handler still reads the ids, the description
    // and the barcode from them.
    for (int c : {CIdCardapio, CIdMenu, CIdPreco, CDescricao, CIdItem, CVendaFrac, CValidade, CVariavel,
                  CCbarras, CIdEstoque, CPrecoOnline, CUuid, CPLivre})
        view->setColumnHidden(c, true);
    view->setWordWrap(true);
    view->resizeColumnsToContents();
    // These widths must be set after resizeColumnsToContents, which would overwrite them.
    const QList<QPair<int, int>> larguras = {{CCodigo, 50}, {CNome, 200}, {CTipo, 50}, {CTamanho, 70},
                                             {CPreco, 70}, {CDescricao, 250}, {CQuant, 50}, {CPromocao, 70}};
    for (const auto &l : larguras)
        view->setColumnWidth(l.first, l.second);
    view->horizontalHeader()->setStretchLastSection(true);
}

void Cardapio::FiltrarPreco()
{
    // The titles in MostrarPreco are matched to these columns by position, so a column added or
    // moved here needs the same change there. There is no "order by": the rows come as the
    // database returns them.
    queryPrecos->prepare(QStringLiteral(
        "select preco.id_preco, preco.id, item.item_nome, item.item_descricao, tipo.tipo, tamanho.tamanho,"
        " preco.preco, preco.preco_online, preco.promocao, preco.cbarraspreco, preco.promoligado, preco.uuid"
        " from preco inner join item on preco.id_item=item.id_item"
        " inner join tipo on item.id_tipo=tipo.id_tipo"
        " inner join tamanho on preco.id_tamanho=tamanho.id_tamanho"
        " where tipo.tipo like :filtrar and (item.item_nome like :procurara or tamanho.tamanho like :procurarb"
        " or preco.id like :procurarc or preco.cbarraspreco like :procurard) and tamanho.tamanho like :tamanho"));
    // Unlike lercardapio, this method reads the search box and both filter boxes directly, so its
    // callers need to store nothing first.
    const QString procura = contem(ui->lineEdit_procurar->text());
    for (const char *marca : {":procurara", ":procurarb", ":procurarc", ":procurard"})
        queryPrecos->bindValue(QString::fromLatin1(marca), procura);
    // The data is used, not the visible text: the first entry shows "Tipo" but carries an empty
    // string, which becomes "%%" and lets each type through.
    queryPrecos->bindValue(QStringLiteral(":filtrar"), contem(ui->comboBox_tipoitem_preco->currentData().toString()));
    queryPrecos->bindValue(QStringLiteral(":tamanho"), contem(ui->comboBox_tamanhoitem_preco->currentData().toString()));
    if (!executarSempreNoModelo(*queryPrecos, modelPrecos))
        qCDebug(lcCardapio) << "FiltrarPreco" << queryPrecos->lastError().text();
    MostrarPreco();
}

void Cardapio::MostrarPreco()
{
    const QStringList titulos = {QString(), QStringLiteral("ID"), QStringLiteral("Item Menu"),
                                 QStringLiteral("Descrição"), QStringLiteral("Tipo"), QStringLiteral("Tamanho"),
                                 QStringLiteral("Preço"), QStringLiteral("Preço Online"), QStringLiteral("Promoção"),
                                 QStringLiteral("Código de Barras"), QStringLiteral("Promoção\nLigada"),
                                 QStringLiteral("Código iFood")};
    // Starts at 1 because column 0 is the price line's id, which is hidden below.
    for (int c = 1; c < titulos.size(); ++c)
        modelPrecos->setHeaderData(c, Qt::Horizontal, titulos.at(c));
    proxyPrecos->setSourceModel(modelPrecos);
    QTableView *view = ui->tableView_itens;
    view->setModel(proxyPrecos);
    // The delegate of the price column stands for both: they are set together, once.
    if (!view->itemDelegateForColumn(PPreco)) {
        view->setItemDelegateForColumn(PPreco, new NumberFormatDelegate(this));
        view->setItemDelegateForColumn(PPromocao, new NumberFormatDelegate(this));
    }
    view->setColumnHidden(PIdPreco, true);
    view->setColumnHidden(PPrecoOnline, true);
    view->setWordWrap(true);
    view->resizeColumnsToContents();
    view->horizontalHeader()->setStretchLastSection(true);
}

void Cardapio::FiltrarCardapio()
{
    lercardapio();
    MostrarCardapio();
}

// Called by the timer. Each box is compared with the text last searched, and only a difference
// runs a query, so an idle dialog does not touch the database here. The two searches are
// independent.
void Cardapio::SearchItem()
{
    if (ui->lineEdit_procurar->text() != filtroPrecos) {
        filtroPrecos = ui->lineEdit_procurar->text();
        FiltrarPreco();
    }
    if (ui->lineEdit_filtrar_cardapio->text() != filtroCardapio) {
        filtroCardapio = ui->lineEdit_filtrar_cardapio->text();
        lercardapio();
        MostrarCardapio();
    }
}

// Fills two kinds of boxes from the same rows. The filter boxes carry the name as data, because
// the queries compare names with "like"; the form's boxes tipo and tamanho carry the id, which
// ends up in idTipo and idTamanho.
void Cardapio::lerTiposTamanhos(QComboBox *tipoPreco, QComboBox *tipoItens, QComboBox *tipo,
                                QComboBox *tamanho, QComboBox *tamanhoItens, QComboBox *tamanhoPreco)
{
    modelTipos->clear();
    queryTipos->prepare(QStringLiteral("select tipo, id_tipo from tipo order by tipo asc"));
    executarSempreNoModelo(*queryTipos, modelTipos);
    // Emptied first, so that a second call does not double the entries. The filter handlers hang
    // on activated, which Qt sends only for a choice by the user, so refilling runs no query
    // through them.
    for (QComboBox *c : {tipoPreco, tipoItens, tipo})
        c->clear();
    tipoPreco->addItem(QStringLiteral("Tipo"), QString());
    tipoItens->addItem(QStringLiteral("Tipo"), QString());
    // The title entry carries 0, which the handlers store as the id when no type is chosen. The
    // size box below works the same way.
    tipo->addItem(QStringLiteral("Tipo"), 0);
    for (int r = 0; r < modelTipos->rowCount(); ++r) {
        const QString nome = modelTipos->index(r, 0).data().toString();
        tipoPreco->addItem(nome, nome);
        tipoItens->addItem(nome, nome);
        tipo->addItem(nome, modelTipos->index(r, 1).data().toString());
    }

    modelTamanhos->clear();
    queryTamanhos->prepare(QStringLiteral("select tamanho, id_tamanho from tamanho"));
    executarSempreNoModelo(*queryTamanhos, modelTamanhos);
    for (QComboBox *c : {tamanho, tamanhoItens, tamanhoPreco})
        c->clear();
    tamanho->addItem(QStringLiteral("Tamanho"), 0);
    tamanhoItens->addItem(QStringLiteral("Tamanho"), QString());
    tamanhoPreco->addItem(QStringLiteral("Tamanho"), QString());
    for (int r = 0; r < modelTamanhos->rowCount(); ++r) {
        const QString nome = modelTamanhos->index(r, 0).data().toString();
        tamanho->addItem(nome, modelTamanhos->index(r, 1).data().toString());
        tamanhoItens->addItem(nome, nome);
        tamanhoPreco->addItem(nome, nome);
    }
}

// Looks for a code that no price line has, starting just after the highest id_item. If that is 120
// and the codes 121 and 122 are taken, the result is 123. With no items the search starts at 1.
int Cardapio::proximoCodigo()
{
    QSqlQuery ultimo;
    int inicio = 0;
    if (ultimo.exec(QStringLiteral("select id_item from item order by id_item desc limit 1")) && ultimo.next())
        inicio = ultimo.value(0).toInt();
    QSqlQuery query;
    query.prepare(QStringLiteral("select id_preco from preco where id=:id"));
    // At most 21 candidates are tried. If each one is taken, or a query fails, the result is 0,
    // which a caller must treat as "no code found".
    for (int k = 1; k <= 21; ++k) {
        // Only the bound value changes from one candidate to the next; the statement is prepared
        // once.
        query.bindValue(QStringLiteral(":id"), inicio + k);
        if (!query.exec()) {
            qCDebug(lcCardapio) << "proximoCodigo" << query.lastError().text();
            return 0;
        }
        if (!query.next())
            return inicio + k;
    }
    return 0;
}

// With gTipoLoja 1 the code field and the price button follow the flag like the other fields.
// Otherwise the code field is enabled even when the flag is false, and the price button is left
// alone.
void Cardapio::EditaCampos(bool flag)
{
    ui->lineEdit_nome->setEnabled(flag);
    ui->lineEdit_descr->setEnabled(flag);
    ui->comboBox_tipo->setEnabled(flag);
    if (gTipoLoja == 1) {
        ui->lineEdit_id->setEnabled(flag);
        ui->pushButton_alterarpreco->setEnabled(flag);
    } else {
        ui->lineEdit_id->setEnabled(true);
    }
}

// ---- Sections, filters and selection ------------------------------------------

void Cardapio::on_comboBox_menu_activated(int index)
{
    // A row that does not exist, as when there are no sections, gives an invalid value and so
    // section id 0.
    idMenu = modelMenus->index(index, 2).data().toInt();
    ui->comboBox_tamanhoitem_itens->setCurrentIndex(0);
    ui->comboBox_tipoitem_itens->setCurrentIndex(0);
    // setCurrentIndex does not send activated, so the filter handlers do not run and both strings
    // are read again here. The search text in filtroCardapio is kept and still narrows the new
    // section.
    filtroTipo = ui->comboBox_tipoitem_itens->currentData().toString();
    filtroTamanho = ui->comboBox_tamanhoitem_itens->currentData().toString();
    lercardapio();
    MostrarCardapio();
}

void Cardapio::on_listView_menu_activated(const QModelIndex &index)
{
    idMenu = modelMenus->index(index.row(), 2).data().toInt();
    lercardapio();
    qCDebug(lcCardapio) << queryCardapio->lastError().text();
}

void Cardapio::on_comboBox_tipoitem_itens_activated(const QString &)
{
    filtroTipo = ui->comboBox_tipoitem_itens->currentData().toString();
    lercardapio();
    MostrarCardapio();
}

void Cardapio::on_comboBox_tamanhoitem_itens_activated(const QString &)
{
    filtroTamanho = ui->comboBox_tamanhoitem_itens->currentData().toString();
    lercardapio();
    MostrarCardapio();
}

void Cardapio::on_comboBox_tipoitem_preco_activated(const QString &)
{
    FiltrarPreco();
}

void Cardapio::on_comboBox_tamanhoitem_preco_activated(const QString &)
{
    FiltrarPreco();
}

void Cardapio::on_comboBox_tipo_activated(const QString &)
{
    // Runs only when the user picks an entry. Code that sets the box itself, as the click handler
    // does, has to set idTipo too.
    idTipo = ui->comboBox_tipo->currentData().toInt();
}

void Cardapio::on_comboBox_tamanho_activated(const QString &)
{
    idTamanho = ui->comboBox_tamanho->currentData().toInt();
}

void Cardapio::on_tableView_menu_activated(const QModelIndex &)
{
}

// Copies the clicked entry into the form and into the members, then switches the form to updating.
// Values shown on buttons, such as prices and quantities, are also kept as numbers, so they need
// not be parsed back from the labels.
void Cardapio::on_tableView_menu_clicked(const QModelIndex &index)
{
    // The view's row is the proxy's, which differs from the model's once a column is sorted.
    // Without the mapping another entry would be loaded.
    const int row = proxyCardapio->mapToSource(index).row();
    auto col = [&](int c) { return modelCardapio->index(row, c).data(); };

    ui->pushButton_alterarprecoonline->setEnabled(true);
    flagPLivre = col(COnline).toBool();
    precoPLivre = col(CPLivre).toDouble();
    ui->checkBox_plivre->setChecked(flagPLivre);
    ui->pushButton_plivre->setEnabled(flagPLivre);
    ui->pushButton_plivre->setText(QStringLiteral("R$") + dinheiro(precoPLivre));

    codigo = col(CCodigo).toString();
    diaSemana = col(CDiaSemana).toInt();
    uuidIfood = col(CUuid).toString();
    if (!codigo.isEmpty())
        ui->pushButton_sugestao->setEnabled(false);

    // Each box shows its own day of the entry; the handlers then leave the mask as it is.
    const int mascara = diaSemana;
    // One bit per day, from Monday 1 to Sunday 64: a stored 21 is 1 + 4 + 16 and ticks Monday,
    // Wednesday and Friday. The values must agree with those passed by the stateChanged handlers.
    const QList<QPair<QCheckBox *, int>> dias = {
        {ui->checkBox_seg, 1}, {ui->checkBox_ter, 2}, {ui->checkBox_qua, 4}, {ui->checkBox_qui, 8},
        {ui->checkBox_sex, 16}, {ui->checkBox_sab, 32}, {ui->checkBox_dom, 64}};
    for (const auto &d : dias)
        d.first->setChecked(mascara & d.second);
    // Ticking the boxes can run mudarDia, which writes diaSemana, so the entry's own value is put
    // back once they are all set.
    diaSemana = mascara;

    ui->lineEdit_nome->setText(col(CNome).toString());
    ui->lineEdit_descr->setText(col(CDescricao).toString());
    ui->lineEdit_id->setText(codigo);
    // The box is the inverse of the column: vendafrac 0 ticks it and 1 clears it.
    ui->checkBox_fracionado->setChecked(!col(CVendaFrac).toBool());
    ui->checkBox_precovariavel->setChecked(col(CVariavel).toBool());
    ui->lineEdit_cbarras->setText(col(CCbarras).toString());

    // MatchFixedString ignores case. A name that is not in the box gives index -1 and leaves
    // nothing selected, which is why idTipo and idTamanho test for a negative index further down.
    ui->comboBox_tipo->setCurrentIndex(ui->comboBox_tipo->findText(col(CTipo).toString(), Qt::MatchFixedString));
    ui->comboBox_tamanho->setCurrentIndex(
        ui->comboBox_tamanho->findText(col(CTamanho).toString(), Qt::MatchFixedString));

    precoBalcao = col(CPreco).toDouble();
    precoOnline = col(CPrecoOnline).toDouble();
    precoPromocao = col(CPromocao).toDouble();
    promoLigada = col(CPromoLigado).toDouble() != 0;

    ui->spinBox_qdepromo->setValue(col(CQuantPromo).toInt());
    ui->checkBox_promocao->setChecked(promoLigada);
    // The promotion's price button is enabled only while the promotion is off.
    ui->pushButton_promocao->setEnabled(!promoLigada);
    ui->pushButton_alterarpreco->setText(QStringLiteral("R$ %1").arg(dinheiro(precoBalcao)));
    ui->pushButton_alterarprecoonline->setText(QStringLiteral("R$ %1").arg(dinheiro(precoOnline)));
    ui->pushButton_promocao->setText(QStringLiteral("R$ %1").arg(dinheiro(precoPromocao)));

    // Without a stock row the column is null: the number becomes 0, while the button shows
    // "Quant:" with nothing after it.
    quantEstoque = col(CQuant).toDouble();
    // The quantity has just been loaded, so it does not count as edited.
    quantEditada = false;
    qtdeMin = col(CQmin).toDouble();
    qtdeOtima = col(CQopt).toDouble();
    ui->checkBox_controle->setChecked(col(CControle).toBool());
    ui->pushButton_quant->setText(QStringLiteral("Quant:%1").arg(textoQuantidade(col(CQuant))));
    ui->pushButton_qtotima->setText(QStringLiteral("Ótima:%1").arg(textoQuantidade(col(CQopt))));
    ui->pushButton_qtmin->setText(QStringLiteral("Mínima:%1").arg(textoQuantidade(col(CQmin))));

    idItem = col(CIdItem).toInt();
    idPreco = col(CIdPreco).toInt();
    idCardapio = col(CIdCardapio).toInt();
    idTipo = ui->comboBox_tipo->currentIndex() < 0 ? 0 : ui->comboBox_tipo->currentData().toInt();
    idTamanho = ui->comboBox_tamanho->currentIndex() < 0 ? 0 : ui->comboBox_tamanho->currentData().toInt();
    // 0 when the entry has no stock row.
    idEstoque = col(CIdEstoque).toInt();

    // The button's text tells the two states of the form apart: "Atualizar" with an entry loaded,
    // "Novo" after clearing.
    ui->pushButton_novo->setText(QStringLiteral("Atualizar"));
    modoCopia = false;
    // An entry that has a code gets its code field locked; on_pushButton_limpar_clicked enables it
    // again. Without a code the cursor goes to the field instead.
    if (!codigo.isEmpty())
        ui->lineEdit_id->setEnabled(false);
    else
        ui->lineEdit_id->setFocus();
}

// Takes only the price line's id and its promotion; the form is not filled. idPreco is the same
// member that a click on an entry sets, so the latest click in either table decides it.
void Cardapio::on_tableView_itens_clicked(const QModelIndex &index)
{
    const int row = proxyPrecos->mapToSource(index).row();
    idPreco = modelPrecos->index(row, PIdPreco).data().toInt();
    precoPromocao = modelPrecos->index(row, PPromocao).data().toDouble();
    promoLigada = modelPrecos->index(row, PPromoLigado).data().toInt() != 0;
}

// ---- Weekdays and clearing -----------------------------------------------------

void Cardapio::mudarDia(int estado, int bit)
{
    // estado is the Qt check state from the signal, and the whole mask is replaced by what
    // setarBit returns for this day's bit.
    diaSemana = setarBit(estado, bit, diaSemana);
}

// The seven bits do not overlap, so a full week is 127.
void Cardapio::on_checkBox_seg_stateChanged(int estado) { mudarDia(estado, 1); }
void Cardapio::on_checkBox_ter_stateChanged(int estado) { mudarDia(estado, 2); }
void Cardapio::on_checkBox_qua_stateChanged(int estado) { mudarDia(estado, 4); }
void Cardapio::on_checkBox_qui_stateChanged(int estado) { mudarDia(estado, 8); }
void Cardapio::on_checkBox_sex_stateChanged(int estado) { mudarDia(estado, 16); }
void Cardapio::on_checkBox_sab_stateChanged(int estado) { mudarDia(estado, 32); }
void Cardapio::on_checkBox_dom_stateChanged(int estado) { mudarDia(estado, 64); }

void Cardapio::on_checkBox_todos_clicked(bool checked)
{
    // Each box whose state changes sends stateChanged, and its handler updates the mask. A box
    // already in the wanted state sends nothing, and its bit stays.
    for (QCheckBox *c : {ui->checkBox_dom, ui->checkBox_seg, ui->checkBox_ter, ui->checkBox_qua,
                         ui->checkBox_qui, ui->checkBox_sex, ui->checkBox_sab})
        c->setChecked(checked);
}

// Brings the form back to a new entry: no entry or stock row selected, quantities at zero, labels
// without values.
void Cardapio::on_pushButton_limpar_clicked()
{
    idCardapio = 0;
    idEstoque = 0;
    quantEstoque = 0;
    quantEditada = false;
    qtdeMin = 0;
    qtdeOtima = 0;
    ui->pushButton_quant->setText(QStringLiteral("Quant"));
    ui->pushButton_qtotima->setText(QStringLiteral("Ótima"));
    ui->pushButton_qtmin->setText(QStringLiteral("Mínima"));
    ui->checkBox_controle->setChecked(false);
    // The click handler disables this button for an entry that has a code; an empty form enables
    // it again.
    ui->pushButton_sugestao->setEnabled(true);
    ui->lineEdit_nome->clear();
    ui->lineEdit_descr->clear();
    ui->lineEdit_id->clear();
    ui->pushButton_alterarpreco->setText(QStringLiteral("[R$]"));
    ui->checkBox_fracionado->setChecked(false);
    ui->checkBox_precovariavel->setChecked(false);
    ui->lineEdit_cbarras->clear();
    ui->pushButton_alterarprecoonline->setEnabled(false);
    ui->lineEdit_id->setEnabled(true);
    ui->comboBox_tipo->setCurrentIndex(0);
    ui->comboBox_tamanho->setCurrentIndex(0);
    ui->pushButton_novo->setText(QStringLiteral("Novo"));
    ui->pushButton_promocao->setText(QStringLiteral("Promoção"));
    ui->pushButton_promocao->setEnabled(false);
    precoPromocao = 0;
    ui->checkBox_promocao->setChecked(false);
    // setChecked does not send clicked, so the handler is called directly on the next line. It
    // clears the seven day boxes and, through their handlers, the weekday mask.
    ui->checkBox_todos->setChecked(false);
    on_checkBox_todos_clicked(false);
    ui->checkBox_plivre->setChecked(false);
    ui->pushButton_plivre->setEnabled(false);
    ui->spinBox_qdepromo->setValue(0);
    codigo.clear();
    modoCopia = false;
    // Enables the name, description and type fields again, and for gTipoLoja 1 the price button as
    // well.
    EditaCampos(true);
}
