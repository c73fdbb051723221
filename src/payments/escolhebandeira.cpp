/*
 * Turns a query of card brands into a list of names and a double-clicked row back into an id and a
 * name. modelNomes is filled in the row order of modelBandeiras, so a row of the view also indexes
 * the query, where column 0 gives the id and column 1 the name.
 */
#include "payments/escolhebandeira.h"
#include "ui_escolhebandeira.h"

#include "data/queryutility_usuarios.h"
#include "payments/registro.h"
#include "widgets/janela.h"

#include <QSqlQueryModel>
#include <QStringListModel>

EscolheBandeira::EscolheBandeira(QWidget *parent)
    : QDialog(parent), ui(new Ui::EscolheBandeira), modelBandeiras(new QSqlQueryModel),
      modelNomes(new QStringListModel(this))
{
    ui->setupUi(this);
    limparFlagsJanela(this);
    QueryUtility::LerBandeiras(1, modelBandeiras);
    QStringList nomes;
    for (int i = 0; i < modelBandeiras->rowCount(); ++i)
        nomes << modelBandeiras->index(i, 1).data().toString();
    modelNomes->setStringList(nomes);
    ui->listView_bandeiras->setModel(modelNomes);
}

EscolheBandeira::~EscolheBandeira()
{
    // Created without a parent, so it is freed by hand; modelNomes goes with the dialog.
    delete modelBandeiras;
    delete ui;
}

void EscolheBandeira::on_listView_bandeiras_doubleClicked(const QModelIndex &index)
{
    ui->listView_bandeiras->setCurrentIndex(index);
    idBandeira = modelBandeiras->index(index.row(), 0).data().toInt();
    nomeBandeira = modelBandeiras->index(index.row(), 1).data().toString();
    qCDebug(lcPagamentos) << "EscolheBandeira: bandeira" << idBandeira;
    close();
}

void EscolheBandeira::on_pushButton_cancela_clicked()
{
    // Drops an earlier pick, so a dialog run again and cancelled answers 0.
    idBandeira = 0;
    nomeBandeira.clear();
    close();
}
