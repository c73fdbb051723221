#ifndef CONTASAPAGAR_H
#define CONTASAPAGAR_H

#include <QDate>
#include <QDateTime>
#include <QDialog>
#include <QModelIndex>
#include <QSqlQueryModel>
#include <QString>

namespace Ui {
class ContasaPagar;
}
class Login;
class QSortFilterProxyModel;

// The open bills: repetition and payment form are read as numbers and shown
// as "Único", "Semanal", "Mensal" and "Dinheiro", "Boleto Bancário" (another
// number shows an empty cell).
class ModeloContas : public QSqlQueryModel
{
public:
    using QSqlQueryModel::QSqlQueryModel;
    QVariant data(const QModelIndex &item, int role = Qt::DisplayRole) const override;
};

// Bills to pay: the open bills of the coming month (a double click pays one),
// the payments of a chosen month with their CSV file, and the register of open
// bills with its editor. The opener calls setConexao, runs it modally and
// destroys it.
class ContasaPagar : public QDialog
{
    Q_OBJECT

public:
    explicit ContasaPagar(QWidget *parent = nullptr);
    ~ContasaPagar() override;

    void setConexao(Login *login);

    // Lists, tabs, manager selector, paid period and CSV (contasapagar.cpp).
public slots:
    void MostrarCadastroContas();
private slots:
    void on_tabWidget_currentChanged(int index);
    void on_pushButton_3_clicked();
    void on_comboBox_mgr_activated(int index);
    void on_pushButton_datapagas_clicked();
    void on_pushButton_csv_clicked();
private:
    void preencherGerentes();
    void lerContas30Dias();
    void lerContasPagas();
    void lerCadastro();

    // Editor of the register and paying (contasapagar_editor.cpp).
private slots:
    void on_tableView_contas_doubleClicked(const QModelIndex &index);
    void on_calendarWidget_clicked(const QDate &date);
    void on_pushButton_hoje_clicked();
    void on_pushButton_valor_clicked();
    void on_radioButton_unico_clicked();
    void on_radioButton_semanal_clicked();
    void on_radioButton_mensal_clicked();
    void on_tableView_contasapagar_clicked(const QModelIndex &index);
    void on_pushButton_gravar_clicked();
    void on_pushButton_2_clicked();
    void on_pushButton_clicked();
private:
    void escolherPeriodo(int periodo);

    // Hidden columns of the open lists: the raw amount and due date.
    static constexpr int colunaValor = 6;
    static constexpr int colunaVencimento = 7;

    Ui::ContasaPagar *ui;
    Login *login = nullptr;
    QSqlQueryModel *modelCadastro;
    QSqlQueryModel *modelContas;
    QSqlQueryModel *modelPagas;
    QSqlQueryModel *modelUsuarios;
    QSortFilterProxyModel *proxyCadastro;
    QSortFilterProxyModel *proxyContas;
    QSortFilterProxyModel *proxyPagas;

    // The editor.
    int idConta = 0;              // 0: a new bill
    double valor = 0;
    int periodo = 0;
    bool dataEscolhida = false;
    QString textoData;            // "dd/MM/yyyy 00:00:00" of the last calendar choice
    QDateTime vencimento;         // the chosen due day at local midnight

    // Start of the paid period.
    QDateTime inicioPagas;
    qint64 epochPagas = 0;
};

#endif
