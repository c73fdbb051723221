#ifndef ENDERECO_H
#define ENDERECO_H

#include <QDialog>
#include <QModelIndex>
#include <QString>

class Login;
class QSqlQueryModel;

namespace Ui {
class Endereco;
}

// A small address register: a customer found by name or phone, their saved
// addresses, a street of the DNE register of the chosen city, and saving or
// deleting one address. No delivery fee, condominium or distance.
class Endereco : public QDialog
{
    Q_OBJECT

public:
    Endereco(Login *login, QWidget *parent = nullptr);
    ~Endereco() override;

private slots:
    void on_pushButton_procurarcliente_clicked();
    void on_tableView_clientes_activated(const QModelIndex &index);
    void on_tableView_endcadast_activated(const QModelIndex &index);
    void on_comboBox_estados_activated(const QString &arg1);
    void on_comboBox_cidade_activated(const QString &arg1);
    void on_pushButton_procurar_clicked();
    void on_tableView_enderecos_activated(const QModelIndex &index);
    void on_pushButton_gravar_clicked();
    void on_pushButton_apagar_clicked();
    void on_pushButton_novocliente_clicked();
    void on_pushButton_cancelar_clicked();

private:
    void procuraRuas(const QString &texto);

    Ui::Endereco *ui;
    Login *login;
    QSqlQueryModel *modelClientes;
    QSqlQueryModel *modelEnderecos;
    QSqlQueryModel *modelEstados;
    QSqlQueryModel *modelCidades;
    QSqlQueryModel *modelRuas;
    QString cidade;
    QString uf;
    int idCidade = 0;
    int idCliente = 0;
    int idEndereco = 0;
    int baiNu = 0;
    int logNu = 0;
};

#endif
