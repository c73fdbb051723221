#ifndef ACERTOPEDIDO_H
#define ACERTOPEDIDO_H

#include <QDateTime>
#include "payments/dividirpagamento.h"

#include <QDialog>
#include <QModelIndex>
#include <QString>
#include <QStringList>
#include <QVariantList>

class Login;
class QSqlQueryModel;

namespace Ui {
class AcertoPedido;
}

// Settlement of the orders a cashier picked on the sales screen: one line per
// payment of each picked open order with the change the courier took, a
// payment change for one delivered order, and the finishing of every picked
// order in one transaction.
class AcertoPedido : public QDialog
{
    Q_OBJECT

public:
    explicit AcertoPedido(QWidget *parent = nullptr);
    ~AcertoPedido() override;

    // The pointed-to list and dates must outlive the dialog.
    void setDados(Login *login, int idCaixa, int idPedido, QVariantList *lista,
                  QDateTime *inicio, QDateTime *fim);

    // A payment split as the split dialog returns it.
    using PagamentoDividido = ::PagamentoDividido;

    // acertopedido.cpp
private slots:
    bool LerPedidosAbertos(int id, QSqlQueryModel *model, QDateTime *inicio, QDateTime *fimPeriodo);
    bool LerDetalhes(int id, QSqlQueryModel *model);
    bool LerTransf(int id);
    bool ApagarTransf(int id);
    bool ApagaFormaPagto(int id);
    bool FinalizarPedido(int status, QVariantList *l_entrega, QVariantList *l_status,
                         QVariantList *l_admin, QVariantList *l_idadmin, QVariantList *l_idcaixa,
                         QVariantList *l_caixa);
    void AtualizarTela();
    void IniciarTela();
    // acertopedido_acoes.cpp
    void on_pushButton_alterapagto_clicked();
    void on_pushButton_finalizar_clicked();
    void on_tableWidget_lista_clicked(const QModelIndex &index);

private:
    // The form has no combo of orders: never connected.
    void on_comboBox_pedidos_activated(int index);
    void mostrarEntregador();

    // The split-payment dialog (acertopedido_acoes.cpp); tests script it in a
    // subclass.
protected:
    virtual PagamentoDividido dividirPagamento(double total);

private:
    // The iFood client (acertopedido_acoes.cpp).
    QString iFood_getToken(const QString &token);
    bool iFood_Delivery(const QString &token, const QString &idPedido);

private:
    Ui::AcertoPedido *ui;
    Login *login = nullptr;
    int idCaixa = 0;
    int idPedido = 0;
    int idEndereco = 0;
    int idEntrega = 0;
    double valorPedido = 0;
    // The failed order updates of the last finishing, for the audit rows.
    QStringList falhasFinalizacao;
    double trocoPedido = 0;
    QSqlQueryModel *modelPedidos;
    QSqlQueryModel *modelDetalhes;
    QString entregador;
    QString correlationid;
    QVariantList *lista = nullptr;
    QDateTime *inicio = nullptr;
    QDateTime *fim = nullptr;
};

#endif
