// SAT settings screen, "IBPT" tab: the approximate tax-rate table (sat_ncm)
// and its import from the IBPT file; the coupon list of a period.

#include "fiscal/satconfig.h"
#include "ui_satconfig.h"

#include "core/dinheiro.h"
#include "data/conexao.h"
#include "data/leituramodelo.h"
#include "fiscal/enviocuponsmes.h"
#include "fiscal/registro.h"
#include "widgets/escolhaarquivo.h"
#include "widgets/telas.h"

#include <QDir>
#include <QMessageBox>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QStandardItemModel>

namespace {

const QString kTituloImportar = QStringLiteral("Importar nova tabela");
constexpr int kLote = 1000;
constexpr int kColunas = 13;

// Digits and dots only (an NCM code), so a header line is told from data.
bool codigoNcm(const QString &texto)
{
    if (texto.isEmpty())
        return false;
    for (const QChar c : texto)
        if (!c.isDigit() && c != QLatin1Char('.'))
            return false;
    return true;
}

QVariant inteiro(const QString &texto)
{
    bool ok = false;
    const int valor = texto.trimmed().toInt(&ok, 10);
    return ok ? valor : 0;
}

// A rate of the file; anything that is not a number is stored as 0, as the
// readers of the table take it.
QVariant taxa(const QString &texto)
{
    return lerDecimalArquivo(texto);
}

} // namespace

bool SatConfig::LerIBPT(QSqlQueryModel *model)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("select * from sat_ncm"));
    return executarNoModelo(query, model, false, "");
}

bool SatConfig::ApagaIBPT()
{
    QSqlQuery query;
    query.prepare(QStringLiteral("truncate table sat_ncm"));
    return query.exec();
}

bool SatConfig::LerArquivos(int inicio, int fim, QSqlQueryModel *arqs)
{
    return EnvioCuponsMes::lerArquivos(inicio, fim, arqs);
}

// Rows [init, step) of the file in one batch. Blank lines are left out;
// missing cells read as empty.
bool SatConfig::GravaIBPT(int init, int step, QStandardItemModel *model)
{
    QVariantList colunas[kColunas];
    for (int r = init; r < step && r < model->rowCount(); ++r) {
        QStringList celulas;
        bool vazia = true;
        for (int c = 0; c < kColunas; ++c) {
            const QStandardItem *item = model->item(r, c);
            celulas << (item ? item->data(Qt::DisplayRole).toString() : QString());
            vazia = vazia && celulas.last().trimmed().isEmpty();
        }
        if (vazia)
            continue;
        for (int c = 0; c < kColunas; ++c) {
            if (c == 1 || c == 2)
                colunas[c] << inteiro(celulas.at(c));
            else if (c >= 4 && c <= 7)
                colunas[c] << taxa(celulas.at(c));
            else
                colunas[c] << celulas.at(c);
        }
    }
    if (colunas[0].isEmpty())
        return true;
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "insert into sat_ncm (codigo, ex, tipo, descricao,nacionalfederal, importadosfederal,"
        " estadual, municipal, vigenciainicio, vigenciafim, chave, versao, fonte ) values"
        " (:col1, :col2, :col3, :col4, :col5, :col6, :col7, :col8, :col9, :col10, :col11,"
        " :col12, :col13)"));
    for (int c = 0; c < kColunas; ++c)
        query.bindValue(QStringLiteral(":col%1").arg(c + 1), colunas[c]);
    if (!query.execBatch()) {
        qCWarning(lcSat) << "GravaIBPT:" << query.lastError().text();
        return false;
    }
    return true;
}

void SatConfig::on_pushButton_ibpt_clicked()
{
    modeloIbpt->clear();
    LerIBPT(modeloIbpt);
    ui->tableView_ibpt->setModel(modeloIbpt);
}

void SatConfig::on_pushButton_csv_clicked()
{
    const QString arquivo = escolherArquivoAbrir(this, QStringLiteral("Open CSV file"),
                                                 QDir::currentPath(),
                                                 QStringLiteral("CSV (*.csv)"));
    if (arquivo.isEmpty())
        return;
    modeloCsv->clear();
    // IBPT files are published in Latin-1; a UTF-8 copy reads as UTF-8.
    lerCsv(arquivo, modeloCsv, CodificacaoCsv::Automatica);
    // The file's header line names the columns: it is not a row of rates.
    const QStandardItem *primeira = modeloCsv->item(0, 0);
    if (primeira && !codigoNcm(primeira->text().trimmed()))
        modeloCsv->removeRow(0);
    ui->tableView_ibptnovo->setModel(modeloCsv);
}

// The old table stays whole unless every row of the file was written: the
// emptying runs inside the transaction ("truncate" would end it).
void SatConfig::on_pushButton_importar_clicked()
{
    if (modeloCsv->rowCount() == 0) {
        QMessageBox::information(this, kTituloImportar, QStringLiteral("Nenhum arquivo IBPT lido!"));
        return;
    }
    if (!confirmar(kTituloImportar, QStringLiteral("Confirma importar nova tabela IBPT?")))
        return;
    QSqlDatabase banco = QSqlDatabase::database();
    auto falhou = [&] {
        banco.rollback();
        QMessageBox::information(this, kTituloImportar, Conexao::mensagemFalhaGravacao());
    };
    if (!banco.transaction()) {
        falhou();
        return;
    }
    QSqlQuery apagar;
    if (!apagar.exec(QStringLiteral("delete from sat_ncm"))) {
        qCWarning(lcSat) << "IBPT:" << apagar.lastError().text();
        falhou();
        return;
    }
    const int linhas = modeloCsv->rowCount();
    for (int inicio = 0, lote = 0; inicio < linhas; inicio += kLote, ++lote) {
        ui->progressBar_import->setValue(int(qint64(lote) * 100000 / linhas));
        qCDebug(lcSat) << "GravaIBPT fora" << inicio;
        if (!GravaIBPT(inicio, inicio + kLote, modeloCsv)) {
            falhou();
            return;
        }
    }
    ui->progressBar_import->setValue(100);
    if (!banco.commit()) {
        falhou();
        return;
    }
    on_pushButton_ibpt_clicked();
    AtualizarTela();
    modeloCsv->clear();
}
