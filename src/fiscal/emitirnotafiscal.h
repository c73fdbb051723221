#ifndef EMITIRNOTAFISCAL_H
#define EMITIRNOTAFISCAL_H

#include "fiscal/cupomfiscal.h"

#include <QDialog>
#include <QString>

class Login;
class QSqlQueryModel;
namespace Ui {
class EmitirNotaFiscal;
}

// The screen of an order's fiscal coupon (CupomFiscal): the order's number
// and value, the coupon's state, the customer's document and the buttons
// that emit, print and cancel it.
class EmitirNotaFiscal : public QDialog
{
    Q_OBJECT

public:
    explicit EmitirNotaFiscal(Login *login, QWidget *parent = nullptr);
    ~EmitirNotaFiscal() override;

    // The screen of the order, run modally (printing on).
    static void abrir(Login *login, int idPedido, double total, const EnderecoImpressora &impressora,
                      const QString &documento);

    bool getEmitir() const { return emitido; }
    int getTipoDocumento() const { return cupom.tipoDocumento(); }
    QString getDocumento() const { return documento; }

    // Sets the screen up for one order (`impressora` is the receipt printer's
    // address); with `emitirAgora` runs the emit button at once.
    void setPedido(int idPedido, double total, const QString &impressora, bool imprimir,
                   const QString &documento, bool emitirAgora, bool avisarServidor);
    // Prints the order's present coupon; without one, emits it first.
    void ImprimirCupomFiscal(int idPedido, const QString &impressora);
    // Cancels the order's coupon loaded by setPedido: -1 when the device is
    // busy or the coupon file cannot be read, else 0.
    int Cancelar(int idPedido, const QString &impressora);

    // The coupon's own routines, with the document the field holds.
    QString MensagemErroSat(const QString &codigo) const;
    QString GerarXmlVenda008(bool semDeclaracao, int idPedido);
    QString GerarXmlVenda007(bool semDeclaracao, int idPedido);
    QString GerarXmlCancelamento(bool semDeclaracao, const QString &chave);
    // Value of the order line group `hora` of an items model (LerItensCupom).
    static double CalcularValorItem(int hora, QSqlQueryModel *itens);
    int EmitirDarumaFramework(int idPedido);
    int EnviarXmlItensDaruma(int idPedido);

    // No widget calls it: the form has no close button.
    void on_pushButton_fechar_clicked();

private slots:
    void on_pushButton_clicked();
    void on_checkBox_imprimir_clicked();
    void on_pushButton_imprimir_clicked();
    void on_pushButton_cancelar_clicked();

private:
    // The coupon's order, printer and document as the screen has them.
    void prepararCupom(int idPedido, const QString &impressora);

    Ui::EmitirNotaFiscal *ui;
    CupomFiscal cupom;
    int idPedido = 0;
    QString documento;
    QString nomeImpressora;
    bool emitido = false;
    bool imprimir = false;
};

#endif
