#ifndef PAGTOENTREGADOR_H
#define PAGTOENTREGADOR_H

#include "data/quitacao.h"
#include "delivery/acertoentregador.h"

#include <QDialog>
#include <QString>
#include <QVector>

class GravacaoMovimento;
class Login;
class QModelIndex;
class QSqlQueryModel;

namespace Ui {
class PagtoEntregador;
}

// Settles with the couriers for the current cash session: the fees of their
// deliveries not paid yet (iFood ones net of the commission), the store's
// repasse share, the daily rate and the money handed over on dispatch. A
// payment is a `pagtoentregador` row with a receipt on print place 9; the
// deliveries it paid are rows of `pagtoentregador_pedido`, each paid once.
class PagtoEntregador : public QDialog
{
    Q_OBJECT

public:
    explicit PagtoEntregador(QWidget *parent = nullptr);
    ~PagtoEntregador() override;

    // Set-up, once, before the dialog runs: the printer combo and the lists.
    void LerValorEntrega(Login *login, qint64 inicio);
    // The new payment row's id, or 0 when nothing was written: a failure, or
    // the courier already paid in this session (by another station), then
    // kept in pagoAntes, or one of `entregas` (the deliveries it pays) no
    // longer payable by it. Inside the payment's transaction.
    int gravarPagamento(int idEntregador, double valor, const QVector<int> &entregas = {});
    // Not closed while a payment's save is still unknown.
    void done(int resultado) override;

private slots:
    void on_tableView_entregador_clicked(const QModelIndex &index);
    void on_pushButton_pagamento_clicked();
    void on_tableView_pagamento_doubleClicked(const QModelIndex &index);
    void on_comboBox_impressoras_activated(const QString &);
    void on_pushButton_ok_clicked();

private:
    void lerEntregadores();
    void lerTransferencias();
    void lerPagamentos();
    void lerEntregas();
    void montarComboImpressoras();
    void imprimirRecibo(int idPagamento, qint64 momento);
    bool pagoNaLista(int idPago) const;

    Ui::PagtoEntregador *ui;
    GravacaoMovimento *gravacao;
    QSqlQueryModel *modelEntregadores;
    QSqlQueryModel *modelTransferencias;
    QSqlQueryModel *modelPagamentos;
    QSqlQueryModel *modelImpressoras;
    QSqlQueryModel *modelEntregas;
    AcertoEntregador acerto;
    int idEntregador = 0;
    int indiceImpressora = -1;
    Login *conexao = nullptr;
    QString impressora;   // nome_sistema of the receipt printer; empty: none
    qint64 inicio = 0;
    int repasse = 100;
    QuemPagou pagoAntes;
    QVector<int> aPagar;           // the chosen courier's deliveries the amount pays
    bool entregasMudaram = false;  // the last save found them changed
};

#endif
