/*
 * Declares a modal dialog that edits three lists, each with its own query model and its own id
 * member. The private slots follow Qt's on_object_signal naming, which setupUi connects by name at
 * run time: renaming a widget in the form or a slot here breaks the link without a compile error.
 * The constructor takes no login, so that pointer stays null until later set-up.
 */
#ifndef PRODUTO_H
#define PRODUTO_H

#include <QDialog>
#include <QModelIndex>
#include <QString>
#include <QTimer>

namespace Ui {
class Produto;
}
class Login;
class QSortFilterProxyModel;
class QSqlQueryModel;

// Editor of item types, sizes and items. The opener calls IniciarTela, runs
// it modally and destroys it.
class Produto : public QDialog
{
    Q_OBJECT

public:
    explicit Produto(QWidget *parent = nullptr);
    ~Produto() override;

    void IniciarTela(Login *login);

public slots:
    void AtualizarTela();
    void AtualizarTamanho();
    void SearchItem();

private slots:
    void on_listView_tipo_clicked(const QModelIndex &index);
    void on_pushButton_inserirtipo_clicked();
    void on_pushButton_atualizatipo_clicked();
    void on_pushButton_apagartipo_clicked();
    void on_tableView_tamanho_clicked(const QModelIndex &index);
    void on_pushButton_instamanho_clicked();
    void on_pushButton_tamanho_atualizar_clicked();
    void on_pushButton_del_tamanho_clicked();
    void on_tableView_itens_clicked(const QModelIndex &index);
    void on_pushButton_novoitem_clicked();
    void on_pushButton_atualizaritem_clicked();
    void on_pushButton_apagaritem_clicked();
    void on_tableView_tamanho_activated(const QModelIndex &index);
    void on_tableView_itens_activated(const QModelIndex &index);

private:
    void lerTamanhos();
    void preencherComboTipo();

    Ui::Produto *ui;
    Login *login = nullptr;
    QSqlQueryModel *modelTipos = nullptr;
    QSqlQueryModel *modelTamanhos = nullptr;
    QSqlQueryModel *modelItens = nullptr;
    // Views showing a proxy hand out proxy indexes; these need mapToSource before they address a
    // source row.
    QSortFilterProxyModel *proxyItens = nullptr;
    int idTipo = 0;
    int idTamanho = 0;
    int idItem = 0;
    // Held by value, so it stops when the dialog is destroyed.
    QTimer timerBusca;
    QString filtro;
};

#endif
