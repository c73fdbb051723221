#ifndef PRECO_H
#define PRECO_H

#include <QDialog>
#include <QModelIndex>
#include <QString>
#include <QTimer>

namespace Ui {
class Preco;
}
class Login;
class QSortFilterProxyModel;
class QSqlQueryModel;
class QStandardItemModel;

// Price lines (`preco`): one per item and size, with its code, price,
// fractional-sale flag and validity. The opener calls IniciarTela and
// ConectarBanco, runs it modally and destroys it.
class Preco : public QDialog
{
    Q_OBJECT

public:
    // Columns of the price list. 0-13 as staff see them; the two raw amounts
    // after them are hidden and are the ones every reader uses.
    enum ColunaPreco {
        ColIdPreco = 0, ColIdItem = 1, ColIdTipo = 2, ColIdTamanho = 3, ColCodigo = 4, ColItem = 5,
        ColTipo = 6, ColTamanho = 7, ColPrecoTexto = 8, ColDescricao = 9, ColVendaFrac = 10,
        ColValidade = 11, ColPrecoOnline = 12, ColPromocaoTexto = 13, ColPreco = 14, ColPromocao = 15
    };

    explicit Preco(QWidget *parent = nullptr);
    ~Preco() override;

    void IniciarTela(Login *login);
    void ConectarBanco(int idLoja);
    void LerItens();
    void LerPrecos();

public slots:
    void AtualizarItens();
    void AtualizarPrecos();
    void AtualizarTipoTamanho();
    void SearchItem();
    void FiltrarItens();
    void FiltrarPrecos();

    // Lists and editor (preco.cpp).
private slots:
    void on_comboBox_tipoitem_itens_activated(const QString &texto);
    void on_comboBox_tipoitem_preco_activated(const QString &texto);
    void on_comboBox_tamanhoitem_activated(const QString &texto);
    void on_tableView_itens_clicked(const QModelIndex &index);
    void on_tableView_precos_clicked(const QModelIndex &index);
    void on_tableView_itens_activated(const QModelIndex &index);
    void on_tableView_precos_activated(const QModelIndex &index);
    void on_pushButton_inserir_clicked();
    void on_pushButton_apagar_clicked();

    // File panel, exports and the re-import (preco_arquivos.cpp).
private slots:
    void on_pushButton_csv_clicked();
    void MostrarCSV();
    void ChecarItensCSV();
    void on_pushButton_importar_clicked();
    void on_pushButton_limpar_clicked();
    void on_pushButton_exportarpreco_clicked();
    void on_pushButton_exportarmgv5_clicked();
    void on_pushButton_importarpreco_clicked();

private:
    void limparEditor();
    void exportar(const QString &arquivo, const QString &tituloErro, bool balanca);

    Ui::Preco *ui;
    Login *login = nullptr;
    QSqlQueryModel *modelItens = nullptr;
    QSqlQueryModel *modelTipos = nullptr;
    QSqlQueryModel *modelTamanhos = nullptr;
    QSqlQueryModel *modelPrecos = nullptr;
    int idItem = 0;
    int idTamanho = 0;
    int idPreco = 0;
    QString codigo;
    QString filtroItens;
    QString filtroPrecos;
    QString tipoPreco;
    QString tipoItens;
    QSortFilterProxyModel *proxyItens = nullptr;
    QSortFilterProxyModel *proxyPrecos = nullptr;
    // The file panel's rows, new categories and new sizes (preco_arquivos.cpp).
    QStandardItemModel *modelCsv = nullptr;
    QStandardItemModel *modelNovosTipos = nullptr;
    QStandardItemModel *modelNovosTamanhos = nullptr;
    QTimer timerBusca;
    int idLojaOnline = 0;
};

#endif
