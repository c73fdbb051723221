#ifndef ENTRADA_H
#define ENTRADA_H

#include <QDate>
#include <QDialog>
#include <QModelIndex>
#include <QString>

namespace Ui {
class Entrada;
}
class Login;
struct NotaXml;
class QSortFilterProxyModel;
class QSqlQueryModel;
class QTimer;

// Goods receipt: pending entries (table `entrada`) are loaded one at a time,
// tied to an existing price line or prepared as a new item, priced from a
// markup band and posted to stock. The form also edits a stock line, takes an
// item typed in without an entry and deletes pending entries. The opener
// calls setConexao, runs it modally and destroys it.
class Entrada : public QDialog
{
    Q_OBJECT

public:
    explicit Entrada(QWidget *parent = nullptr);
    ~Entrada() override;

    void setConexao(Login *login);

    // Construction, lists and filters (entrada.cpp).
public slots:
    void SearchData();
    void mostrarNotaFiscal(const QString &filtro);
    void MostrarEstoque(const QString &filtro);
    void LimparDados();
    void AjustaComboBox();
private slots:
    void on_comboBox_itensTipo_activated(const QString &texto);
    void on_comboBox_itensTam_activated(const QString &texto);
    void on_checkBox_filtrarNF_clicked(bool checked);
    void on_tableView_entrada_clicked(const QModelIndex &index);
    void on_pushButton_limpar_clicked();
    void on_pushButton_ajuste_3_clicked();
public:
    // The form has no calendar: a plain method that nothing calls.
    void on_calendarWidget_clicked(const QDate &data);
private:
    void preencherCombos();
    void titulosEntrada();

    // Loading an entry or a stock line, sale price and keypad (entrada_carga.cpp).
private slots:
    void on_tableView_entrada_doubleClicked(const QModelIndex &index);
    void on_tableView_estoque_doubleClicked(const QModelIndex &index);
    void on_comboBox_faixa_activated(int index);
    void on_pushButton_venda_clicked();
    void on_pushButton_qtde_clicked();
private:
    void escolherPrecoExistente();
    void executarPicker(QString *descricaoItem, QString *cBarras, double *preco);
    void mostrarPrecos();

    // Supplier invoice XML import (entrada_xml.cpp).
private slots:
    void on_pushButton_ajuste_2_clicked();
private:
    bool confirmarNotaRepetida(const NotaXml &nota);

    // Reference codes and the row routines (entrada_codigos.cpp).
private slots:
    void on_pushButton_retirarTam_clicked();
    QString cutField(int num, const QString &str);
    bool updateItem(int idItem, const QString &descr, int idTipo, const QString &cean,
                    const QString &cBarras);
    bool updatePreco(int idPreco, int idTam, const QString &cean, double venda,
                     const QString &cBarras);
    bool updateEstoque(int idPreco, double quant);
    bool alteraEntrada(int num, QSqlQueryModel *model);

    // Posting (entrada_gravacao.cpp).
private slots:
    void on_pushButton_ajuste_clicked();
private:
    bool prepararLancamento();

    Ui::Entrada *ui;
    Login *login = nullptr;
    QTimer *timer = nullptr;

    QSqlQueryModel *modelFaixas = nullptr;
    QSqlQueryModel *modelEntrada = nullptr;
    QSortFilterProxyModel *proxyEntrada = nullptr;
    QSqlQueryModel *modelMenu = nullptr;
    QSqlQueryModel *modelTamanhos = nullptr;
    QSqlQueryModel *modelTipos = nullptr;
    QSqlQueryModel *modelPrecoCean = nullptr;
    QSqlQueryModel *modelEstoque = nullptr;

    int idEntrada = 0;
    int idEstoque = 0;
    int idPreco = 0;
    int idItem = 0;
    int idTipo = 0;
    int idTamanho = 0;
    int idMenu = 0;
    // Part of the reference code that holds the size; 0 keeps the code whole.
    int parteTamanho = 0;
    QString codigoRef;
    QString descricao;
    double quantidade = 0.0;
    double qtdeIns = 0.0;
    // What the loaded entry received; posting stops at it.
    double qtdeEntrada = 0.0;
    double precoCusto = 0.0;
    double precoVenda = 0.0;
    QString filtroNF;
    QString filtroEstoque;
    QString filtroTipo;
    QString filtroTamanho;
    QString ceanSelecionado;
    qint64 dataCalendario = 0;
};

#endif
