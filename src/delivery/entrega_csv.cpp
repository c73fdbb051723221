// Delivery price files of the delivery-area screen: the neighbourhood and
// street price sheets (read, checked, then imported), "precoentrega.csv"
// (exported and read back by row id) and the search of tab "Alterar Preços
// de Bairros".

#include "delivery/entrega.h"
#include "ui_entrega.h"

#include "core/arquivocsv.h"
#include "core/dinheiro.h"
#include "data/conexao.h"
#include "delivery/registro.h"
#include "widgets/escolhaarquivo.h"
#include "widgets/telas.h"

#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QSqlQueryModel>
#include <QStandardItemModel>

namespace {

// The neighbourhood and the street export both write under this name; abrirPrecoEntrega tells them
// apart by their number of columns.
const QString kArquivoPrecos = QStringLiteral("precoentrega.csv");
const QString kFiltroCsv = QStringLiteral("CSV (*.csv)");

// A field the line does not have reads as empty text.
QString campo(const QStandardItemModel *planilha, int linha, int coluna)
{
    // item() is null where a line is shorter than the others. The empty text then fails the amount
    // checks, so a missing fee is reported as an error and not taken as zero.
    const QStandardItem *item = planilha->item(linha, coluna);
    return item ? item->text() : QString();
}

// The sheets are edited by hand: their amounts read as typed amounts
// ("12.50", "12,5", "1.234,50"), their percentages as typed decimals.
bool numero(const QString &texto)
{
    bool ok = false;
    // Only the verdict is used. The sheet's texts travel unconverted into the batch lists, and the
    // batch methods turn them into numbers.
    lerDinheiro(texto, &ok);
    return ok;
}

bool percentual(const QString &texto)
{
    // Percentages go through lerDecimal and not the money reader, so the two kinds of column
    // follow separate reading rules.
    bool ok = false;
    lerDecimal(texto, &ok);
    return ok;
}

// Compared in cents, as the columns store them.
bool mesmoValor(const QString &texto, const QVariant &valor)
{
    bool ok = false;
    const double lido = lerDinheiro(texto, &ok);
    // A text that cannot be read counts as different, so its line goes into the batch instead of
    // being passed over in silence. The leading :: is needed because the plain name would find
    // only this function and not the one that compares two doubles.
    return ok && ::mesmoValor(lido, valor.toDouble());
}

// The row of `model` whose first column is `id`; -1 when none is.
int linhaDoId(const QSqlQueryModel *model, int id)
{
    // A plain scan, run once per line of an imported file. Callers turn the file's field into an
    // int first, so a field that is no number arrives as 0 and matches only a row with id 0.
    for (int r = 0; r < model->rowCount(); ++r)
        if (model->index(r, 0).data().toInt() == id)
            return r;
    return -1;
}

} // namespace

// ---------------------------------------------------------------------------
// Neighbourhood price sheet (tab "Alterar Preços de Bairros")

void Entrega::on_pushButton_csv_clicked()
{
    // A cancelled dialog gives an empty path; the sheet loaded before, and its import button, then
    // stay as they were.
    const QString arquivo = escolherArquivoAbrir(this, QStringLiteral("Open CSV file"), QDir::currentPath(), kFiltroCsv);
    if (arquivo.isEmpty())
        return;
    // Only a sheet that passed its check may be imported.
    ui->pushButton_importar->setEnabled(false);
    // clear() also drops the headings and the column count, so the check below judges the columns
    // of the new file alone.
    modelCsv->clear();
    lerCsv(arquivo, modelCsv);
    MostrarCSV();
    // The result can be ignored: the check has shown its own message and has enabled the import
    // button if the sheet passed.
    ChecarItensCSV();
}

void Entrega::MostrarCSV()
{
    const QStringList titulos = {QStringLiteral("Bairro"), QStringLiteral("Cidade"), QStringLiteral("Valor (R$)"),
                                 QStringLiteral("%"), QStringLiteral("Taxa Extra (R$)")};
    // Stops at the shorter of the two: a sheet with 3 columns gets 3 headings and is still shown,
    // so the user can see what was wrong with it.
    for (int c = 0; c < titulos.size() && c < modelCsv->columnCount(); ++c)
        modelCsv->setHeaderData(c, Qt::Horizontal, titulos.at(c));
    ui->tableView_csv->setModel(modelCsv);
}

// Decides whether the loaded sheet may be imported. It stops at the first bad field and names its
// line; only when all lines pass does it enable pushButton_importar, which the upload had switched
// off.
bool Entrega::ChecarItensCSV()
{
    // A model with no columns at all is refused here too, so the loop below never approves an
    // empty sheet.
    if (modelCsv->columnCount() != 5) {
        QMessageBox::critical(this, QStringLiteral("Arquivo Bairros CSV"),
                              QStringLiteral("Número de colunas incorreto! %1").arg(modelCsv->columnCount()));
        return false;
    }
    // One test of one column, with the message for its failure. Plain function pointers are enough
    // because the lambdas capture nothing.
    struct Verificacao {
        int coluna;
        bool (*valido)(const QString &);
        const char *titulo;
        const char *texto;
    };
    // The order here is the order of the tests within a line: with both the city and the fee
    // wrong, the city is reported. A further check needs only another entry, with %1 standing for
    // the line number.
    static const Verificacao verificacoes[] = {
        {0, [](const QString &t) { return !t.isEmpty(); }, "Bairro não encontrado", "Erro de nome de bairro linha: %1"},
        {1, [](const QString &t) { return !t.isEmpty(); }, "Cidade não encontrado", "Erro de nome de cidade linha: %1"},
        {2, numero, "Valor de entrega incorreto", "Erro de valor na linha: %1"},
        {3, percentual, "Valor de % incorreto", "Erro de % na linha: %1"},
        {4, numero, "Valor Extra incorreto", "Erro de valor extra na linha: %1"},
    };
    for (int r = 0; r < modelCsv->rowCount(); ++r) {
        // The log gets the length of the first field, not its text.
        qCDebug(lcEntrega) << "csv linha" << r + 1 << campo(modelCsv, r, 0).size();
        for (const Verificacao &v : verificacoes) {
            if (!v.valido(campo(modelCsv, r, v.coluna))) {
                QMessageBox::critical(this, QString::fromUtf8(v.titulo), QString::fromUtf8(v.texto).arg(r + 1));
                return false;
            }
        }
    }
    ui->pushButton_importar->setEnabled(true);
    QMessageBox::information(this, QStringLiteral("Leitura de Arquivo CSV"),
                             QStringLiteral("Confira os dados e faça a importação dos dados!"));
    return true;
}

// Matches the sheet to the active neighbourhoods now in the list, by exact name and city. Sheet
// lines without a match are passed over, and so are neighbourhoods that the current filter leaves
// out of the list.
void Entrega::on_pushButton_importar_clicked()
{
    // The four lists grow together, so element n of each belongs to the same neighbourhood.
    QVariantList ids, valores, percentuais, extras;
    for (int r = 0; r < modelBairrosAtivos->rowCount(); ++r) {
        // Model columns 3 and 4 are the neighbourhood and city names, compared with sheet columns
        // 0 and 1. The city is needed because two cities may have neighbourhoods of the same name.
        const QString bairro = modelBairrosAtivos->index(r, 3).data().toString();
        const QString cidadeLinha = modelBairrosAtivos->index(r, 4).data().toString();
        for (int l = 0; l < modelCsv->rowCount(); ++l) {
            if (campo(modelCsv, l, 0) == bairro && campo(modelCsv, l, 1) == cidadeLinha) {
                ids << modelBairrosAtivos->index(r, 0).data();
                valores << campo(modelCsv, l, 2);
                percentuais << campo(modelCsv, l, 3);
                extras << campo(modelCsv, l, 4);
                // The first matching line wins: if the sheet lists a neighbourhood twice, the
                // later line is ignored and its id enters the batch once.
                break;
            }
        }
    }
    QString erro;
    if (!atualizaTaxasBairros(ids, valores, percentuais, extras, &erro)) {
        // The sheet stays loaded after a failure, so the import can be tried again.
        QMessageBox::critical(this, QStringLiteral("error::"), erro);
        return;
    }
    // Read again with the filter in use, so that both views below show the new fees.
    leentregabairros(filtroBairro, 1, modelBairrosAtivos);
    MostraAtendido();
    MostraPrecoEntrega();
    modelCsv->clear();
    qCDebug(lcEntrega) << "planilha de bairros importada" << ids.size();
    QMessageBox::information(this, QStringLiteral("Atualização de Dados"), QStringLiteral("Dados atualizados com sucesso!"));
}

void Entrega::on_pushButton_limpar_clicked()
{
    // The button goes off together with the sheet, since an import must follow a passed check.
    ui->pushButton_importar->setEnabled(false);
    modelCsv->clear();
}

// ---------------------------------------------------------------------------
// Street price sheet (tab "Alterar Preços de Ruas")

void Entrega::on_pushButton_uploadruas_clicked()
{
    const QString arquivo = escolherArquivoAbrir(this, QStringLiteral("Open CSV file"), QDir::currentPath(), kFiltroCsv);
    if (arquivo.isEmpty())
        return;
    // Switched off until the new file passes its own check, whatever the previous one did.
    ui->pushButton_importarruas->setEnabled(false);
    modelCsvRuas->clear();
    lerCsv(arquivo, modelCsvRuas);
    MostrarCSVRuas();
    ChecarItensCSVRuas();
}

void Entrega::MostrarCSVRuas()
{
    const QStringList titulos = {QStringLiteral("Código"), QStringLiteral("Bairro"), QStringLiteral("Rua"),
                                 QStringLiteral("Valor (R$)")};
    for (int c = 0; c < titulos.size() && c < modelCsvRuas->columnCount(); ++c)
        modelCsvRuas->setHeaderData(c, Qt::Horizontal, titulos.at(c));
    ui->tableView_csvruas->setModel(modelCsvRuas);
}

bool Entrega::ChecarItensCSVRuas()
{
    // The code, neighbourhood, street and fee columns must all be there, although the import uses
    // only the first and the last.
    if (modelCsvRuas->columnCount() != 4) {
        QMessageBox::critical(this, QStringLiteral("Arquivo Ruas CSV"),
                              QStringLiteral("Número de colunas incorreto! %1").arg(modelCsvRuas->columnCount()));
        return false;
    }
    for (int r = 0; r < modelCsvRuas->rowCount(); ++r) {
        qCDebug(lcEntrega) << "csv linha" << r + 1 << campo(modelCsvRuas, r, 0).size();
        // The fee is the one field tested line by line. Columns 1 and 2 serve the person reading
        // the sheet and are not used by the import.
        if (!numero(campo(modelCsvRuas, r, 3))) {
            QMessageBox::critical(this, QStringLiteral("Valor de entrega incorreto"),
                                  QStringLiteral("Erro de valor na linha: %1").arg(r + 1));
            return false;
        }
    }
    ui->pushButton_importarruas->setEnabled(true);
    QMessageBox::information(this, QStringLiteral("Leitura de Arquivo CSV"),
                             QStringLiteral("Confira os dados e faça a importação dos dados!"));
    return true;
}

// Unlike the neighbourhood import, this one does not look at the list on screen: every line goes
// to gravaRuasPlanilha by its street key, which updates a served street and adds one that is not
// served yet.
void Entrega::on_pushButton_importarruas_clicked()
{
    QVariantList chaves, valores;
    for (int r = 0; r < modelCsvRuas->rowCount(); ++r) {
        // Base 10 is fixed, so leading zeros are harmless: "0042" is key 42.
        chaves << campo(modelCsvRuas, r, 0).toInt(nullptr, 10);
        valores << campo(modelCsvRuas, r, 3);
    }
    QString erro;
    if (!gravaRuasPlanilha(chaves, valores, &erro)) {
        QMessageBox::critical(this, QStringLiteral("error::"), erro);
        return;
    }
    // Set to 1 to agree with the status read on the next line, because the import of
    // "precoentrega.csv" later reloads this same list with ruaAtiva.
    ruaAtiva = 1;
    leentregaruas(filtroRua, 1, modelRuasAtivas);
    MostraRuas();
    modelCsvRuas->clear();
    qCDebug(lcEntrega) << "planilha de ruas importada" << chaves.size();
    QMessageBox::information(this, QStringLiteral("Atualização de Dados"), QStringLiteral("Dados atualizados com sucesso!"));
}

void Entrega::on_pushButton_limparruas_clicked()
{
    // As for neighbourhoods, an emptied sheet must not remain importable.
    ui->pushButton_importarruas->setEnabled(false);
    modelCsvRuas->clear();
}

// ---------------------------------------------------------------------------
// "precoentrega.csv"

// Asks for the folder and writes the file whole, or not at all.
bool Entrega::gravarPrecoEntrega(const QStringList &linhas)
{
    const QString pasta = escolherPasta(this, QStringLiteral("Procurando diretório para gravar precoentrega.csv"),
                                        QDir::currentPath());
    // A cancelled choice ends quietly. The folder is asked for before the empty list is noticed,
    // so the message about an empty table comes only after a folder was picked.
    if (pasta.isEmpty())
        return false;
    if (linhas.isEmpty()) {
        QMessageBox::information(this, QStringLiteral("Preços de Entrega"), QStringLiteral("Tabela de endereços vazia"));
        return false;
    }
    // One row per line, LF ended, UTF-8: what lerCsv reads back.
    ArquivoCsv::Formato formato;
    formato.fimDeLinha = "\n";
    // The file name is fixed and only the folder is chosen. Both exporters ignore the result,
    // since a failure has its box here and a success shows none.
    const bool ok = ArquivoCsv::gravar(QDir::toNativeSeparators(QDir(pasta).filePath(kArquivoPrecos)), linhas,
                                       formato);
    if (!ok) {
        QMessageBox::information(this, QStringLiteral("Gravar CSV"),
                                 QStringLiteral("Você não tem permissão de escrita nessa pasta!"));
    }
    return ok;
}

// Writes the active neighbourhoods as listed, filter included, one line of seven fields: id,
// neighbourhood, city, fee, percentage, extra, reduced fee. The import reads these by position, so
// the order here and the field numbers there must change together.
void Entrega::on_pushButton_exportacsv_clicked()
{
    QStringList linhas;
    for (int r = 0; r < modelBairrosAtivos->rowCount(); ++r) {
        auto c = [this, r](int coluna) { return modelBairrosAtivos->index(r, coluna).data(); };
        // The name is quoted so that a separator inside it does not split the field. Model columns
        // 1 and 2, the neighbourhood and city numbers, are left out, which is why model column 5
        // becomes field 3 of the file.
        linhas << ArquivoCsv::linha({c(0).toString(), ArquivoCsv::entreAspas(c(3).toString()), c(4).toString(),
                                     decimalCsv(c(5).toDouble()), decimalCsv(c(6).toDouble()),
                                     decimalCsv(c(7).toDouble()), decimalCsv(c(8).toDouble())});
    }
    gravarPrecoEntrega(linhas);
}

// The street file has six fields: id, street, neighbourhood, city, value and reduced value. Model
// columns 5 and 6, the active flag and the street key, are skipped, so model column 7 becomes
// field 5.
void Entrega::on_pushButton_exportarcsvruas_clicked()
{
    QStringList linhas;
    for (int r = 0; r < modelRuasAtivas->rowCount(); ++r) {
        auto c = [this, r](int coluna) { return modelRuasAtivas->index(r, coluna).data(); };
        linhas << ArquivoCsv::linha({c(0).toString(), ArquivoCsv::entreAspas(c(1).toString()), c(2).toString(),
                                     c(3).toString(), decimalCsv(c(4).toDouble()), decimalCsv(c(7).toDouble())});
    }
    gravarPrecoEntrega(linhas);
}

// Asks and reads a "precoentrega.csv" into `planilha`; false (after its box)
// when there is nothing to update, the user declines, no file can be read or
// its line has not `campos` fields.
bool Entrega::abrirPrecoEntrega(int campos, QStandardItemModel *planilha)
{
    if (!confirmar(QStringLiteral("Atualizar preços entrega"), QStringLiteral("Confirma Atualizar Preços Entrega?")))
        return false;
    const QString arquivo = escolherArquivoAbrir(this, QStringLiteral("Abrir CSV file"), QDir::currentPath(), kFiltroCsv);
    const QFileInfo info(arquivo);
    // A path that is not a readable file is turned away before lerCsv is called.
    if (arquivo.isEmpty() || !info.isFile() || !info.isReadable())
        return false;
    lerCsv(arquivo, planilha);
    qCDebug(lcEntrega) << "precoentrega.csv colunas" << planilha->columnCount();
    // This is what keeps a street file out of the neighbourhood import and the reverse: both have
    // the same file name, but one has 6 columns and the other 7.
    if (planilha->columnCount() != campos) {
        // The neighbourhoods' file names the count expected and the count found.
        const QString texto = campos == 7 ? QStringLiteral("Número incorreto de colunas!\nNúmero de Colunas correto: 7"
                                                           "\nColunas: %1").arg(planilha->columnCount())
                                          : QStringLiteral("Número incorreto de colunas!");
        QMessageBox::information(this, QStringLiteral("Preços de Entrega"), texto);
        return false;
    }
    return true;
}

// Takes fees back from an exported file by row id, so the names in it may differ from the list.
// Only lines whose id is among the listed active neighbourhoods and whose fees changed go into the
// batch.
void Entrega::on_pushButton_importacsv_clicked()
{
    if (modelBairrosAtivos->rowCount() == 0) {
        QMessageBox::information(this, QStringLiteral("Preços de Entrega"), QStringLiteral("Tabela de endereços vazia"));
        return;
    }
    // A model of its own, apart from modelCsv, so a price sheet waiting on the tab is not
    // disturbed.
    QStandardItemModel planilha;
    QStandardItemModel *const p = &planilha;
    if (!abrirPrecoEntrega(7, p))
        return;
    QVariantList ids, valores, percentuais, extras, reduzidos;
    for (int l = 0; l < planilha.rowCount(); ++l) {
        // An id that is not listed, because the row was deleted, switched off or filtered out,
        // gives -1 and its line is skipped.
        const int linha = linhaDoId(modelBairrosAtivos, campo(p, l, 0).toInt(nullptr, 10));
        if (linha < 0)
            continue;
        // Field 3 of the file is model column 5, the fee, and field 6 is model column 8, the
        // reduced fee.
        const QString valor = campo(p, l, 3);
        const QString reduzido = campo(p, l, 6);
        // The comparison is by value and not by text: "12,5" in the file against a stored 12.50 is
        // no change.
        if (mesmoValor(valor, modelBairrosAtivos->index(linha, 5).data())
            && mesmoValor(reduzido, modelBairrosAtivos->index(linha, 8).data()))
            continue;
        ids << modelBairrosAtivos->index(linha, 0).data();
        valores << valor;
        percentuais << campo(p, l, 4);
        extras << campo(p, l, 5);
        reduzidos << reduzido;
    }
    // All rows change or none. If nothing differed the lists are empty, which counts as success,
    // so the user still gets the confirmation. A fee that is no number makes the whole batch fail.
    const bool ok = atualizaPrecosBairros(ids, valores, percentuais, extras, reduzidos);
    // Both lists are read again whether or not the update worked, and before the box opens, so the
    // screen behind the message shows what the database holds.
    leentregabairros(filtroBairro, 1, modelBairrosAtivos);
    leentregabairros(filtroBairro, 0, modelBairrosInativos);
    MostraAtendido();
    qCDebug(lcEntrega) << "precoentrega.csv de bairros" << ids.size() << ok;
    if (ok)
        QMessageBox::information(this, QStringLiteral("Preços de Entrega"), QStringLiteral("Valores de Entrega Atualizados!"));
    else
        QMessageBox::critical(this, QStringLiteral("Preços de Entrega"),
                              Conexao::mensagemFalhaGravacao());
}

// The same steps as the neighbourhood import, for the listed served streets and with two amounts
// per row.
void Entrega::on_pushButton_importarcsvruas_clicked()
{
    if (modelRuasAtivas->rowCount() == 0) {
        QMessageBox::information(this, QStringLiteral("Preços de Entrega"), QStringLiteral("Tabela de endereços vazia"));
        return;
    }
    QStandardItemModel planilha;
    QStandardItemModel *const p = &planilha;
    if (!abrirPrecoEntrega(6, p))
        return;
    QVariantList ids, valores, reduzidos;
    for (int l = 0; l < planilha.rowCount(); ++l) {
        // Here too the list on screen is the limit: a street left out by the current filter is not
        // updated, even if the file has it.
        const int linha = linhaDoId(modelRuasAtivas, campo(p, l, 0).toInt(nullptr, 10));
        if (linha < 0)
            continue;
        // File fields 4 and 5 stand against model columns 4 and 7, the value and the reduced
        // value.
        const QString km = campo(p, l, 4);
        const QString reduzido = campo(p, l, 5);
        if (mesmoValor(km, modelRuasAtivas->index(linha, 4).data())
            && mesmoValor(reduzido, modelRuasAtivas->index(linha, 7).data()))
            continue;
        ids << modelRuasAtivas->index(linha, 0).data();
        valores << km;
        reduzidos << reduzido;
    }
    // Runs before the lists are reloaded, because the ids and the comparisons above come from the
    // rows still in modelRuasAtivas.
    const bool ok = atualizaPrecosRuas(ids, valores, reduzidos);
    // The first list follows ruaAtiva, the status it was last loaded with, while the second always
    // holds the inactive streets.
    leentregaruas(filtroRua, ruaAtiva, modelRuasAtivas);
    leentregaruas(filtroRua, 0, modelRuasInativas);
    MostraRuas();
    qCDebug(lcEntrega) << "precoentrega.csv de ruas" << ids.size() << ok;
    if (ok)
        QMessageBox::information(this, QStringLiteral("Preços de Entrega"), QStringLiteral("Valores de Entrega Atualizados!"));
    else
        QMessageBox::critical(this, QStringLiteral("Preços de Entrega"),
                              Conexao::mensagemFalhaGravacao());
}

// ---------------------------------------------------------------------------
// "Procurar" of tab "Alterar Preços de Bairros"; the text is not kept in filtroBairro.

void Entrega::on_pushButton_procurar_2_clicked()
{
    // The result replaces the shared active list, so the sheet import and the "precoentrega.csv"
    // export and import work on just these rows until the list is read again. A reload after an
    // import uses filtroBairro, and so drops this search.
    leentregabairros(ui->lineEdit_procurabairro_2->text(), 1, modelBairrosAtivos);
    MostraAtendido();
    MostraPrecoEntrega();
}
