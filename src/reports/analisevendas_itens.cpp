// Items sold with their ABC curve, withdrawals, table changes, and the
// unsold items with the sales of the last twelve months.

#include "reports/analisevendas.h"
#include "ui_analisevendas.h"

#include "core/dinheiro.h"
#include "core/relogio.h"
#include "data/leituramodelo.h"
#include "data/queryutility_leiturapedidos.h"
#include "reports/curvaabc.h"
#include "reports/registro.h"
#include "widgets/delegates.h"

#include <QHeaderView>
#include <QSortFilterProxyModel>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTableWidgetItem>

namespace {

const QStringList kColunasItens = {QStringLiteral("Item"),     QStringLiteral("Tipo"),
                                   QStringLiteral("Tamanho"),  QStringLiteral("Qtde"),
                                   QStringLiteral("Valor(R$)"), QStringLiteral("%"),
                                   QStringLiteral("Curva ABC")};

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
    return QStringLiteral("R$") + dinheiro(valor).rightJustified(10, QLatin1Char(' '));
}

} // namespace

// Title, period, billing and header of the items text (screen and file).
QString AnaliseVendas::tituloItens() const
{
    return QStringLiteral("Relatório de itens vendidos no período\n")
        + QStringLiteral("De %1 a %2\n").arg(dataInicial.toString(QStringLiteral("dd/MM/yy")),
                                             dataFinal.toString(QStringLiteral("dd/MM/yy")))
        + QStringLiteral("Faturamento: R$%1\n\n").arg(dinheiro(totalItens))
        + QStringLiteral("Item;Nome;Qtde;Total(R$);%\n");
}

// The lists' views and delegates, set once.
void AnaliseVendas::prepararListas()
{
    ui->tableView_retiradas->setModel(modelRetiradas);
    ui->tableView_retiradas->setItemDelegateForColumn(0, new DateFormatDelegate(this));
    ui->tableView_retiradas->setItemDelegateForColumn(2, new NumberFormatDelegate(this));

    ui->tableView_alteracoes->setModel(modelAlteracoes);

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

void AnaliseVendas::on_pushButton_atualizaritens_clicked()
{
    const QString tipo = ui->comboBox_tipo->currentData().toString();
    modelItensVendidos->clear();
    QueryUtility::LerItensVendidos(dataInicial.toSecsSinceEpoch(), dataFinal.toSecsSinceEpoch(), tipo,
                                   modelItensVendidos);

    QVector<double> valores;
    totalItens = 0;
    for (int i = 0; i < modelItensVendidos->rowCount(); ++i) {
        valores << modelItensVendidos->index(i, 5).data().toDouble();
        totalItens += valores.last();
    }

    QTableWidget *tabela = ui->tableWidget_itensvendidos;
    tabela->setRowCount(0);
    int quantidade[3] = {0, 0, 0};
    double soma[3] = {0, 0, 0};
    if (!valores.isEmpty()) {
        textoRelatorio = tituloItens();
    }

    const QVector<LinhaAbc> curva = curvaAbc(valores);
    for (int i = 0; i < curva.size(); ++i) {
        const LinhaAbc &linha = curva.at(i);
        const double v = valores.at(i);
        const QString nome = modelItensVendidos->index(i, 0).data().toString();
        const QString qtde = modelItensVendidos->index(i, 3).data().toString();
        tabela->insertRow(i);
        tabela->setColumnCount(7);
        const QStringList celulas = {nome, modelItensVendidos->index(i, 1).data().toString(),
                                     modelItensVendidos->index(i, 2).data().toString(), qtde,
                                     dinheiro(v),
                                     dinheiro(linha.percentual), QString(linha.classe)};
        for (int c = 0; c < celulas.size(); ++c) {
            auto *item = new QTableWidgetItem(celulas.at(c));
            if (c < 6)
                item->setBackground(corDaClasse(linha.classe));
            tabela->setItem(i, c, item);
        }
        textoRelatorio += QStringLiteral("%1;%2;%3;%4;%5\n")
                              .arg(i + 1)
                              .arg(nome, qtde, dinheiro(v),
                                   dinheiro(linha.percentual));
        const int k = linha.classe.unicode() - 'A';
        ++quantidade[k];
        soma[k] += v;
    }

    // A period without sales shows zeroes, not the previous period's curve.
    ui->label_curvaA->setText(QStringLiteral("80%->%1 itens").arg(quantidade[0]));
    ui->label_curvaB->setText(QStringLiteral("15%->%1 itens").arg(quantidade[1]));
    ui->label_curvaC->setText(QStringLiteral("5%->%1 itens").arg(quantidade[2]));
    ui->label_totalA->setText(totalDaClasse(soma[0]));
    ui->label_totalB->setText(totalDaClasse(soma[1]));
    ui->label_totalC->setText(totalDaClasse(soma[2]));

    if (tabela->columnCount() < 7)
        tabela->setColumnCount(7);
    tabela->setHorizontalHeaderLabels(kColunasItens);
    tabela->resizeColumnsToContents();
    tabela->setWordWrap(true);
    tabela->hideColumn(6);
}

void AnaliseVendas::mostraRetiradas()
{
    modelRetiradas->setHeaderData(0, Qt::Horizontal, QStringLiteral("Data"));
    modelRetiradas->setHeaderData(2, Qt::Horizontal, QStringLiteral("Valor (R$)"));
    modelRetiradas->setHeaderData(3, Qt::Horizontal, QStringLiteral("Descrição"));
    ui->tableView_retiradas->setModel(modelRetiradas);
}

// Changes of the period's days, from their first to their last second; a
// chosen cashier narrows the list to that login name.
void AnaliseVendas::alteracoesMesas()
{
    const QString caixa = ui->comboBox_mesas->currentData().toString();
    QString sql = QStringLiteral(
        "SELECT dataHora as Data, userEntrada as Entrada, userCaixa as Caixa, quantOrg as Qtde, "
        "quantFinal as Nova, saldo as Saldo, item as Item, format(precoUnit,2) as 'Preço (R$)', "
        "format(valorAlt,2) as 'Total (R$)' from alteracao where dataHora>=:inicio and "
        "dataHora<=:final");
    if (!caixa.isEmpty())
        sql += QStringLiteral(" and userCaixa = :caixa");
    QSqlQuery query;
    query.prepare(sql);
    query.bindValue(QStringLiteral(":inicio"), dataInicial.toString(QStringLiteral("yyyy-MM-dd 00:00:00")));
    query.bindValue(QStringLiteral(":final"), dataFinal.toString(QStringLiteral("yyyy-MM-dd 23:59:59")));
    if (!caixa.isEmpty())
        query.bindValue(QStringLiteral(":caixa"), caixa);
    if (!query.exec())
        qCDebug(lcRelatorios) << "lerAlteracoes" << query.lastError().text();
    else
        modelAlteracoes->setQuery(query);
    ui->tableView_alteracoes->setModel(modelAlteracoes);
}

void AnaliseVendas::naoVendidos()
{
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "SELECT item.item_nome as Item ,menu.itemmenu as Menu,preco.preco as 'Preço (R$)' from "
        "cardapio LEFT JOIN relatorio_itens on relatorio_itens.id_preco=cardapio.id_preco LEFT "
        "JOIN preco ON cardapio.id_preco=preco.id_preco left JOIN item on "
        "preco.id_item=item.id_item LEFT JOIN menu on cardapio.id_menu=menu.id_menu where "
        "relatorio_itens.id_preco IS NULL and menu.tipomenu!=8 ORDER by preco.preco DESC, "
        "menu.tipomenu ASC LIMIT 200"));
    if (!query.exec())
        qCDebug(lcRelatorios) << "lerNaoVendidos" << query.lastError().text();
    else
        modelNaoVendidos->setQuery(query);
    ui->tableView_naoVendidos->resizeColumnsToContents();

    QSqlQuery ano;
    ano.prepare(QStringLiteral(
        "SELECT item.item_nome as 'Item', menu.itemmenu as 'Menu', SUM(pedido_detalhe.qtde) AS "
        "Qtde, sum(pedido_detalhe.preco*pedido_detalhe.qtde) as 'Total (R$)' from pedido_detalhe "
        "INNER JOIN cardapio on pedido_detalhe.id_cardapio=cardapio.id_cardapio inner join preco "
        "on cardapio.id_preco=preco.id_preco INNER JOIN item on preco.id_item=item.id_item INNER "
        "JOIN menu on cardapio.id_menu=menu.id_menu where pedido_detalhe.preco>0 and "
        "pedido_detalhe.hora>=:data GROUP by preco.id_preco ORDER BY pedido_detalhe.preco * "
        "sum(pedido_detalhe.qtde) desc "));
    ano.bindValue(QStringLiteral(":data"), Relogio::agora().addYears(-1).toSecsSinceEpoch());
    if (!ano.exec())
        qCDebug(lcRelatorios) << "lerVendas" << ano.lastError().text();
    else
        modelUltimoAno->setQuery(ano);
    ui->tableView_ultimoAno->resizeColumnsToContents();
}
