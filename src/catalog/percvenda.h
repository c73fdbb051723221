#ifndef PERCVENDA_H
#define PERCVENDA_H

#include <QDialog>
#include <QModelIndex>

class QLabel;
class QLineEdit;
class QPushButton;
class QSqlQueryModel;
class QTableView;

// Markup bands over cost price (table `perc_venda`), read by the stock entry.
// Laid out in code at fixed places.
class PercVenda : public QDialog
{
    Q_OBJECT

public:
    explicit PercVenda(QWidget *parent = nullptr);
    ~PercVenda() override;

private slots:
    void on_pushButton_ok_clicked();
    void on_tableView_faixas_clicked(const QModelIndex &index);

private:
    void lerFaixas();

    QTableView *tableView_faixas;
    QLineEdit *lineEdit_faixa;
    QLineEdit *lineEdit_perc;
    QPushButton *pushButton_ok;
    QLabel *label;
    QSqlQueryModel *model;
    int idFaixa = 0;
};

#endif
