#ifndef INSOBSCART_H
#define INSOBSCART_H

#include <QDialog>
#include <QString>

namespace Ui {
class InsObsCart;
}

// Observation and quantity (1 to 10) of one cart line. The opener sets both,
// runs it and reads both back, whichever button closed it.
class InsObsCart : public QDialog
{
    Q_OBJECT

public:
    explicit InsObsCart(QWidget *parent = nullptr);
    ~InsObsCart() override;

    void setObs(const QString &obs);
    QString getObs() const;
    void setQtde(int qtde);
    int getQtde() const;

private slots:
    void on_pushButton_cancelar_clicked();
    void on_pushButton_obs_clicked();

private:
    Ui::InsObsCart *ui;
};

#endif
