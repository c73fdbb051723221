// Daily totals and billing figures of the sales analysis: the filtered order
// list with its sums, the billing by payment kind and card brand, the
// averages by kind of service and the results day by day.

#include "reports/analisevendas.h"
#include "ui_analisevendas.h"

#include "core/dinheiro.h"
#include "core/globais.h"
#include "core/sistema.h"
#include "reports/textosanalise.h"
#include "widgets/delegates.h"

#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QSqlQueryModel>

namespace {

// Figures of the orders list line up in columns of 8.
QString emColuna(double valor)
{
    return dinheiroEmColuna(valor, 8);
}

QString reaisEmColuna(double valor)
{
    return QStringLiteral("R$ ") + emColuna(valor);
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
    // The daily lists' columns take the width of their titles and figures.
    for (QTableView *v : {ui->tableView_selecao, ui->tableView_sat, ui->tableView_diaSemana})
        v->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
}

void AnaliseVendas::RelatorioDiario()
{
    if (dataFinal < dataInicial) {
        QMessageBox::information(this, QStringLiteral("Relatório de Faturamento"),
                                 QStringLiteral("Erro na seleção de datas!"));
    }
    const QueryUtility::PeriodoAnalise p = periodo();
    QueryUtility::FiltroAnalise filtro;
    filtro.caixa = filtroCaixa;
    filtro.entrega = filtroEntrega;
    filtro.entrada = filtroEntrada;
    filtro.pagamento = filtroPagamento;
    filtro.status = filtroStatus;
    faturamento = lerFigurasFaturamento(p, filtro, modelFaturamento, modelFaturamentoCartao);
    const FigurasFaturamento &f = faturamento;

    titulos(modelFaturamento, {QStringLiteral("Pagto"), QStringLiteral("Total (R$)")});
    ui->label_pagtoifood->setText(reaisEmColuna(f.pagtoOnline()));
    ui->label_descontoifood->setText(reaisEmColuna(f.descontoIfood));
    ui->label_totalifood->setText(reaisEmColuna(f.totalIfood()));
    ui->label_totalfaturamento->setText(dinheiro(f.faturamento(), QStringLiteral("R$")));
    titulos(modelFaturamentoCartao, {QStringLiteral("Bandeira"), QStringLiteral("Total (R$)"),
                                     QStringLiteral("Taxa (%)"), QStringLiteral("Líquido (R$)")});
    ui->label_contaspagas->setText(dinheiro(f.contasPagas, QStringLiteral("R$ ")));
    ui->label_despesas->setText(dinheiro(f.despesas, QStringLiteral("R$ ")));

    QueryUtility::LerPedidosAnalise(p, filtro, modelDiario);
    // The values leave out what the orders were paid beyond them: delivery,
    // service fees and cover charges are shown beside them.
    ui->label_total_desconto->setText(emColuna(f.periodo.descontos));
    ui->label_total_entregas->setText(emColuna(f.periodo.entregas));
    ui->label_total_servicos->setText(emColuna(f.periodo.servicos));
    ui->label_total_couvert->setText(emColuna(f.periodo.couverts));
    // A sale on credit counts on its own day: what it still owed then comes
    // out of that day's money, and what is received for it later is that
    // later day's.
    ui->label_total_areceber->setText(emColuna(f.periodo.aReceber));
    ui->label_total_recebido->setText(emColuna(f.periodo.recebidoContas));
    ui->label_total_desconto_sel->setText(emColuna(f.selecao.descontos));
    ui->label_total_entrega_sel->setText(emColuna(f.selecao.entregas));
    ui->label_total_servico_sel->setText(emColuna(f.selecao.servicos));
    ui->label_total_couvert_sel->setText(emColuna(f.selecao.couverts));
    ui->label_qtde_diario->setText(QString::number(f.periodo.pedidos));
    ui->label_total_selecao->setText(emColuna(f.selecao.total));
    ui->label_total_diario->setText(emColuna(f.periodo.total));
    ui->label_perc_selecao->setText(dinheiro(f.percentualSelecao()) + QLatin1Char('%'));
    // The billing's lines are the period's, as its payments are: they add up
    // to the sub-total.
    ui->label_totalvendas->setText(reaisEmColuna(f.periodo.total));
    ui->label_totaldesconto->setText(reaisEmColuna(f.periodo.descontos));
    ui->label_totalentregas->setText(reaisEmColuna(f.periodo.entregas));
    ui->label_totalservicos->setText(reaisEmColuna(f.periodo.servicos));
    ui->label_totalcouvert->setText(reaisEmColuna(f.periodo.couverts));
    ui->label_totalareceber->setText(reaisEmColuna(f.periodo.aReceber));
    ui->label_totalrecebidocontas->setText(reaisEmColuna(f.periodo.recebidoContas));
    ui->label_ifood->setText(reaisEmColuna(f.descontoIfood));
    ui->label_faturamento->setText(reaisEmColuna(f.resultado()));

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
        // No tables here: no service fee or cover charge either.
        for (QLabel *l : {ui->label_lbltotalservicos, ui->label_total_servicos,
                          ui->label_lbltotalcouvert, ui->label_total_couvert, ui->label_servicos,
                          ui->label_total_servico_sel, ui->label_couvert,
                          ui->label_total_couvert_sel})
            l->hide();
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
    resumo = lerResumoDiario(dataInicial.date(), dataFinal.date(), caixa);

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

    ui->label_totalSat->setText(QStringLiteral("Total S@T R$") + dinheiro(resumo.sat));
    // The totals of the cash sessions' list below them, each kind once.
    ui->label_totalCartao->setText(QStringLiteral("Total Cartão R$") + dinheiro(resumo.caixaCartao));
    ui->label_totalDinheiro->setText(QStringLiteral("Total Dinheiro R$")
                                     + dinheiro(resumo.caixaDinheiro));
    ui->label_pixDiario->setText(QStringLiteral("Total PIX R$") + dinheiro(resumo.pix));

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
