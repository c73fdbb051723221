#ifndef RETIRARTAMREF_H
#define RETIRARTAMREF_H

#include <QDialog>
#include <QString>

namespace Ui {
class retirartamref;
}

// Lets the user pick, on one example code, the part of the reference codes
// that holds the size. getCampo gives the part confirmed, 0 after "Cancela".
class retirartamref : public QDialog
{
    Q_OBJECT

public:
    explicit retirartamref(QWidget *parent = nullptr);
    ~retirartamref() override;

    void setCodigo(const QString &codigo);
    int getCampo() const { return resultado; }

private slots:
    void on_spinBox_valueChanged(int valor);
    void on_pushButton_confirma_clicked();
    void on_pushButton_cancela_clicked();

private:
    Ui::retirartamref *ui;
    QString codigoCompleto;
    QString codigoCortado;
    int parteAtual = 0;
    int resultado = 0;
};

#endif
