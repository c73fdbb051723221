#ifndef EMITIRNOTAFISCAL_H
#define EMITIRNOTAFISCAL_H

#include <QDialog>
#include <QString>

class Login;
class QSqlQueryModel;
struct ModelosCfe;
namespace Ui {
class EmitirNotaFiscal;
}

// The fiscal coupon (SAT CF-e) of one order: its state, the customer's
// document, emission, printing and cancellation. Its openers may hold a
// transaction on the same connection, so it never begins, commits or rolls
// one back. Files: emitirnotafiscal.cpp (construction, small members, the
// device's result texts), emitirnotafiscal_daruma.cpp (the Daruma
// framework); the requests are built by DocumentoCfe.
class EmitirNotaFiscal : public QDialog
{
    Q_OBJECT

public:
    explicit EmitirNotaFiscal(Login *login, QWidget *parent = nullptr);
    ~EmitirNotaFiscal() override;

    bool getEmitir() const { return emitido; }
    int getTipoDocumento() const { return tipoDocumento; }
    QString getDocumento() const { return documento; }

    // The text shown for a sale or cancellation result code: "<code>-<text>".
    QString MensagemErroSat(const QString &codigo) const;

    // Sale request of layout 0.08 for the order; empty when an item has no
    // fiscal classification.
    QString GerarXmlVenda008(bool semDeclaracao, int idPedido);
    QString GerarXmlVenda007(bool semDeclaracao, int idPedido);
    // Cancellation request of the coupon `chave`, from this station's row.
    QString GerarXmlCancelamento(bool semDeclaracao, const QString &chave);

    // Value of the order line group `hora` of an items model (LerItensCupom).
    static double CalcularValorItem(int hora, QSqlQueryModel *itens);

    // The order's coupon through the Daruma framework, step by step
    // (emitirnotafiscal_daruma.cpp): 1 when the coupon closed and its
    // sat_venda row was written, else 0. Each step's result goes through
    // MensagemRetornoDaruma.
    int EmitirDarumaFramework(int idPedido);
    // Hands the framework the order's items document at once
    // (tCFeEnviar_SAT_Daruma); nothing calls it. Always 0.
    int EnviarXmlItensDaruma(int idPedido);

    // No widget calls it: the form has no close button.
    void on_pushButton_fechar_clicked();

private slots:
    void on_checkBox_imprimir_clicked();

private:
    // The dialog's models, for the request builders to fill.
    ModelosCfe modelosCfe() const;
    QString gerarVenda(bool semDeclaracao, int idPedido, int leiaute);

    Ui::EmitirNotaFiscal *ui;
    QSqlQueryModel *modeloItens;
    QSqlQueryModel *modeloPedidoSat;
    QSqlQueryModel *modeloLoja;
    QSqlQueryModel *modeloSatConfig;
    QSqlQueryModel *modeloSatVenda;
    Login *sessao;
    int tipoDocumento = 0;
    int idPedido = 0;
    QString documento;
    QString nomeImpressora;
    bool emitido = false;
    bool imprimir = false;
    bool avisarServidor = true;
};

#endif
