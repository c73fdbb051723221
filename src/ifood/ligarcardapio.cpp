// "Pausar Vendas": set-up, filters and the two lists.

#include "ifood/ligarcardapio.h"
#include "ui_ligarcardapio.h"

#include "data/queryutility_cardapio.h"
#include "widgets/tituloscardapio.h"

#include <QHeaderView>
#include <QSortFilterProxyModel>
#include <QSqlQueryModel>

namespace {

const int kMaxLinhas = 100;
// Milliseconds between two looks at the filter field, so a search starts up to a second after
// typing.
const int kIntervaloBusca = 1000;

// Columns of QueryUtility::LeCardapio.
const int kColunasOcultas[] = {0, 5, 6, 7, 9, 10, 11, 12, 13};
// Titles for the columns left visible. Together with kColunasOcultas this covers columns 0 to 14
// once each, so a change to the query's columns must be carried into both tables.
const struct {
    int coluna;
    const char *titulo;
} kTitulos[] = {{1, "Código"}, {2, "Nome"}, {3, "Descrição"}, {4, "Categoria"},
                {8, "Tamanho"}, {14, "Menu"}};

} // namespace

LigarCardapio::LigarCardapio(QWidget *parent) : QDialog(parent), ui(new Ui::LigarCardapio)
{
    ui->setupUi(this);
    setWindowFlags(Qt::WindowFlags());
    ui->progressBar->hide();
    // Lists open in the query's order (by code) until a header is clicked.
    ui->tableView_on->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    ui->tableView_off->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    // The timer is a member, destroyed before the QObject base deletes its children. It leaves the
    // child list by then, so having a parent does not delete it twice.
    temporizador.setParent(this);
    temporizador.setObjectName(QStringLiteral("temporizador"));
    connect(&temporizador, &QTimer::timeout, this, &LigarCardapio::SearchItem);
    temporizador.start(kIntervaloBusca);
}

LigarCardapio::~LigarCardapio()
{
    // SearchItem reads the ui, so no tick may come once it is deleted.
    temporizador.stop();
    delete ui;
}

void LigarCardapio::IniciarTela(Login *login)
{
    sessao = login;
    modeloMenus = new QSqlQueryModel(this);
    modeloTipos = new QSqlQueryModel(this);
    modeloLigados = new QSqlQueryModel(this);
    modeloDesligados = new QSqlQueryModel(this);
    filtroLigados = new QSortFilterProxyModel(this);
    filtroDesligados = new QSortFilterProxyModel(this);
    filtroLigados->setDynamicSortFilter(true);
    filtroDesligados->setDynamicSortFilter(true);

    // Menu, Adicional and Opcional sections.
    QueryUtility::LerMenusbyTipo(sessao, modeloMenus, 7);
    ui->comboBox_menu->clear();
    // The first entry added becomes the current one, so idMenu starts at 0, which means every
    // menu.
    ui->comboBox_menu->addItem(QStringLiteral("Menu"), 0);
    for (int r = 0; r < modeloMenus->rowCount(); ++r)
        ui->comboBox_menu->addItem(modeloMenus->index(r, 0).data().toString(),
                                   modeloMenus->index(r, 1).data().toInt());
    idMenu = ui->comboBox_menu->currentData().toInt();

    QueryUtility::LerTipos(modeloTipos);
    ui->comboBox_categoria->clear();
    ui->comboBox_categoria->addItem(QStringLiteral("Categoria"), QString(QLatin1String("")));
    for (int r = 0; r < modeloTipos->rowCount(); ++r) {
        const QString tipo = modeloTipos->index(r, 0).data().toString();
        ui->comboBox_categoria->addItem(tipo, tipo);
    }

    carregarListas();
    MostrarCardapio();
}

void LigarCardapio::ConectarBanco(int id)
{
    // The service's own database is never opened: only the store id is kept.
    bancoOnline = QSqlDatabase();
    idLoja = id;
}

// The chosen menu restricts only the list on sale; the paused list shows
// paused lines of every menu.
void LigarCardapio::carregarListas()
{
    // The models are created together in IniciarTela, so this one stands for all: before that
    // there is nothing to fill.
    if (!modeloLigados)
        return;
    QueryUtility::LeCardapio(idMenu, textoFiltro, QString(), tipoFiltro, modeloLigados, 1,
                             kMaxLinhas);
    QueryUtility::LeCardapio(0, textoFiltro, QString(), tipoFiltro, modeloDesligados, 0,
                             kMaxLinhas);
}

void LigarCardapio::SearchItem()
{
    // Compares with the text last searched, so an idle tick costs no query. Typing "piz" and then
    // "pizza" between two ticks makes one search, for "pizza".
    if (ui->lineEdit_filtrar->text() == textoFiltro)
        return;
    textoFiltro = ui->lineEdit_filtrar->text();
    carregarListas();
    MostrarCardapio();
}

void LigarCardapio::on_comboBox_categoria_activated(const QString &)
{
    tipoFiltro = ui->comboBox_categoria->currentData().toString();
    ui->lineEdit_filtrar->clear();
    // Kept equal to the field just cleared. Otherwise the next tick would see a difference and
    // load both lists again.
    textoFiltro = ui->lineEdit_filtrar->text();
    carregarListas();
    MostrarCardapio();
}

// The counts keep their values until the next search, category or switch.
void LigarCardapio::on_comboBox_menu_activated(int)
{
    idMenu = ui->comboBox_menu->currentData().toInt();
    carregarListas();
}

void LigarCardapio::on_tableView_on_activated(const QModelIndex &)
{
}

void LigarCardapio::MostrarCardapio()
{
    if (!modeloLigados)
        return;
    mostrarLista(modeloLigados, filtroLigados, ui->tableView_on);
    ui->label_resitemon->setText(QStringLiteral("(%1)").arg(modeloLigados->rowCount()));
    mostrarLista(modeloDesligados, filtroDesligados, ui->tableView_off);
    ui->label_resitemoff->setText(QStringLiteral("(%1)").arg(modeloDesligados->rowCount()));
}

void LigarCardapio::mostrarLista(QSqlQueryModel *modelo, QSortFilterProxyModel *filtro,
                                 QTableView *view)
{
    // Needs the query already loaded: QSqlQueryModel accepts a header title only for a column it
    // has. That is why carregarListas runs before MostrarCardapio.
    titulosCardapio(modelo);
    for (const auto &t : kTitulos)
        modelo->setHeaderData(t.coluna, Qt::Horizontal, QString::fromUtf8(t.titulo));
    filtro->setSourceModel(modelo);
    filtro->setDynamicSortFilter(true);
    view->setModel(filtro);
    // Enabling sorting sorts at once by the header's current section. With the -1 set in the
    // constructor the query's order stays, and a header the user clicked is applied again after a
    // reload.
    view->setSortingEnabled(true);
    // Must follow setModel, since a header without a model has no sections to hide. The proxy
    // keeps the source's column order, so the query's column numbers hold here.
    for (int coluna : kColunasOcultas)
        view->setColumnHidden(coluna, true);
    view->setWordWrap(true);
}
