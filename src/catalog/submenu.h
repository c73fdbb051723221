/*
 * Declares a dialog that holds a Login pointer, two row ids, filter texts, and query models of
 * which two have a sort and filter proxy. The login and model pointers start null and the ids at
 * zero, so nothing may be dereferenced before it is assigned. The Login arrives through
 * IniciarTela, not the constructor, so building the dialog alone leaves it unset.
 */
#ifndef SUBMENU_H
#define SUBMENU_H

#include <QDialog>
#include <QModelIndex>
#include <QString>
#include <QTimer>

namespace Ui {
class Submenu;
}
class Login;
class QSortFilterProxyModel;
class QSqlQuery;
class QSqlQueryModel;

// Links option groups (sections of kind Adicional, Opcional or Observação)
// to catalogue entries: table `submenu`.
class Submenu : public QDialog
{
    Q_OBJECT

public:
    explicit Submenu(QWidget *parent = nullptr);
    ~Submenu() override;

    void IniciarTela(Login *login);
    void lercardapio();
    void lersubmenus();

public slots:
    void SearchItem();
    void AtualizaCardapio();
    void AtualizaSubMenuItens();
    void FiltrarCardapio();
    void FiltrarSubMenu();

private slots:
    // Qt's connectSlotsByName, which a generated setupUi calls, finds these slots by the pattern
    // on_widget_signal. Renaming a slot or its widget still compiles but loses the connection.
    void on_comboBox_menu_activated(const QString &texto);
    void on_comboBox_tipo_menu_activated(const QString &texto);
    void on_comboBox_tamanho_menu_activated(const QString &texto);
    void on_pushButton_inserirsubmenu_clicked();
    void on_comboBox_tipo_activated(const QString &texto);
    void on_comboBox_tamanho_activated(const QString &texto);
    void on_tableView_submenuitens_clicked(const QModelIndex &index);
    void on_pushButton_atualizar_clicked();
    void on_pushButton_apagarsubmenuitens_clicked();

private:
    void erroGravacao(const QSqlQuery &query, const char *operacao);

    Ui::Submenu *ui;
    Login *login = nullptr;
    int idMenu = 0;
    int idSubmenu = 0;
    QString filtroItem;
    QString filtroTipoMenu;
    QString filtroTamanhoMenu;
    QString filtroSubmenu;
    QString filtroTipo;
    QString filtroTamanho;
    // Held by value, so it stops when the dialog is destroyed.
    QTimer timer;
    QSqlQueryModel *modelMenus = nullptr;
    QSqlQueryModel *modelCardapio = nullptr;
    QSqlQueryModel *modelGrupos = nullptr;
    QSqlQueryModel *modelSubmenus = nullptr;
    QSqlQueryModel *modelTipos = nullptr;
    QSqlQueryModel *modelTamanhos = nullptr;
    QSortFilterProxyModel *proxyCardapio = nullptr;
    QSortFilterProxyModel *proxySubmenus = nullptr;
};

#endif
