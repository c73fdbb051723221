/*
 * Declares the dialog that keeps two customer lists and their two instalment tables in step, with
 * slots that Qt connects by name to the widgets of the form.
 */
#ifndef ANALISECREDITO_H
#define ANALISECREDITO_H

#include <QDialog>
#include <QModelIndex>
#include <QString>

class QSortFilterProxyModel;
class QSqlQueryModel;
class QTableView;

namespace Ui {
class AnaliseCredito;
}

// Customers with overdue instalments and customers under judicial
// collection; a double click sends a customer to judicial collection or
// takes them out (a manager's right).
class AnaliseCredito : public QDialog
{
    Q_OBJECT

public:
    explicit AnaliseCredito(QWidget *parent = nullptr);
    ~AnaliseCredito() override;

private slots:
    void atualizarTela();
    void AtualizarJudicial();
    void on_pushButton_filtrarcred_clicked();
    void on_pushButton_judicial_clicked();
    void on_tableView_listaclientes_clicked(const QModelIndex &index);
    void on_tableView_listaclientes_doubleClicked(const QModelIndex &index);
    void on_tableView_judicial_clicked(const QModelIndex &index);
    void on_tableView_judicial_doubleClicked(const QModelIndex &index);
    void on_tabWidget_tabBarClicked(int index);

private:
    // Fills the model with customers whose name contains nome; the overload below passes an empty
    // name and so lists them all.
    void lerJudicial(QSqlQueryModel *model, const QString &nome);
    void lerJudicial(QSqlQueryModel *model);
    bool inserirJudicial(int idCliente);
    bool apagarJudicial(int id);
    void lerAtraso(const QString &nome);
    void mostrarDetalhe(QTableView *view, QSqlQueryModel *model);
    // coluna is the position of the customer id in the model behind proxy, not in the view.
    int clienteDaLinha(const QModelIndex &index, QSortFilterProxyModel *proxy, int coluna) const;

    Ui::AnaliseCredito *ui;
    // The models and proxies are children of the dialog and Qt frees them; ui is the one the
    // destructor deletes.
    QSqlQueryModel *modelAtraso;
    QSqlQueryModel *modelDetalhe;
    QSqlQueryModel *modelJudicial;
    QSqlQueryModel *modelDetJudicial;
    QSortFilterProxyModel *proxyAtraso;
    QSortFilterProxyModel *proxyJudicial;
};

#endif
