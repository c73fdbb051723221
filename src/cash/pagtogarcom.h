#ifndef PAGTOGARCOM_H
#define PAGTOGARCOM_H

#include "data/quitacao.h"

#include <QDateTime>
#include <QDialog>
#include <QString>

class GravacaoMovimento;
class Login;
class QSqlQueryModel;

namespace Ui {
class PagtoGarcom;
}

// Pays the waiters the session's service fee, net of the card fee (config tag
// 60): one pot for the session, each waiter paid at most once, up to what
// remains. The pot is the fee of the bills this session's cashier closed in
// it, less what this session paid out. A payment is a `pagtoentregador` row
// with a receipt on print place 9.
class PagtoGarcom : public QDialog
{
    Q_OBJECT

public:
    explicit PagtoGarcom(QWidget *parent = nullptr);
    ~PagtoGarcom() override;

    // `idCaixa`: the session's cashier; -1, the one logged in.
    void setDados(Login *conexao, int inicio, int idCaixa = -1);
    void MostraPagamentos();
    // The new row's id, or 0 when nothing was written: a failure, or the
    // waiter already paid in this session (by another station), then kept in
    // pagoAntes. Inside the payment's transaction.
    int GravarPagamento(int idGarcom, double valor, int idCaixa, const QString &userCaixa);
    // Not closed while a payment's save is still unknown.
    void done(int resultado) override;

private slots:
    void on_comboBox_garcom_activated(int index);

private:
    bool garcomJaPago(int idGarcom) const;
    // The payment, its receipt and the attempt, in one transaction.
    void pagar(int idGarcom, const QString &nome, double valor, qint64 momento);

    Ui::PagtoGarcom *ui;
    GravacaoMovimento *gravacao;
    Login *conexao = nullptr;
    QString impressora;
    int taxaCartao = 0;
    double totalTaxa = 0;
    QDateTime inicio;
    int idCaixa = 0;
    QSqlQueryModel *modelPagtoGarcom;
    QSqlQueryModel *modelTaxas;
    QSqlQueryModel *modelGarcons;
    int idGarcom = 0;
    double restante = 0;
    QuemPagou pagoAntes;
};

#endif
