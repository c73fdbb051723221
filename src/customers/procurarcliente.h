#ifndef PROCURARCLIENTE_H
#define PROCURARCLIENTE_H

#include <QDialog>
#include <QModelIndex>

class Login;
class QAbstractItemModel;
class QSqlQueryModel;
class QTableWidget;

namespace Ui {
class ProcurarCliente;
}

// The older customer search: a customer's phones, addresses (with a
// neighbourhood fee), all their orders with the sum and one order's lines.
// The opener reads the chosen ids after the run (0 = none).
class ProcurarCliente : public QDialog
{
    Q_OBJECT

public:
    ProcurarCliente(Login *login, int idCliente, int idEndereco, QWidget *parent = nullptr);
    ~ProcurarCliente() override;

    int getIdCliente() const { return idCliente; }
    int getIdEndereco() const { return idEndereco; }

private slots:
    void MontaDetalhe(QTableWidget *Widget, QSqlQueryModel *modal);
    void on_pushButton_cadastrocliente_clicked();
    void on_pushButton_limparcliente_clicked();
    void on_pushButton_procurarcliente_clicked();
    void on_listView_procurarcliente_clicked(const QModelIndex &index);
    void on_tableView_endereco_doubleClicked(const QModelIndex &index);
    void AtualizaUltimosPedidos(int id);
    void on_tableView_ultimospedidos_clicked(const QModelIndex &index);
    void MostrarEndereco(int id, QSqlQueryModel *modal);
    void MostrarCliente(int id, QSqlQueryModel *modal);
    void on_pushButton_cadastrocliente_2_clicked();
    void on_pushButton_cancelar_clicked();
    void SelecionaEndereco(int linha);

private:
    void carregarCliente(int id);
    void mostrarEnderecos();

    Ui::ProcurarCliente *ui;
    Login *login;
    int idCliente = 0;
    int idEndereco = 0;
    QSqlQueryModel *modelCliente;
    QSqlQueryModel *modelEnderecos;
    QSqlQueryModel *modelPedidos;
    QSqlQueryModel *modelItens;
};

// The lines of an order (QueryUtility::LerItensPedido) in a seven-column
// grid: a main line with quantity, code, description, "(obs)" and size; a
// further flavour with code and description; an extra with code, name and
// its section.
void montaDetalheProcura(QTableWidget *tabela, const QAbstractItemModel *itens);

#endif
