// Coupon dialog: printing and cancelling the order's coupon, the print check
// box and the two buttons.

#include "fiscal/emitirnotafiscal.h"
#include "ui_emitirnotafiscal.h"

#include "core/globais.h"
#include "core/xmljson.h"
#include "data/queryutility_auditoria.h"
#include "data/queryutility_impressao.h"
#include "data/queryutility_sat.h"
#include "data/tiposimpressao.h"
#include "fiscal/darumasat.h"
#include "fiscal/registro.h"
#include "fiscal/satpadrao.h"
#include "printing/saidaimpressao.h"
#include "widgets/telas.h"

#include <QDomDocument>
#include <QFile>
#include <QMessageBox>
#include <QRandomGenerator>
#include <QSqlQueryModel>

// Flips the flag instead of reading the box. setPedido gives both the same start value, and its
// setChecked() emits no clicked(), so box and flag change in step.
void EmitirNotaFiscal::on_checkBox_imprimir_clicked()
{
    imprimir = !imprimir;
    qCDebug(lcSat) << "imprimir" << (imprimir ? "true" : "false");
}

void EmitirNotaFiscal::on_pushButton_imprimir_clicked()
{
    qCDebug(lcSat) << "on_pushButton_imprimir_clicked" << idPedido;
    ImprimirCupomFiscal(idPedido, nomeImpressora);
    close();
}

// The dialog closes on a refused confirmation too; Cancelar tells its failures itself.
void EmitirNotaFiscal::on_pushButton_cancelar_clicked()
{
    if (confirmar(tr("Cancelar cupom Fiscal"), tr("Confirma cancelamento de Cupom Fiscal?")))
        Cancelar(idPedido, nomeImpressora);
    close();
}

// Turns the printer's address into its id and adds one print job. Id 0 means no such printer: the
// user is told and false returned, so that imprimirCupom sends no notice for a job that does not
// exist.
bool EmitirNotaFiscal::enfileirar(int id, const QString &impressora, const QString &caminho,
                                  int tipo)
{
    const int idImpressora = QueryUtility::LerIdImpressora(sessao, impressora);
    qCDebug(lcSat) << "ImprimirCupomFiscal impressora" << idImpressora << "pedido" << id;
    if (idImpressora == 0) {
        QMessageBox::warning(this, tr("Cupom Fiscal"),
                             tr("Impressora do cupom fiscal não encontrada: %1").arg(impressora));
        return false;
    }
    return QueryUtility::InsertFilaImpressao(sessao, idImpressora, id, caminho, tipo, 0, 0,
                                             QString());
}

void EmitirNotaFiscal::ImprimirCupomFiscal(int id, const QString &impressora)
{
    imprimirCupom(id, impressora, true);
}

// Reloads the order's rows first, so the state and file name used below are this order's. Without
// rows it emits and leaves the printing to Emitir, which comes back here with podeEmitir false;
// that ends the chain of print, emit, print.
void EmitirNotaFiscal::imprimirCupom(int id, const QString &impressora, bool podeEmitir)
{
    if (!lerCupons(id)) {
        if (!podeEmitir)
            return;      // just emitted, but not recorded: never again here
        qCDebug(lcSat) << "emitindo cupom fiscal " << id;
        if (satOcupado) {
            QMessageBox::critical(this, tr("SAT"), tr("SAT Ocupado!"), QMessageBox::Ok);
            return;
        }
        // Held for the whole emission and cleared on either outcome; a way out that left it set
        // would block later emissions and cancellations.
        satOcupado = true;
        if (!Emitir(id, impressora, true))
            QMessageBox::information(this, tr("Cupom Fiscal"),
                                     tr("Erro na emissão de Cupom Fiscal!!!"));
        satOcupado = false;
        return;
    }
    const QString caminho = QStringLiteral("%1/%2.xml").arg(gDirCupons, ultimoArquivo());
    qCDebug(lcSat) << "imprimindo cupom fiscal " << id;
    // With 1 the device library prints from the file itself; with 2 a job goes to the print queue,
    // its type chosen by the last row's state. Any other value prints nothing.
    if (gSatAtivo == 1) {
        MensagemRetornoDaruma(this, iImprimirCFe_SAT_Daruma(caminho, "1"),
                              QStringLiteral("Imprimir Cupom"));
    } else if (gSatAtivo == 2) {
        const int tipo = estadoCupom() == EstadoCupom::Emitido ? TipoImpressao::ExtratoSat
                                                               : TipoImpressao::CancelamentoSat;
        if (enfileirar(id, impressora, caminho, tipo) && avisarServidor)
            avisarServidorImpressao(impressora);
    }
}

// The %1 stays open: avisarCancelamentoSemRegistro fills it with the key, registrarDocumento with
// the file name.
QString EmitirNotaFiscal::textoCancelamentoSemRegistro() const
{
    return tr("Cupom %1 cancelado, mas não registrado! Avise o administrador.");
}

// The audit entry is written before the box, which waits for the user, so the trace does not
// depend on the box being closed.
void EmitirNotaFiscal::avisarCancelamentoSemRegistro(int id, const QString &chave)
{
    QueryUtility::GravarAuditoria(
        QStringLiteral("Cancelamento do cupom %1 do pedido %2 não registrado").arg(chave).arg(id));
    QMessageBox::critical(this, tr("Erro no Cancelamento do Cupom"),
                          textoCancelamentoSemRegistro().arg(chave));
}

// Stores an empty name and date with 0, where registrarDocumento stores 1. In Cancelar it has to
// come after registrarDocumento, so that 0 is the last value written for the order.
void EmitirNotaFiscal::marcarCancelado(int id, const QString &chave)
{
    if (!QueryUtility::GravarSatVenda(sessao, id, QString(), QString(), 0))
        avisarCancelamentoSemRegistro(id, chave);
}

// Works on the rows setPedido loaded and does not read them again, so `id` must be that same
// order. The 0 returned also covers a coupon that was not in the issued state and a refusal by the
// device, so it does not mean cancelled.
int EmitirNotaFiscal::Cancelar(int id, const QString &impressora)
{
    qCDebug(lcSat) << "EmitirNotaFiscal::Cancelar" << id;
    if (satOcupado) {
        QMessageBox::information(this, tr("SAT"), tr("SAT Ocupado!"), QMessageBox::Ok);
        return -1;
    }
    if (estadoCupom() != EstadoCupom::Emitido)
        return 0;
    const QString chave = ultimoArquivo();
    const QString caminho = QStringLiteral("%1/%2.xml").arg(gDirCupons, chave);
    QFile arquivo(caminho);
    QDomDocument cupom;
    // Read before satOcupado is set, so this return leaves the flag clear.
    if (!arquivo.open(QIODevice::ReadOnly | QIODevice::Text) || !cupom.setContent(&arquivo)) {
        QMessageBox::information(this, tr("Erro no Cancelamento do Cupom"),
                                 tr("Arquivo do cupom não encontrado: %1").arg(caminho));
        return -1;
    }
    QString doc;
    // Takes the CPF, or the CNPJ when there is none. Only the gSatAtivo 1 call below uses it.
    const QDomNodeList destinos = cupom.documentElement().elementsByTagName(QStringLiteral("dest"));
    for (int i = 0; i < destinos.count(); ++i) {
        const QDomElement dest = destinos.at(i).toElement();
        doc = lerTextoTag(cupom, dest, QStringLiteral("CPF"));
        if (doc.isEmpty())
            doc = lerTextoTag(cupom, dest, QStringLiteral("CNPJ"));
    }

    satOcupado = true;
    if (gSatAtivo == 1) {
        const int codigo = tCFeCancelarParametrizado_SAT_Daruma(doc, chave);
        MensagemRetornoDaruma(this, codigo, QStringLiteral("tCFeCancelarParametrizado_SAT_Daruma"));
        if (codigo == 1)
            marcarCancelado(id, chave);
    } else if (gSatAtivo == 2) {
        const QString xml = GerarXmlCancelamento(true, chave);
        const int sessaoSat = int(QRandomGenerator::global()->bounded(65536));
        const RespostaSat r =
            lerRespostaSat(CancelarUltimaVenda(sessaoSat, codigoAtivacao(), chave, xml));
        qCDebug(lcSat) << "Query campos" << r.campos.size() << "codigo" << r.codigo;
        if (r.codigo == 7000) {
            QString arquivoCancelamento;
            // arquivoCancelamento is filled before anything is written, so the job below has its
            // path even when registrado is false.
            const bool registrado =
                registrarDocumento(id, r.documento, r.dataHora, true,
                                   tr("Erro no Cancelamento do Cupom"), textoCancelamentoSemRegistro(),
                                   &arquivoCancelamento);
            enfileirar(id, impressora, arquivoCancelamento, TipoImpressao::CancelamentoSat);
            avisarServidorImpressao(impressora);
            if (registrado)
                marcarCancelado(id, chave);
            else      // its box is out already
                QueryUtility::GravarSatVenda(sessao, id, QString(), QString(), 0);
        } else {
            QMessageBox::information(this, tr("Erro no Cancelamento do Cupom"),
                                     MensagemErroSat(r.campos.value(1)) + QLatin1Char('\n')
                                         + r.mensagem);
        }
    }
    satOcupado = false;
    return 0;
}
