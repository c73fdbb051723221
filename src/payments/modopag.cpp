/*
 * Edits the payment modes and switches them between active and inactive. idModoPag decides what
 * the save button does: 0 inserts a new mode, while a click on an active mode loads its id and
 * turns the button into an update. ShowModos rereads both lists and puts the form back to
 * insertion, so it follows each successful write. The limit on modes counts active and inactive
 * ones together, and is checked on the button and again just before an insert.
 */
#include "payments/modopag.h"
#include "ui_modopag.h"

#include "data/conexao.h"
#include "data/queryutility_usuarios.h"
#include "payments/codigosifood.h"
#include "payments/registro.h"
#include "widgets/janela.h"

#include <QMessageBox>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QStandardItemModel>

namespace {
// The main window keeps the active modes in a table of 16 entries.
const int kMaxModos = 16;
}

// The order matters: the brand models stay null until they are created below, and ShowBandeiras
// uses them, so it must come after. ShowModos needs only the mode models, which the initializer
// list creates.
ModoPag::ModoPag(Login *c, QWidget *parent)
    : QDialog(parent), ui(new Ui::ModoPag), conexao(c), modelModosAtivos(new QSqlQueryModel),
      modelModosInativos(new QSqlQueryModel), modelBandeirasAtivas(nullptr),
      modelBandeirasInativas(nullptr), modelCSV(new QStandardItemModel)
{
    ui->setupUi(this);
    limparFlagsJanela(this);
    ShowModos();
    modelBandeirasAtivas = new QSqlQueryModel;
    modelBandeirasInativas = new QSqlQueryModel;

    // The empty code under "Tag" stands for a brand without a code; the other entries show the
    // pair's second part and keep its first as data.
    ui->comboBox_tagifood->addItem(QStringLiteral("Tag"), QString());
    for (const auto &codigo : codigosPagamentoIfood())
        ui->comboBox_tagifood->addItem(codigo.second, codigo.first);

    // The data of each entry is the value written to the mask column. 0 marks that nothing was
    // chosen, and the save slot refuses it.
    ui->comboBox_modo->addItem(QStringLiteral("Modo"), 0);
    ui->comboBox_modo->addItem(QStringLiteral("Dinheiro"), 1);
    ui->comboBox_modo->addItem(QStringLiteral("Cartão"), 2);
    ui->comboBox_modo->addItem(QStringLiteral("Cheque"), 4);
    ui->comboBox_modo->addItem(QStringLiteral("Fiado"), 64);

    ShowBandeiras();
    ui->pushButton_apagar->setEnabled(false);
    ui->tabWidget->setCurrentIndex(0);
}

// The models have no parent, so nothing else would free them.
ModoPag::~ModoPag()
{
    delete ui;
    delete modelModosAtivos;
    delete modelModosInativos;
    delete modelBandeirasAtivas;
    delete modelBandeirasInativas;
    delete modelCSV;
}

// Active and inactive modes together, as the database holds them now.
int ModoPag::quantidadeModos() const
{
    // Returns -1 when the count cannot be read, so that a failed query is not taken for an empty
    // table.
    QSqlQuery query;
    if (!query.exec(QStringLiteral("select count(*) from modo_pag")) || !query.next()) {
        qCWarning(lcPagamentos) << "contagem de modos" << query.lastError().text();
        return -1;
    }
    return query.value(0).toInt();
}

// Besides reloading, this drops the edit in progress: the fields are emptied and the id goes back
// to 0. Call it only after a write has succeeded or when the typed text may be lost.
void ModoPag::ShowModos()
{
    if (!QueryUtility::LerModosPagamento(1, modelModosAtivos))
        qCWarning(lcPagamentos, "ShowModos: modos ativos não lidos");
    if (!QueryUtility::LerModosPagamento(0, modelModosInativos))
        qCWarning(lcPagamentos, "ShowModos: modos inativos não lidos");
    ui->listView_modopagativo->setModel(modelModosAtivos);
    ui->listView_modopaginativo->setModel(modelModosInativos);
    // Both lists count: 10 active and 6 inactive modes make 16, and the button goes off.
    ui->pushButton_novo->setEnabled(modelModosAtivos->rowCount() + modelModosInativos->rowCount()
                                    < kMaxModos);
    ui->pushButton_novo->setText(QStringLiteral("Novo"));
    ui->lineEdit_descricao->clear();
    ui->lineEdit_posicao->clear();
    idModoPag = 0;
}

// Inserts or updates according to idModoPag; the three binds after the branch serve both
// statements, so their placeholder names must stay the same in each.
void ModoPag::on_pushButton_novo_clicked()
{
    const QString titulo = QStringLiteral("Erro!");
    const int mascara = ui->comboBox_modo->currentData().toInt();
    if (mascara == 0) {
        QMessageBox::critical(this, titulo, QStringLiteral("Selecione modo de pagamento"));
        return;
    }
    const QString descricao = ui->lineEdit_descricao->text();
    if (descricao.isEmpty()) {
        QMessageBox::critical(this, titulo, QStringLiteral("Descrição de modo vazia"));
        return;
    }
    // Text that is not a whole number, or no text, gives position 0.
    const int posicao = ui->lineEdit_posicao->text().toInt();

    QSqlQuery query;
    if (idModoPag != 0) {
        query.prepare(QStringLiteral("update modo_pag set modo_pagamento=:descricao, ordem=:posicao, "
                                     "mask=:mask where id_modopag=:id"));
        query.bindValue(QStringLiteral(":id"), idModoPag);
    } else {
        // Checked again here: another station may have added modes meanwhile.
        const int quantidade = quantidadeModos();
        // A failed count (-1) is refused like a full table. At 15 modes one more goes in; at 16
        // none does.
        if (quantidade < 0 || quantidade >= kMaxModos) {
            QMessageBox::critical(this, titulo,
                                  QStringLiteral("Limite de %1 modos de pagamento atingido!")
                                      .arg(kMaxModos));
            // Reloads so that the modes added by other stations appear and the button follows the
            // new count.
            ShowModos();
            return;
        }
        query.prepare(QStringLiteral("insert into modo_pag (modo_pagamento, ordem, mask, ativo) "
                                     "values (:descricao, :posicao, :mask, 1)"));
    }
    query.bindValue(QStringLiteral(":descricao"), descricao);
    query.bindValue(QStringLiteral(":posicao"), posicao);
    query.bindValue(QStringLiteral(":mask"), mascara);
    // On failure the form is left as typed and idModoPag is kept, so the same save can be tried
    // again.
    if (!query.exec()) {
        qCWarning(lcPagamentos) << "gravar modo" << query.lastError().text();
        QMessageBox::critical(this, titulo, Conexao::mensagemFalhaGravacao());
        return;
    }
    ShowModos();
}

// The model's columns are read by position: 0 description, 1 id, 2 mask, 3 order. A change to the
// column order of the query behind it must be matched here and in AtivarModos.
void ModoPag::on_listView_modopagativo_clicked(const QModelIndex &)
{
    const QModelIndexList selecionados =
        ui->listView_modopagativo->selectionModel()->selectedIndexes();
    if (selecionados.isEmpty())
        return;
    const int linha = selecionados.last().row();
    ui->lineEdit_descricao->setText(modelModosAtivos->index(linha, 0).data().toString());
    ui->lineEdit_posicao->setText(modelModosAtivos->index(linha, 3).data().toString());
    idModoPag = modelModosAtivos->index(linha, 1).data().toInt();
    // A mask that no entry carries leaves the combo without a selection; its data then reads as 0,
    // and saving asks for a mode first.
    ui->comboBox_modo->setCurrentIndex(
        ui->comboBox_modo->findData(modelModosAtivos->index(linha, 2).data().toInt()));
    ui->pushButton_novo->setText(QStringLiteral("Atualizar"));
    // Enabled even with 16 modes, because an update adds none.
    ui->pushButton_novo->setEnabled(true);
}

// Leaves the edit without saving and returns to insertion. The lists are not reread, so the limit
// is judged by the rows already loaded.
void ModoPag::on_pushButton_novo_2_clicked()
{
    ui->pushButton_novo->setText(QStringLiteral("Novo"));
    ui->lineEdit_descricao->clear();
    ui->lineEdit_posicao->clear();
    ui->comboBox_modo->setCurrentIndex(0);
    idModoPag = 0;
    // Needed because a click on a mode enables the button regardless of the limit.
    if (modelModosAtivos->rowCount() + modelModosInativos->rowCount() >= kMaxModos)
        ui->pushButton_novo->setEnabled(false);
}

// Writes the same state to every selected row. The two lists run in parallel, one entry per row:
// ids 3 and 7 to be switched off give {3, 7} and {0, 0}, and execBatch runs the update once for
// each pair.
bool ModoPag::AtivarModos(int ativo, QListView *lista, QSqlQueryModel *model)
{
    QVariantList ids;
    QVariantList ativos;
    for (const QModelIndex &i : lista->selectionModel()->selectedIndexes()) {
        ids << model->index(i.row(), 1).data().toInt();
        ativos << ativo;
    }
    // An empty selection counts as success, and no statement is run.
    if (ids.isEmpty())
        return true;
    QSqlQuery query;
    query.prepare(QStringLiteral("update modo_pag set ativo=:ativo where id_modopag=:id"));
    query.bindValue(QStringLiteral(":ativo"), ativos);
    query.bindValue(QStringLiteral(":id"), ids);
    const bool ok = query.execBatch();
    if (!ok)
        qCWarning(lcPagamentos) << "AtivarModos" << query.lastError().text();
    return ok;
}

void ModoPag::on_pushButton_inativar_clicked()
{
    AtivarModos(0, ui->listView_modopagativo, modelModosAtivos);
    ShowModos();
}

void ModoPag::on_pushButton_ativar_clicked()
{
    // The lists are not reloaded after a failure, so the selection stays for another try.
    if (!AtivarModos(1, ui->listView_modopaginativo, modelModosInativos)) {
        QMessageBox::critical(this, QStringLiteral("Erro!"), Conexao::mensagemFalhaGravacao());
        return;
    }
    ShowModos();
}
