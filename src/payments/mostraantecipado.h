#ifndef MOSTRAANTECIPADO_H
#define MOSTRAANTECIPADO_H

#include <QDialog>

class QSqlQueryModel;

namespace Ui {
class MostraAntecipado;
}

// The partial payments already recorded on a table's order and what remains.
class MostraAntecipado : public QDialog
{
    Q_OBJECT

public:
    explicit MostraAntecipado(QWidget *parent = nullptr);
    ~MostraAntecipado() override;

    void setDados(int idPedido, int numMesa, double antecipado, double total);

private:
    Ui::MostraAntecipado *ui;
    QSqlQueryModel *modelPagamentos;
};

#endif
