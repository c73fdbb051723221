#ifndef FORNECEDOR_H
#define FORNECEDOR_H

#include <QDialog>
#include <QModelIndex>

namespace Ui {
class Fornecedor;
}
class Login;
class QSqlQuery;
class QSqlQueryModel;

// Supplier register: customers of the register found by name or phone, and
// the CNPJ and state registration kept for the chosen one (table `fornecedor`,
// one row per customer). The opener calls IniciarTela, runs it modally and
// destroys it.
class Fornecedor : public QDialog
{
    Q_OBJECT

public:
    explicit Fornecedor(QWidget *parent = nullptr);
    ~Fornecedor() override;

    void IniciarTela(Login *login);

private slots:
    void on_tableView_clientes_clicked(const QModelIndex &index);
    void on_pushButton_procurar_clicked();
    void on_pushButton_clicked();
public slots:
    void MostraUsers();

private:
    void procurar(const QString &texto);

    Ui::Fornecedor *ui;
    Login *login = nullptr;
    QSqlQuery *queryProcura = nullptr;
    QSqlQuery *queryGravar = nullptr;
    QSqlQueryModel *model = nullptr;
    int idCliente = 0;
};

#endif
