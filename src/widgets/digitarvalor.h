#ifndef DIGITARVALOR_H
#define DIGITARVALOR_H

#include <QDialog>

namespace Ui {
class DigitarValor;
}

// One amount, typed as every money field takes it (lerDinheiro); Ok closes
// only on an amount read for sure.
class DigitarValor : public QDialog
{
    Q_OBJECT

public:
    explicit DigitarValor(QWidget *parent = nullptr);
    ~DigitarValor() override;

    void setValor(double v);
    double getValor();
    bool isOk() const { return ok; }

private slots:
    void on_pushButton_clicked();

private:
    Ui::DigitarValor *ui;
    bool ok = false;
    bool convertido = false;
    double valor = 0.0;
};

#endif
