#ifndef VOUCHER_H
#define VOUCHER_H

#include <QDialog>
#include <QModelIndex>
#include <QString>

class Login;
class QSortFilterProxyModel;
class QSqlQueryModel;

namespace Ui {
class Voucher;
}

// Customer vouchers: issued by a double-click on a customer, listed by the same
// search, deleted by a double-click while unused.
class Voucher : public QDialog
{
    Q_OBJECT

public:
    explicit Voucher(QWidget *parent = nullptr);
    ~Voucher() override;

    void setDados(Login *conexao, const QString &nome);

private slots:
    bool gravarVoucher(int idCliente, int idUser, double valor);
    void on_pushButton_procura_clicked();
    void on_tableView_usuarios_doubleClicked(const QModelIndex &index);
    void on_tableView_vouchers_doubleClicked(const QModelIndex &index);

private:
    void erroGravacao();

    Ui::Voucher *ui;
    Login *conexao = nullptr;
    QSqlQueryModel *modelClientes = nullptr;
    QSqlQueryModel *modelVouchers = nullptr;
    QSortFilterProxyModel *proxyClientes = nullptr;
    QString procura;
    QString nomeCliente;
    int idCliente = 0;
};

#endif
