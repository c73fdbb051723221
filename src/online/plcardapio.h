#ifndef PLCARDAPIO_H
#define PLCARDAPIO_H

#include "core/qjsontablemodel.h"

#include <QDialog>
#include <QModelIndex>
#include <QString>

class Login;
class QComboBox;
class QSortFilterProxyModel;
class QSqlQueryModel;
class QTableView;

namespace Ui {
class PlCardapio;
}

// Puts entries of the local catalogue onto the online ordering service's
// menu and looks after the complement groups of its items: the local list
// (by local type, size and a text), the online menus, the online complement
// groups and the online items of the menu or group chosen last.
class PlCardapio : public QDialog
{
    Q_OBJECT

public:
    explicit PlCardapio(QWidget *parent = nullptr);
    ~PlCardapio() override;

    void IniciarTela(Login *login);

public slots:
    // Names of the complement groups of `lista` sharing a bit with `mascara`.
    QString adicionaisPermitidos(int mascara, QJsonTableModel *lista);
    void lendoTipoOnline(int id, QComboBox *comboBox_tipoonline);
    void lendoTamanhoOnline(int id, QComboBox *comboBox_tamanhoonline);

    // Browsing (plcardapio.cpp).
private slots:
    void on_tableView_menu_clicked(const QModelIndex &index);
    void on_tableView_opcionais_clicked(const QModelIndex &index);
    void on_tableView_plitens_doubleClicked(const QModelIndex &index);
    void on_comboBox_tipolocal_currentIndexChanged(const QString &texto);
    void on_comboBox_tamlocal_activated(const QString &texto);
    void on_pushButton_filtrar_clicked();
    void on_comboBox_tipoonline_currentIndexChanged(int indice);
    void on_comboBox_tamanhoonline_currentIndexChanged(int indice);
    void on_comboBox_tipoonline_activated(const QString &texto);
    void on_comboBox_tamanhoonline_activated(const QString &texto);

    // Write actions (plcardapio_acoes.cpp).
private slots:
    void on_pushButton_inserir_clicked();
    void on_pushButton_apagar_clicked();
    void on_pushButton_cpCompl_clicked();
    void on_comboBox_tipolocal_activated(const QString &texto);
    void on_pushButton_editComplemento_clicked();
    void on_pushButton_menuOnline_clicked();

public slots:
    // Esc and the window's frame do nothing while a write action runs: its
    // handler resumes on this screen once the service answers.
    void reject() override;

protected:
    // The busy message; true when a write action runs.
    bool avisarOcupado();
    void mostrarContador(const QString &texto);
    // Clears the busy flag and the progress text.
    void fimDaOperacao();
    // A new online type or size for a local name the service lacks.
    void criarNoSite(const QString &nome, bool tamanho);

    void lerCardapioLocal(const QString &tipo, const QString &tamanho, const QString &filtro,
                          QSqlQueryModel *model, QTableView *view);
    void lerItensOnline(int grupo, QJsonTableModel *model, const QString &tipo,
                        const QString &tamanho, QTableView *view);
    void limparReferencia();
    // The current group's items with the current online filters.
    void recarregarItens();

    Ui::PlCardapio *ui;
    QSqlQueryModel *modelTipos = nullptr;
    QSqlQueryModel *modelCardapio = nullptr;
    QSqlQueryModel *modelTamanhos = nullptr;
    QSortFilterProxyModel *proxyCardapio = nullptr;
    Login *login = nullptr;
    QString filtroTamanhoOnline;
    QString filtroTipoOnline;
    QString tipoLocal;
    QString tamanhoLocal;
    int idGrupo = 0;
    int mascaraGrupo = 0;
    // 0 nothing chosen yet, 1 the menu list, 2 the complement-group list.
    int origemGrupo = 0;
    QJsonTableModel::Header headerMenu;
    QJsonTableModel::Header headerComplementos;
    QJsonTableModel::Header headerItens;
    QJsonTableModel *modelMenu = nullptr;
    QJsonTableModel *modelComplementos = nullptr;
    QJsonTableModel *modelItens = nullptr;
    // A write action is running.
    bool ocupado = false;
    // The complement reference: its mask, info and online item id (-1 none).
    int mascaraReferencia = 0;
    int infoReferencia = 0;
    int itemReferencia = -1;
};

#endif
