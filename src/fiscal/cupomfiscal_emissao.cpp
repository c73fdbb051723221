// The coupon of an order: the checks before an emission and the emission
// through the standard library, with its file and row.

#include "fiscal/cupomfiscal.h"

#include "core/globais.h"
#include "core/segredo.h"
#include "core/texto.h"
#include "core/xmljson.h"
#include "data/queryutility_auditoria.h"
#include "data/queryutility_sat.h"
#include "fiscal/ambientesat.h"
#include "fiscal/documentocfe.h"
#include "fiscal/nomearquivocupom.h"
#include "fiscal/registro.h"
#include "fiscal/satpadrao.h"

#include <QFileInfo>
#include <QMessageBox>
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
    if (satOcupado) {
        QMessageBox::critical(m_pai, tr("SAT"), tr("SAT Ocupado!"), QMessageBox::Ok);
        return false;
    }
    // Checked by its digits: "123.456.789-09" is a CPF; an empty field is one.
    const QString digitos = somenteNumeros(documento);
    if (documento.trimmed().isEmpty() || (!digitos.isEmpty() && validarCpf(digitos))) {
        m_tipoDocumento = 2;
    } else if (!digitos.isEmpty() && validarCnpj(digitos)) {
        m_tipoDocumento = 1;
    } else {
        QMessageBox::critical(m_pai, tr("CPF"), tr("Erro na digitação!"));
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
        QMessageBox::information(m_pai, tr("Cupom Fiscal"), tr("Erro na emissão de Cupom Fiscal!!!"));
    satOcupado = false;
    lerCupons();
    return ok;
}

bool CupomFiscal::emitirNaBiblioteca(bool imprimir)
{
    if (gSatAtivo == 0)
        return false;      // no device library: nothing can be issued
    if (gSatAtivo != 2)
        return emitirDaruma() == 1;
    const bool ok = emitirSat();
    if (ok && imprimir && !m_semRegistro)
        imprimirCupom(false);
    return ok;
}

bool CupomFiscal::registrarDocumento(const QString &base64, const QString &data,
                                     bool linhaPrimeiro, const QString &titulo,
                                     const QString &texto, QString *caminho)
{
    QByteArray bytes = QByteArray::fromBase64(base64.toLatin1());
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
        QSaveFile arquivo(*caminho);
        const bool gravado = arquivo.open(QIODevice::WriteOnly | QIODevice::Text)
                             && arquivo.write(bytes) == bytes.size() && arquivo.commit();
        if (!gravado)
            qCWarning(lcSat) << "Open the file for writing failed" << arquivo.errorString();
        return gravado;
    };
    const auto gravarLinha = [&]() {
        return QueryUtility::GravarSatVenda(m_sessao, m_idPedido, nome, data, 1);
    };
    bool ok = !nome.isEmpty();
    if (ok && linhaPrimeiro)
        ok = gravarLinha() && gravarArquivo();
    else if (ok)
        ok = gravarArquivo() && gravarLinha();
    if (!ok) {
        QueryUtility::GravarAuditoria(
            QStringLiteral("Cupom %1 do pedido %2 não registrado").arg(nome).arg(m_idPedido));
        QMessageBox::critical(m_pai, titulo, texto.arg(nome));
    }
    return ok;
}

bool CupomFiscal::emitirSat()
{
    m_semRegistro = false;
    const QString xml = venda(m_idPedido, true, int(DocumentoCfe::leiauteConfigurado()));
    qCDebug(lcSat) << "XML Venda pedido" << m_idPedido << "tamanho" << xml.size();
    if (xml.isEmpty())
        return false;
    // No coupon is issued whose file cannot be kept.
    const QFileInfo pasta(gDirCupons);
    if (gDirCupons.isEmpty() || !pasta.isDir() || !pasta.isWritable()) {
        QMessageBox::warning(m_pai, tr("Cupom Fiscal"),
                             tr("Diretório para gravação de cupons indefinido!"));
        return false;
    }
    const int sessaoSat = int(QRandomGenerator::global()->bounded(65536));
    const RespostaSat r = lerRespostaSat(EnviarDadosVenda(sessaoSat, codigoAtivacao(), xml));
    if (r.codigo != 6000) {
        QMessageBox::information(m_pai, tr("Erro em EnviarDadosVenda"),
                                 mensagemErroSat(r.campos.value(1)) + QLatin1Char('\n')
                                     + r.mensagem);
        return false;
    }
    QString caminho;
    if (!registrarDocumento(r.documento, r.dataHora, false, tr("Cupom Fiscal"),
                            tr("Cupom %1 emitido, mas não registrado! Avise o administrador."),
                            &caminho))
        m_semRegistro = true;
    return true;
}
