#ifndef COMANDA_H
#define COMANDA_H

#include <QDialog>
#include <QString>

class Login;
class QModelIndex;
class QSqlQueryModel;

namespace Ui {
class Comanda;
}

// The lines of one comanda of a table's order: printed as comanda tickets on
// this station's two comanda printers, and edited line by line (a main item
// with its add-ons as a group, any other line alone). Each change is written
// with the bill held, as its closing holds it, together with the order's
// total and quantity promotion from its lines: a bill closed or cancelled meanwhile is refused. The
// sales screen opens it and re-reads the order afterwards.
class Comanda : public QDialog
{
    Q_OBJECT

public:
    explicit Comanda(QWidget *parent = nullptr);
    ~Comanda() override;

    // `linhaMesa` is the table's row in `mesas` (QueryUtility::LerMesas
    // columns); `itensPedido` holds every line of its order.
    void IniciarTela(Login *login, int linhaMesa, int comanda, QSqlQueryModel *mesas,
                     QSqlQueryModel *itensPedido);

private slots:
    void on_pushButton_clicked();
    void on_tableWidget_comanda_doubleClicked(const QModelIndex &index);

private:
    void mostrarItens();
    // True when the line at `linha` was changed or deleted.
    bool editarItem(int linha);
    // The change asked for (`grupo`: the main item's entry to `qtde` and
    // `obs`, else the line deleted) and the total, with the bill held; the
    // cashier told when refused.
    bool gravarItem(int linha, bool grupo, int qtde, const QString &obs);

    Ui::Comanda *ui;
    Login *login = nullptr;
    QSqlQueryModel *modelItensPedido = nullptr;
    QSqlQueryModel *modelMesas = nullptr;
    QSqlQueryModel *modelComanda;
    int numMesa = 0;
    int idMesa = 0;
    int numComanda = 0;
    int idPedido = 0;
    QString prtComanda1;
    QString prtComanda2;
};

#endif
