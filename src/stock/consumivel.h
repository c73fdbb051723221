#ifndef CONSUMIVEL_H
#define CONSUMIVEL_H

#include <QDialog>
#include <QModelIndex>
#include <QString>

#include "stock/procurapausada.h"

namespace Ui {
class Consumivel;
}
class Login;
class QSortFilterProxyModel;
class QSqlQueryModel;
class QTableView;
class QTimer;

// The register of consumables: price lines of the ingredient sections that
// the store buys and uses up, each with how much one package holds. The
// opener calls setConexao, runs it modally and destroys it.
class Consumivel : public QDialog
{
    Q_OBJECT

public:
    explicit Consumivel(QWidget *parent = nullptr);
    ~Consumivel() override;

    void setConexao(Login *login);

public slots:
    void AtualizarTela(QSqlQueryModel *model, QSortFilterProxyModel *proxy, QTableView *view);

private slots:
    void procurar();
    void on_pushButton_ok_clicked();
    void on_pushButton_apagar_clicked();
    void on_tableView_consumiveis_clicked(const QModelIndex &index);
    void on_tableView_consumiveis_doubleClicked(const QModelIndex &index);

public:
    // The form has no widgets of these names: plain members.
    void on_tableView_ingredientes_clicked(const QModelIndex &index);
    void on_pushButton_ingred_ok_clicked();

private:
    void lerConsumiveis();
    void falhaGravacao();

    Ui::Consumivel *ui;
    Login *login = nullptr;
    QSqlQueryModel *modelItens = nullptr;
    QSqlQueryModel *modelConsumiveis = nullptr;
    QSortFilterProxyModel *proxyItens = nullptr;
    QSortFilterProxyModel *proxyConsumiveis = nullptr;
    QTimer *timer = nullptr;
    int idConsumivel = 0;
    int linhaConsumivel = -1;
    ProcuraPausada procura;
};

#endif
