/*
 * Lists the table definitions, edits the name and nickname of the one clicked, and sends the list
 * to the online service. Rows go from defmesa into `model`, and the view shows them through the
 * `sort` proxy, so a clicked index has to be mapped back before `model` is read. idDefMesa carries
 * the choice from the click to the save, with 0 for no choice. The model does not follow later
 * writes to the table, so the query runs again after them.
 */
#include "board/configmesas.h"
#include "ui_configmesas.h"

#include "board/configcomanda.h"
#include "board/registro.h"
#include "core/globais.h"
#include "data/conexao.h"
#include "data/configsistema.h"
#include "data/configtags.h"
#include "data/leituramodelo.h"
#include "data/queryutility_mesas.h"
#include "online/mesasonline.h"

#include <QHeaderView>
#include <QJsonArray>
#include <QJsonObject>
#include <QMessageBox>
#include <QSortFilterProxyModel>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>

namespace {

// Columns of the list.
enum Coluna : int { IdDefMesa = 0, Numero = 1, Nome = 2, Apelido = 3 };

} // namespace

ConfigMesas::ConfigMesas(QWidget *parent)
    : QDialog(parent), ui(new Ui::ConfigMesas), model(new QSqlQueryModel(this)),
      sort(new QSortFilterProxyModel(this))
{
    ui->setupUi(this);
    lerDefinicoes();
    completarDefinicoes();
    // Ascending numbers until a header is clicked (the header's own default
    // would sort by the hidden key, newest first).
    ui->tableView_mesas->horizontalHeader()->setSortIndicator(Numero, Qt::AscendingOrder);
    // Comes after the indicator is set, because enabling sorting sorts at once by the column and
    // order the header holds at that moment.
    ligarTabela();
}

ConfigMesas::~ConfigMesas()
{
    delete ui;
}

// A failed query returns before `model` is touched, so the list keeps the rows it had.
bool ConfigMesas::lerDefinicoes()
{
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "select idDefMesa, numero as Número, nummesa as Nome, apelido as Apelido from defmesa "
        "order by numero asc"));
    if (!query.exec()) {
        qCDebug(lcPainel) << "defmesa" << query.lastError().text();
        return false;
    }
    model->setQuery(query);
    // A QSqlQueryModel may count only the rows fetched so far, and the online list loops over
    // rowCount(), so the rows are read to the end here.
    lerTodasLinhas(model);
    return true;
}

// Every table 1 to gQtdeMesas gets a definition named by its number (the
// store's save writes them too); definitions beyond the tables stay.
void ConfigMesas::completarDefinicoes()
{
    int criadas = 0;
    if (QueryUtility::CompletarDefMesas(gQtdeMesas, &criadas) && criadas > 0) {
        qCDebug(lcPainel) << "definições criadas" << criadas;
        lerDefinicoes();
    }
}

void ConfigMesas::ligarTabela()
{
    sort->setDynamicSortFilter(true);
    sort->setSourceModel(model);
    ui->tableView_mesas->setModel(sort);
    ui->tableView_mesas->setSortingEnabled(true);
    // Hidden from the view only: the click handler still takes the key from this column of
    // `model`.
    ui->tableView_mesas->hideColumn(IdDefMesa);
    ui->tableView_mesas->horizontalHeader()->setStretchLastSection(true);
}

void ConfigMesas::on_tableView_mesas_clicked(const QModelIndex &index)
{
    // View rows follow the sorting, not the query: with ten tables sorted by descending number,
    // view row 0 is row 9 of `model`. An index that maps to nothing gives row -1.
    const int linha = sort->mapToSource(index).row();
    if (linha < 0)
        return;
    idDefMesa = model->index(linha, IdDefMesa).data().toInt();
    ui->lineEdit_nome->setText(model->index(linha, Nome).data().toString());
    ui->lineEdit_apelido->setText(model->index(linha, Apelido).data().toString());
    ui->label_mesa->setText(QStringLiteral("Mesa: %1").arg(model->index(linha, Numero).data().toInt()));
}

void ConfigMesas::on_pushButton_limpar_clicked()
{
    idDefMesa = 0;
    ui->lineEdit_nome->clear();
    ui->lineEdit_apelido->clear();
    ui->label_mesa->setText(QStringLiteral("Selecione a mesa na tabela abaixo"));
}

// Saves the chosen table's two texts; with no table chosen it only re-reads the list. An error is
// remembered and told at the end, after the list and fields are reset. The fields are cleared in
// that case too.
void ConfigMesas::on_pushButton_ok_clicked()
{
    bool falhou = false;
    if (idDefMesa != 0) {
        QSqlQuery query;
        query.prepare(QStringLiteral(
            "UPDATE `defmesa` SET `nummesa`=:nome,`apelido`=:apelido WHERE idDefMesa=:id"));
        query.bindValue(QStringLiteral(":nome"), ui->lineEdit_nome->text());
        query.bindValue(QStringLiteral(":apelido"), ui->lineEdit_apelido->text());
        query.bindValue(QStringLiteral(":id"), idDefMesa);
        if (!query.exec()) {
            qCDebug(lcPainel) << "defmesa" << idDefMesa << query.lastError().text();
            falhou = true;
        }
    }
    lerDefinicoes();
    ligarTabela();
    on_pushButton_limpar_clicked();
    if (falhou)
        QMessageBox::critical(this, QStringLiteral("Atualizar Mesas"),
                              Conexao::mensagemFalhaGravacao());
}

// Sends the definitions as last read from the database; text typed but not saved is not included.
void ConfigMesas::on_pushButton_online_clicked()
{
    const QString titulo = QStringLiteral("Atualizar Online");
    if (gIdPizzaria == 0) {
        QMessageBox::information(this, titulo, QStringLiteral("Pratolivre não inicializado"));
        return;
    }

    // In the list's own order (ascending numbers), whatever the view shows.
    QJsonArray mesas;
    QStringList nomes;
    for (int linha = 0; linha < model->rowCount(); ++linha) {
        const QString nome = model->index(linha, Nome).data().toString();
        // The service's "nummesa" carries the name, not the number. For store 7 with one table
        // named "1" the body is {"idPizzaria": 7, "mesas": [{"nummesa": "1", "apelido": "",
        // "idPizzaria": 7}]}.
        QJsonObject mesa;
        mesa.insert(QStringLiteral("nummesa"), nome);
        mesa.insert(QStringLiteral("apelido"), model->index(linha, Apelido).data().toString());
        mesa.insert(QStringLiteral("idPizzaria"), gIdPizzaria);
        mesas.append(mesa);
        nomes << nome;
    }
    QJsonObject corpo;
    corpo.insert(QStringLiteral("idPizzaria"), gIdPizzaria);
    corpo.insert(QStringLiteral("mesas"), mesas);
    qCDebug(lcPainel) << "obj" << nomes;

    if (updateMesas(corpo))
        QMessageBox::information(this, titulo, QStringLiteral("Mesas em Pratolivre atualizado!"));
    else
        QMessageBox::critical(this, titulo, QStringLiteral("Erro na atualização em Pratolivre!"));
}

// Deletes first and then opens the tables again. When the delete fails, it stops there, before the
// comanda range is re-read or AbrirMesas runs.
void ConfigMesas::on_pushButton_corrigir_clicked()
{
    const QString titulo = QStringLiteral("Limpeza Mapa Celular");
    if (!QueryUtility::DeleteMesasVazias()) {
        QMessageBox::critical(this, titulo, QStringLiteral("Erro na Limpeza dos mapas"));
        return;
    }
    // The comandas' range as stored, so none is left off the map when no
    // screen of this session has read it yet.
    aplicarConfigComanda(lerConfigTexto(TagConfig::configComanda));
    QueryUtility::AbrirMesas();
    QMessageBox::information(this, titulo, QStringLiteral("Verifique as mesas no celular"));
}
