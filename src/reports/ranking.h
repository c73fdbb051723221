#ifndef RANKING_H
#define RANKING_H

#include <QDateTime>
#include <QDialog>

class QLabel;
class QPushButton;
class QRadioButton;
class QSqlQueryModel;
class QTableView;

// Customers ranked by their number of orders, or by the value of those
// orders, between two picked dates. Reads only.
class Ranking : public QDialog
{
    Q_OBJECT
public:
    explicit Ranking(QWidget *parent = nullptr);
    ~Ranking() override;

    // Both dates on today; the list stays empty until the first pick.
    void IniciarTela();

public slots:
    int listarClientes();
    void lerRanking(const QDateTime &inicio, const QDateTime &final);

private slots:
    void on_pushButton_inicio_clicked();
    void on_pushButton_final_clicked();
    // The names are the reverse of the texts: "_valor" shows "Quantidade de
    // Pedidos" and ranks by count, "_quant" shows "Valor total".
    void on_radioButton_valor_clicked();
    void on_radioButton_quant_clicked();

private:
    struct Form;
    void mostrarDatas();

    Form *ui;
    QDateTime inicio, fim;
    QSqlQueryModel *modelRanking = nullptr;
    bool ordemValor = false;
};

#endif
