#ifndef CONFIGMESAS_H
#define CONFIGMESAS_H

#include <QDialog>

class QModelIndex;
class QSortFilterProxyModel;
class QSqlQueryModel;

namespace Ui {
class ConfigMesas;
}

// The store's table definitions (defmesa): one per table number 1 to
// gQtdeMesas, completed on opening; names and nicknames, the list published
// to the online ordering service, and the repair of the tables' map on phones
// (the unopened mesa rows).
class ConfigMesas : public QDialog
{
    Q_OBJECT

public:
    explicit ConfigMesas(QWidget *parent = nullptr);
    ~ConfigMesas() override;

private slots:
    void on_tableView_mesas_clicked(const QModelIndex &index);
    void on_pushButton_limpar_clicked();
    void on_pushButton_ok_clicked();
    void on_pushButton_online_clicked();
    void on_pushButton_corrigir_clicked();

private:
    bool lerDefinicoes();
    void completarDefinicoes();
    void ligarTabela();

    Ui::ConfigMesas *ui;
    int idDefMesa = 0;
    QSqlQueryModel *model;
    QSortFilterProxyModel *sort;
};

#endif
