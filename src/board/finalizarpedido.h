#ifndef FINALIZARPEDIDO_H
#define FINALIZARPEDIDO_H

#include <QDialog>

class QModelIndex;
class QSqlQueryModel;
class QTimer;

namespace Ui {
class FinalizarPedido;
}

// Ready orders leaving the kitchen: the queue of ready orders, the lines of
// the chosen one, and "Finalizar" sending it out (with a delivery address) or
// finishing it (without).
class FinalizarPedido : public QDialog
{
    Q_OBJECT

public:
    explicit FinalizarPedido(QWidget *parent = nullptr);
    ~FinalizarPedido() override;

public slots:
    void SearchData();
    void AtualizarTabela();
    void MostrarDetalhe(int linha);
    void AtualizarDetalhe();

private slots:
    void on_tableView_lista_doubleClicked(const QModelIndex &index);
    void on_pushButton_finalizar_clicked();
    void on_pushButton_cancelar_clicked();

private:
    void selecionarEscolhido();

    Ui::FinalizarPedido *ui;
    QTimer *timer;
    QSqlQueryModel *modelFila;
    QSqlQueryModel *modelItens;
    int idPedidoSel = 0;
    int idEnderecoSel = 0;
};

#endif
