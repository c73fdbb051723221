// Daily totals and billing figures of the sales analysis: the filtered order
// list with its sums, the billing by payment kind and card brand, the
// averages by kind of service and the results day by day.

#include "reports/analisevendas.h"
#include "ui_analisevendas.h"

#include "core/dinheiro.h"
#include "core/globais.h"
#include "core/sistema.h"
#include "data/queryutility_leiturapedidos.h"
#include "data/queryutility_pagamentos.h"
#include "data/queryutility_sat.h"
#include "widgets/delegates.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QSqlQueryModel>

namespace {

QString oitoDuas(double valor)
{
    return QString::asprintf("%8.2f", valor);
}

QString reaisOitoDuas(double valor)
{
    return QStringLiteral("R$ ") + oitoDuas(valor);
}

double valor(const QSqlQueryModel *model, int linha, int coluna)
{
    return model->index(linha, coluna).data().toDouble();
}

void titulos(QSqlQueryModel *model, const QStringList &nomes)
{
    for (int i = 0; i < nomes.size(); ++i)
        model->setHeaderData(i, Qt::Horizontal, nomes.at(i));
}

} // namespace

QueryUtility::PeriodoAnalise AnaliseVendas::periodo() const
{
    return QueryUtility::periodoAnalise(dataInicial.date(), dataFinal.date());
}

// Views and their delegates, set once: the models are refilled in place.
void AnaliseVendas::prepararTabelas()
{
    ui->tableView_faturamento->setModel(modelFaturamento);
    ui->tableView_faturamento->setItemDelegateForColumn(0, new ModoPagtoDelegate(this));
    ui->tableView_faturamento->setItemDelegateForColumn(1, new NumberFormatDelegate(this));

    ui->tableView_faturamentocartao->setModel(modelFaturamentoCartao);
    ui->tableView_faturamentocartao->setItemDelegateForColumn(1, new NumberFormatDelegate(this));
    ui->tableView_faturamentocartao->setItemDelegateForColumn(3, new NumberFormatDelegate(this));

    ui->tableView_diario->setModel(modelDiario);
    for (int coluna : {3, 4, 5})
        ui->tableView_diario->setItemDelegateForColumn(coluna, new NumberFormatDelegate(this));
    ui->tableView_diario->setItemDelegateForColumn(6, new ModoPagtoDelegate(this));
    ui->tableView_diario->setItemDelegateForColumn(7, new DateFormatDelegate(this));
    ui->tableView_diario->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ui->tableView_diario->setWordWrap(true);

    ui->tableView_selecao->setModel(modelFechamentos);
    ui->tableView_sat->setModel(modelSat);
    ui->tableView_diaSemana->setModel(modelDiaSemana);
}

void AnaliseVendas::RelatorioDiario()
{
    if (dataFinal < dataInicial) {
        QMessageBox::information(this, QStringLiteral("Relatório de Faturamento"),
                                 QStringLiteral("Erro na seleção de datas!"));
    }
    const QueryUtility::PeriodoAnalise p = periodo();

    descontoIfood = QueryUtility::lerDescIFOOD(p.inicio, p.fim);

    QueryUtility::LerFaturamentoModoPagto(p.inicio, p.fim, modelFaturamento);
    titulos(modelFaturamento, {QStringLiteral("Pagto"), QStringLiteral("Total (R$)")});
    double faturamento = 0;
    pagtoOnline = 0;
    for (int i = 0; i < modelFaturamento->rowCount(); ++i) {
        const double v = valor(modelFaturamento, i, 1);
        faturamento += v;
        if (modelFaturamento->index(i, 0).data().toInt() == 32)
            pagtoOnline += v;
    }
    totalIfood = descontoIfood + pagtoOnline;
    ui->label_pagtoifood->setText(reaisOitoDuas(pagtoOnline));
    ui->label_descontoifood->setText(reaisOitoDuas(descontoIfood));
    ui->label_totalifood->setText(reaisOitoDuas(totalIfood));
    ui->label_totalfaturamento->setText(QStringLiteral("R$") + dinheiro(faturamento));

    QueryUtility::LerFaturamentoByCartao(p.inicio, p.fim, modelFaturamentoCartao);
    titulos(modelFaturamentoCartao, {QStringLiteral("Bandeira"), QStringLiteral("Total (R$)"),
                                     QStringLiteral("Taxa (%)"), QStringLiteral("Líquido (R$)")});

    const QueryUtility::TotaisAnalise totais = QueryUtility::LerTotaisAnalise(p);
    totalEntregas = totais.entregas;
    totalDescontos = totais.descontos;
    totalVendas = totais.total;

    // Paid bills and expenses of this period, so that the billing result never
    // subtracts another period's.
    contasPagas = QueryUtility::LerContasPagasAnalise(p);
    totalDespesas = QueryUtility::LerDespesasAnalise(p);
    ui->label_contaspagas->setText(QStringLiteral("R$ ") + dinheiro(contasPagas));
    ui->label_despesas->setText(QStringLiteral("R$ ") + dinheiro(totalDespesas));

    QueryUtility::FiltroAnalise filtro;
    filtro.caixa = filtroCaixa;
    filtro.entrega = filtroEntrega;
    filtro.entrada = filtroEntrada;
    filtro.pagamento = filtroPagamento;
    filtro.status = filtroStatus;
    QueryUtility::LerPedidosAnalise(p, filtro, modelDiario);
    const QueryUtility::SomasSelecao somas = QueryUtility::LerSomasPedidosAnalise(p, filtro);
    const double selecao = somas.total;
    totalDescontoSelecao = somas.descontos;
    totalEntregaSelecao = somas.entregas;
    const double percentual = totalVendas > 0 ? selecao / totalVendas * 100 : 0;

    ui->label_total_desconto->setText(oitoDuas(totalDescontos));
    ui->label_total_entregas->setText(oitoDuas(totalEntregas));
    ui->label_total_desconto_sel->setText(oitoDuas(totalDescontoSelecao));
    ui->label_total_entrega_sel->setText(oitoDuas(totalEntregaSelecao));
    ui->label_qtde_diario->setText(QString::number(totais.pedidos));
    ui->label_total_selecao->setText(oitoDuas(selecao));
    ui->label_total_diario->setText(oitoDuas(totalVendas));
    ui->label_perc_selecao->setText(dinheiro(percentual) + QLatin1Char('%'));
    ui->label_totalvendas->setText(reaisOitoDuas(totalVendas));
    ui->label_totaldesconto->setText(reaisOitoDuas(totalDescontoSelecao));
    ui->label_totalentregas->setText(reaisOitoDuas(totalEntregas));
    ui->label_ifood->setText(reaisOitoDuas(descontoIfood));
    ui->label_faturamento->setText(
        reaisOitoDuas(faturamento + descontoIfood - contasPagas - totalDespesas));

    titulos(modelDiario, {QStringLiteral("Caixa"), QStringLiteral("Entrada"),
                          QStringLiteral("Entrega"), QStringLiteral("Desconto\n(R$)"),
                          QStringLiteral("Entrega\n(R$)"), QStringLiteral("Total\n(R$)"),
                          QStringLiteral("Pagamento"), QStringLiteral("Data")});
    ui->tableView_diario->resizeColumnsToContents();

    if (gTipoLoja == 1) {
        ui->tableView_diario->hideColumn(4);
        ui->tableView_diario->hideColumn(2);
        for (QWidget *w : {static_cast<QWidget *>(ui->label_entregas),
                           static_cast<QWidget *>(ui->label_total_entrega_sel),
                           static_cast<QWidget *>(ui->comboBox_entrega),
                           static_cast<QWidget *>(ui->label_lbltotalentregas),
                           static_cast<QWidget *>(ui->label_total_entregas)})
            w->hide();
    }

    // The averages and withdrawals of the "Faturamento" tab follow the period.
    mediasDoPeriodo();
    on_pushButton_atualizaritens_clicked();
}

void AnaliseVendas::TotalDiario()
{
    const QueryUtility::PeriodoAnalise p = periodo();
    const QString caixa = ui->comboBox_caixaDiario->currentData().toString();
    QueryUtility::LerFechamentosAnalise(p, caixa, modelFechamentos);

    QueryUtility::LerSatAnalise(p, modelSat);
    ui->tableView_sat->setVisible(modelSat->rowCount() > 0);
    totalSat = QueryUtility::lerFaturaSat(p.inicio, p.fim);
    const double totalPix = QueryUtility::LerPixAnalise(p, caixa);

    QVector<QueryUtility::PagamentoDia> pagamentos;
    QueryUtility::LerPagamentosPorDia(p, &pagamentos);
    resumo = resumirDiario(pagamentos, dataInicial.date(), dataFinal.date());
    totalCartao = resumo.cartao;
    totalCarne = resumo.carne;
    totalDinheiro = resumo.dinheiro;
    // After this routine totalVendas is the card, cash and carnê payments of
    // the period (after RelatorioDiario it is the orders' total).
    totalVendas = resumo.vendas();

    QJsonArray semana;
    for (int n = 1; n <= 7; ++n) {
        QJsonObject o;
        o.insert(QStringLiteral("dia"), nomeDiaSemana(n));
        o.insert(QStringLiteral("total"), dinheiro(resumo.semana[n - 1]));
        o.insert(QStringLiteral("media"), dinheiro(resumo.mediaSemana(n - 1)));
        o.insert(QStringLiteral("dias"), resumo.dias[n - 1]);
        semana.append(o);
    }
    modelDiaSemana->loadDocument(QJsonDocument(semana));

    ui->label_totalSat->setText(QStringLiteral("Total S@T R$") + dinheiro(totalSat));
    ui->label_totalCartao->setText(QStringLiteral("Total Cartão R$") + dinheiro(totalCartao));
    ui->label_totalDinheiro->setText(QStringLiteral("Total Dinheiro R$") + dinheiro(totalDinheiro));
    ui->label_pixDiario->setText(QStringLiteral("Total PIX R$") + dinheiro(totalPix));

    // The daily file and report show these figures.
    ui->pushButton_csvdiario->setEnabled(true);
    ui->pushButton_diariotelegram->setEnabled(true);
}

// Withdrawals and the averages by kind of service of the period, shown on
// the "Faturamento" tab.
void AnaliseVendas::mediasDoPeriodo()
{
    const QueryUtility::PeriodoAnalise p = periodo();
    QueryUtility::LerRetiradasAnalise(p, modelRetiradas);
    mostraRetiradas();

    medias = QueryUtility::LerMediasAnalise(p, primeiraComanda);
    const auto reais = [](double v) { return QStringLiteral("R$") + dinheiro(v); };
    ui->label_ticketmediofone->setText(reais(medias.mediaFone()));
    ui->label_numpedidosfone->setText(QStringLiteral("(%1 pedidos)").arg(medias.fone));
    ui->label_ticketmediomesa->setText(reais(medias.mediaMesa()));
    ui->label_numpedidosmesa->setText(QStringLiteral("(%1 ocorrências)").arg(medias.mesa));
    ui->label_numpessoasmesa->setText(QStringLiteral("(%1 pessoas)").arg(medias.pessoasMesa));
    ui->label_ticketmediocomanda->setText(reais(medias.mediaComanda()));
    ui->label_numpedidoscomanda->setText(QStringLiteral("(%1 ocorrências)").arg(medias.comanda));
    ui->label_media->setText(reais(medias.mediaGeral()));
    ui->label_numpedidos->setText(QStringLiteral("(%1 pedidos)").arg(medias.geral));
    ui->label_pessoas->setText(QString::number(medias.pessoas()));
}
