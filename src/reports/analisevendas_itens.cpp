// Items sold with their ABC curve, withdrawals, table changes, and the
// unsold items with the sales of the last twelve months.

#include "reports/analisevendas.h"
#include "ui_analisevendas.h"

#include "core/dinheiro.h"
#include "core/relogio.h"
#include "data/queryutility_analise.h"
#include "data/queryutility_leiturapedidos.h"
#include "reports/registro.h"
#include "reports/textosanalise.h"
#include "widgets/delegates.h"

#include <QHeaderView>
#include <QSortFilterProxyModel>
#include <QSqlQueryModel>
#include <QTableWidgetItem>

namespace {

// The order matches the cells built in on_pushButton_atualizaritens_clicked, so a new column has
// to be added in both places and in the column counts there.
const QStringList kColunasItens = {QStringLiteral("Item"),     QStringLiteral("Tipo"),
                                   QStringLiteral("Tamanho"),  QStringLiteral("Qtde"),
                                   QStringLiteral("Valor(R$)"), QStringLiteral("%"),
                                   QStringLiteral("Curva ABC")};

// Green, yellow and red stand for A, B and C. The grid hides the column with the letter, so the
// colour is what tells the class there.
QColor corDaClasse(QChar classe)
{
    if (classe == QLatin1Char('A'))
        return QColor(Qt::green);
    if (classe == QLatin1Char('B'))
        return QColor(Qt::yellow);
    return QColor(Qt::red);
}

// "R$" and the amount, right-justified to 10 (a longer text stays whole).
QString totalDaClasse(double valor)
{
    return QStringLiteral("R$") + dinheiroEmColuna(valor, 10);
}

} // namespace

// The lists' views and delegates, set once.
void AnaliseVendas::prepararListas()
{
    ui->tableView_retiradas->setModel(modelRetiradas);
    // A view does not take ownership of its delegates; the window as parent deletes them.
    ui->tableView_retiradas->setItemDelegateForColumn(0, new DateFormatDelegate(this));
    ui->tableView_retiradas->setItemDelegateForColumn(2, new NumberFormatDelegate(this));

    ui->tableView_alteracoes->setModel(modelAlteracoes);

    // The proxy sorts what the view shows and leaves modelNaoVendidos in the order of its query.
    // The Telegram message reads that model directly, so a click on a column title does not
    // reorder it. The same holds for modelUltimoAno and its proxy below.
    proxyNaoVendidos->setDynamicSortFilter(true);
    proxyNaoVendidos->setSourceModel(modelNaoVendidos);
    ui->tableView_naoVendidos->setModel(proxyNaoVendidos);
    ui->tableView_naoVendidos->setSortingEnabled(true);
    ui->tableView_naoVendidos->setItemDelegateForColumn(2, new NumberFormatDelegate(this));
    ui->tableView_naoVendidos->setWordWrap(true);

    proxyUltimoAno->setDynamicSortFilter(true);
    proxyUltimoAno->setSourceModel(modelUltimoAno);
    ui->tableView_ultimoAno->setModel(proxyUltimoAno);
    ui->tableView_ultimoAno->setSortingEnabled(true);
    ui->tableView_ultimoAno->setItemDelegateForColumn(3, new NumberFormatDelegate(this));
    ui->tableView_ultimoAno->setWordWrap(true);
}

// RelatorioDiario calls this too, as its last step, so the grid follows a new period as well as
// the button. The rows stay in modelItensVendidos, from which the CSV file and the Telegram
// message read them again; changing the combo box alone leaves those rows as they are.
void AnaliseVendas::on_pushButton_atualizaritens_clicked()
{
    const QString tipo = ui->comboBox_tipo->currentData().toString();
    modelItensVendidos->clear();
    const QueryUtility::PeriodoAnalise p = periodo();
    QueryUtility::LerItensVendidos(p.inicio, p.fim, tipo, modelItensVendidos);
    const QVector<ItemVendido> itens = itensVendidos(modelItensVendidos);
    if (!itens.isEmpty())
        textoRelatorio = textoRelatorioItens(itens, dataInicial.date(), dataFinal.date());

    QTableWidget *tabela = ui->tableWidget_itensvendidos;
    tabela->setRowCount(0);
    // Shares and classes come from the rows just read, so they are relative to the total of this
    // list. The curve has one line for each item in the same order, which lets one index serve
    // both.
    const CurvaItens curva = curvaItens(itens);
    for (int i = 0; i < itens.size(); ++i) {
        const ItemVendido &it = itens.at(i);
        const LinhaAbc &linha = curva.linhas.at(i);
        tabela->insertRow(i);
        tabela->setColumnCount(7);
        const QStringList celulas = {it.item, it.tipo, it.tamanho, it.qtde, dinheiro(it.valor),
                                     dinheiro(linha.percentual), QString(linha.classe)};
        for (int c = 0; c < celulas.size(); ++c) {
            auto *item = new QTableWidgetItem(celulas.at(c));
            if (c < 6)
                item->setBackground(corDaClasse(linha.classe));
            tabela->setItem(i, c, item);
        }
    }

    // A period without sales shows zeroes, not the previous period's curve.
    ui->label_curvaA->setText(QStringLiteral("80%->%1 itens").arg(curva.quantidade[0]));
    ui->label_curvaB->setText(QStringLiteral("15%->%1 itens").arg(curva.quantidade[1]));
    ui->label_curvaC->setText(QStringLiteral("5%->%1 itens").arg(curva.quantidade[2]));
    ui->label_totalA->setText(totalDaClasse(curva.soma[0]));
    ui->label_totalB->setText(totalDaClasse(curva.soma[1]));
    ui->label_totalC->setText(totalDaClasse(curva.soma[2]));

    // With no items the loop above never set the columns, and the titles need all seven to exist.
    if (tabela->columnCount() < 7)
        tabela->setColumnCount(7);
    tabela->setHorizontalHeaderLabels(kColunasItens);
    tabela->resizeColumnsToContents();
    tabela->setWordWrap(true);
    tabela->hideColumn(6);
}

void AnaliseVendas::mostraRetiradas()
{
    // Titles can only be set on columns the model already has, so mediasDoPeriodo runs the query
    // first. Column 1 is left with the name the query gives it.
    modelRetiradas->setHeaderData(0, Qt::Horizontal, QStringLiteral("Data"));
    modelRetiradas->setHeaderData(2, Qt::Horizontal, QStringLiteral("Valor (R$)"));
    modelRetiradas->setHeaderData(3, Qt::Horizontal, QStringLiteral("Descrição"));
    ui->tableView_retiradas->setModel(modelRetiradas);
}

// Changes of the period; a chosen cashier narrows the list to that login name.
void AnaliseVendas::alteracoesMesas()
{
    // Only the dates and this combo box narrow the list; the order filters used by RelatorioDiario
    // play no part.
    QueryUtility::LerAlteracoesAnalise(periodo(), ui->comboBox_mesas->currentData().toString(),
                                       modelAlteracoes);
    ui->tableView_alteracoes->setModel(modelAlteracoes);
}

// The twelve months up to now (not the period) split in two: the items sold
// in them, and the catalogue entries not sold in them.
void AnaliseVendas::naoVendidos()
{
    // Both queries take the same instant, so a sale near the limit cannot fall on different sides
    // of it in the two lists. On 29 February the start is 28 February of the year before.
    const qint64 desde = Relogio::agora().addYears(-1).toSecsSinceEpoch();
    QueryUtility::LerNaoVendidos(desde, modelNaoVendidos);
    ui->tableView_naoVendidos->resizeColumnsToContents();
    QueryUtility::LerVendasDesde(desde, modelUltimoAno);
    ui->tableView_ultimoAno->resizeColumnsToContents();
}
