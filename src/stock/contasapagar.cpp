// Accounts payable: construction, the three lists, the manager selector, the
// paid period and the CSV of the payments.

#include "stock/contasapagar.h"
#include "ui_contasapagar.h"

#include "core/dinheiro.h"
#include "core/relogio.h"
#include "data/configtags.h"
#include "data/queryutility_config.h"
#include "data/queryutility_usuarios.h"
#include "reports/gravacaocsv.h"
#include "stock/contasapagar_vencimento.h"
#include "stock/registro.h"
#include "widgets/calendario.h"
#include "widgets/janela.h"

#include <QHeaderView>
#include <QSortFilterProxyModel>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>

namespace {

// The six columns of the open lists (repetition and payment form as numbers,
// shown as text by ModeloContas); the raw amount follows, hidden, so no
// amount is ever read back from the formatted text.
const char *const kColunasContas =
    "select id_conta, FROM_UNIXTIME(data, '%d/%m/%Y'), observacao, FORMAT(valor, 2), "
    "periodo, modopagto, "
    "valor, data from contasapagar ";

// Counts from zero over the select in lerContasPagas: date, description, formatted amount, raw
// amount. The hiding of the column and the CSV both rely on this position, so a change to that
// select has to be matched here.
const int kColunaValorPaga = 3;   // hidden raw amount of the paid list

// Titles of the open lists (column 0 is the hidden id) and of the paid list.
const QStringList kTitulosContas = {QString(), QStringLiteral("Data"), QStringLiteral("Descrição"),
                                    QStringLiteral("Valor(R$)"), QStringLiteral("Período"),
                                    QStringLiteral("Pagamento")};
// The paid list has no id column, so its titles start at column 0, where the open lists keep an
// empty title for the hidden id.
const QStringList kTitulosPagas = {QStringLiteral("Data"), QStringLiteral("Descrição"), QStringLiteral("Valor(R$)")};

// Runs the read whatever its outcome (a failed read shows an empty list) and titles the columns.
void lerModelo(QSqlQuery &query, QSqlQueryModel *model, const char *rotulo, const QStringList &titulos)
{
    query.exec();
    model->setQuery(query);
    qCDebug(lcEstoque) << rotulo << query.lastError().text();
    // A failed read leaves the model without columns, so the bound on columnCount makes the loop
    // do nothing. An empty title is skipped and that column keeps the field name.
    for (int c = 0; c < titulos.size() && c < model->columnCount(); ++c)
        if (!titulos.at(c).isEmpty())
            model->setHeaderData(c, Qt::Horizontal, titulos.at(c));
}

// Both ends of the range are included. It runs after the view has its model, as a column can be
// hidden once the header knows it.
void esconderColunasValor(QTableView *view, int primeira, int ultima)
{
    for (int c = primeira; c <= ultima; ++c)
        view->hideColumn(c);
}

} // namespace

// Translates the two coded columns when they are read for display. Code that reads a cell with the
// default role, as the editor does, therefore gets the text and not the number.
QVariant ModeloContas::data(const QModelIndex &item, int role) const
{
    const QVariant valor = QSqlQueryModel::data(item, role);
    // Columns 4 and 5 are periodo and modopagto in kColunasContas. Other roles, and the other
    // columns, pass through as the query gave them.
    if (role != Qt::DisplayRole || (item.column() != 4 && item.column() != 5))
        return valor;
    bool ok = false;
    const int codigo = valor.toInt(&ok);
    // A NULL cell can convert to 0, which would show as "Único" or "Dinheiro", so it is tested
    // apart from the conversion and shown empty.
    if (!ok || valor.isNull())
        return QString();
    if (item.column() == 4)
        return textoPeriodo(codigo);
    switch (codigo) {
    case 0: return QStringLiteral("Dinheiro");
    case 1: return QStringLiteral("Boleto Bancário");
    default: return QString();
    }
}

ContasaPagar::ContasaPagar(QWidget *parent) : QDialog(parent), ui(new Ui::ContasaPagar)
{
    ui->setupUi(this);
    limparFlagsJanela(this);
    setWindowTitle(QStringLiteral("Contas a Pagar"));
    // The models and proxies have to exist before the tab is set further down, because that change
    // runs on_tabWidget_currentChanged, which clears, fills and connects them. The dialog is their
    // parent and destroys them.
    modelCadastro = new ModeloContas(this);
    modelContas = new ModeloContas(this);
    modelPagas = new QSqlQueryModel(this);
    modelUsuarios = new QSqlQueryModel(this);
    proxyCadastro = new QSortFilterProxyModel(this);
    proxyContas = new QSortFilterProxyModel(this);
    proxyPagas = new QSortFilterProxyModel(this);

    preencherGerentes();

    // The paid period is held twice: inicioPagas serves the query, the button and the CSV,
    // epochPagas serves the calendar. Both come from one reading of the clock so that they name
    // the same day.
    inicioPagas = Relogio::agora();
    epochPagas = inicioPagas.toSecsSinceEpoch();
    const QDate hoje = inicioPagas.date();
    // The editor's calendar offers no day before today; a bill already overdue keeps its date
    // through vencimento, not through this widget.
    ui->calendarWidget->setMinimumDate(hoje);
    ui->pushButton_datapagas->setText(QStringLiteral("A partir de ") + hoje.toString(QStringLiteral("dd/MM/yyyy")));
    ui->pushButton_valor->setText(QStringLiteral("Valor (R$)"));

    // The form leaves another tab current, so this always loads the first one.
    ui->tabWidget->setCurrentIndex(0);

    // A new column width changes where the text wraps, so the row heights are worked out again.
    for (QTableView *view : {ui->tableView_contas, ui->tableView_pagas, ui->tableView_contasapagar})
        connect(view->horizontalHeader(), &QHeaderView::sectionResized, view,
                &QTableView::resizeRowsToContents);
}

ContasaPagar::~ContasaPagar()
{
    delete ui;
}

void ContasaPagar::setConexao(Login *l)
{
    login = l;
}

// Each entry shows column 0 of the users read and carries column 1 as its data, which is the value
// stored in the setting. The saved choice is looked up by that data, so the entries have to be in
// place before it is selected.
void ContasaPagar::preencherGerentes()
{
    // An empty text, not a null one: the setting is stored as '', never NULL.
    ui->comboBox_mgr->addItem(QStringLiteral("Gerente/Adm"), QStringLiteral(""));
    QueryUtility::LerEmailsUsuarios(modelUsuarios);
    for (int r = 0; r < modelUsuarios->rowCount(); ++r)
        ui->comboBox_mgr->addItem(modelUsuarios->index(r, 0).data().toString(),
                                  modelUsuarios->index(r, 1).data().toString());
    QString escolhido;
    QueryUtility::LerConfig(TagConfig::gerenteContas, &escolhido);
    // findData gives -1 for a stored value that is no longer among the users, and the selector
    // then shows no choice.
    if (!escolhido.isEmpty())
        ui->comboBox_mgr->setCurrentIndex(ui->comboBox_mgr->findData(escolhido));
}

// Joins each table to its proxy and model and hides the helper columns. It runs after each read:
// clearing a model drops its columns, and the hiding has to be applied again once they are back.
// For the lists of the other tabs, which are empty, hiding does nothing.
void ContasaPagar::MostrarCadastroContas()
{
    const QList<QPair<QSortFilterProxyModel *, QSqlQueryModel *>> pares = {
        {proxyCadastro, modelCadastro}, {proxyContas, modelContas}, {proxyPagas, modelPagas}};
    for (const auto &p : pares) {
        p.first->setDynamicSortFilter(true);
        p.first->setSourceModel(p.second);
    }
    ui->tableView_contasapagar->setModel(proxyCadastro);
    // Enabling sorting also sorts at once by the header's current column, so the order on screen
    // can differ from the order of the query.
    ui->tableView_contasapagar->setSortingEnabled(true);
    ui->tableView_contasapagar->hideColumn(0);
    // Hidden, not left out of the query: paying and editing read the raw amount and due date from
    // these columns of the source model.
    esconderColunasValor(ui->tableView_contasapagar, colunaValor, colunaVencimento);
    ui->tableView_contasapagar->setWordWrap(true);
    ui->tableView_contasapagar->resizeColumnsToContents();

    ui->tableView_contas->setModel(proxyContas);
    ui->tableView_contas->setSortingEnabled(true);
    ui->tableView_contas->hideColumn(0);
    esconderColunasValor(ui->tableView_contas, colunaValor, colunaVencimento);

    ui->tableView_pagas->setModel(proxyPagas);
    ui->tableView_pagas->setSortingEnabled(true);
    ui->tableView_pagas->hideColumn(kColunaValorPaga);
}

// Reads open bills from one year back to one month ahead, so overdue ones are included. At 10:00
// on 15/03/2024 it lists bills due from 16/03/2023 to 15/04/2024, as due dates are kept at
// midnight. Older open bills still appear in the register, which has no date limit.
void ContasaPagar::lerContas30Dias()
{
    const QDateTime agora = Relogio::agora();
    QSqlQuery query;
    query.prepare(QLatin1String(kColunasContas)
                  + QStringLiteral("where pago=:pago and data between :inicio and :fim order by contasapagar.data"));
    query.bindValue(QStringLiteral(":pago"), 0);
    query.bindValue(QStringLiteral(":inicio"), agora.addYears(-1).toSecsSinceEpoch());
    query.bindValue(QStringLiteral(":fim"), agora.addMonths(1).toSecsSinceEpoch());
    lerModelo(query, modelContas, "lerContas", kTitulosContas);
}

// Reads one month of payments with both ends included: a start of 10/03 covers 10/03 to 10/04. A
// start on 31/01 ends on the last day of February. The bounds are written in the same yyyy-MM-dd
// form that paying a bill stores.
void ContasaPagar::lerContasPagas()
{
    const QDate inicio = inicioPagas.date();
    QSqlQuery query;
    query.prepare(QStringLiteral("select data, observacao, FORMAT(valor, 2), valor from contaspagas "
                                 "where data between :inicio and :fim order by contaspagas.data"));
    query.bindValue(QStringLiteral(":inicio"), inicio.toString(QStringLiteral("yyyy-MM-dd")));
    query.bindValue(QStringLiteral(":fim"), inicio.addMonths(1).toString(QStringLiteral("yyyy-MM-dd")));
    lerModelo(query, modelPagas, "lerContas", kTitulosPagas);
}

// Reads the open bills whatever their due date. The query sets no order; the view sorts them.
void ContasaPagar::lerCadastro()
{
    QSqlQuery query;
    query.prepare(QLatin1String(kColunasContas) + QStringLiteral("where pago=0"));
    lerModelo(query, modelCadastro, "lercontasapagar", kTitulosContas);
}

// Clears the two lists of the other tabs and reads its own, so a tab shows fresh data each time it
// is opened and one list at most holds rows. The reading comes before MostrarCadastroContas, which
// needs the columns in place.
void ContasaPagar::on_tabWidget_currentChanged(int index)
{
    switch (index) {
    case 0:
        modelPagas->clear();
        modelCadastro->clear();
        lerContas30Dias();
        break;
    case 1:
        modelContas->clear();
        modelCadastro->clear();
        lerContasPagas();
        break;
    case 2:
        modelContas->clear();
        modelPagas->clear();
        lerCadastro();
        break;
    default:
        return;
    }
    MostrarCadastroContas();
}

void ContasaPagar::on_pushButton_3_clicked()
{
    lerContas30Dias();
    MostrarCadastroContas();
}

// The activated signal comes from a choice by the user, so filling the selector in the constructor
// writes nothing. The first entry stores an empty text.
void ContasaPagar::on_comboBox_mgr_activated(int index)
{
    QueryUtility::GravarConfig(TagConfig::gerenteContas, ui->comboBox_mgr->itemData(index).toString());
}

void ContasaPagar::on_pushButton_datapagas_clicked()
{
    Calendario calendario;
    calendario.setData(epochPagas);
    calendario.setModal(true);
    calendario.exec();
    // Read once exec has returned; the dialog's result is not looked at, and the start becomes
    // whatever day the calendar then holds.
    epochPagas = calendario.getData();
    // Brought back in step with epochPagas before the list is read, since the query and the CSV
    // take the period from inicioPagas.
    inicioPagas = QDateTime::fromSecsSinceEpoch(epochPagas);
    ui->pushButton_datapagas->setText(QStringLiteral("A partir de ")
                                      + inicioPagas.toString(QStringLiteral("dd/MM/yyyy")));
    lerContasPagas();
    MostrarCadastroContas();
}

void ContasaPagar::on_pushButton_csv_clicked()
{
    // Builds the rows from the list already in memory, without a new query. With no payments it
    // returns an empty list, not even the titles.
    const auto linhas = [this] {
        QList<QStringList> csv;
        if (modelPagas->rowCount() == 0)
            return csv;
        // The same start and one-month span as in lerContasPagas, so the heading matches the rows
        // that were read.
        const QDate inicio = inicioPagas.date();
        csv << QStringList{QStringLiteral("Relatório de contas pagas no período")}
            << QStringList{QStringLiteral("De %1 a %2").arg(inicio.toString(QStringLiteral("dd/MM/yy")),
                                                           inicio.addMonths(1).toString(QStringLiteral("dd/MM/yy")))}
            << QStringList{QStringLiteral("Data"), QStringLiteral("Descrição"), QStringLiteral("Valor(R$)"),
                           QStringLiteral("Pagamento"), QString()};
        // In the order read, not the view's.
        for (int r = 0; r < modelPagas->rowCount(); ++r)
            csv << QStringList{
                modelPagas->index(r, 0).data().toDate().toString(QStringLiteral("yyyy-MM-dd")),
                modelPagas->index(r, 1).data().toString(),
                valorCsvCurto(modelPagas->index(r, kColunaValorPaga).data().toDouble()),
                QString(), QString()};
        // Data rows are padded with two empty fields to the five of the title row; the "Pagamento"
        // column stays blank because the payments read here carry no payment form.
        return csv;
    };
    GravacaoCsv::gravarEmPasta(
        this, QStringLiteral("Procurando diretório para gravar contaspagas.csv"),
        [](const QString &pasta) { return QStringLiteral("%1/contaspagas.csv").arg(pasta); }, linhas);
}
