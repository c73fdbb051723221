/*
 * Runs the consumption screen: two calendars set the period, AtualizaTela reads items and
 * ingredients for it into two models, and sorting proxies put them in the tables. The period and
 * models stay in members, which the CSV and Telegram slots use later. The daily-report flag and
 * the stock station are stored settings; when a write fails, the value is read back so the screen
 * matches what is stored.
 */
#include "reports/relatorios.h"
#include "ui_relatorios.h"

#include "core/globais.h"
#include "core/relogio.h"
#include "data/conexao.h"
#include "data/configtags.h"
#include "data/queryutility_config.h"
#include "data/queryutility_consumo.h"
#include "widgets/caixaespera.h"
#include "widgets/delegates.h"
#include "widgets/janela.h"
#include "widgets/telas.h"

#include <QMessageBox>
#include <QSortFilterProxyModel>
#include <QSqlQueryModel>

namespace {

const QString kDesativado = QStringLiteral("Desativado");
const QString kFormatoLabel = QStringLiteral("dd/MM/yy hh:mm:ss");

// Names go by position, so their order must follow the statement's columns. A column past the end
// of the list keeps the name the query gave it.
void titulos(QSqlQueryModel *m, const QStringList &nomes)
{
    for (int i = 0; i < nomes.size(); ++i)
        m->setHeaderData(i, Qt::Horizontal, nomes.at(i));
}

} // namespace

Relatorios::Relatorios(QWidget *parent)
    : QDialog(parent), ui(new Ui::Relatorios)
{
    ui->setupUi(this);
    limparFlagsJanela(this);
    CaixaEspera aguarde(this, QStringLiteral("Abrindo tela de relatórios ...."),
                        QStringLiteral("Lendo arquivos, por favor aguarde..."), Qt::ApplicationModal);

    modelItens = new QSqlQueryModel(this);
    modelIngredientes = new QSqlQueryModel(this);
    proxyItens = new QSortFilterProxyModel(this);
    proxyIngredientes = new QSortFilterProxyModel(this);
    // Taken before the user can change gHostEstoque on this screen.
    hostInicial = gHostEstoque;

    // Without a bot token only the CSV buttons remain.
    if (gTokenTelegram.isEmpty()) {
        ui->pushButton_celularmenu->hide();
        ui->pushButton_celularingred->hide();
    }
    ui->tabWidget->setCurrentIndex(0);
    aguarde.fechar();

    const QDate hoje = Relogio::agora().date();
    ui->calendarWidget_inicio->setSelectedDate(hoje);
    ui->calendarWidget_final->setSelectedDate(hoje);

    auto *dinheiroItens = new NumberFormatDelegate(this);
    auto *dinheiroIngredientes = new NumberFormatDelegate(this);
    // Columns 5 and 6 are the total sold and the unit price; in the ingredients table the money is
    // in 4 and 5. The delegates belong to the view's columns, so they outlast the later setModel
    // calls, but must move if a statement's columns do.
    ui->tableView_itensmenu->setItemDelegateForColumn(5, dinheiroItens);
    ui->tableView_itensmenu->setItemDelegateForColumn(6, dinheiroItens);
    ui->tableView_ingredientes->setItemDelegateForColumn(4, dinheiroIngredientes);
    ui->tableView_ingredientes->setItemDelegateForColumn(5, dinheiroIngredientes);
    // Setting a calendar's date from code does not emit clicked, so the first reading has to be
    // asked for, after both dates are set.
    AtualizaTela();

    QString valor;
    QueryUtility::LerConfig(TagConfig::relatorioDiario, &valor);
    // Text that is not a number, empty included, gives 0, which leaves the box unchecked.
    diario = valor.toInt();
    ui->checkBox_diario->setChecked(diario != 0);

    preencherHosts();
}

Relatorios::~Relatorios()
{
    delete ui;
}

void Relatorios::setConexao(Login *login)
{
    // Only stored: the tables change at the next AtualizaTela, which passes it to the queries. The
    // dialog does not delete it.
    conexao = login;
}

void Relatorios::setBot(Telegram::Bot *novo)
{
    bot = novo;
}

void Relatorios::on_calendarWidget_inicio_clicked(const QDate &)
{
    AtualizaTela();
}

void Relatorios::on_calendarWidget_final_clicked(const QDate &)
{
    AtualizaTela();
}

// Reads the whole period again from the calendars. It runs from 00:00:00 of the first day to
// 23:59:59 of the last, so the same day picked on both covers that full day.
void Relatorios::AtualizaTela()
{
    const QDate dia1 = ui->calendarWidget_inicio->selectedDate();
    anoIni = dia1.year();
    mesIni = dia1.month();
    diaIni = dia1.day();
    inicio = QDateTime(dia1, QTime(0, 0, 0));
    horaIni = inicio.toSecsSinceEpoch();
    ui->label_inicio->setText(inicio.toString(kFormatoLabel));

    const QDate dia2 = ui->calendarWidget_final->selectedDate();
    anoFim = dia2.year();
    mesFim = dia2.month();
    diaFim = dia2.day();
    fim = QDateTime(dia2, QTime(23, 59, 59));
    horaFim = fim.toSecsSinceEpoch();
    ui->label_fim->setText(fim.toString(kFormatoLabel));

    QueryUtility::RelatorioItens(conexao, static_cast<int>(horaIni), static_cast<int>(horaFim),
                                 modelItens);
    titulos(modelItens, {tr("Ocorrências"), tr("Item"), tr("Tipo"), tr("Tamanho"), tr("Vendidos"),
                         tr("Total\nVendido (R$)"), tr("Preço\nUnitário (R$)")});
    // The proxy sorts only what the table shows; the CSV and the items text read modelItens itself
    // and keep the statement's order. With dynamic sorting, rows from a new period follow the
    // column the user chose.
    proxyItens->setDynamicSortFilter(true);
    proxyItens->setSourceModel(modelItens);
    ui->tableView_itensmenu->setModel(proxyItens);
    ui->tableView_itensmenu->setSortingEnabled(true);
    ui->tableView_itensmenu->setWordWrap(true);
    // The eighth column has no title above and stays out of sight. This comes after setModel,
    // since the header ignores a section it does not have yet.
    ui->tableView_itensmenu->setColumnHidden(7, true);

    QueryUtility::RelatorioIngredientes(conexao, static_cast<int>(horaIni),
                                        static_cast<int>(horaFim), modelIngredientes);
    titulos(modelIngredientes, {tr("Ingrediente"), tr("Quant.\nUtilizada"), tr("Quant.\nEmbalagem"),
                                tr("Unidade"), tr("Unitário\n(R$)"), tr("Embalagem\n(R$)")});
    proxyIngredientes->setDynamicSortFilter(true);
    proxyIngredientes->setSourceModel(modelIngredientes);
    ui->tableView_ingredientes->setModel(proxyIngredientes);
    ui->tableView_ingredientes->setSortingEnabled(true);
    ui->tableView_ingredientes->setWordWrap(true);
}

// Filled from the stored setting without running the slot, which answers
// the user's picks only.
void Relatorios::preencherHosts()
{
    // The first entry added to an empty combo box becomes current, so an empty setting shows
    // "Desativado".
    ui->comboBox_host->addItem(kDesativado);
    ui->comboBox_host->addItem(gHostName);
    if (gHostEstoque.isEmpty())
        return;
    // Adds the stored station only when it is a third name, so no entry appears twice and the
    // search below finds it.
    if (gHostEstoque != gHostName && gHostEstoque != kDesativado)
        ui->comboBox_host->addItem(gHostEstoque);
    ui->comboBox_host->setCurrentIndex(
        ui->comboBox_host->findText(gHostEstoque, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

// After a failed write: the combo box and gHostEstoque show what is stored.
void Relatorios::mostrarHostGravado()
{
    // Overwrites the picked name, which the slot put in gHostEstoque before trying to write.
    QueryUtility::LerConfig(TagConfig::hostEstoque, &gHostEstoque);
    const QString texto = gHostEstoque.isEmpty() ? kDesativado : gHostEstoque;
    int i = ui->comboBox_host->findText(texto, Qt::MatchExactly | Qt::MatchCaseSensitive);
    // An index of -1 would leave the box blank, so a stored name missing from the list is added at
    // the end.
    if (i < 0) {
        ui->comboBox_host->addItem(texto);
        i = ui->comboBox_host->count() - 1;
    }
    ui->comboBox_host->setCurrentIndex(i);
}

void Relatorios::on_checkBox_diario_clicked()
{
    // The click has already changed the box, so the flag flips with it: 0 becomes 1 and 1 becomes
    // 0.
    diario ^= 1;
    if (QueryUtility::GravarConfig(TagConfig::relatorioDiario, QString::number(diario)))
        return;
    QMessageBox::critical(this, QStringLiteral("Relatório Diário"),
                          Conexao::mensagemFalhaGravacao());
    // Undoes the flip from the stored value. setChecked does not emit clicked, so this slot is not
    // run again.
    QString valor;
    QueryUtility::LerConfig(TagConfig::relatorioDiario, &valor);
    diario = valor.toInt();
    ui->checkBox_diario->setChecked(diario != 0);
}

void Relatorios::on_comboBox_host_activated(const QString &texto)
{
    if (!confirmar(QStringLiteral("Alterar Host"), QStringLiteral("Confirma alteração?"))) {
        ui->comboBox_host->setCurrentIndex(
            ui->comboBox_host->findText(hostInicial, Qt::MatchExactly | Qt::MatchCaseSensitive));
        return;
    }
    // The global changes before the write; if that fails, mostrarHostGravado puts the stored name
    // back in it and in the box.
    gHostEstoque = texto;
    if (!QueryUtility::GravarConfig(TagConfig::hostEstoque, texto)) {
        QMessageBox::critical(this, QStringLiteral("Alterar Host"),
                              Conexao::mensagemFalhaGravacao());
        mostrarHostGravado();
    }
}
