#ifndef DIVIDIRPAGAMENTO_H
#define DIVIDIRPAGAMENTO_H

#include "data/alteracaopagamento.h"

#include <QDialog>
#include <QModelIndex>
#include <QVariantList>

class QSqlQueryModel;

namespace Ui {
class DividirPagamento;
}

// Splits an amount into payments of several kinds, one table row each, until
// nothing remains. The opener reads the rows back as the six payment lists.
// Closed before the whole amount is covered, it answers no payment at all.
class DividirPagamento : public QDialog
{
    Q_OBJECT

public:
    explicit DividirPagamento(QWidget *parent = nullptr);
    ~DividirPagamento() override;

    void setTotal(double valor);

    int getNumPagamentos() const;
    int getModoPagto() const;   // 16 for several rows, the row's kind for one, 0 for none
    QVariantList getValores() const;
    QVariantList getTrocos() const;
    QVariantList getModos() const;
    QVariantList getBandeiras() const;
    QVariantList getIdCaixa() const;
    QVariantList getDatas() const;

    void done(int resultado) override;

private slots:
    void on_pushButton_ok_clicked();
    void on_comboBox_modopagto_activated(int index);
    void on_pushButton_inserir_clicked();
    void on_tableWidget_doubleClicked(const QModelIndex &index);
    void GerenciarBotoes();
    void on_spinBox_parcelas_valueChanged(int valor);
    void on_pushButton_valor_clicked();
    void on_pushButton_troco_clicked();

private:
    void atualizaDivisao();
    QVariantList coluna(int col, QMetaType::Type tipo) const;
    QString restanteTexto() const;

    Ui::DividirPagamento *ui;
    double total = 0;
    double restante = 0;
    double valorParcela = 0;
    QSqlQueryModel *modelBandeiras;
    QSqlQueryModel *modelModos;
    int numPagamentos = 0;
    double valorDigitado = 0;
    double trocoDigitado = 0;
    bool cancelado = false;
};

// A split as the dialog answers it: the six payment lists of the order's
// payment rows, the order's payment kind (16 for several) and their number
// (0: the dialog was left before the whole amount was covered).
struct PagamentoDividido
{
    int numPagamentos = 0;
    int modoPagto = 0;
    QVariantList valores, trocos, modos, bandeiras, idCaixa, datas;
};

// Runs the dialog modally for `total` and hands back its answer.
PagamentoDividido pedirPagamentoDividido(double total);

// The change of order `idPedido`'s payments, `pago` cents as read, to split `p`.
AlteracaoPagamento alteracaoPara(int idPedido, qint64 pago, const PagamentoDividido &p);

#endif
