#ifndef USERINFO_H
#define USERINFO_H

#include <QDialog>
#include <QModelIndex>
#include <QSqlDatabase>

class Login;
class QSortFilterProxyModel;
class QSqlQuery;
class QSqlQueryModel;
class QTableView;

namespace Telegram {
class Bot;
}

namespace Ui {
class Userinfo;
}

// Staff accounts (user name, name, password, telephone, role, Telegram chat
// id, active or not) and the couriers' daily fees. The opener builds it
// without a parent, calls IniciarTela once, runs it modally and destroys it.
class Userinfo : public QDialog
{
    Q_OBJECT

public:
    explicit Userinfo(QWidget *parent = nullptr);
    ~Userinfo() override;

    void IniciarTela(Login *login, Telegram::Bot *bot);

private slots:
    void on_pushButton_save_clicked();
    void on_pushButton_limpar_clicked();
    void on_pushButton_delete_clicked();
    void on_tableView_ativo_clicked(QModelIndex index);
    void on_pushButton_ativo_clicked();
    void on_pushButton_inativo_clicked();
    void on_tableView_entregadores_clicked(QModelIndex index);
    void on_pushButton_ok_clicked();

    // Takes the chat id of the last "/cadastro" message; nothing starts it yet.
    void task();

    void MostraUsers();
    void MontaTabela(QSqlQueryModel *model, QTableView *table, QSortFilterProxyModel *sort);

private:
    QSqlDatabase banco() const;
    void lerLista(QSqlQuery *query, QSqlQueryModel *model, int ativo);
    void lerEntregadores();
    // Role stored for the account; -1 when it cannot be read.
    int tipoGravado(int idUsuario) const;
    void recusar();
    void alterarAtivo(QTableView *table, QSortFilterProxyModel *sort, QSqlQueryModel *model,
                      int ativo);

    Ui::Userinfo *ui;
    Login *login = nullptr;
    Telegram::Bot *bot = nullptr;
    QSqlQuery *queryAtivos = nullptr;
    QSqlQuery *queryInativos = nullptr;
    QSqlQueryModel *modelAtivos = nullptr;
    QSqlQueryModel *modelInativos = nullptr;
    QSqlQueryModel *modelEntregadores = nullptr;
    QSortFilterProxyModel *proxyAtivos = nullptr;
    QSortFilterProxyModel *proxyInativos = nullptr;
    QSortFilterProxyModel *proxyEntregadores = nullptr;
    int idUsuarioSel = 0;
    int tipoUsuarioSel = 0;
    int idDiaria = 0;
    int idEntregador = 0;
};

#endif
