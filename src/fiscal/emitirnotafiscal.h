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
// device's result texts, the requests built by DocumentoCfe),
// emitirnotafiscal_emissao.cpp, emitirnotafiscal_cancelamento.cpp,
// emitirnotafiscal_daruma.cpp (the Daruma framework).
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

    // Sale requests for the order; empty when an item has no fiscal
    // classification.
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

    // Emission (emitirnotafiscal_emissao.cpp).
public:
    // Sets the dialog up for one order (`impressora` is the receipt printer's
    // address); with `emitirAgora` runs the emit button at once.
    void setPedido(int idPedido, double total, const QString &impressora, bool imprimir,
                   const QString &documento, bool emitirAgora, bool avisarServidor);
    // Emits through this station's library and prints when asked; false when
    // no coupon was issued.
    bool Emitir(int idPedido, const QString &impressora, bool imprimir);
    bool EmitirSat(int idPedido);
    // Hands the sale request to the Daruma framework as a file; unused.
    void EnviarXmlDaruma(int idPedido);
private slots:
    void on_pushButton_clicked();

    // Printing and cancellation (emitirnotafiscal_cancelamento.cpp).
public:
    // Prints the order's present coupon; without one, emits it first.
    void ImprimirCupomFiscal(int idPedido, const QString &impressora);
    // Cancels the order's coupon loaded by setPedido: -1 when the device is
    // busy or the coupon file cannot be read, else 0.
    int Cancelar(int idPedido, const QString &impressora);
private slots:
    void on_checkBox_imprimir_clicked();
    void on_pushButton_imprimir_clicked();
    void on_pushButton_cancelar_clicked();

private:
    // The dialog's models, for the request builders to fill.
    ModelosCfe modelosCfe() const;
    QString gerarVenda(bool semDeclaracao, int idPedido, int leiaute);
    // Coupon state by the last sat_venda row loaded.
    enum class EstadoCupom { NaoEmitido, Emitido, Cancelado };
    EstadoCupom estadoCupom() const;
    QString ultimoArquivo() const;
    bool lerCupons(int idPedido);
    QString codigoAtivacao() const;
    // Saves a document the device returned (Base64, cut at a NUL) as its
    // key's file and records its row, in the order asked; false when either
    // failed (the box `titulo`/`texto` was shown).
    bool registrarDocumento(int idPedido, const QString &base64, const QString &data,
                            bool linhaPrimeiro, const QString &titulo, const QString &texto,
                            QString *caminho);
    void imprimirCupom(int id, const QString &impressora, bool podeEmitir);
    bool enfileirar(int idPedido, const QString &impressora, const QString &caminho, int tipo);
    // The order's coupon rows set to status 0; a refused write is told and audited.
    void marcarCancelado(int idPedido, const QString &chave);
    void avisarCancelamentoSemRegistro(int idPedido, const QString &chave);
    QString textoCancelamentoSemRegistro() const;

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
    // The last emission was issued but not kept: nothing is printed for it.
    bool cupomSemRegistro = false;
};

#endif
