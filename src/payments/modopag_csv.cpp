// New card brands from a CSV file: code; description; name.

#include "payments/modopag.h"
#include "ui_modopag.h"

#include "payments/registro.h"
#include "widgets/escolhaarquivo.h"
#include "widgets/telas.h"

#include <QDir>
#include <algorithm>
#include <functional>
#include <QMessageBox>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QStandardItemModel>

namespace {
const QString kTitulo = QStringLiteral("Novas bandeiras!");
const QString kTodas = QStringLiteral("Todas as bandeiras já foram adicionadas!");

// A line needs a code and a name; shorter lines have nothing to store.
void descartarIncompletas(QStandardItemModel *csv)
{
    // Rows are visited from the last to the first because removeRow moves the later rows up. With
    // fewer than two columns in the model, all rows go; otherwise a row goes when it has no item
    // in column 1, while an item holding blank text is kept.
    for (int r = csv->rowCount() - 1; r >= 0; --r)
        if (csv->columnCount() < 2 || !csv->item(r, 1))
            csv->removeRow(r);
}
}

void ModoPag::on_pushButton_lerCSV_clicked()
{
    const QString caminho = escolherArquivoAbrir(this, QStringLiteral("Abrir arquivo CSV"),
                                                 QDir::currentPath(), QStringLiteral("CSV (*.csv)"));
    if (caminho.isEmpty())
        return;

    // clear() drops the headers along with the rows of the previous file, which is why MostrarCSV
    // has to set them again.
    modelCSV->clear();
    lerCsv(caminho, modelCSV);
    descartarIncompletas(modelCSV);
    // A brand counts as known whether it is active or inactive, so both lists are compared before
    // the rows are shown. What is left in modelCSV is what the import button will write.
    compararCSV(modelBandeirasAtivas, modelCSV);
    compararCSV(modelBandeirasInativas, modelCSV);
    MostrarCSV();
    if (modelCSV->rowCount() == 0)
        QMessageBox::information(this, kTitulo, kTodas);
}

// Removes from csv the rows whose code in column 0 equals the code in column 4 of a stored brand.
// Matches are collected first and removed afterwards, so row numbers stay valid during the search.
// The comparison is exact text: "07" and "7" are different codes.
void ModoPag::compararCSV(QSqlQueryModel *bandeiras, QStandardItemModel *csv)
{
    // A set, because two stored brands with the same code would mark the same row twice, and the
    // second removal would take out an unrelated row.
    QSet<int> conhecidas;
    for (int b = 0; b < bandeiras->rowCount(); ++b) {
        const QString codigo = bandeiras->index(b, 4).data().toString();
        for (int r = 0; r < csv->rowCount(); ++r) {
            const QStandardItem *item = csv->item(r, 0);
            if ((item ? item->text() : QString()) == codigo)
                conhecidas.insert(r);
        }
    }
    QList<int> linhas = conhecidas.values();
    // Highest row first: with rows 1 and 3 marked, removing 1 first would turn row 3 into row 2,
    // and the next removal would hit what was row 4.
    std::sort(linhas.begin(), linhas.end(), std::greater<int>());
    for (int r : linhas) {
        csv->removeRow(r);
        qCDebug(lcPagamentos) << "compararCSV: linha descartada" << r;
    }
    qCDebug(lcPagamentos) << "compararCSV: restam" << csv->rowCount();
}

void ModoPag::MostrarCSV()
{
    modelCSV->setHeaderData(0, Qt::Horizontal, QStringLiteral("Código"));
    modelCSV->setHeaderData(1, Qt::Horizontal, QStringLiteral("Descrição"));
    modelCSV->setHeaderData(2, Qt::Horizontal, QStringLiteral("Nome"));
    ui->tableView_csv->setModel(modelCSV);
}

void ModoPag::on_pushButton_importarDados_clicked()
{
    const int linhas = modelBandeirasAtivas->rowCount();
    // The new brands continue from the position in column 3 of the last active row; an empty list
    // gives 0, so the first import starts at 1.
    const int ultimaPosicao = linhas > 0 ? modelBandeirasAtivas->index(linhas - 1, 3).data().toInt() : 0;
    if (modelCSV->rowCount() == 0) {
        QMessageBox::information(this, kTitulo, kTodas);
        return;
    }
    // On failure modelCSV keeps its rows, so the user can press the button again without reading
    // the file anew. Only a successful import clears it.
    if (!GravarBandeirasCSV(ultimaPosicao, modelCSV)) {
        MostrarCSV();
        QMessageBox::critical(this, kTitulo, QStringLiteral("erro na gravação de dados!"));
        return;
    }
    ShowBandeiras();
    modelCSV->clear();
    QMessageBox::information(this, kTitulo, QStringLiteral("Novas bandeiras foram adicionadas!"));
}

// Inserts all the rows in one transaction and returns true only after the commit; a failed insert
// rolls back the ones before it, so a retry does not meet half an import.
bool ModoPag::GravarBandeirasCSV(int ultimaPosicao, QStandardItemModel *csv)
{
    QSqlDatabase db = QSqlDatabase::database();
    if (!db.transaction()) {
        qCWarning(lcPagamentos) << "GravarBandeirasCSV: transação" << db.lastError().text();
        return false;
    }
    for (int r = 0; r < csv->rowCount(); ++r) {
        QSqlQuery query(db);
        query.prepare(QStringLiteral("insert into bandeira_cartaocredito (nomebandeira, ativo, posicao, "
                                     "codigo,taxa) values (:nome,1,:pos,:cod, 0)"));
        query.bindValue(QStringLiteral(":cod"), csv->item(r, 0) ? csv->item(r, 0)->text() : QString(""));
        query.bindValue(QStringLiteral(":nome"), csv->item(r, 1) ? csv->item(r, 1)->text() : QString(""));
        // Positions follow the row order: with ultimaPosicao 7, rows 0, 1 and 2 get 8, 9 and 10.
        query.bindValue(QStringLiteral(":pos"), ultimaPosicao + 1 + r);
        if (!query.exec()) {
            qCWarning(lcPagamentos) << "GravarBandeirasCSV: linha" << r << query.lastError().text();
            db.rollback();
            return false;
        }
    }
    if (!db.commit()) {
        qCWarning(lcPagamentos) << "GravarBandeirasCSV: commit" << db.lastError().text();
        db.rollback();
        return false;
    }
    return true;
}
