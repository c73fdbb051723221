#ifndef CADASTROCLIENTE_H
#define CADASTROCLIENTE_H

#include <QDate>
#include <QDialog>
#include <QModelIndex>
#include <QString>

class Login;
class QSqlQueryModel;

namespace Ui {
class CadastroCliente;
}

// A customer's old debt recorded as a sale on account in monthly
// instalments; the customer's unpaid instalments, deleting a sale's unpaid
// instalments and the instalment booklet.
class CadastroCliente : public QDialog
{
    Q_OBJECT

public:
    explicit CadastroCliente(QWidget *parent = nullptr);
    ~CadastroCliente() override;

    void SetarLogin(Login *login);

protected:
    // Prints the booklet on a printer the user chooses (plain text).
    virtual void imprimirCarne(const QString &texto);

private slots:
    // cadastrocliente.cpp: customer, due date, value and the list
    void on_pushButton_procurar_clicked();
    void on_pushButton_alterar_clicked();
    void on_calendarWidget_clicked(const QDate &date);
    void on_tableView_cliente_clicked(const QModelIndex &index);

    // cadastrocliente_gravar.cpp: the account sale, deleting and the booklet
    void on_pushButton_ok_clicked();
    void on_pushButton_apagar_clicked();
    void on_tableView_cliente_doubleClicked(const QModelIndex &index);

private:
    // cadastrocliente.cpp
    void AtualizarDados();

    // cadastrocliente_gravar.cpp
    int InserirConta(double total, int id_cliente, int id_endereco);

    Ui::CadastroCliente *ui;
    Login *login = nullptr;
    int idCliente = 0;
    int idEndereco = 0;
    int linhaClicada = 0;
    int pedidoClicado = 0;
    double valorParcela = 0.0;
    QString nome, celular, fone, rua, numero, bairro;
    qint64 primeiroVencimento = 0;
    QDate dataVencimento;
    QSqlQueryModel *model;
};

#endif
