/*
 * Declares the recipe dialog, which links products for sale to the consumables they use. Clicks in
 * its three tables store ids in members, and the buttons act on those ids rather than on the rows
 * highlighted, except when relating, which also reads the selections. After a successful change
 * the affected lists are read again.
 */
#ifndef RELACIONARITENSCONSUMO_H
#define RELACIONARITENSCONSUMO_H

#include <QDialog>
#include <QModelIndex>
#include <QModelIndexList>
#include <QString>

#include "stock/procurapausada.h"

namespace Ui {
class RelacionarItensConsumo;
}
class Login;
class QSortFilterProxyModel;
class QSqlQueryModel;
class QStandardItemModel;
class QTableView;
class QTimer;

// Recipes: which consumables, in which quantity per portion, go into each
// price line sold, and what a portion costs. The opener calls IniciarTela,
// runs it modally and destroys it.
class RelacionarItensConsumo : public QDialog
{
    Q_OBJECT

public:
    explicit RelacionarItensConsumo(QWidget *parent = nullptr);
    ~RelacionarItensConsumo() override;

    void IniciarTela(Login *login);

    // Lists, searches and the recipe table (relacionaritensconsumo.cpp).
public slots:
    void AtualizarTabelaIngredientes(QSortFilterProxyModel *proxy, QTableView *view);
private slots:
    void procurarProdutos();
    void procurarIngredientes();
    void on_comboBox_cat_produto_activated(const QString &texto);
private:
    void lerProdutos();
    void lerIngredientes();
    void lerReceita();

    // Picks and actions (relacionaritensconsumo_acoes.cpp).
private slots:
    void on_tableView_produtos_clicked(const QModelIndex &index);
    void on_tableView_ingredientes_clicked(const QModelIndex &index);
    void on_tableView_ingredientes_doubleClicked(const QModelIndex &index);
    void on_tableView_ingredientes_2_clicked(const QModelIndex &index);
    void on_pushButton_relacionar_clicked();
    void on_pushButton_duplicar_clicked();
    void on_pushButton_apagar_clicked();
    void on_pushButton_apagaringrediente_clicked();
private:
    // Tells the user when it returns false, so callers just return.
    bool quantidadeEscolhida();
    void esquecerEscolhas();

    // Routines on the default connection (relacionaritensconsumo_rotinas.cpp).
private slots:
    bool GravaQuantidadeConsumivel(int id, double qtde, int idcons);
    bool VerificaIngrediente(int idpreco, int idingrediente, QSqlQueryModel *relacao);
    bool GravarRelIngredientes(QModelIndexList *list_produtos, QSqlQueryModel *produtos,
                               QSortFilterProxyModel *sortProd, QModelIndexList *list_ingredientes,
                               QSqlQueryModel *ingredientes, QSortFilterProxyModel *sortLista,
                               QSqlQueryModel *relacao);
    bool InserirNovaQuant(int id);

private:
    Ui::RelacionarItensConsumo *ui;
    Login *login = nullptr;
    QSqlQueryModel *modelProdutos = nullptr;
    QSqlQueryModel *modelIngredientes = nullptr;
    QSqlQueryModel *modelRelacao = nullptr;
    QSqlQueryModel *modelCategorias = nullptr;
    QSortFilterProxyModel *proxyProdutos = nullptr;
    QSortFilterProxyModel *proxyIngredientes = nullptr;
    QSortFilterProxyModel *proxyRelacao = nullptr;
    // What the recipe view shows: the rows of modelRelacao in the same order, plus the computed
    // cost.
    QStandardItemModel *tabelaRelacao = nullptr;

    // Key of a quant_ingrediente row. Both the ingredient list and the recipe table set it, so the
    // last click in either decides; values below 1 mean that none is picked.
    int idQuantIngr = -1;
    // Set by the ingredient list only, so a click in the recipe table leaves it as it was.
    int idConsumivel = -1;
    // Price line of the product last clicked; -1 until then.
    int idPreco = -1;
    // Key of the relacaoconsumiveis row clicked in the recipe table; 0 when none is.
    int idRelacao = 0;
    // Sale price of that product, taken at the click and used for the margin.
    double precoVenda = 0.0;

    QTimer *timerProdutos = nullptr;
    QTimer *timerIngredientes = nullptr;
    // Each search keeps its own text and tick count, so typing in one field does not delay the
    // other.
    ProcuraPausada procuraProdutos;
    ProcuraPausada procuraIngredientes;
};

#endif
