#ifndef IFOOD_TELALOJAS_H
#define IFOOD_TELALOJAS_H

#include <QDialog>
#include <QJsonDocument>
#include <QModelIndex>

class QSqlQueryModel;

namespace Ui {
class ifood_lojas;
}

// The iFood account's stores, read anew from iFood on request; a double click
// marks one active or inactive. The active ones are those the polling names.
class ifood_lojas : public QDialog
{
    Q_OBJECT

public:
    explicit ifood_lojas(QWidget *parent = nullptr);
    ~ifood_lojas() override;

private slots:
    void on_pushButton_lerlojas_clicked();
    void lerLojas(QSqlQueryModel *lojas);
    // True when the reply was a list of stores and replaced the rows.
    bool gravarLojas(const QJsonDocument &lojas);
    void alteraLoja(int id, const QString &ativa);
    void on_tableView_doubleClicked(const QModelIndex &index);

private:
    void mostrarLista();

    Ui::ifood_lojas *ui;
    QSqlQueryModel *model;
};

#endif
