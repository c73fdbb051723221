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
#include "reports/registro.h"
#include "widgets/delegates.h"

#include <QHeaderView>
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
    const qint64 inicio = dataInicial.toSecsSinceEpoch();
    const qint64 fim = dataFinal.toSecsSinceEpoch();

    descontoIfood = QueryUtility::lerDescIFOOD(inicio, fim);

    QueryUtility::LerFaturamentoModoPagto(inicio, fim, modelFaturamento);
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

    QueryUtility::LerFaturamentoByCartao(inicio, fim, modelFaturamentoCartao);
    titulos(modelFaturamentoCartao, {QStringLiteral("Bandeira"), QStringLiteral("Total (R$)"),
                                     QStringLiteral("Taxa (%)"), QStringLiteral("Líquido (R$)")});

    lerTotaisPeriodo(inicio, fim, &totalEntregas, &totalDescontos, &totalVendas);

    // Paid bills and expenses of this period, so that the billing result never
    // subtracts another period's.
    contasPagas = lerTotalContasPagas(dataInicial, dataFinal);
    totalDespesas = lerTotalDespesas(dataInicial, dataFinal);
    ui->label_contaspagas->setText(QStringLiteral("R$ ") + dinheiro(contasPagas));
    ui->label_despesas->setText(QStringLiteral("R$ ") + dinheiro(totalDespesas));

    lerPedidosPeriodo(inicio, fim, filtroCaixa, filtroEntrega, filtroEntrada, filtroPagamento,
                      filtroStatus);
    double selecao = 0;
    totalDescontoSelecao = 0;
    totalEntregaSelecao = 0;
    for (int i = 0; i < modelDiario->rowCount(); ++i) {
        selecao += valor(modelDiario, i, 5);
        totalDescontoSelecao += valor(modelDiario, i, 3);
        totalEntregaSelecao += valor(modelDiario, i, 4);
    }
    const double percentual = totalVendas > 0 ? selecao / totalVendas * 100 : 0;

    ui->label_total_desconto->setText(oitoDuas(totalDescontos));
    ui->label_total_entregas->setText(oitoDuas(totalEntregas));
    ui->label_total_desconto_sel->setText(oitoDuas(totalDescontoSelecao));
    ui->label_total_entrega_sel->setText(oitoDuas(totalEntregaSelecao));
    ui->label_qtde_diario->setText(QStringLiteral("%1").arg(contarPedidos(inicio, fim)));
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

    on_pushButton_atualizaritens_clicked();
}

void AnaliseVendas::TotalDiario()
{
    const QString caixa = ui->comboBox_caixaDiario->currentData().toString();
    leFechamentoCaixa(dataInicial, dataFinal, caixa, modelFechamentos);

    lesat(dataInicial, dataFinal, modelSat);
    ui->tableView_sat->setVisible(modelSat->rowCount() > 0);

    totalSat = 0;
    totalCarne = 0;
    totalCartao = 0;
    totalDinheiro = 0;
    // After this routine totalVendas is the card, cash and carnê payments of
    // the period (after RelatorioDiario it is the orders' total).
    totalVendas = 0;

    const double totalPix = lerTotalPix(dataInicial, dataFinal, caixa);

    for (int d = 0; d < 7; ++d) {
        resumoDiaSemana[d][0] = 0;
        resumoDiaSemana[d][1] = 0;
        diasDiaSemana[d] = 0;
    }

    QDateTime dia = dataInicial;
    do {
        const qint64 inicioDia = QDateTime(dia.date(), QTime(0, 0, 0)).toSecsSinceEpoch();
        const qint64 fimDia = QDateTime(dia.date(), QTime(23, 59, 59)).toSecsSinceEpoch();
        QueryUtility::LerFaturamentoModoPagto(inicioDia, fimDia, modelPagamentosDia);
        totalSat += QueryUtility::lerFaturaSat(inicioDia, fimDia);
        const int w = dia.date().dayOfWeek() - 1;
        ++diasDiaSemana[w];
        double cartao = 0;
        double carne = 0;
        double dinheiro = 0;
        for (int i = 0; i < modelPagamentosDia->rowCount(); ++i) {
            const double v = valor(modelPagamentosDia, i, 1);
            resumoDiaSemana[w][0] += v;
            switch (modelPagamentosDia->index(i, 0).data().toInt()) {
            case 2:
                cartao = v;
                totalCartao += v;
                break;
            case 128:
                carne = v;
                totalCarne += v;
                break;
            case 1:
                dinheiro = v;
                totalDinheiro += v;
                break;
            default:
                break;
            }
        }
        totalVendas += cartao + dinheiro + carne;
        dia = dia.addDays(1);
    } while (dia < dataFinal);

    QJsonArray semana;
    for (int n = 1; n <= 7; ++n) {
        double *par = resumoDiaSemana[n - 1];
        const int dias = diasDiaSemana[n - 1];
        par[1] = dias > 0 ? par[0] / dias : 0;
        QJsonObject o;
        o.insert(QStringLiteral("dia"), nomeDiaSemana(n));
        o.insert(QStringLiteral("total"), dinheiro(par[0]));
        o.insert(QStringLiteral("media"), dinheiro(par[1]));
        o.insert(QStringLiteral("dias"), dias);
        semana.append(o);
        qCDebug(lcRelatorios) << semana;
    }
    const QJsonDocument documento(semana);
    qCDebug(lcRelatorios) << documento;
    modelDiaSemana->loadDocument(documento);

    ui->label_totalSat->setText(QStringLiteral("Total S@T R$") + dinheiro(totalSat));
    ui->label_totalCartao->setText(QStringLiteral("Total Cartão R$") + dinheiro(totalCartao));
    ui->label_totalDinheiro->setText(QStringLiteral("Total Dinheiro R$") + dinheiro(totalDinheiro));
    ui->label_pixDiario->setText(QStringLiteral("Total PIX R$") + dinheiro(totalPix));

    // The daily file and report show these figures.
    ui->pushButton_csvdiario->setEnabled(true);
    ui->pushButton_diariotelegram->setEnabled(true);
}

// Tab "Resultado do intervalo": withdrawals, then the averages by kind of
// service, shown on the "Faturamento" tab.
void AnaliseVendas::mediasDoPeriodo()
{
    const qint64 inicio = dataInicial.toSecsSinceEpoch();
    const qint64 fim = dataFinal.toSecsSinceEpoch();

    lerRetiradas(inicio, fim, modelRetiradas);
    mostraRetiradas();

    lerMediaFone(inicio, fim, modelMediaFone);
    for (int i = 0; i < modelMediaFone->rowCount(); ++i) {
        ui->label_ticketmediofone->setText(QStringLiteral("R$") + dinheiro(valor(modelMediaFone, i, 0)));
        ui->label_numpedidosfone->setText(
            QStringLiteral("(%1 pedidos)").arg(modelMediaFone->index(i, 1).data().toLongLong()));
    }

    qint64 pessoas = 0;
    MediaMesa(primeiraComanda, inicio, fim, modelMediaMesa);
    for (int i = 0; i < modelMediaMesa->rowCount(); ++i) {
        const qint64 quantidade = modelMediaMesa->index(i, 0).data().toLongLong();
        const qint64 pessoasMesa = modelMediaMesa->index(i, 2).data().toLongLong();
        const double media = pessoasMesa > 0 ? valor(modelMediaMesa, i, 1) / pessoasMesa : 0;
        ui->label_ticketmediomesa->setText(QStringLiteral("R$") + dinheiro(media));
        ui->label_numpedidosmesa->setText(QStringLiteral("(%1 ocorrências)").arg(quantidade));
        ui->label_numpessoasmesa->setText(QStringLiteral("(%1 pessoas)").arg(pessoasMesa));
        pessoas += pessoasMesa;
    }

    lerMediaComanda(primeiraComanda, inicio, fim, modelMediaComanda);
    for (int i = 0; i < modelMediaComanda->rowCount(); ++i) {
        const qint64 quantidade = modelMediaComanda->index(i, 0).data().toLongLong();
        const double media = quantidade > 0 ? valor(modelMediaComanda, i, 1) / quantidade : 0;
        ui->label_ticketmediocomanda->setText(QStringLiteral("R$") + dinheiro(media));
        ui->label_numpedidoscomanda->setText(QStringLiteral("(%1 ocorrências)").arg(quantidade));
        pessoas += quantidade;
    }

    lerMediaGeral(inicio, fim, modelMediaGeral);
    for (int i = 0; i < modelMediaGeral->rowCount(); ++i) {
        ui->label_media->setText(QStringLiteral("R$") + dinheiro(valor(modelMediaGeral, i, 0)));
        ui->label_numpedidos->setText(
            QStringLiteral("(%1 pedidos)").arg(modelMediaGeral->index(i, 1).data().toLongLong()));
    }

    ui->label_pessoas->setText(QString::number(pessoas));
}
