// The coupon of an order: construction, its state, the device's result texts
// and the requests built by DocumentoCfe.

#include "fiscal/cupomfiscal.h"
#include "fiscal/chamadasat.h"

#include "core/globais.h"
#include "data/queryutility_sat.h"
#include "fiscal/documentocfe.h"
#include "fiscal/registro.h"

namespace {

// Columns of sat_venda.
enum { VArquivo = 2, VStatus = 4 };

} // namespace

namespace {
// Innermost live collector, or null when none lives. It is a plain pointer without a lock, so it
// belongs to the window's thread alone.
AvisosCupomAdiados *g_avisosAdiados = nullptr;
} // namespace

// Collectors nest as a stack: the new one remembers the one it covers and takes its place.
AvisosCupomAdiados::AvisosCupomAdiados() : m_anterior(g_avisosAdiados)
{
    g_avisosAdiados = this;
}

// Uncovers the previous collector, so collectors must die in the reverse order of their creation.
// Boxes still held here go with the object and are not handed to the outer one: read avisos()
// first.
AvisosCupomAdiados::~AvisosCupomAdiados()
{
    g_avisosAdiados = m_anterior;
}

void AvisosCupomAdiados::avisar(QWidget *pai, const AvisoCupom &aviso)
{
    // A kept box does not remember `pai`; the parent used later is the one given to mostrar.
    if (g_avisosAdiados) {
        g_avisosAdiados->m_avisos << aviso;
        return;
    }
    QMessageBox caixa(aviso.icone, aviso.titulo, aviso.texto, QMessageBox::Ok, pai);
    caixa.exec();
}

// Each box passes through avisar again, so while a collector still lives they move into it instead
// of appearing.
void AvisosCupomAdiados::mostrar(QWidget *pai, const QList<AvisoCupom> &avisos)
{
    for (const AvisoCupom &aviso : avisos)
        avisar(pai, aviso);
}

void CupomFiscal::avisar(QMessageBox::Icon icone, const QString &titulo, const QString &texto) const
{
    AvisosCupomAdiados::avisar(m_pai, AvisoCupom{icone, titulo, texto});
}

CupomFiscal::CupomFiscal(Login *login, QWidget *pai) : m_sessao(login), m_pai(pai)
{
    QueryUtility::LerSatConfig(m_sessao, gHostName, &m_satConfig);
}

// The order's existing coupon is read before anything else, and the document is checked before the
// device is touched. The result only separates "no answer in time" from the rest: a refusal by the
// device still returns true, so a caller that needs to know whether a coupon exists must look at
// `emitido`.
bool CupomFiscal::emitirPedido(Login *login, int idPedido, const EnderecoImpressora &impressora,
                               bool imprimir, const QString &documento, bool avisarServidor,
                               CupomEmitido *emitido)
{
    CupomFiscal cupom(login);
    // One sale, one coupon: an order whose coupon stands gets no other.
    bool lido = false;
    const QString emPe = QueryUtility::LerCupomEmPe(idPedido, &lido);
    // A failed read refuses the emission too, since a coupon that stands could be hidden behind
    // it.
    if (!lido || !emPe.isEmpty()) {
        qCWarning(lcSat) << "emissão recusada: pedido" << idPedido << "cupom" << emPe << lido;
        cupom.avisar(QMessageBox::Warning, tr("Cupom Fiscal"),
                     lido ? tr("O pedido %1 já tem cupom fiscal emitido (%2): nenhum outro foi"
                               " emitido.").arg(idPedido).arg(emPe)
                          : tr("Não foi possível ler os cupons do pedido %1: nenhum cupom foi"
                               " emitido.").arg(idPedido));
        return false;
    }
    cupom.setPedido(idPedido);
    cupom.setImpressora(impressora);
    cupom.setImprimir(imprimir);
    cupom.setAvisarServidor(avisarServidor);
    if (!cupom.aceitarDocumento(documento.trimmed()))
        return false;
    cupom.emitir();
    if (emitido)
        *emitido = cupom.m_emitido;
    // The device may still issue it: the sale must not stand without it.
    return !cupom.m_semResposta;
}

bool CupomFiscal::ocupado()
{
    return satOcupado || ChamadaSat::pendente();
}

QString CupomFiscal::textoOcupado()
{
    // An emission under way here takes precedence; the text of the abandoned call is used only
    // when that call is the sole reason.
    return !satOcupado && ChamadaSat::pendente() ? ChamadaSat::textoOcupado() : tr("SAT Ocupado!");
}

void CupomFiscal::cancelarPedido(Login *login, int idPedido, const EnderecoImpressora &impressora)
{
    CupomFiscal cupom(login);
    cupom.setPedido(idPedido);
    cupom.setImpressora(impressora);
    cupom.cancelar();
}

void CupomFiscal::setPedido(int idPedido)
{
    m_idPedido = idPedido;
    lerCupons();
}

bool CupomFiscal::lerCupons()
{
    if (QueryUtility::LerSatVenda(m_sessao, m_idPedido, &m_satVenda, 0))
        return true;
    // Clearing drops the rows of an order read earlier, so estado() gives NaoEmitido and
    // ultimoArquivo() an empty name.
    m_satVenda.clear();
    return false;
}

// The last row decides. With two rows of status 1 and then 0, n is 2, row 1 is read and the result
// is Cancelado.
CupomFiscal::Estado CupomFiscal::estado() const
{
    const int n = m_satVenda.rowCount();
    if (n == 0)
        return Estado::NaoEmitido;
    return m_satVenda.index(n - 1, VStatus).data().toInt() == 1 ? Estado::Emitido
                                                                 : Estado::Cancelado;
}

QString CupomFiscal::ultimoArquivo() const
{
    const int n = m_satVenda.rowCount();
    return n == 0 ? QString() : m_satVenda.index(n - 1, VArquivo).data().toString();
}

// A code that is not a number converts to 0 and takes the default text. "7002" gives "7002-Cupom
// inválido"; the code is printed as received, not as converted.
QString CupomFiscal::mensagemErroSat(const QString &codigo)
{
    QString texto;
    switch (codigo.toInt(nullptr, 10)) {
    case 6001: case 7001: texto = tr("Código de ativação inválido"); break;
    case 6002: texto = tr("SAT ainda não ativado"); break;
    case 6003: texto = tr("SAT não vinculado ao AC"); break;
    case 6004: case 7004: texto = tr("Vinculação do AC não confere"); break;
    case 6005: texto = tr("Tamanho do CF-e-SAT superior a 1.500KB"); break;
    case 6006: case 7006: texto = tr("SAT bloqueado pelo contribuinte"); break;
    case 6007: case 7007: texto = tr("SAT bloqueado pela SEFAZ"); break;
    case 6008: case 7008: texto = tr("SAT bloqueado por falta de comunicação"); break;
    case 6009: case 7009: texto = tr("SAT bloqueado, código de ativação incorreto"); break;
    case 6010: case 7010: texto = tr("Erro de validação do conteúdo"); break;
    case 6098: case 7098: texto = tr("SAT em processamento. Tente novamente"); break;
    case 6099: texto = tr("SAT-Erro desconhecido na emissão"); break;
    case 7002: texto = tr("Cupom inválido"); break;
    case 7011: texto = tr("SAT bloqueado por vencimento do certificado digital"); break;
    case 7099: texto = tr("Erro desconhecido no cancelamento"); break;
    default: texto = tr("SAT-Informe Admin"); break;
    }
    return QStringLiteral("%1-%2").arg(codigo, texto);
}

// The pointers lead to this object's own members, so the result must not outlive the coupon.
ModelosCfe CupomFiscal::modelosCfe()
{
    ModelosCfe modelos;
    modelos.itens = &m_itens;
    modelos.pedidoSat = &m_pedidoSat;
    modelos.loja = &m_loja;
    modelos.satConfig = &m_satConfig;
    return modelos;
}

QString CupomFiscal::venda(int idPedido, bool semDeclaracao, int leiaute)
{
    DocumentoCfe cfe(m_sessao, modelosCfe());
    // The document and its kind come from the members, so they must be set before the request is
    // built.
    cfe.setDestinatario(m_documento, m_tipoDocumento);
    return cfe.venda(semDeclaracao, idPedido, static_cast<DocumentoCfe::Leiaute>(leiaute));
}

QString CupomFiscal::cancelamento(bool semDeclaracao, const QString &chave)
{
    // Only the station's row is supplied; the request depends on no order, item or store model.
    ModelosCfe modelos;
    modelos.satConfig = &m_satConfig;
    return DocumentoCfe(m_sessao, modelos).cancelamento(semDeclaracao, chave);
}
