#ifndef MOVEITEM_H
#define MOVEITEM_H

#include <QDialog>
#include <QList>

struct ResultadoPassagem;
class Login;
class QModelIndex;
class QSqlQueryModel;
class QTableView;

namespace Ui {
class MoveItem;
}

// Moves order lines between two open tables or comandas, one line group (one
// `hora`) per double click or every line by a button (passarItensConta: both
// bills held, what was paid goes with the last line); both orders get their
// recomputed totals and a table left without lines is freed.
class MoveItem : public QDialog
{
    Q_OBJECT

public:
    explicit MoveItem(QWidget *parent = nullptr);
    ~MoveItem() override;

    void IniciarTela(Login *login);

private slots:
    // An emptied source's occupancy and order deleted, its number freed.
    bool atualizaMesa(int numMesa, int idOrg, int idMesa);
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
    // The ids of the group of `linha` (a line and those entered with it).
    QList<int> grupoDaLinha(QSqlQueryModel *org, int linha) const;
    void relerListas();
    QString textoRecusa(const ResultadoPassagem &r, bool impressa, const Lado &origem,
                        const Lado &destino) const;

    Ui::MoveItem *ui;
    QSqlQueryModel *modelMesas;
    QSqlQueryModel *modelEsquerda;
    QSqlQueryModel *modelDireita;
    Login *login = nullptr;
    Lado esquerda;
    Lado direita;
};

#endif
