#ifndef CAIXA_H
#define CAIXA_H

#include "cash/figurascaixa.h"

#include <QDialog>
#include <QString>
#include <QVariant>

class Login;
class QLabel;
class QPushButton;
class QSqlQueryModel;

namespace Telegram {
class Bot;
}

namespace Ui {
class Caixa;
}

// The cashier's cash session (table `fechamentocaixa`): found or opened on
// construction, its sales, withdrawals and payments since the start, the
// counted amounts and their balances, the cash movement screens and the
// sign-off with the daily report.
class Caixa : public QDialog
{
    Q_OBJECT

public:
    explicit Caixa(Login *conexao, QWidget *parent = nullptr);
    ~Caixa() override;

    void setDados(Telegram::Bot *bot, const QString &impressora);
    // False when the session could not be read or opened (the user was told):
    // the screen is not to be run then.
    bool pronta() const { return telaPronta; }

    // Construction and figures (caixa.cpp).
private slots:
    void MostraCaixa();
private:
    int lerInicioCaixa(bool *ok);
    int lerInicioPrimeiraSessao(bool *ok);
    bool lerTransferencias();
    // Reads every figure of the session; false (figures untouched) when a read failed.
    bool lerFiguras();
    // The figures read again after a change; the screen closes when they cannot be read.
    void atualizarFiguras();
    void avisarFalhaLeitura(const QString &complemento = QString());
    void avisarPedidosAbertos();
    FigurasCaixa figuras() const;
    void mostrarSaldo(QLabel *label, double valor);

    // Counted amounts (caixa_valores.cpp).
private slots:
    void on_pushButton_totaldinheiro_clicked();
    void on_pushButton_totalcartao_clicked();
    void on_pushButton_totalPix_clicked();
private:
    // Saves the counted amounts; no button of its own (plain method, so Qt
    // looks for no widget by its name).
    void on_pushButton_atualizar_clicked();
    void contar(double *membro, QPushButton *botao);

    // Screens opened from here (caixa_telas.cpp).
private slots:
    void on_pushButton_troco_clicked();
    void on_pushButton_pagtoentregador_clicked();
    void on_pushButton_retirada_clicked();
    void on_pushButton_pagtogarcom_clicked();
    void on_pushButton_detalhes_clicked();
    void on_pushButton_vendas_clicked();
private:
    // Sales by category of a cash session.
    void abrirVendasCategoria();
    // The order board for an authorising manager; no control calls it.
    void on_pushButton_clicked();
    // True when the logged user has manager rights or a manager gives the password.
    bool senhaGerente(const QString &titulo, const QString &texto);

    // Sign-off and daily report (caixa_assinatura.cpp).
private slots:
    void on_pushButton_assinaCaixa_clicked();
    void EnviarDiarioTelegram(int id_fechacaixa, QSqlQueryModel *diario);

private:
    Ui::Caixa *ui;
    Login *conexao;
    QSqlQueryModel *modelEntregadores = nullptr;
    QSqlQueryModel *modelFechamento = nullptr;
    double valorAbertura = 0;
    double totalDescontos = 0;
    double vendaCartao = 0;
    double vendaDinheiro = 0;
    double trocoEntregadores = 0;
    double ticketEntregadores = 0;
    double vendaPix = 0;
    int idFechamento = 0;
    bool telaPronta = false;
    // Counted amounts; their buttons only show them.
    double totalCartao = 0;
    double totalDinheiro = 0;
    double totalPix = 0;
    int inicioCaixa = 0;
    double totalRetiradas = 0;
    double totalPagamentos = 0;
    double totalVouchers = 0;
    Telegram::Bot *bot = nullptr;
    QString impressora;
};

#endif
