#ifndef SHOWORDER_H
#define SHOWORDER_H

#include "payments/dividirpagamento.h"

#include <QDialog>
#include <QModelIndex>
#include <QStringList>
#include <QVariantList>

class Login;
class QSqlQueryModel;
class QStandardItemModel;

namespace Telegram {
class Bot;
}

namespace Ui {
class ShowOrder;
}

// One saved order chosen in a list of the sales screen: its lines, number,
// time and summary, with printing, fiscal coupon, cancellation, payment
// change, returns and the route map. The caller's list model has the columns
// of QueryUtility::LerPedidos; amounts are read from `pedido`, not from it.
class ShowOrder : public QDialog
{
    Q_OBJECT

public:
    explicit ShowOrder(QWidget *parent = nullptr);
    ~ShowOrder() override;

    void IniciarTela(Login *login, const QModelIndex &index, QSqlQueryModel *model,
                     const QString &prt, const QString &prt2, Telegram::Bot *bot);
    bool getAlterado() const { return alterado; }
    // The page of the sales panel's printer boxes that hold the two printers
    // ("Delivery", "Diários"): a missing one is asked for there by name.
    void setPaginaImpressoras(const QString &pagina) { paginaImpressoras = pagina; }

    // A payment split as the split dialog returns it.
    using PagamentoDividido = ::PagamentoDividido;

    // Order values in `pedido` (the list shows them formatted).
    struct ValoresPedido
    {
        bool lido = false;
        double total = 0, entrega = 0, servico = 0, desconto = 0, voucher = 0;
        int status = 0;
        int idCaixa = 0;
    };

public slots:
    void startClient();
    bool ApagaFormaPagto(int idPedido);

private slots:
    void on_pushButton_prtPedido_clicked();
    void on_pushButton_prtComanda_clicked();
    void on_pushButton_cupomFiscal_clicked();
    void on_pushButton_cancelar_clicked();
    void on_pushButton_alterarPagto_clicked();
    void on_pushButton_5_clicked();
    void on_pushButton_mapa_clicked();

protected:
    // showorder.cpp
    bool ImprimirPedido(const QString &prt, int row, QSqlQueryModel *model, int tipo);
    QVariant colunaLinha(int coluna) const;
    ValoresPedido lerValoresPedido(bool bloquear) const;

    // showorder_cancelamento.cpp
    bool CancelarPedido(int idAdmin, const QString &nomeAdmin);
    void CancelarCupom();
    QString iFood_getToken(const QString &token);
    bool iFood_CancellationRequested(int codigo, const QString &motivo, const QString &idExterno,
                                     const QString &token);

    // The coupon dialog of the order (showorder.cpp) and its cancellation
    // (showorder_cancelamento.cpp); tests script them to keep the dialog shut.
    virtual void emitirNotaFiscalPedido(int idPedido, double total, const QString &cpf);
    virtual void cancelarNotaFiscalPedido(int idPedido, double total, const QString &cpf);
    // showorder_pagamento.cpp: the split dialog (tests script it).
    virtual PagamentoDividido dividirPagamento(double total);

    Login *login = nullptr;
    int idPedido = 0;
    QSqlQueryModel *model = nullptr;
    QModelIndex index;
    QString prt;
    QString prt2;
    Telegram::Bot *bot = nullptr;
    bool alterado = false;

private:
    // showorder.cpp
    void MostrarPedido();
    bool enfileirar(int idImpressora, int tipo);
    // "Favor Selecionar Impressora!"; on a station that has a printer, also
    // which of the page's boxes to set, and where.
    void pedirImpressora(bool primeira, bool segunda);

    Ui::ShowOrder *ui;
    QString paginaImpressoras;
    QSqlQueryModel *modelItens;
    QSqlQueryModel *modelEntrega;
    QSqlQueryModel *modelLoja;
    QStandardItemModel *modelGrade;
};

// Telegram chat ids of the active managers (ADMIN or GERENTE) that have one:
// the recipients of the cancellation notice.
QStringList contatosCancelamento();

#endif
