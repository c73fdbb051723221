#ifndef IFOOD_CATEGORIAMENU_H
#define IFOOD_CATEGORIAMENU_H

#include <QDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QModelIndex>
#include <QString>

class QJsonTableModel;
class QSortFilterProxyModel;

namespace Ui {
class CategoriaMenu;
}

// The store's menu on iFood, read live from the POS API and changed there at
// once: categories and their SKUs, the complement groups of a SKU and their
// options. Nothing is kept in the database; the store's catalogue is only read
// to refuse codes that are already its product codes.
class CategoriaMenu : public QDialog
{
    Q_OBJECT

public:
    explicit CategoriaMenu(QWidget *parent = nullptr);
    ~CategoriaMenu() override;

    // categoriamenu.cpp: categories and their SKUs
private slots:
    void on_tableView_ifoodCategorias_clicked(const QModelIndex &index);
    void on_tableView_ifoodCategorias_doubleClicked(const QModelIndex &index);
    void on_tableView_ifoodItens_clicked(const QModelIndex &index);
    void on_tableView_ifoodItens_doubleClicked(const QModelIndex &index);
    void on_pushButton_limpar_clicked();
    void on_pushButton_novaCategoria_clicked();
    void on_radioButton_padrao_clicked();

private:
    // No widget raises it: categories go with "PADRAO".
    void on_radioButton_pizza_clicked();
    void lerCategorias();
    void lerItensCategoria(const QString &id);
    void selecionarItem(const QString &id, const QJsonArray &lista);
    // gIfoodToken renewed from the POS API; empty off the iFood station.
    void passoToken();
    QJsonDocument corpoCategoria() const;
    // The SKUs or options with "preco" added: price.value, 0 without one.
    static QJsonArray linhasComPreco(const QJsonArray &lista);
    // A JSON value as the tables show it: strings as they are, numbers as text.
    static QString textoJson(const QJsonValue &valor);
    // An information box of the screen.
    void informar(const char *titulo, const char *texto);
    // The text a table shows in a cell of its model.
    static QString celula(const QJsonTableModel *modelo, int linha, int coluna);

    // categoriamenu_complementos.cpp: complement groups of the SKU and their options
private slots:
    void on_tableView_adicionais_clicked(const QModelIndex &index);
    void on_tableView_adicionais_doubleClicked(const QModelIndex &index);
    void on_tableView_listaAdicionais_clicked(const QModelIndex &index);
    void on_tableView_listaAdicionais_doubleClicked(const QModelIndex &index);
    void on_pushButton_limparComplemento_clicked();
    void on_pushButton_Complemento_clicked();
    void on_radioButton_defQtd_clicked();
    void on_radioButton_min_clicked();
    void on_radioButton_max_clicked();

private:
    // The quantity fields of a mode: editable or locked, with their texts.
    void modoQuantidade(bool livre, const QString &minimo, const QString &maximo);
    // The selected SKU's groups read again into their table.
    void lerComplementos();

    Ui::CategoriaMenu *ui;

    QJsonDocument docCategorias;
    QJsonDocument docCategoria;
    QJsonDocument docHorarios;
    QJsonDocument docComplementos;

    QJsonTableModel *modeloCategorias;
    QJsonTableModel *modeloItens;
    QJsonTableModel *modeloHorarios;
    QJsonTableModel *modeloComplementos;
    QJsonTableModel *modeloOpcoes;
    QSortFilterProxyModel *filtroCategorias;
    QSortFilterProxyModel *filtroItens;
    QSortFilterProxyModel *filtroComplementos;
    QSortFilterProxyModel *filtroOpcoes;

    QJsonArray skus;
    QJsonArray horarios;
    QJsonValue itemSelecionado;
    QJsonValue precoSelecionado;
    QString templateCategoria = QStringLiteral("PADRAO");
    QString idCategoria;
    QString codigoCategoria;
    QString codigoItem;
    QString idSku;
    bool categoriaSelecionada = false;

    QJsonArray opcoes;
    QString codigoComplemento;
    bool complementoSelecionado = false;
    // Row of the last clicked group as the view shows it.
    int linhaComplemento = -1;
};

#endif
