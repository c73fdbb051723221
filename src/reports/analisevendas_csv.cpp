// The two CSV files of the sales analysis: the items sold and the daily
// results, as the screen computed them last.

#include "reports/analisevendas.h"
#include "ui_analisevendas.h"

#include "core/globais.h"
#include "reports/gravacaocsv.h"
#include "reports/textosanalise.h"

#include <QSqlQueryModel>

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
            return linhasCsvItens(itensVendidos(modelItensVendidos), dataInicial.date(),
                                  dataFinal.date());
        });
}

void AnaliseVendas::on_pushButton_csvdiario_clicked()
{
    const QList<QStringList> linhas =
        linhasCsvDiario(resumo, dataInicial.date(), dataFinal.date(), gTipoLoja == 1);
    GravacaoCsv::gravarEmPasta(
        this, QStringLiteral("Procurando diretório para gravar diarios.csv"),
        [this](const QString &pasta) {
            return QStringLiteral("%1/diarios_%2_%3.csv")
                .arg(pasta, dataInicial.toString(QStringLiteral("ddMM")),
                     dataFinal.toString(QStringLiteral("ddMM")));
        },
        [linhas] { return linhas; });
}
