#ifndef CASHBACK_H
#define CASHBACK_H

#include <QDialog>
#include <QModelIndex>
#include <QString>

class Login;
class QSqlQueryModel;

namespace Ui {
class Cashback;
}

// Chooses the customers who get the cashback of an order (0: the counter or
// telephone sale being built at this station). Each choice is a `clienteCash`
// row of this station, written and removed at once.
class Cashback : public QDialog
{
    Q_OBJECT

public:
    explicit Cashback(QWidget *parent = nullptr);
    ~Cashback() override;

    void setDados(Login *login, int idPedido, int numeroMesa);

private slots:
    void procurarCliente(const QString &nome, QSqlQueryModel *clientes);
    bool inserirCliente(int id, int idPedido);
    bool inserirCliente(int id);
    void lerSelecionados(int id, QSqlQueryModel *clientes);
    bool deletarSelecionado(int id);
    void mostrarSelecao();
    void on_pushButton_pesquisar_clicked();
    void on_tableView_clientes_doubleClicked(const QModelIndex &index);
    void on_tableView_selecao_doubleClicked(const QModelIndex &index);
    void on_pushButton_cadastrar_clicked();

private:
    Ui::Cashback *ui;
    QSqlQueryModel *modelClientes = nullptr;
    QSqlQueryModel *modelSelecao = nullptr;
    Login *conexao = nullptr;
    int idPedido = 0;
    int numeroMesa = 0;
};

#endif
