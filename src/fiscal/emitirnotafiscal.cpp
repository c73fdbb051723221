// Screen of an order's fiscal coupon: set-up, its buttons and the coupon's
// routines with the document the field holds.

#include "fiscal/emitirnotafiscal.h"
#include "ui_emitirnotafiscal.h"

#include "core/dinheiro.h"
#include "core/globais.h"
#include "core/texto.h"
#include "fiscal/documentocfe.h"
#include "fiscal/registro.h"
#include "widgets/telas.h"

#include <QSqlQueryModel>

// Starts with the document field and the action buttons disabled; setPedido later enables those
// that suit the coupon's state.
EmitirNotaFiscal::EmitirNotaFiscal(Login *login, QWidget *parent)
    : QDialog(parent), ui(new Ui::EmitirNotaFiscal), cupom(login, this)
{
    ui->setupUi(this);
    setWindowFlags(Qt::WindowFlags());
    ui->lineEdit_cpf->setEnabled(false);
    ui->pushButton->setEnabled(false);
    ui->pushButton_cancelar->setEnabled(false);
    ui->pushButton_imprimir->setEnabled(false);
}

EmitirNotaFiscal::~EmitirNotaFiscal()
{
    delete ui;
}

// Runs the screen modally with printing on, no immediate emission and the server notice on. tela
// lives on the stack, so the coupon object inside it ends when this method returns.
void EmitirNotaFiscal::abrir(Login *login, int id, double total,
                             const EnderecoImpressora &impressora, const QString &doc)
{
    EmitirNotaFiscal tela(login);
    tela.setPedido(id, total, impressora, true, doc, false, true);
    tela.exec();
}

void EmitirNotaFiscal::on_pushButton_fechar_clicked()
{
    // Tells whoever reads emitido that the screen was left without an emission.
    emitido = false;
    close();
}

// Brings cupom in line with the screen before an action. The order is set again only if the id has
// changed, while the printer and the print choice are passed each time because the check box may
// have been clicked since.
void EmitirNotaFiscal::prepararCupom(int id, const QString &impressora)
{
    if (id != cupom.pedido())
        cupom.setPedido(id);
    cupom.setImpressora(impressora);
    cupom.setImprimir(imprimir);
}

void EmitirNotaFiscal::setPedido(int id, double total, const QString &impressora, bool comImpressao,
                                 const QString &doc, bool emitirAgora, bool avisar)
{
    idPedido = id;
    nomeImpressora = impressora;
    imprimir = comImpressao;
    // The order has to be set before estado is read below, since the state decides which controls
    // are enabled.
    cupom.setPedido(id);
    cupom.setAvisarServidor(avisar);
    ui->label_pedido->setText(QStringLiteral("Pedido:%1   Valor:%2")
                                  .arg(numeroPedido(id))
                                  .arg(dinheiro(total, QStringLiteral("R$"))));
    ui->lineEdit_cpf->setText(doc.trimmed());

    // The cases only enable controls and disable none, so they count on the state left by the
    // constructor; a second call for an order in another state would keep the earlier buttons
    // enabled.
    switch (cupom.estado()) {
    case CupomFiscal::Estado::NaoEmitido:
        ui->label_status->setText(tr("Status do Cupom: NÃO EMITIDO!"));
        ui->lineEdit_cpf->setEnabled(true);
        ui->pushButton->setEnabled(true);
        break;
    case CupomFiscal::Estado::Emitido:
        ui->label_status->setText(tr("Status do Cupom: EMITIDO!"));
        ui->pushButton_cancelar->setEnabled(true);
        ui->pushButton_imprimir->setEnabled(true);
        break;
    // A cancelled coupon can still be printed, and the order can be emitted again, so the document
    // field is opened as well.
    case CupomFiscal::Estado::Cancelado:
        ui->label_status->setText(tr("Status do Cupom: CANCELADO!"));
        ui->pushButton_imprimir->setEnabled(true);
        ui->lineEdit_cpf->setEnabled(true);
        ui->pushButton->setEnabled(true);
        break;
    }
    // setChecked does not emit clicked, so on_checkBox_imprimir_clicked does not run and imprimir
    // keeps the value assigned above.
    ui->checkBox_imprimir->setChecked(comImpressao);
    // Comes last because the slot reads the document from the field and the printer and print
    // choice from the members set above.
    if (emitirAgora)
        on_pushButton_clicked();
}

void EmitirNotaFiscal::on_pushButton_clicked()
{
    prepararCupom(idPedido, nomeImpressora);
    // A refused document leaves the screen open with emitido unchanged, so the text can be
    // corrected and sent again.
    if (!cupom.aceitarDocumento(ui->lineEdit_cpf->text()))
        return;
    documento = cupom.documento();
    emitido = true;
    // The screen closes before the emission starts. Under abrir, exec returns only after this slot
    // has finished, so cupom is still alive during the call below.
    close();
    cupom.emitir();
}

void EmitirNotaFiscal::on_checkBox_imprimir_clicked()
{
    // The flag is inverted, not read from the box, so it stays right only because setPedido gives
    // both the same starting value.
    imprimir = !imprimir;
    qCDebug(lcSat) << "imprimir" << (imprimir ? "true" : "false");
}

void EmitirNotaFiscal::on_pushButton_imprimir_clicked()
{
    qCDebug(lcSat) << "on_pushButton_imprimir_clicked" << idPedido;
    ImprimirCupomFiscal(idPedido, nomeImpressora);
    close();
}

void EmitirNotaFiscal::on_pushButton_cancelar_clicked()
{
    // The screen closes whichever answer is given; a refusal merely skips the cancellation.
    if (confirmar(tr("Cancelar cupom Fiscal"), tr("Confirma cancelamento de Cupom Fiscal?")))
        Cancelar(idPedido, nomeImpressora);
    close();
}

void EmitirNotaFiscal::ImprimirCupomFiscal(int id, const QString &impressora)
{
    prepararCupom(id, impressora);
    cupom.imprimir();
}

// Takes its own id, so it also works for an order other than the one shown: prepararCupom then
// moves cupom to that order. The returned value is the coupon's own result code.
int EmitirNotaFiscal::Cancelar(int id, const QString &impressora)
{
    prepararCupom(id, impressora);
    return cupom.cancelar();
}

QString EmitirNotaFiscal::MensagemErroSat(const QString &codigo) const
{
    return CupomFiscal::mensagemErroSat(codigo);
}

// Takes the document from the field as typed, without the aceitarDocumento step that
// on_pushButton_clicked uses, and returns the request text without emitting it.
QString EmitirNotaFiscal::GerarXmlVenda008(bool semDeclaracao, int id)
{
    cupom.setDocumento(ui->lineEdit_cpf->text());
    return cupom.venda(id, semDeclaracao, int(DocumentoCfe::Leiaute::V008));
}

QString EmitirNotaFiscal::GerarXmlVenda007(bool semDeclaracao, int id)
{
    cupom.setDocumento(ui->lineEdit_cpf->text());
    return cupom.venda(id, semDeclaracao, int(DocumentoCfe::Leiaute::V007));
}

QString EmitirNotaFiscal::GerarXmlCancelamento(bool semDeclaracao, const QString &chave)
{
    return cupom.cancelamento(semDeclaracao, chave);
}

double EmitirNotaFiscal::CalcularValorItem(int hora, QSqlQueryModel *itens)
{
    // valorGrupo returns whole cents, so 3500 becomes 35.0; the rounding is done before the
    // conversion to double.
    return double(DocumentoCfe::valorGrupo(hora, itens)) / 100.0;
}

int EmitirNotaFiscal::EmitirDarumaFramework(int id)
{
    prepararCupom(id, nomeImpressora);
    // The field is read again here because documento is filled only once on_pushButton_clicked has
    // accepted it.
    cupom.setDocumento(ui->lineEdit_cpf->text());
    return cupom.emitirDaruma();
}

int EmitirNotaFiscal::EnviarXmlItensDaruma(int id)
{
    prepararCupom(id, nomeImpressora);
    cupom.setDocumento(ui->lineEdit_cpf->text());
    return cupom.enviarItensDaruma();
}
