#ifndef ABERTURACAIXA_H
#define ABERTURACAIXA_H

#include <QDialog>
#include <QModelIndex>
#include <QString>

class Login;
class QSortFilterProxyModel;
class QSqlQueryModel;

namespace Ui {
class AberturaCaixa;
}

// Opening cash of each cashier (table `caixa`, one row per cashier): a click
// on a line asks the new amount on the keypad and writes it after a question.
class AberturaCaixa : public QDialog
{
    Q_OBJECT

public:
    explicit AberturaCaixa(Login *conexao, QWidget *parent = nullptr);
    ~AberturaCaixa() override;

    void MostraCaixas();
    void GravarCaixa(double valor, int linha, QSqlQueryModel *model);

private slots:
    void on_tableView_caixa_clicked(const QModelIndex &index);

private:
    void lerCaixas();

    Ui::AberturaCaixa *ui;
    QSqlQueryModel *modelCaixas;
    QSortFilterProxyModel *proxy;
    QString hoje;
    int linhaSelecionada = 0;
};

#endif
