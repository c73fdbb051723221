/*
 * Carries prices between files and the database for the same dialog. Choosing a CSV loads it into
 * modelCsv, shows it, and checks it; only a file that passes enables the import button, which then
 * hands the rows and the new type and size names to ImportacaoPrecos. Both exports share one
 * method that writes the rows held in modelPrecos. The check depends on the type and size models,
 * so IniciarTela has to come first.
 */
#include "catalog/preco.h"
#include "ui_preco.h"

#include "catalog/arquivosprecos.h"
#include "catalog/importacaoprecos.h"
#include "catalog/importarpreco.h"
#include "core/arquivocsv.h"
#include "data/conexao.h"
#include "data/leituramodelo.h"
#include "widgets/escolhaarquivo.h"
#include "widgets/telas.h"

#include <QDir>
#include <QMessageBox>
#include <QSqlQueryModel>
#include <QStandardItemModel>

namespace {

// Twelve titles in the order of the file's columns, the same order the column-count message spells
// out.
const QStringList kTitulosCsv = {
    QStringLiteral("ID"), QStringLiteral("Item"), QStringLiteral("Descrição"), QStringLiteral("Tipo"),
    QStringLiteral("Tamanho"), QStringLiteral("Preço (R$)"), QStringLiteral("Validade"),
    QStringLiteral("Fracionado"), QStringLiteral("Quantidade"), QStringLiteral("Quant. Min"),
    QStringLiteral("Quant. Ótima"), QStringLiteral("Promoção (R$)")};

// Column 0 of every row of a query model, all rows fetched.
QStringList nomes(QSqlQueryModel *model)
{
    // QSqlQueryModel may load a result in batches, and rowCount counts only the loaded rows.
    // Without this call, names beyond the first batch would be taken for new ones.
    lerTodasLinhas(model);
    QStringList l;
    for (int i = 0; i < model->rowCount(); ++i)
        l << model->index(i, 0).data().toString();
    return l;
}

// Replaces the model's content with one row per name. The model takes ownership of each item.
void preencher(QStandardItemModel *model, const QStringList &nomes)
{
    model->clear();
    for (const QString &n : nomes)
        model->appendRow(new QStandardItem(n));
}

// Reads the names back from column 0. Each row must have an item there, which preencher guarantees
// for the two models it fills.
QStringList textos(const QStandardItemModel *model)
{
    QStringList l;
    for (int i = 0; i < model->rowCount(); ++i)
        l << model->item(i)->text();
    return l;
}

} // namespace

void Preco::on_pushButton_csv_clicked()
{
    const QString arquivo = escolherArquivoAbrir(this, QStringLiteral("Open CSV file"), QDir::currentPath(),
                                                 QStringLiteral("CSV (*.csv)"));
    if (arquivo.isEmpty())
        return;
    // Switched off before the new file is read, so a file that fails the check cannot be imported
    // on the strength of an earlier one.
    ui->pushButton_importar->setEnabled(false);
    modelCsv->clear();
    lerCsv(arquivo, modelCsv);
    MostrarCSV();
    ChecarItensCSV();
}

void Preco::MostrarCSV()
{
    // Titles are set after each load because clearing a QStandardItemModel drops its header labels
    // as well.
    ArquivosPrecos::titularColunas(modelCsv, kTitulosCsv);
    ui->tableView->setModel(modelCsv);
}

// Checks the loaded rows and then works out which types and sizes the database lacks. Each failure
// shows a message and returns with the import button still off.
void Preco::ChecarItensCSV()
{
    using ArquivoPrecos12::Verificacao;
    const QList<QStringList> linhas = ArquivosPrecos::linhasModelo(modelCsv);
    const Verificacao v = ArquivoPrecos12::verificar(linhas);
    switch (v.falha) {
    case Verificacao::Colunas: {
        // With linha at 0 only the count is shown, such as "11"; otherwise the line follows, as in
        // "11 (linha 3)".
        const QString contagem = v.linha == 0
                                     ? QString::number(v.campos)
                                     : QStringLiteral("%1 (linha %2)").arg(v.campos).arg(v.linha);
        QMessageBox::critical(this, QStringLiteral("Arquivo Bairros CSV"),
                              QStringLiteral("Número de colunas incorreto (12)! %1\nID|Item|Descrição|Tipo|"
                                             "Tamanho|Preço|Validade|Fracionado|Quantidade|Min|Òtima|Promoção")
                                  .arg(contagem));
        return;
    }
    case Verificacao::Preco:
        QMessageBox::critical(this, QStringLiteral("Preço incorreto"),
                              QStringLiteral("Erro de Preço na linha: %1").arg(v.linha));
        return;
    case Verificacao::Promocao:
        QMessageBox::critical(this, QStringLiteral("Preço Promo incorreto"),
                              QStringLiteral("Erro de Preço Promo na linha: %1").arg(v.linha));
        return;
    case Verificacao::Nenhuma:
        break;
    }
    // The new names are shown for the user to look over and are kept in these models, from which
    // the import slot reads them back.
    preencher(modelNovosTipos,
              ArquivoPrecos12::nomesNovos(linhas, ArquivoPrecos12::Tipo, nomes(modelTipos)));
    preencher(modelNovosTamanhos,
              ArquivoPrecos12::nomesNovos(linhas, ArquivoPrecos12::Tamanho, nomes(modelTamanhos)));
    ui->listView_tipos->setModel(modelNovosTipos);
    ui->listView_tamanho->setModel(modelNovosTamanhos);
    ui->pushButton_importar->setEnabled(true);
    QMessageBox::information(this, QStringLiteral("Leitura de Arquivo CSV"),
                             QStringLiteral("Confira os dados e faça a importação dos dados!"));
}

void Preco::on_pushButton_importar_clicked()
{
    // The table may have been emptied since the check, and then there is nothing to import.
    if (modelCsv->rowCount() == 0) {
        ui->pushButton_importar->setEnabled(false);
        return;
    }
    // The type and size names go along with the rows, so that a row can refer to one the database
    // does not have yet.
    ImportacaoPrecos importacao(ArquivosPrecos::linhasModelo(modelCsv), textos(modelNovosTipos), textos(modelNovosTamanhos));
    const ImportacaoPrecos::Resultado r = importacao.importar();
    // Committed or rolled back, the combos and lists follow the database.
    AtualizarTipoTamanho();
    switch (r) {
    case ImportacaoPrecos::FalhaTipos:
        QMessageBox::critical(this, QStringLiteral("Erro na gravação de novos Tipos"),
                              QStringLiteral("Favor verificar a coluna de Tipo do CSV"));
        return;
    case ImportacaoPrecos::FalhaTamanhos:
        QMessageBox::critical(this, QStringLiteral("Erro na gravação de novos Tamanhos"),
                              QStringLiteral("Favor verificar a coluna de Tamanho do CSV"));
        return;
    case ImportacaoPrecos::FalhaTransacao:
        QMessageBox::critical(this, QStringLiteral("Erro na gravação de Dados"),
                              Conexao::mensagemFalhaGravacao());
        return;
    case ImportacaoPrecos::FalhaLinha:
        QMessageBox::critical(this, QStringLiteral("Erro na gravação de Dados"),
                              QStringLiteral("Erro linha: %1").arg(importacao.linhaFalha()));
        // A rejected row needs a corrected file, so the button goes off until another one passes
        // the check. The earlier failures leave it on, and the same data can be tried again.
        ui->pushButton_importar->setEnabled(false);
        return;
    case ImportacaoPrecos::Gravado:
        break;
    }
    // FiltrarItens is used here since AtualizarItens alone would not query again, and the import
    // may have changed the items.
    FiltrarItens();
    AtualizarPrecos();
    // Emptied after success so that the same rows are not imported a second time.
    modelCsv->clear();
    modelNovosTipos->clear();
    modelNovosTamanhos->clear();
    QMessageBox::information(this, QStringLiteral("Atualização de Dados"),
                             QStringLiteral("Dados atualizados com sucesso!"));
    ui->pushButton_importar->setEnabled(false);
}

void Preco::on_pushButton_limpar_clicked()
{
    ui->pushButton_importar->setEnabled(false);
    modelCsv->clear();
}

// Writes the price list to a file with a fixed name in a folder the user picks. The rows come from
// modelPrecos, so the search text and type in force limit what is exported, while the table's sort
// order plays no part.
void Preco::exportar(const QString &arquivo, const QString &tituloErro, bool balanca)
{
    const QString pasta =
        escolherPasta(this, QStringLiteral("Procurando diretório para gravar ") + arquivo, QDir::currentPath());
    // A cancelled choice writes nothing.
    if (pasta.isEmpty())
        return;
    // On Windows, a folder C:/dados and the name preco.csv become C:\dados\preco.csv.
    const QString caminho = QDir::toNativeSeparators(pasta + QLatin1Char('/') + arquivo);
    QStringList linhas;
    for (const ArquivosPrecos::PrecoLista &p : ArquivosPrecos::lerLista(modelPrecos))
        linhas << (balanca ? ArquivosPrecos::linhaTxItens(p) : ArquivosPrecos::linhaPrecoCsv(p));
    // The scale software reads Windows-1252; the re-import reads UTF-8.
    ArquivoCsv::Formato formato;
    formato.codificacao = balanca ? "Windows-1252" : "UTF-8";
    // Only a failed write is reported; success shows no message.
    if (!ArquivoCsv::gravar(caminho, linhas, formato))
        QMessageBox::information(this, tituloErro, QStringLiteral("Você não tem permissão de escrita nessa pasta!"));
}

void Preco::on_pushButton_exportarpreco_clicked()
{
    exportar(QStringLiteral("preco.csv"), QStringLiteral("Gravar CSV"), false);
}

void Preco::on_pushButton_exportarmgv5_clicked()
{
    exportar(QStringLiteral("TXITENS.txt"), QStringLiteral("Gravar TXITENS.txt"), true);
}

void Preco::on_pushButton_importarpreco_clicked()
{
    ImportarPreco tela;
    // The list and the store id have to be handed over before exec, which blocks until the window
    // closes.
    tela.setDados(login, modelPrecos);
    tela.ConectarBanco(idLojaOnline);
    tela.setModal(true);
    tela.exec();
    // Read while the window object still exists. The price list is queried again only if the count
    // is not 0, but the message appears either way.
    const int atualizados = tela.getAtualizados();
    if (atualizados != 0)
        AtualizarPrecos();
    QMessageBox::information(this, QStringLiteral("Atualizar Preços"),
                             QStringLiteral("%1 itens foram atualizados").arg(atualizados));
}
