// The two CSV files of the sales analysis: the items sold and the daily
// results, as the screen computed them last.

#include "reports/analisevendas.h"
#include "ui_analisevendas.h"

#include "core/dinheiro.h"
#include "core/globais.h"
#include "reports/gravacaocsv.h"

#include <QSqlQueryModel>

QString AnaliseVendas::textoCsvItens()
{
    QString texto = tituloItens();
    for (int i = 0; i < modelItensVendidos->rowCount(); ++i) {
        const double v = modelItensVendidos->index(i, 5).data().toDouble();
        const double p = totalItens > 0 ? v / totalItens * 100 : 0;
        const QChar sep = QLatin1Char(';');
        texto += QString::number(i + 1).rightJustified(3) + sep
                 + modelItensVendidos->index(i, 0).data().toString().leftJustified(50) + sep
                 + modelItensVendidos->index(i, 1).data().toString().leftJustified(15) + sep
                 + modelItensVendidos->index(i, 2).data().toString().leftJustified(15) + sep
                 + modelItensVendidos->index(i, 3).data().toString().rightJustified(3) + sep
                 + QStringLiteral("R$") + dinheiro(v).rightJustified(8) + sep + dinheiro(p)
                 + QStringLiteral("%\n");
    }
    return texto;
}

QString AnaliseVendas::textoCsvDiario() const
{
    const bool vestuario = gTipoLoja == 1;
    QString texto = QStringLiteral("Resultado de vendas\n");
    texto += QStringLiteral("Período: %1 até %2\n\n")
                 .arg(dataInicial.toString(QStringLiteral("dd/MM")),
                      dataFinal.toString(QStringLiteral("dd/MM")));
    texto += vestuario ? QStringLiteral("Data;Dinheiro;Cartão;Carnê;Total\n")
                       : QStringLiteral("Data;Cartão;Dinheiro;Pix;Total\n");
    texto += QStringLiteral("\nTotal das vendas no período\n");
    texto += QStringLiteral("Total Dinheiro: R$; %1\n").arg(dinheiro(totalDinheiro));
    texto += QStringLiteral("Total Cartão: R$; %1\n").arg(dinheiro(totalCartao));
    if (vestuario)
        texto += QStringLiteral("Total Carnê: R$; %1\n").arg(dinheiro(totalCarne));
    texto += QStringLiteral("Total (Período): R$; %1\n\n").arg(dinheiro(totalVendas));
    texto += QStringLiteral("Total S@T: R$; %1\n").arg(dinheiro(totalSat));
    return texto;
}

// The category typed by staff never leads the file out of the chosen folder;
// an empty list still gives the title block.
void AnaliseVendas::on_pushButton_csvitens_clicked()
{
    const QString tipo = GravacaoCsv::parteDoNome(ui->comboBox_tipo->currentData().toString());
    GravacaoCsv::gravarEmPasta(
        this, QStringLiteral("Procurando diretório para gravar itensvendidos.csv"),
        [&](const QString &pasta) {
            return QStringLiteral("%1/itensvendidos_%2_%3_%4.csv")
                .arg(pasta, tipo, dataInicial.toString(QStringLiteral("ddMM")),
                     dataFinal.toString(QStringLiteral("ddMM")));
        },
        [this] {
            textoRelatorio = textoCsvItens();
            return textoRelatorio;
        });
}

void AnaliseVendas::on_pushButton_csvdiario_clicked()
{
    const QString texto = textoCsvDiario();
    GravacaoCsv::gravarEmPasta(
        this, QStringLiteral("Procurando diretório para gravar diarios.csv"),
        [this](const QString &pasta) {
            return QStringLiteral("%1/diarios_%2_%3.csv")
                .arg(pasta, dataInicial.toString(QStringLiteral("ddMM")),
                     dataFinal.toString(QStringLiteral("ddMM")));
        },
        [texto] { return texto; });
}
