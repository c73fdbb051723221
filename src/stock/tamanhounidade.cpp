/*
 * Keeps the list of package units and a small form that both adds and edits them. idEstTam decides
 * which: 0 means the form holds a new unit, another value is the row being edited, and the button
 * reads "Novo" or "Atualizar" to match. Clicking a row loads it into the form, and a successful
 * save or deletion reloads the table through AtualizaTela. IniciarTela must run first, since it
 * supplies the login that the queries are given.
 */
#include "stock/tamanhounidade.h"
#include "ui_tamanhounidade.h"

#include "data/conexao.h"
#include "data/queryutility.h"
#include "stock/registro.h"
#include "widgets/janela.h"
#include "widgets/telas.h"

#include <QLocale>
#include <QMessageBox>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>

TamanhoUnidade::TamanhoUnidade(QWidget *parent) : QDialog(parent), ui(new Ui::TamanhoUnidade)
{
    ui->setupUi(this);
    limparFlagsJanela(this);
    // The number is kept as item data and saved together with the text shown.
    ui->comboBox_unid->addItem(QStringLiteral("Unid"), 0);
    ui->comboBox_unid->addItem(QStringLiteral("Kg"), 1);
    ui->comboBox_unid->addItem(QStringLiteral("L"), 2);
    model = new QSqlQueryModel(this);
}

TamanhoUnidade::~TamanhoUnidade()
{
    delete ui;
}

void TamanhoUnidade::IniciarTela(Login *l)
{
    login = l;
    AtualizaTela();
}

// The model is filled before the titles are set, because QSqlQueryModel refuses a title for a
// column it does not have yet. Column 0 is hidden but still supplies the id for editing and
// deleting.
void TamanhoUnidade::AtualizaTela()
{
    QueryUtility::LerEstTam(login, model);
    model->setHeaderData(1, Qt::Horizontal, QStringLiteral("Nome"));
    model->setHeaderData(2, Qt::Horizontal, QStringLiteral("Quant"));
    model->setHeaderData(4, Qt::Horizontal, QStringLiteral("Unidade"));
    ui->tableView_unidades->setModel(model);
    ui->tableView_unidades->hideColumn(0);
    ui->tableView_unidades->hideColumn(3);
    for (int coluna : {1, 2, 4})
        ui->tableView_unidades->resizeColumnToContents(coluna);
}

void TamanhoUnidade::on_tableView_unidades_clicked(const QModelIndex &index)
{
    const QString unidade = model->index(index.row(), 4).data().toString();
    // A unit text that is not in the list gives -1, which leaves the box with no choice when it is
    // applied below.
    const int escolha = ui->comboBox_unid->findText(unidade, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (model->rowCount() == 0)
        return;
    idEstTam = model->index(index.row(), 0).data().toInt();
    ui->lineEdit_nome->setText(model->index(index.row(), 1).data().toString());
    ui->comboBox_unid->setCurrentIndex(escolha);
    ui->lineEdit_qde->setText(model->index(index.row(), 2).data().toString());
    ui->pushButton_ok->setText(QStringLiteral("Atualizar"));
}

void TamanhoUnidade::falhaGravacao()
{
    QMessageBox::critical(this, QStringLiteral("Cadastrar Unidades"),
                          Conexao::mensagemFalhaGravacao());
}

void TamanhoUnidade::on_pushButton_ok_clicked()
{
    const QString nome = ui->lineEdit_nome->text();
    const int unidade = ui->comboBox_unid->currentData().toInt();
    // No unit chosen is stored as an empty text, not NULL.
    const QString unidadeTexto = ui->comboBox_unid->currentIndex() < 0
                                     ? QStringLiteral("")
                                     : ui->comboBox_unid->currentText();
    bool numero = false;
    // The C locale takes a point as the decimal mark whatever the system language, so "2.5" gives
    // 2.5 and "abc" ends as 0.
    double qtde = QLocale::c().toDouble(ui->lineEdit_qde->text().trimmed(), &numero);
    if (!numero)
        qtde = 0.0;
    // The negated comparison turns away NaN as well as zero and negative amounts. The form is left
    // as typed.
    if (nome.isEmpty() || !(qtde > 0.0))
        return;
    // On failure idEstTam and the fields stay as they are, so pressing the button again retries
    // the same unit.
    if (!QueryUtility::GravarEstTam(login, idEstTam, nome, qtde, unidade, unidadeTexto)) {
        falhaGravacao();
        return;
    }
    AtualizaTela();
    // Back to 0, so the next save adds a unit instead of overwriting this one.
    idEstTam = 0;
    ui->pushButton_ok->setText(QStringLiteral("Novo"));
    ui->lineEdit_nome->clear();
    ui->lineEdit_qde->clear();
    ui->comboBox_unid->setCurrentIndex(0);
}

void TamanhoUnidade::on_pushButton_apagar_clicked()
{
    if (model->rowCount() == 0)
        return;
    if (!confirmar(QStringLiteral("Apagar Unidades"), QStringLiteral("Confirma apagar?")))
        return;
    // Each selected cell adds the id of its row, so a row selected across several cells appears
    // more than once.
    QVariantList ids;
    for (const QModelIndex &celula : ui->tableView_unidades->selectionModel()->selectedIndexes())
        ids << model->index(celula.row(), 0).data().toInt();
    if (!QueryUtility::DeleteListIdTable(login, ids, QStringLiteral("id_esttam"),
                                         QStringLiteral("est_tam"))) {
        falhaGravacao();
        return;
    }
    // The unit being edited is gone: what is typed becomes a new one.
    if (ids.contains(idEstTam)) {
        idEstTam = 0;
        ui->pushButton_ok->setText(QStringLiteral("Novo"));
    }
    AtualizaTela();
}

void TamanhoUnidade::on_pushButton_cancelar_clicked()
{
    close();
}

// A null or empty list counts as done. Binding the whole list makes execBatch run the delete once
// per id.
bool TamanhoUnidade::DeleteListIdTable(QVariantList *id)
{
    if (!id || id->isEmpty())
        return true;
    QSqlQuery query;
    query.prepare(QStringLiteral("delete from est_tam where id_esttam=:apagar"));
    query.bindValue(QStringLiteral(":apagar"), *id);
    if (!query.execBatch()) {
        qCDebug(lcEstoque) << "apagar " << query.lastError().text();
        return false;
    }
    return true;
}
