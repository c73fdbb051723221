#ifndef MOVEITEM_H
#define MOVEITEM_H

#include <QDialog>

class Login;
class QModelIndex;
class QSqlQueryModel;
class QTableView;

namespace Ui {
class MoveItem;
}

// Moves order lines between two open tables or comandas, one line group (one
// `hora`) per double click or every line by a button; both orders get their
// recomputed totals and a table left without lines is freed.
class MoveItem : public QDialog
{
    Q_OBJECT

public:
    explicit MoveItem(QWidget *parent = nullptr);
    ~MoveItem() override;

    void IniciarTela(Login *login);

private slots:
    bool atualizaMesa(int numMesa, int idOrg, QSqlQueryModel *org, int idDest,
                      QSqlQueryModel *dest, int idMesa);
    bool moverItem(int linha, int idOrg, QSqlQueryModel *org, int idDest, QSqlQueryModel *dest);
    void on_comboBox_origem_activated(int index);
    void on_comboBox_destino_activated(int index);
    void on_tableView_origem_doubleClicked(const QModelIndex &index);
    void showMesa(int id, QSqlQueryModel *model, QTableView *tabela);
    void on_tableView_destino_doubleClicked(const QModelIndex &index);
    void on_pushButton_moveDireita_clicked();
    void on_pushButton_moveEsquerda_clicked();

private:
    // One side of the dialog: its chooser's table and that table's lines.
    struct Lado
    {
        int pedido = 0;
        int idMesa = 0;
        int numMesa = 0;
    };
    void escolher(int index, bool esquerda);
    void mover(bool daEsquerda, int linha);
    bool validarPedidos(int a, int b);
    void relerListas();

    Ui::MoveItem *ui;
    QSqlQueryModel *modelMesas;
    QSqlQueryModel *modelEsquerda;
    QSqlQueryModel *modelDireita;
    Login *login = nullptr;
    Lado esquerda;
    Lado direita;
};

#endif
