#ifndef PARCELAS_H
#define PARCELAS_H

#include <QDialog>
#include <QString>

namespace Ui {
class Parcelas;
}

// Terms of an instalment sale: with or without a down payment, the number of
// payments and the down payment. The opener reads getConfirmado (false when
// cancelled) and the plan's figures after the run.
class Parcelas : public QDialog
{
    Q_OBJECT

public:
    explicit Parcelas(QWidget *parent = nullptr);
    ~Parcelas() override;

    // The first argument is not used; a non-zero flag lets Ok accept a plan
    // with a down payment and a count of 1.
    void setDados(int, double total, int unicaPermitida);

    bool getConfirmado() const { return confirmado; }
    bool getComEntrada() const { return comEntrada; }
    int getNumParcelas() const { return numParcelas; }
    double getValorParcela() const { return valorParcela; }
    double getValorEntrada() const { return valorEntrada; }

private slots:
    void on_pushButton_ok_clicked();
    void on_spinBox_parcelas_valueChanged(int valor);
    void on_pushButton_cancelar_clicked();
    void on_radioButton_comentrada_clicked();
    void on_radioButton_sementrada_clicked();
    void atualizavalores();
    void on_pushButton_entrada_clicked();

private:
    // A typed down payment must lie strictly between 0 and the total.
    bool entradaValida() const;

    Ui::Parcelas *ui;
    double total = 0;
    double valorParcela = 0;
    double valorEntrada = 0;
    int numParcelas = 1;
    QString maxParcelas;
    bool comEntrada = false;
    bool confirmado = false;
    bool unicaPermitida = false;
    bool consistente = false;
    bool entradaAutomatica = true;
    int passos = 0;
};

#endif
