// Coupon dialog: set-up for an order, the emit button and the emission.

#include "fiscal/emitirnotafiscal.h"
#include "ui_emitirnotafiscal.h"

#include "core/globais.h"
#include "core/segredo.h"
#include "core/texto.h"
#include "core/xmljson.h"
#include "data/queryutility_auditoria.h"
#include "data/queryutility_sat.h"
#include "fiscal/ambientesat.h"
#include "fiscal/darumasat.h"
#include "fiscal/documentocfe.h"
#include "fiscal/nomearquivocupom.h"
#include "fiscal/registro.h"
#include "fiscal/satpadrao.h"

#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QSqlQueryModel>

namespace {

// Columns of sat_venda.
enum { VArquivo = 2, VStatus = 4 };

} // namespace

// On failure the model is emptied, so estadoCupom and ultimoArquivo answer "no coupon" instead of
// speaking of an order loaded before.
bool EmitirNotaFiscal::lerCupons(int id)
{
    if (QueryUtility::LerSatVenda(sessao, id, modeloSatVenda, 0))
        return true;
    modeloSatVenda->clear();
    return false;
}

// The last row decides: rows with status 1, 0 give Cancelado, and a further 1 gives Emitido.
// Anything but 1 counts as cancelled.
EmitirNotaFiscal::EstadoCupom EmitirNotaFiscal::estadoCupom() const
{
    const int n = modeloSatVenda->rowCount();
    if (n == 0)
        return EstadoCupom::NaoEmitido;
    return modeloSatVenda->index(n - 1, VStatus).data().toInt() == 1 ? EstadoCupom::Emitido
                                                                      : EstadoCupom::Cancelado;
}

QString EmitirNotaFiscal::ultimoArquivo() const
{
    const int n = modeloSatVenda->rowCount();
    return n == 0 ? QString() : modeloSatVenda->index(n - 1, VArquivo).data().toString();
}

QString EmitirNotaFiscal::codigoAtivacao() const
{
    return valorAmbienteSat(Segredo::revelar(modeloSatConfig->index(0, 5).data().toString()),
                            KitTesteSat::codigoAtivacao());
}

// Only switches buttons on, so it counts on them starting disabled. The members and the field are
// set first because the emit button's code, which may run at the end, reads them.
void EmitirNotaFiscal::setPedido(int id, double total, const QString &impressora, bool comImpressao,
                                 const QString &doc, bool emitirAgora, bool avisar)
{
    idPedido = id;
    nomeImpressora = impressora;
    imprimir = comImpressao;
    avisarServidor = avisar;
    ui->label_pedido->setText(QStringLiteral("Pedido:%1   Valor:R$%2")
                                  .arg(numeroPedido(id))
                                  .arg(QString::number(total, 'f', 2)));
    ui->lineEdit_cpf->setText(doc.trimmed());

    // The result can be ignored: a failed read leaves the model empty, which is the NaoEmitido
    // case.
    lerCupons(id);
    switch (estadoCupom()) {
    case EstadoCupom::NaoEmitido:
        ui->label_status->setText(tr("Status do Cupom: NÃO EMITIDO!"));
        ui->lineEdit_cpf->setEnabled(true);
        ui->pushButton->setEnabled(true);
        break;
    case EstadoCupom::Emitido:
        ui->label_status->setText(tr("Status do Cupom: EMITIDO!"));
        ui->pushButton_cancelar->setEnabled(true);
        ui->pushButton_imprimir->setEnabled(true);
        break;
    // A cancelled order can be issued again. Printing stays possible and gives the cancellation's
    // extract, as imprimirCupom picks the type by state.
    case EstadoCupom::Cancelado:
        ui->label_status->setText(tr("Status do Cupom: CANCELADO!"));
        ui->pushButton_imprimir->setEnabled(true);
        ui->lineEdit_cpf->setEnabled(true);
        ui->pushButton->setEnabled(true);
        break;
    }
    ui->checkBox_imprimir->setChecked(comImpressao);
    if (emitirAgora)
        on_pushButton_clicked();
}

// Validates the document, closes the dialog, then emits. emitido is set before the device is
// called: getEmitir says that the emission was started, not that a coupon came out. A busy device
// or a rejected document leaves the dialog open.
void EmitirNotaFiscal::on_pushButton_clicked()
{
    tipoDocumento = 0;
    if (satOcupado) {
        QMessageBox::critical(this, tr("SAT"), tr("SAT Ocupado!"), QMessageBox::Ok);
        return;
    }
    // Checked by its digits: "123.456.789-09" is a CPF; an empty field is one.
    const QString texto = ui->lineEdit_cpf->text();
    // Punctuation is dropped before the check digits are tested. Letters alone leave no digits but
    // a non-empty text, so they end in the error rather than pass as an empty field.
    const QString digitos = somenteNumeros(texto);
    if (texto.trimmed().isEmpty() || (!digitos.isEmpty() && validarCpf(digitos))) {
        tipoDocumento = 2;
    } else if (!digitos.isEmpty() && validarCnpj(digitos)) {
        tipoDocumento = 1;
    } else {
        QMessageBox::critical(this, tr("CPF"), tr("Erro na digitação!"));
        return;
    }
    documento = texto;
    emitido = true;
    // Members are still used after this, so closing must not destroy the dialog.
    close();

    satOcupado = true;
    if (!Emitir(idPedido, nomeImpressora, imprimir))
        QMessageBox::information(this, tr("Cupom Fiscal"), tr("Erro na emissão de Cupom Fiscal!!!"));
    satOcupado = false;
}

// Routes by gSatAtivo: 0 fails, 2 goes through EmitirSat, the rest through EmitirDarumaFramework,
// where 1 is success. It neither tests nor sets satOcupado; the caller must hold it.
bool EmitirNotaFiscal::Emitir(int id, const QString &impressora, bool comImpressao)
{
    if (gSatAtivo == 0)
        return false;      // no device library: nothing can be issued
    if (gSatAtivo != 2)
        return EmitirDarumaFramework(id) == 1;
    const bool ok = EmitirSat(id);
    // Without a row for the new coupon, the order's last row may be an earlier, cancelled one, and
    // imprimirCupom would print that.
    if (ok && comImpressao && !cupomSemRegistro)
        imprimirCupom(id, impressora, false);
    return ok;
}

// Decodes the device's document, takes the key from infCFe's Id, derives file name and path from
// it, and writes file and row in the order asked. The second write is skipped when the first
// fails. Emission writes the file first, so no row names a missing file; cancellation writes the
// row first. `texto` needs a %1 for the name.
bool EmitirNotaFiscal::registrarDocumento(int id, const QString &base64, const QString &data,
                                          bool linhaPrimeiro, const QString &titulo,
                                          const QString &texto, QString *caminho)
{
    QByteArray bytes = QByteArray::fromBase64(base64.toLatin1());
    // Everything from the first NUL on is cut, so it reaches neither the parser nor the file: ten
    // bytes with a NUL at index 8 keep the first 8.
    const int nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);
    QDomDocument doc;
    doc.setContent(bytes);
    const QString chave = lerAtributo(doc, doc.documentElement(), QStringLiteral("infCFe"),
                                      QStringLiteral("Id"));
    const QString nome = nomeArquivoCupom(chave);
    *caminho = QStringLiteral("%1/%2.xml").arg(gDirCupons, nome);

    const auto gravarArquivo = [&]() {
        // QSaveFile puts the content under its final name only at commit(), so a failed write
        // leaves no half-written coupon.
        QSaveFile arquivo(*caminho);
        const bool gravado = arquivo.open(QIODevice::WriteOnly | QIODevice::Text)
                             && arquivo.write(bytes) == bytes.size() && arquivo.commit();
        if (!gravado)
            qCWarning(lcSat) << "Open the file for writing failed" << arquivo.errorString();
        return gravado;
    };
    const auto gravarLinha = [&]() {
        return QueryUtility::GravarSatVenda(sessao, id, nome, data, 1);
    };
    // An empty name stops both writes and still ends in the audit entry and the box.
    bool ok = !nome.isEmpty();
    if (ok && linhaPrimeiro)
        ok = gravarLinha() && gravarArquivo();
    else if (ok)
        ok = gravarArquivo() && gravarLinha();
    if (!ok) {
        QueryUtility::GravarAuditoria(
            QStringLiteral("Cupom %1 do pedido %2 não registrado").arg(nome).arg(id));
        QMessageBox::critical(this, titulo, texto.arg(nome));
    }
    return ok;
}

// True means the device issued the coupon, even when it could not be recorded; cupomSemRegistro
// carries that second fact. False there would report a failed emission and invite a second coupon
// for the same sale.
bool EmitirNotaFiscal::EmitirSat(int id)
{
    cupomSemRegistro = false;
    const QString xml =
        gerarVenda(true, id, int(DocumentoCfe::leiauteConfigurado()));
    qCDebug(lcSat) << "XML Venda pedido" << id << "tamanho" << xml.size();
    if (xml.isEmpty())
        return false;
    // No coupon is issued whose file cannot be kept.
    const QFileInfo pasta(gDirCupons);
    if (gDirCupons.isEmpty() || !pasta.isDir() || !pasta.isWritable()) {
        QMessageBox::warning(this, tr("Cupom Fiscal"),
                             tr("Diretório para gravação de cupons indefinido!"));
        return false;
    }
    const int sessaoSat = int(QRandomGenerator::global()->bounded(65536));
    const RespostaSat r = lerRespostaSat(EnviarDadosVenda(sessaoSat, codigoAtivacao(), xml));
    if (r.codigo != 6000) {
        QMessageBox::information(this, tr("Erro em EnviarDadosVenda"),
                                 MensagemErroSat(r.campos.value(1)) + QLatin1Char('\n')
                                     + r.mensagem);
        return false;
    }
    QString caminho;
    if (!registrarDocumento(id, r.documento, r.dataHora, false, tr("Cupom Fiscal"),
                            tr("Cupom %1 emitido, mas não registrado! Avise o administrador."),
                            &caminho))
        cupomSemRegistro = true;
    return true;
}

// Reuses one temp.xml for each order. commit() must come before the library call, which gets only
// the path and not the text.
void EmitirNotaFiscal::EnviarXmlDaruma(int id)
{
    const QString xml = gerarVenda(true, id, int(DocumentoCfe::leiauteConfigurado()));
    qCDebug(lcSat) << "XML Venda pedido" << id << "tamanho" << xml.size();
    const QString caminho = QStringLiteral("%1/temp.xml").arg(gDirCupons);
    QSaveFile arquivo(caminho);
    if (!arquivo.open(QIODevice::WriteOnly | QIODevice::Text) || arquivo.write(xml.toUtf8()) < 0
        || !arquivo.commit())
        qCWarning(lcSat) << "Open the file for writing failed";
    MensagemRetornoDaruma(this, tEnviarXML_SAT_Daruma(caminho), QStringLiteral("tEnviarXML_SAT_Daruma"));
}
