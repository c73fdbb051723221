#ifndef SHOWITENS_H
#define SHOWITENS_H

#include <QDialog>
#include <QModelIndex>
#include <QString>

namespace Ui {
class ShowItens;
}
class QSqlQueryModel;

// Picker of the price lines that share a goods entry's code. The opener hands
// it the model of QueryUtility::LerPrecobyCean (which stays the opener's), runs
// it and reads the getters. Closed without a double-click it keeps the first
// row's item, category, description and price, with price line 0, size 0 and
// no barcode.
class ShowItens : public QDialog
{
    Q_OBJECT

public:
    explicit ShowItens(QWidget *parent = nullptr);
    ~ShowItens() override;

    void setDados(QSqlQueryModel *model);
    int getIdPreco() const { return idPreco; }
    int getIdTamanho() const { return idTamanho; }
    int getIdTipo() const { return idTipo; }
    int getIdItem() const { return idItem; }
    QString getDescricao() const { return descricao; }
    QString getCBarras() const { return cBarras; }
    double getPreco() const { return venda; }

private slots:
    void on_tableView_preco_doubleClicked(const QModelIndex &index);

private:
    Ui::ShowItens *ui;
    int idPreco = 0;
    int idTamanho = 0;
    int idTipo = 0;
    int idItem = 0;
    QString descricao;
    QString cBarras;
    double venda = 0.0;
    QSqlQueryModel *model = nullptr;
};

#endif
