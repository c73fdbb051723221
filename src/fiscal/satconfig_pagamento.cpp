// SAT settings screen, "Modo de Pagamento" tab: the SAT payment code and the
// card operator of each payment mode.

#include "fiscal/satconfig.h"
#include "ui_satconfig.h"

#include "data/queryutility_sat.h"
#include "fiscal/registro.h"

#include <QMessageBox>
#include <QSqlQueryModel>
#include <QTableView>

namespace {

const QString kTitulo = QStringLiteral("Modos de Pagamento");

// Each pair is (column number, title). The numbers are the query's own positions, so they must
// change together with the hidden columns and with the index() reads below.
void cabecalhos(QSqlQueryModel *modelo, const QList<QPair<int, QString>> &titulos)
{
    for (const auto &t : titulos)
        modelo->setHeaderData(t.first, Qt::Horizontal, t.second);
}

// The current row of a table, or -1 (after the box asking for one).
int linhaAtual(QWidget *pai, QTableView *tabela)
{
    // A view has no selection model until a model is set on it. That case becomes an invalid index
    // and ends in the same message and -1 as an unselected table.
    const QModelIndex atual =
        tabela->selectionModel() ? tabela->selectionModel()->currentIndex() : QModelIndex();
    if (!atual.isValid()) {
        QMessageBox::information(pai, kTitulo,
                                 QStringLiteral("Favor Selecionar um modo de pagamento!"));
        return -1;
    }
    return atual.row();
}

} // namespace

// Dresses the table after modeloModosPagto is loaded. Columns 0 and 1 are hidden but stay in the
// model, where on_pushButton_clicked reads them as the first two values of its write.
void SatConfig::AtualizarModoPagto()
{
    cabecalhos(modeloModosPagto, {{2, QStringLiteral("Modo de Pagamento")},
                                  {3, QStringLiteral("Classificação")},
                                  {4, QStringLiteral("Código SAT")}});
    ui->tableView_modopagto->setModel(modeloModosPagto);
    ui->tableView_modopagto->hideColumn(0);
    ui->tableView_modopagto->hideColumn(1);
    ui->tableView_modopagto->resizeColumnsToContents();
}

void SatConfig::AtualizarCartoes()
{
    cabecalhos(modeloCartoes, {{3, QStringLiteral("Modo de Pagamento")},
                               {4, QStringLiteral("Nome da Operadora")},
                               {5, QStringLiteral("CNPJ")},
                               {6, QStringLiteral("Código SAT da Operadora")}});
    ui->tableView_credcartao->setModel(modeloCartoes);
    for (int coluna : {0, 1, 2, 7})
        ui->tableView_credcartao->hideColumn(coluna);
    ui->tableView_credcartao->resizeColumnsToContents();
}

// Gives the selected mode the classification chosen in the combo box, provided no row already has
// it. The scan covers the selected row too, so saving its present classification again is also
// refused.
void SatConfig::on_pushButton_clicked()
{
    const int linha = linhaAtual(this, ui->tableView_modopagto);
    if (linha < 0)
        return;
    const QString escolhido = ui->comboBox_codpagto->currentText();
    for (int i = 0; i < modeloModosPagto->rowCount(); ++i) {
        // The duplicate test compares the shown text of column 3 with the combo's text, while the
        // write uses the combo's integer data. The two texts must therefore be spelled the same.
        if (modeloModosPagto->index(i, 3).data().toString() == escolhido) {
            QMessageBox::information(this, kTitulo, QStringLiteral("Classificação já existente!"));
            return;
        }
    }
    QueryUtility::GravarSatModPag(sessao, modeloModosPagto->index(linha, 0).data().toInt(),
                                  modeloModosPagto->index(linha, 1).data().toInt(),
                                  ui->comboBox_codpagto->currentData().toInt());
    QueryUtility::LerSatModosPagamento(sessao, modeloModosPagto);
    AtualizarModoPagto();
    qCDebug(lcSat) << "modo de pagamento classificado, linha" << linha;
}

// Unlike the payment modes there is no duplicate test here, so several cards may share one
// operator.
void SatConfig::on_pushButton_cred_clicked()
{
    const int linha = linhaAtual(this, ui->tableView_credcartao);
    if (linha < 0)
        return;
    QueryUtility::GravarSatCartao(sessao, modeloCartoes->index(linha, 0).data().toInt(),
                                  modeloCartoes->index(linha, 1).data().toInt(),
                                  ui->comboBox_credenciadores->currentData().toInt());
    // clear() also drops the header titles, so AtualizarCartoes has to run after the reload to set
    // them and hide the columns again.
    modeloCartoes->clear();
    QueryUtility::LerCartoes(sessao, modeloCartoes);
    AtualizarCartoes();
}
