// The coupon of an order: printing and cancelling it.

#include "fiscal/cupomfiscal.h"

#include "core/globais.h"
#include "core/xmljson.h"
#include "data/queryutility_auditoria.h"
#include "data/queryutility_impressao.h"
#include "data/queryutility_sat.h"
#include "fiscal/chamadasat.h"
#include "fiscal/darumasat.h"
#include "fiscal/pendenciasat.h"
#include "fiscal/registro.h"
#include "fiscal/satpadrao.h"
#include "printing/saidaimpressao.h"

#include <QDomDocument>
#include <QFile>
#include <QMessageBox>
#include <QRandomGenerator>

// Prints and cancels coupons. Printing looks up the order's last coupon row and sends its file to
// the framework or to the print queue, or starts an emission when there is no row. Cancelling an
// order's coupon takes the key from that row and the customer from the saved file, calls the
// device through ChamadaSat, then records the result and sets the rows to status 0. A second route
// cancels from a CupomEmitido alone, without the database. Both cancellations hold satOcupado
// during the call, and what a late answer needs is copied into its callbacks.
bool CupomFiscal::enfileirar(const QString &caminho, int tipo)
{
    const int idImpressora = QueryUtility::LerIdImpressora(m_sessao, m_impressora);
    qCDebug(lcSat) << "ImprimirCupomFiscal impressora" << idImpressora << "pedido" << m_idPedido;
    // Id 0 means no printer matched the address. The false returned keeps imprimirCupom from
    // waking the print server for a job that does not exist.
    if (idImpressora == 0) {
        // Kept for after the transaction when a sale's save holds one.
        avisar(QMessageBox::Warning, tr("Cupom Fiscal"),
               tr("Impressora do cupom fiscal não encontrada: %1").arg(m_impressora));
        return false;
    }
    return QueryUtility::InsertFilaImpressao(m_sessao, idImpressora, m_idPedido, caminho, tipo, 0,
                                             0, QString());
}

void CupomFiscal::imprimir()
{
    imprimirCupom(true);
}

// `podeEmitir` breaks a circle: printing may start an emission and an emission may print, so the
// printing that follows an emission passes false.
void CupomFiscal::imprimirCupom(bool podeEmitir)
{
    if (!lerCupons()) {
        if (!podeEmitir)
            return;      // just emitted, but not recorded: never again here
        qCDebug(lcSat) << "emitindo cupom fiscal " << m_idPedido;
        if (ocupado()) {
            QMessageBox::critical(m_pai, tr("SAT"), textoOcupado(), QMessageBox::Ok);
            return;
        }
        // Passes true whatever m_imprimir says, because the user asked for paper; the emission
        // then takes care of the printing itself.
        emitirOcupando(true);
        return;
    }
    // The name comes from the last row, so after a recorded cancellation it is the cancellation's
    // document that gets printed.
    const QString caminho = QStringLiteral("%1/%2.xml").arg(gDirCupons, ultimoArquivo());
    qCDebug(lcSat) << "imprimindo cupom fiscal " << m_idPedido;
    if (gSatAtivo == 1) {
        // Off the window's thread, within the device's limit.
        QString resposta;
        // The path is captured by copy because the call may go on after this method has given up
        // waiting. The framework's number travels as text, since executar hands back a string.
        if (ChamadaSat::executar(
                [caminho] { return QString::number(iImprimirCFe_SAT_Daruma(caminho, "1")); },
                &resposta, {}))
            MensagemRetornoDaruma(m_pai, resposta.toInt(), QStringLiteral("Imprimir Cupom"));
        else
            QMessageBox::information(m_pai, QStringLiteral("Imprimir Cupom"),
                                     tr("O SAT não respondeu em %1 segundos.")
                                         .arg(ChamadaSat::limiteS()));
    } else if (gSatAtivo == 2) {
        // The same last row that gave the file name also picks the layout, so the two agree.
        const int tipo = estado() == Estado::Emitido ? TipoImpressao::ExtratoSat
                                                     : TipoImpressao::CancelamentoSat;
        if (enfileirar(caminho, tipo) && m_avisarServidor)
            avisarServidorImpressao(m_impressora);
    }
}

QString CupomFiscal::textoCancelamentoSemRegistro()
{
    return tr("Cupom %1 cancelado, mas não registrado! Avise o administrador.");
}

void CupomFiscal::avisarCancelamentoSemRegistro(const QString &chave)
{
    // The audit entry is written before the box, which blocks until the user closes it.
    QueryUtility::GravarAuditoria(QStringLiteral("Cancelamento do cupom %1 do pedido %2 não "
                                                 "registrado")
                                      .arg(chave)
                                      .arg(m_idPedido));
    QMessageBox::critical(m_pai, tr("Erro no Cancelamento do Cupom"),
                          textoCancelamentoSemRegistro().arg(chave));
}

// Called once the device has cancelled, which cannot be taken back here; a refused write is
// therefore reported rather than returned to the caller.
void CupomFiscal::marcarCancelado(const QString &chave)
{
    if (!QueryUtility::GravarSatVenda(m_sessao, m_idPedido, QString(), QString(), 0))
        avisarCancelamentoSemRegistro(chave);
}

// A return of 0 does not prove a cancellation: it also covers an order without a standing coupon,
// a refusal by the device and a missing answer. The rows are read again at the end, so estado()
// tells what was recorded.
int CupomFiscal::cancelar()
{
    qCDebug(lcSat) << "CupomFiscal::cancelar" << m_idPedido;
    if (ocupado()) {
        QMessageBox::information(m_pai, tr("SAT"), textoOcupado(), QMessageBox::Ok);
        return -1;
    }
    if (estado() != Estado::Emitido)
        return 0;
    const QString chave = ultimoArquivo();
    const QString caminho = QStringLiteral("%1/%2.xml").arg(gDirCupons, chave);
    QFile arquivo(caminho);
    QDomDocument cupom;
    // A missing file and one that is not valid XML end in the same box, before the device is
    // involved.
    if (!arquivo.open(QIODevice::ReadOnly | QIODevice::Text) || !cupom.setContent(&arquivo)) {
        QMessageBox::information(m_pai, tr("Erro no Cancelamento do Cupom"),
                                 tr("Arquivo do cupom não encontrado: %1").arg(caminho));
        return -1;
    }
    QString doc;
    const QDomNodeList destinos = cupom.documentElement().elementsByTagName(QStringLiteral("dest"));
    // CPF is tried first, then CNPJ. With several `dest` elements the last one wins, and without
    // any the document stays empty. Only the Daruma call below uses it.
    for (int i = 0; i < destinos.count(); ++i) {
        const QDomElement dest = destinos.at(i).toElement();
        doc = lerTextoTag(cupom, dest, QStringLiteral("CPF"));
        if (doc.isEmpty())
            doc = lerTextoTag(cupom, dest, QStringLiteral("CNPJ"));
    }

    // Set after the last early return; from here every branch runs down to the line that clears
    // it. A return added in between would leave the device marked busy.
    satOcupado = true;
    // Off the window's thread, within the device's limit. An answer past it
    // is only logged: the cashier is told to check the device first.
    const auto semResposta = [this, &chave] {
        QMessageBox::critical(m_pai, tr("Erro no Cancelamento do Cupom"),
                              tr("O SAT não respondeu ao cancelamento do cupom %1 em %2 segundos. "
                                 "Confira no SAT se ele foi cancelado antes de tentar de novo.")
                                  .arg(chave)
                                  .arg(ChamadaSat::limiteS()));
    };
    // Holds the key by value because it may run after this method has ended; semResposta above may
    // use a reference since it is called only from here.
    const auto tardia = [chave](const QString &r) {
        qCWarning(lcSat) << "SAT respondeu ao cancelamento do cupom" << chave
                         << "depois do limite:" << r.left(20);
    };
    QString resposta;
    if (gSatAtivo == 1) {
        if (!ChamadaSat::executar(
                [doc, chave] {
                    return QString::number(tCFeCancelarParametrizado_SAT_Daruma(doc, chave));
                },
                &resposta, tardia)) {
            semResposta();
        } else {
            const int codigo = resposta.toInt();
            MensagemRetornoDaruma(m_pai, codigo,
                                  QStringLiteral("tCFeCancelarParametrizado_SAT_Daruma"));
            // The framework reports success as 1; with any other number the rows keep their
            // status.
            if (codigo == 1)
                marcarCancelado(chave);
        }
    } else if (gSatAtivo == 2) {
        // The request and the activation code are prepared here, on the window's thread, and
        // copied into the call, which then needs nothing of this object.
        const QString xml = cancelamento(true, chave);
        const int sessaoSat = int(QRandomGenerator::global()->bounded(65536));
        const QString codigo = codigoAtivacao();
        const bool respondeu = ChamadaSat::executar(
            [=] { return CancelarUltimaVenda(sessaoSat, codigo, chave, xml); }, &resposta, tardia);
        if (!respondeu)
            semResposta();
        const RespostaSat r = lerRespostaSat(resposta);
        qCDebug(lcSat) << "Query campos" << r.campos.size() << "codigo" << r.codigo;
        if (r.codigo == 7000) {
            QString arquivoCancelamento;
            const bool registrado =
                registrarDocumento(r.documento, r.dataHora, true, tr("Erro no Cancelamento do Cupom"),
                                   textoCancelamentoSemRegistro(), &arquivoCancelamento);
            enfileirar(arquivoCancelamento, TipoImpressao::CancelamentoSat);
            avisarServidorImpressao(m_impressora);
            // Both branches set the rows to status 0, because the device has cancelled in either
            // case. They differ only in that marcarCancelado could show the same text a second
            // time.
            if (registrado)
                marcarCancelado(chave);
            else      // its box is out already
                QueryUtility::GravarSatVenda(m_sessao, m_idPedido, QString(), QString(), 0);
        } else if (respondeu) {
            // Reached only with an answer; after a timeout semResposta has already shown its box.
            QMessageBox::information(m_pai, tr("Erro no Cancelamento do Cupom"),
                                     mensagemErroSat(r.campos.value(1)) + QLatin1Char('\n')
                                         + r.mensagem);
        }
    }
    satOcupado = false;
    lerCupons();
    return 0;
}

// Works from `cupom` alone and reads no member. `motivo` must not be null, as each failure writes
// to it. False after a timeout leaves the outcome open: the device may still cancel, and then
// `tardia` brings the news.
bool CupomFiscal::cancelarEmitido(const CupomEmitido &cupom, QString *motivo, int sessao,
                                  const std::function<void(bool, const QString &)> &tardia)
{
    qCDebug(lcSat) << "CupomFiscal::cancelarEmitido" << cupom.chave;
    if (ocupado()) {
        *motivo = textoOcupado();
        return false;
    }
    satOcupado = true;
    bool cancelado = false;
    // Copied now because the callbacks may run later on the call's thread.
    const QString pasta = gDirCupons;
    const QString semResposta = textoCancelamentoSemResposta();
    if (cupom.biblioteca == 1) {
        // A late success still settles the coupon's record.
        const auto tardiaDaruma = [pasta, chave = cupom.chave, tardia](const QString &r) {
            PendenciaSat p;
            if (r.toInt() == 1 && PendenciasSat::porChave(pasta, chave, &p))
                PendenciasSat::apagar(pasta, p);
            // Calling an empty std::function throws, so the optional callback is tested first.
            if (tardia)
                tardia(r.toInt() == 1, r.toInt() == 1 ? QString() : textoRetornoDaruma(r.toInt()));
        };
        QString resposta;
        if (!ChamadaSat::executar(
                [cupom] {
                    return QString::number(
                        tCFeCancelarParametrizado_SAT_Daruma(cupom.documento, cupom.chave));
                },
                &resposta, tardiaDaruma)) {
            *motivo = semResposta;
        } else {
            const int codigo = resposta.toInt();
            cancelado = codigo == 1;
            if (!cancelado) {
                // A code without a text still yields a reason, for example "retorno 5".
                const QString texto = textoRetornoDaruma(codigo);
                *motivo = texto.isEmpty() ? tr("retorno %1").arg(codigo) : texto;
            }
        }
    } else if (cupom.biblioteca == 2) {
        // The upper bound is exclusive, so a new number lies between 1 and 65535 and never equals
        // the 0 that asks for one.
        const int sessaoSat =
            sessao > 0 ? sessao : int(QRandomGenerator::global()->bounded(1, 65536));
        // The cancellation's document is kept with the coupon's, even late.
        const auto guardar = [pasta, chave = cupom.chave](const QString &resposta) {
            const RespostaSat r = lerRespostaSat(resposta);
            if (r.codigo != 7000)
                return false;
            QString nome, caminho;
            // A file that cannot be written is only logged: the device has already cancelled, so
            // the result stays true and the record is erased.
            if (!gravarDocumentoEm(pasta, r.documento, &nome, &caminho))
                qCWarning(lcSat) << "cancelamento do cupom" << chave << "sem arquivo";
            PendenciaSat p;
            if (PendenciasSat::porChave(pasta, chave, &p))
                PendenciasSat::apagar(pasta, p);
            return true;
        };
        QString resposta;
        if (!ChamadaSat::executar(
                [cupom, sessaoSat] {
                    return CancelarUltimaVenda(sessaoSat, cupom.codigoAtivacao, cupom.chave,
                                               cupom.pedidoCancelamento);
                },
                &resposta, [guardar, tardia](const QString &r) {
                    // The file and the record are settled before the caller hears of it.
                    const bool feito = guardar(r);
                    if (tardia) {
                        const RespostaSat rr = lerRespostaSat(r);
                        // Trimming removes the line break left when the device sent no message:
                        // "7002-Cupom inválido" then stands alone.
                        tardia(feito, feito ? QString()
                                            : (mensagemErroSat(rr.campos.value(1)) + QLatin1Char('\n')
                                               + rr.mensagem)
                                                  .trimmed());
                    }
                })) {
            *motivo = semResposta;
        } else {
            cancelado = guardar(resposta);
            if (!cancelado) {
                const RespostaSat r = lerRespostaSat(resposta);
                *motivo = (mensagemErroSat(r.campos.value(1)) + QLatin1Char('\n') + r.mensagem)
                              .trimmed();
            }
        }
    } else {
        *motivo = kSatSemBiblioteca;
    }
    satOcupado = false;
    // Reported only for a cancellation confirmed within the limit.
    if (cancelado)
        CupomTardio::cancelado(cupom.chave);
    return cancelado;
}

QString CupomFiscal::textoCancelamentoSemResposta()
{
    return tr("O SAT não respondeu ao cancelamento em %1 segundos.").arg(ChamadaSat::limiteS());
}

CupomEmitido CupomFiscal::emitidoSemPedido(const QString &chave, const QString &documento)
{
    // The document goes into the member first, because guardarEmitido receives only the key.
    m_documento = documento;
    guardarEmitido(chave);
    return m_emitido;
}
