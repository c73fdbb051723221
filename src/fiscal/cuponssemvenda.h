#ifndef CUPONSSEMVENDA_H
#define CUPONSSEMVENDA_H

#include "fiscal/buscacuponssemvenda.h"

#include <QDialog>
#include <QString>

namespace Ui {
class CuponsSemVenda;
}

// The coupons this station issued whose sale was not saved
// (BuscaCuponsSemVenda), each with its key and time, and the device's
// cancellation of the chosen one, with a manager's password.
class CuponsSemVenda : public QDialog
{
    Q_OBJECT

public:
    explicit CuponsSemVenda(QWidget *parent = nullptr);
    ~CuponsSemVenda() override;

    // At the start and when the cash screen opens, on a station with a SAT
    // device: the screen runs when there are coupons without a sale; a failed
    // read is told over `pai`; nothing when there is none. True when the
    // screen ran. What the station recorded of its device (AcertoSat) is
    // settled first, unless `acertar` is off (the notice of a late coupon
    // just dealt with).
    static bool verificar(QWidget *pai, bool acertar = true);

    // Reads the coupon folder and the database into the list; false, the list
    // empty, when the database could not be read.
    bool buscar();
    int quantidade() const;
    // The box of a failed read.
    static void avisarFalhaLeitura(QWidget *pai);

private slots:
    void on_pushButton_cancelarSat_clicked();
    void on_pushButton_fechar_clicked();

private:
    void mostrar();
    // The coupon of that key as a new read finds it, when it can be cancelled
    // now; otherwise the box that says why, and null.
    const CupomSemVenda *conferir(const QString &chave);
    void cancelar(CupomSemVenda cupom);

    Ui::CuponsSemVenda *ui;
    BuscaCuponsSemVenda m_busca;
};

#endif
