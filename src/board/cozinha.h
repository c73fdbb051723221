#ifndef COZINHA_H
#define COZINHA_H

#include <QDialog>

class FinalizarPedido;
class QModelIndex;
class QSqlQueryModel;
class QStandardItemModel;
class QTimer;

namespace Ui {
class Cozinha;
}

// The kitchen station's screen: the orders in the kitchen, their kitchen
// lines laid out in two columns, and "Pronto" moving the chosen order on to
// the dispatch window (FinalizarPedido), which it opens beside itself.
class Cozinha : public QDialog
{
    Q_OBJECT

public:
    explicit Cozinha(QWidget *parent = nullptr);
    ~Cozinha() override;

    FinalizarPedido *finalizarPedido() const { return finalizar; }
    // Re-reads the queue and rebuilds the detail columns.
    void on_pushButton_atualizar_clicked();

public slots:
    void SearchData();
    void AtualizaDetalhes2();
    // Appends one order's kitchen lines to the two columns: the left one up
    // to the maximum of lines, the right one after it.
    void MostrarDetalhes(QStandardItemModel *esquerda, QStandardItemModel *direita,
                         QSqlQueryModel *model);

private slots:
    void on_tableView_filaentrada_doubleClicked(const QModelIndex &index);
    void on_pushButton_pronto_clicked();
    void on_spinBox_fontsize_editingFinished();
    void on_spinBox_lineheight_editingFinished();
    void on_spinBox_maxlines_editingFinished();
    void on_pushButton_clicked();

private:
    void aplicarFonte();
    void aplicarAlturaLinha();
    void selecionarLembrado();

    Ui::Cozinha *ui;
    QTimer *timer;
    int tamanhoFonte = 30;
    int maxLinhas = 20;
    int alturaLinha = 30;
    int idPedidoSel = 0;
    QSqlQueryModel *modelFila;
    QSqlQueryModel *modelItens;
    QStandardItemModel *modelEsquerda = nullptr;
    QStandardItemModel *modelDireita = nullptr;
    FinalizarPedido *finalizar = nullptr;
};

#endif
