#ifndef BLOQUEIOCLIENTES_H
#define BLOQUEIOCLIENTES_H

#include <QDialog>
#include <QModelIndex>
#include <QString>

class Login;
class QSortFilterProxyModel;
class QSqlQueryModel;

namespace Ui {
class BloqueioClientes;
}

// Blocks a customer with a reason (anyone) and lifts blocks (managers); a
// blocked customer cannot be chosen in the customer picker.
class BloqueioClientes : public QDialog
{
    Q_OBJECT

public:
    explicit BloqueioClientes(QWidget *parent = nullptr);
    ~BloqueioClientes() override;

    void SetarDados(Login *login, const QString &texto);
    // Inserts the block row; false when the database refused it.
    bool bloquearCliente(int idCliente, int idUser, const QString &motivo);

private slots:
    void on_pushButton_buscar_clicked();
    void on_tableView_usuarios_doubleClicked(const QModelIndex &index);
    void on_pushButton_bloquear_clicked();
    void on_tableView_bloqueados_doubleClicked(const QModelIndex &index);

private:
    void nenhumEscolhido();

    Ui::BloqueioClientes *ui;
    Login *login = nullptr;
    QSqlQueryModel *modelUsuarios = nullptr;
    QSqlQueryModel *modelBloqueados = nullptr;
    QSortFilterProxyModel *proxy = nullptr;
    QString procura;
    int idEscolhido = 0;
};

#endif
