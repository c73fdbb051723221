// The coupon of an order: the checks before an emission and the emission
// through the standard library, with its file and row.

#include "fiscal/cupomfiscal.h"

#include "core/globais.h"
#include "core/relogio.h"
#include "core/segredo.h"
#include "core/texto.h"
#include "core/xmljson.h"
#include "data/conexao.h"
#include "data/queryutility_auditoria.h"
#include "data/queryutility_sat.h"
#include "fiscal/ambientesat.h"
#include "fiscal/chamadasat.h"
#include "fiscal/cupomtardio.h"
#include "fiscal/documentocfe.h"
#include "fiscal/nomearquivocupom.h"
#include "fiscal/pendenciasat.h"
#include "fiscal/registro.h"
#include "fiscal/satpadrao.h"

#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>

QString CupomFiscal::codigoAtivacao() const
{
    return valorAmbienteSat(Segredo::revelar(m_satConfig.index(0, 5).data().toString()),
                            KitTesteSat::codigoAtivacao());
}

bool CupomFiscal::aceitarDocumento(const QString &documento)
{
    m_tipoDocumento = 0;
    if (ocupado()) {
        avisar(QMessageBox::Critical, tr("SAT"), textoOcupado());
        return false;
    }
    // A coupon issued after its sale's limit stands on the device until it
    // is cancelled, and an emission whose answer never came until the device
    // was asked: no other coupon sale before that, whatever restarts between.
    const QString bloqueio = PendenciasSat::textoBloqueio(gDirCupons);
    if (!bloqueio.isEmpty()) {
        avisar(QMessageBox::Critical, tr("SAT"), bloqueio);
        return false;
    }
    // Checked by its digits: "123.456.789-09" is a CPF; an empty field is one.
    const QString digitos = somenteNumeros(documento);
    if (documento.trimmed().isEmpty() || (!digitos.isEmpty() && validarCpf(digitos))) {
        m_tipoDocumento = 2;
    } else if (!digitos.isEmpty() && validarCnpj(digitos)) {
        m_tipoDocumento = 1;
    } else {
        avisar(QMessageBox::Critical, tr("CPF"), tr("Erro na digitação!"));
        return false;
    }
    m_documento = documento;
    return true;
}

bool CupomFiscal::emitirOcupando(bool imprimir)
{
    satOcupado = true;
    const bool ok = emitirNaBiblioteca(imprimir);
    if (!ok)
        avisar(QMessageBox::Information, tr("Cupom Fiscal"), tr("Erro na emissão de Cupom Fiscal!!!"));
    satOcupado = false;
    lerCupons();
    return ok;
}

bool CupomFiscal::emitirNaBiblioteca(bool imprimir)
{
    m_emitido = CupomEmitido();
    if (gSatAtivo == 0)
        return false;      // no device library: nothing can be issued
    if (gSatAtivo != 2)
        return emitirDaruma() == 1;
    const bool ok = emitirSat();
    if (ok && imprimir && !m_semRegistro)
        imprimirCupom(false);
    return ok;
}

namespace {

// A document the device returned (Base64, cut at a NUL) and its file's name,
// its key as nomeArquivoCupom makes it (empty: no key).
struct DocumentoSat
{
    QByteArray bytes;
    QString nome;
};

DocumentoSat lerDocumentoSat(const QString &base64)
{
    DocumentoSat d;
    d.bytes = QByteArray::fromBase64(base64.toLatin1());
    const int nul = d.bytes.indexOf('\0');
    if (nul >= 0)
        d.bytes.truncate(nul);
    QDomDocument doc;
    doc.setContent(d.bytes);
    d.nome = nomeArquivoCupom(
        lerAtributo(doc, doc.documentElement(), QStringLiteral("infCFe"), QStringLiteral("Id")));
    return d;
}

bool gravarArquivo(const QByteArray &bytes, const QString &caminho)
{
    QSaveFile arquivo(caminho);
    const bool gravado = arquivo.open(QIODevice::WriteOnly | QIODevice::Text)
                         && arquivo.write(bytes) == bytes.size() && arquivo.commit();
    if (!gravado)
        qCWarning(lcSat) << "Open the file for writing failed" << arquivo.errorString();
    return gravado;
}

} // namespace

bool CupomFiscal::gravarDocumentoEm(const QString &pasta, const QString &base64, QString *nome,
                                    QString *caminho)
{
    const DocumentoSat d = lerDocumentoSat(base64);
    *nome = d.nome;
    *caminho = QStringLiteral("%1/%2.xml").arg(pasta, d.nome);
    return !d.nome.isEmpty() && gravarArquivo(d.bytes, *caminho);
}

bool CupomFiscal::registrarDocumento(const QString &base64, const QString &data,
                                     bool linhaPrimeiro, const QString &titulo,
                                     const QString &texto, QString *caminho)
{
    const DocumentoSat d = lerDocumentoSat(base64);
    *caminho = QStringLiteral("%1/%2.xml").arg(gDirCupons, d.nome);
    const auto gravarLinha = [&]() {
        return QueryUtility::GravarSatVenda(m_sessao, m_idPedido, d.nome, data, 1);
    };
    bool ok = !d.nome.isEmpty();
    if (ok && linhaPrimeiro)
        ok = gravarLinha() && gravarArquivo(d.bytes, *caminho);
    else if (ok)
        ok = gravarArquivo(d.bytes, *caminho) && gravarLinha();
    if (!ok) {
        QueryUtility::GravarAuditoria(
            QStringLiteral("Cupom %1 do pedido %2 não registrado").arg(d.nome).arg(m_idPedido));
        avisar(QMessageBox::Critical, titulo, texto.arg(d.nome));
    }
    return ok;
}

void CupomFiscal::guardarEmitido(const QString &chave)
{
    m_emitido = CupomEmitido();
    if (chave.isEmpty())
        return;
    m_emitido.chave = chave;
    m_emitido.biblioteca = gSatAtivo;
    m_emitido.documento = somenteNumeros(m_documento);
    if (gSatAtivo == 2) {
        m_emitido.codigoAtivacao = codigoAtivacao();
        m_emitido.pedidoCancelamento = cancelamento(true, chave);
    }
}

void CupomFiscal::guardarCupomTardio(const QString &resposta, const CupomTardio::Contexto &c)
{
    CupomTardio::Resultado t;
    if (!guardarRespostaTardia(resposta, c, &t))
        return;
    CupomTardio::chegou(t);
}

bool CupomFiscal::guardarRespostaTardia(const QString &resposta, const CupomTardio::Contexto &c,
                                        CupomTardio::Resultado *resultado)
{
    // Its sale was undone when the device did not answer in time. Its file
    // first, so that it shows among the coupons without a sale whatever
    // happens next; then cancelled while it is still the device's last sale.
    // The emission's record becomes the late coupon's until it is cancelled.
    const RespostaSat r = lerRespostaSat(resposta);
    PendenciaSat pendencia = c.pendencia;
    if (r.codigo != 6000) {
        qCWarning(lcSat) << "SAT respondeu depois do limite sem cupom:" << r.codigo;
        PendenciasSat::apagar(c.pasta, pendencia);
        return false;
    }
    const DocumentoSat d = lerDocumentoSat(r.documento);
    const bool gravado =
        !d.nome.isEmpty() && gravarArquivo(d.bytes, QStringLiteral("%1/%2.xml").arg(c.pasta, d.nome));
    qCWarning(lcSat) << "cupom emitido depois do limite, sem venda:" << d.nome
                     << (gravado ? "arquivo gravado" : "arquivo não gravado");
    CupomTardio::Resultado &t = *resultado;
    t.chave = d.nome;
    CupomTardio::lerCupom(d.bytes, &t);
    if (t.chave.isEmpty()) {
        // Nothing here can cancel it: told now, with what the answer had.
        t.motivo = tr("O SAT não deu a chave do cupom.");
        PendenciasSat::apagar(c.pasta, pendencia);
        return true;
    }
    pendencia.tipo = PendenciaSat::Tardio;
    pendencia.chave = t.chave;
    pendencia.numero = t.numero;
    pendencia.valor = t.valor;
    pendencia.emissao = QDateTime::fromString(r.dataHora, QStringLiteral("yyyyMMddhhmmss"));
    pendencia.motivo = CupomTardio::textoCancelamentoSemResposta();
    const int sessaoSat = int(QRandomGenerator::global()->bounded(1, 65536));
    pendencia.sessaoCancelamento = sessaoSat;
    PendenciasSat::gravar(c.pasta, pendencia);
    const RespostaSat rc = lerRespostaSat(CancelarUltimaVenda(
        sessaoSat, c.codigoAtivacao, t.chave,
        CupomTardio::pedidoComChave(c.pedidoCancelamento, t.chave)));
    t.cancelado = rc.codigo == 7000;
    if (t.cancelado) {
        const DocumentoSat dc = lerDocumentoSat(rc.documento);
        if (dc.nome.isEmpty()
            || !gravarArquivo(dc.bytes, QStringLiteral("%1/%2.xml").arg(c.pasta, dc.nome)))
            qCWarning(lcSat) << "cancelamento do cupom" << t.chave << "sem arquivo";
        PendenciasSat::apagar(c.pasta, pendencia);
    } else {
        t.motivo = (mensagemErroSat(rc.campos.value(1)) + QLatin1Char('\n') + rc.mensagem).trimmed();
        pendencia.motivo = t.motivo;
        PendenciasSat::gravar(c.pasta, pendencia);
    }
    return true;
}

bool CupomFiscal::emitirSat()
{
    m_semRegistro = false;
    m_semResposta = false;
    const QString xml = venda(m_idPedido, true, int(DocumentoCfe::leiauteConfigurado()));
    qCDebug(lcSat) << "XML Venda pedido" << m_idPedido << "tamanho" << xml.size();
    if (xml.isEmpty())
        return false;
    // No coupon is issued whose file cannot be kept.
    const QFileInfo pasta(gDirCupons);
    if (gDirCupons.isEmpty() || !pasta.isDir() || !pasta.isWritable()) {
        avisar(QMessageBox::Warning, tr("Cupom Fiscal"),
                             tr("Diretório para gravação de cupons indefinido!"));
        return false;
    }
    const int sessaoSat = int(QRandomGenerator::global()->bounded(65536));
    const QString codigo = codigoAtivacao();
    // Written before the device gets it: a close or a crash before its answer
    // leaves it for the next start to ask the device about.
    const PendenciaSat pendencia = novaPendencia(sessaoSat);
    if (!PendenciasSat::gravar(gDirCupons, pendencia)) {
        avisar(QMessageBox::Warning, tr("Cupom Fiscal"),
               tr("Não foi possível registrar a emissão na pasta de cupons (%1): nenhum cupom "
                  "foi emitido.")
                   .arg(gDirCupons));
        return false;
    }
    const CupomTardio::Contexto contexto{gDirCupons, codigo,
                                         cancelamento(true, CupomTardio::kMarcaChave), pendencia};
    QString resposta;
    if (!ChamadaSat::executar([=] { return EnviarDadosVenda(sessaoSat, codigo, xml); }, &resposta,
                              [contexto](const QString &tardia) {
                                  guardarCupomTardio(tardia, contexto);
                              })) {
        m_semResposta = true;
        avisar(QMessageBox::Critical, tr("Cupom Fiscal"),
               tr("O SAT não respondeu em %1 segundos: nada foi gravado. Se o SAT ainda emitir o "
                  "cupom, ele será cancelado no SAT assim que chegar, e você será avisado.")
                   .arg(ChamadaSat::limiteS()));
        return false;
    }
    const RespostaSat r = lerRespostaSat(resposta);
    if (r.codigo != 6000) {
        PendenciasSat::apagar(gDirCupons, pendencia);
        avisar(QMessageBox::Information, tr("Erro em EnviarDadosVenda"),
                                 mensagemErroSat(r.campos.value(1)) + QLatin1Char('\n')
                                     + r.mensagem);
        return false;
    }
    QString caminho;
    if (!registrarDocumento(r.documento, r.dataHora, false, tr("Cupom Fiscal"),
                            tr("Cupom %1 emitido, mas não registrado! Avise o administrador."),
                            &caminho))
        m_semRegistro = true;
    // Issued in time: its record stays, with its key, until its sale is seen
    // saved (ConclusaoVenda) or it is cancelled; a station that dies before
    // the commit finds it at the next start and settles it before any other
    // coupon sale. Without a key, the next start asks the device for it.
    const QString chave = QFileInfo(caminho).completeBaseName();
    if (!chave.isEmpty() && !m_semRegistro && !Conexao::emTransacao()) {
        // A coupon for an order already saved: its row, written outside any
        // transaction, is its sale seen saved.
        PendenciasSat::apagar(gDirCupons, pendencia);
    } else if (!chave.isEmpty()) {
        PendenciaSat emitida = pendencia;
        emitida.chave = chave;
        PendenciasSat::gravar(gDirCupons, emitida);
    }
    guardarEmitido(chave);
    return true;
}

PendenciaSat CupomFiscal::novaPendencia(int sessao)
{
    PendenciaSat p;
    p.tipo = PendenciaSat::Emissao;
    p.sessao = sessao;
    p.biblioteca = gSatAtivo;
    p.pedido = m_idPedido;
    QSqlQueryModel pedido;
    if (QueryUtility::LerPedidoSat(m_sessao, m_idPedido, &pedido))
        p.valor = pedido.index(0, 0).data().toDouble();
    p.momento = Relogio::agora();
    p.documento = somenteNumeros(m_documento);
    return p;
}
