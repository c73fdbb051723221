#ifndef DESPESAS_H
#define DESPESAS_H

// The store's expenses: expense items, the bookings of a day and the report
// of a period, on the default connection.

#include <QDate>
#include <QDialog>
#include <QString>

namespace Ui {
class Despesas;
}
class QModelIndex;
class QSqlQueryModel;

class Despesas : public QDialog
{
    Q_OBJECT

public:
    explicit Despesas(QWidget *parent = nullptr);
    ~Despesas() override;

public slots:
    // despesas.cpp
    void showItens();
    void showDespesas();
    void showReport();

private slots:
    // despesas.cpp
    void on_pushButton_filtrar_clicked();
    void on_tableView_itens_clicked(const QModelIndex &index);
    void on_pushButton_novo_clicked();
    void on_tableView_itens_doubleClicked(const QModelIndex &index);
    void on_pushButton_preco_clicked();
    void on_pushButton_data_clicked();
    void on_pushButton_ok_clicked();
    void on_tableView_despesas_clicked(const QModelIndex &index);
    void on_tableView_despesas_doubleClicked(const QModelIndex &index);
    void on_pushButton_apagar_clicked();
    void on_pushButton_clicked();
    void on_calendarWidget_inicio_clicked(const QDate &date);
    void on_calendarWidget_final_clicked(const QDate &date);
    void on_pushButton_diario_clicked();

    // despesas_dados.cpp: the reads and writes, on the default connection.
    bool cadastrarItem(int id, QString str);
    bool lerItens(QString filtro, QSqlQueryModel *model);
    bool lerDespesas(QDate *data, QSqlQueryModel *model);
    bool inserirDespesa(int id, int iditem, double quant, QDate *data, double valor);
    bool apagarDespesa(int id);
    bool lerIntervalo(QDate *inicio, QDate *final, QSqlQueryModel *relatorio, int modo);
    double somaDespesas(QSqlQueryModel *relatorio);

private:
    void limpar();
    void mostrarItem();
    void erroGravacao();

    Ui::Despesas *ui;
    QSqlQueryModel *modelItens;
    QSqlQueryModel *modelDespesas;
    QSqlQueryModel *modelRelatorio;

    int idItem = 0;             // item last clicked or double-clicked
    QString filtro;
    int idDespesa = 0;          // booking loaded by a double click: "Ok" changes it
    int idDespesaMarcada = 0;   // booking last clicked: "Apagar" deletes it
    double quant = 0;
    double valor = 0;
    QDate dataDespesa;
    QString textoItem;
    QDate inicio;
    QDate fim;
    bool agrupado = false;
};

#endif
