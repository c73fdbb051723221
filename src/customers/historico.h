/*
 * Declares the dialog that lists a customer's orders and, under them, the lines of the order
 * clicked, each table fed by its own model.
 */
#ifndef HISTORICO_H
#define HISTORICO_H

#include <QDialog>
#include <QModelIndex>

class QGridLayout;
class QHBoxLayout;
class QRadioButton;
class QSqlQueryModel;
class QStandardItemModel;
class QTableView;

// A customer's orders of the last 6 or 12 months and the lines of a clicked
// order. Read-only.
class Historico : public QDialog
{
    Q_OBJECT

public:
    explicit Historico(QWidget *parent = nullptr);
    ~Historico() override;

    void SetarCliente(int idCliente);

private slots:
    void on_radioButton_6meses_clicked();
    void on_radioButton_12meses_clicked();
    void on_tableView_pedidos_clicked(const QModelIndex &index);

private:
    void listarPeriodo(int meses);

    QGridLayout *gridLayout;
    QHBoxLayout *horizontalLayout;
    QRadioButton *radioButton_6meses;
    QRadioButton *radioButton_12meses;
    QTableView *tableView_pedidos;
    QTableView *tableView_detalhes;
    // 0 until SetarCliente() is called.
    int idCliente = 0;
    QSqlQueryModel *modelPedidos;
    // Raw lines of the clicked order, from which modelDetalhes is built.
    QSqlQueryModel *modelItens;
    // Null until the first order is clicked, then replaced on each valid click.
    QStandardItemModel *modelDetalhes = nullptr;
};

#endif
