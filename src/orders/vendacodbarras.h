#ifndef VENDACODBARRAS_H
#define VENDACODBARRAS_H

#include "fiscal/verificacaopendente.h"

#include <QDialog>
#include <QModelIndex>

class QSqlQueryModel;

namespace Ui {
class VendaCodBarras;
}

// A cart window driven by a barcode field: each code carries a price code and
// the amount to charge; it becomes one cart line of this station and user
// whose quantity is the amount over the entry's unit price.
class VendaCodBarras : public QDialog
{
    Q_OBJECT

public:
    explicit VendaCodBarras(QWidget *parent = nullptr);
    ~VendaCodBarras() override;
    // Whether a line's save is still being checked (its commit's answer lost).
    bool verificando() const { return verificacao->pendente(); }
    // Closes only once no line's outcome is unknown.
    void done(int resultado) override;

private slots:
    void on_pushButton_fechar_clicked();
    void on_pushButton_ok_clicked();
    void on_pushButton_apagar_clicked();
    void on_tableView_cart_clicked(const QModelIndex &index);
    void MostrarCart();
    void CalculaTotal();

private:
    void lerCart();
    void tentativaResolvida(ConclusaoVenda::Verificacao verificacao);

    Ui::VendaCodBarras *ui;
    int codigo = 0;
    int linhaEscolhida = 0;   // cart.id_cart of the row last clicked; 0 = none
    double valor = 0;
    double total = 0;
    QSqlQueryModel *cart;
    VerificacaoPendente *verificacao;
};

#endif
