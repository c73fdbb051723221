// CF-e requests: the frame, identification, issuer, closing groups and the
// cancellation request.

#include "fiscal/documentocfe.h"

#include "core/dinheiro.h"
#include "core/globais.h"
#include "core/xmljson.h"
#include "data/configtags.h"
#include "data/queryutility_config.h"
#include "data/queryutility_leiturapedidos.h"
#include "data/queryutility_sat.h"
#include "fiscal/ambientesat.h"
#include "fiscal/documentocfe_apoio.h"
#include "fiscal/registro.h"

#include <QSqlQueryModel>

using namespace DocumentoCfeApoio;

namespace {

// The document, with the XML declaration first unless it is left out.
QDomElement novoDocumento(QDomDocument &doc, const QString &raiz, bool semDeclaracao)
{
    QDomElement elemento = doc.createElement(raiz);   // also makes the document
    // Nodes are written in the order they are appended, so the declaration has to go in before the
    // root.
    if (!semDeclaracao)
        doc.appendChild(doc.createProcessingInstruction(
            QStringLiteral("xml"), QStringLiteral("version=\"1.0\" encoding=\"utf-8\"")));
    doc.appendChild(elemento);
    return elemento;
}

} // namespace

// Divided only here, once per total, so that the rounding of single items does not pile up:
// 350000000 gives 350 cents, or 3.50.
qint64 TotaisCupom::federalCentavos() const { return dividir(federal, 1000000); }
qint64 TotaisCupom::estadualCentavos() const { return dividir(estadual, 1000000); }
qint64 TotaisCupom::municipalCentavos() const { return dividir(municipal, 1000000); }
qint64 TotaisCupom::impostosCentavos() const
{
    // Adds the parts already in cents. With 400000 in each, parts that round to 0 give a total of
    // 0, where dividing the joint sum of 1200000 would give 1.
    return federalCentavos() + estadualCentavos() + municipalCentavos();
}

DocumentoCfe::DocumentoCfe(Login *login, const ModelosCfe &modelos)
    : m_login(login), m_modelos(modelos)
{
    // Addresses of the members, so that filling a null entry below changes m_modelos itself.
    QSqlQueryModel **m[] = {&m_modelos.itens, &m_modelos.pedidoSat, &m_modelos.loja,
                            &m_modelos.satConfig};
    for (int i = 0; i < 4; ++i) {
        if (!*m[i]) {
            // Only the builder's own models are held here and deleted with it; those handed in
            // stay with the caller and must outlive the builder.
            m_proprios[i].reset(new QSqlQueryModel);
            *m[i] = m_proprios[i].get();
        }
    }
    // Asks the parameter, not m_modelos, whose pointer is no longer null after the loop. A model
    // handed in must already be filled, as it is not read here or later.
    if (!modelos.satConfig)
        QueryUtility::LerSatConfig(m_login, gHostName, m_modelos.satConfig);
}

// Defined here because the unique_ptr members need the full QSqlQueryModel to delete it, and the
// header only declares the class.
DocumentoCfe::~DocumentoCfe() = default;

DocumentoCfe::Leiaute DocumentoCfe::leiauteConfigurado()
{
    return gVersaoCfe == QLatin1String("0.07") ? Leiaute::V007 : Leiaute::V008;
}

void DocumentoCfe::setDestinatario(const QString &documento, int tipoDocumento)
{
    // Kept until set again: lerModelos does not clear it, so a builder used for several sales
    // needs it set before each one.
    m_documento = documento;
    m_tipoDocumento = tipoDocumento;
}

void DocumentoCfe::lerModelos(int idPedido)
{
    QueryUtility::LerPedidoSat(m_login, idPedido, m_modelos.pedidoSat);
    QueryUtility::LerItensCupom(m_login, idPedido, m_modelos.itens, 255);
    QueryUtility::LerRestaurante(m_login, m_modelos.loja);
    m_codigosPagamento.reset(new QSqlQueryModel);
    QueryUtility::LerSatCodigosPagamento(m_login, m_codigosPagamento.get());
    // Set back to zero so that a second sale from the same builder does not add to the first.
    m_totais = TotaisCupom();
    m_quantidadeItens = 0;
    m_valorPago = 0;
}

void DocumentoCfe::identificacao(QDomDocument &doc, QDomElement &infCFe)
{
    const QSqlQueryModel *sat = m_modelos.satConfig;
    QDomElement ide = criarElemento(doc, infCFe, QStringLiteral("ide"), QString());
    // CNPJ and signAC go through the same choice between the station's row and the test kit,
    // because the signature is made for that CNPJ and the two must belong together.
    criarElemento(doc, ide, QStringLiteral("CNPJ"),
                  valorAmbienteSat(valor(sat, 0, 3).toString(), KitTesteSat::cnpjSoftwareHouse()));
    criarElemento(doc, ide, QStringLiteral("signAC"),
                  valorAmbienteSat(valor(sat, 0, 4).toString(), KitTesteSat::signAC()));
    criarElemento(doc, ide, QStringLiteral("numeroCaixa"), QStringLiteral("001"));
}

void DocumentoCfe::emitente(QDomDocument &doc, QDomElement &infCFe, Leiaute leiaute)
{
    const QSqlQueryModel *loja = m_modelos.loja;
    const QSqlQueryModel *sat = m_modelos.satConfig;
    // A CNPJ has 14 digits: one stored with 13, its leading zero lost, gets the zero back. A
    // longer text is not cut.
    QString cnpj = valor(loja, 0, 9).toString().rightJustified(14, QLatin1Char('0'));
    QString ie = valor(loja, 0, 8).toString();
    // Layout 0.08 sends the store's own CNPJ and IE in either environment.
    if (leiaute == Leiaute::V007) {
        // The test environment of this layout expects the test kit's issuer.
        cnpj = valorAmbienteSat(cnpj, KitTesteSat::cnpjEmitente());
        ie = valorAmbienteSat(ie, KitTesteSat::ieEmitente());
    }
    QDomElement e = criarElemento(doc, infCFe, QStringLiteral("emit"), QString());
    criarElemento(doc, e, QStringLiteral("CNPJ"), cnpj);
    criarElemento(doc, e, QStringLiteral("IE"), ie);
    // The element is left out altogether when the store has no IM, while CNPJ and IE are written
    // in any case.
    const QString im = valor(loja, 0, 15).toString();
    if (!im.isEmpty())
        criarElemento(doc, e, QStringLiteral("IM"), im);
    elementoComTexto(doc, e, QStringLiteral("cRegTribISSQN"), valor(sat, 0, 1).toString());
    elementoComTexto(doc, e, QStringLiteral("indRatISSQN"), valor(sat, 0, 2).toString());
}

// Needs the item sums, so it runs after itens, and it leaves in m_valorPago the amount that
// pagamento writes.
void DocumentoCfe::total(QDomDocument &doc, QDomElement &infCFe, Leiaute leiaute)
{
    const QSqlQueryModel *pedido = m_modelos.pedidoSat;
    const qint64 desconto = centavos(valor(pedido, 0, 1));
    QDomElement t = elementoSemTexto(doc, infCFe, QStringLiteral("total"));
    t.appendChild(doc.createTextNode(QString()));

    qint64 ajuste = 0;
    if (leiaute == Leiaute::V008) {
        // The delivery fee enters only with tag 58 on, less the discount.
        QString comTaxa;
        QueryUtility::LerConfig(TagConfig::cupomFiscalComTaxa, &comTaxa);
        // A blank or non-numeric setting converts to 0 and counts as off.
        const bool taxa = comTaxa.trimmed().toInt(nullptr, 10) != 0;
        // Fee 500 and discount 200 give +300 with the setting on and -200 with it off. On items of
        // 5000 the amount paid becomes 5300 or 4800.
        ajuste = (taxa ? centavos(valor(pedido, 0, 5)) : 0) - desconto;
    } else if (desconto > 0) {
        ajuste = -desconto;
    }
    // Nothing is written when fee and discount cancel out. Otherwise the element's name carries
    // the sign and the value is positive: +300 is vAcresSubtot 3.00, -200 is vDescSubtot 2.00.
    if (ajuste != 0) {
        QDomElement d = criarElemento(doc, t, QStringLiteral("DescAcrEntr"), QString());
        criarElemento(doc, d, ajuste > 0 ? QStringLiteral("vAcresSubtot")
                                         : QStringLiteral("vDescSubtot"),
                      decimalCfe(ajuste > 0 ? ajuste : -ajuste, 2));
    }
    elementoComTexto(doc, t, QStringLiteral("vCFeLei12741"),
                     decimalCfe(m_totais.impostosCentavos(), 2));
    // Layout 0.07 pays the item sum, the discount apart.
    m_valorPago = m_totais.itens + (leiaute == Leiaute::V008 ? ajuste : 0);
}

// Writes a single payment for the whole of m_valorPago, so total has to run first.
void DocumentoCfe::pagamento(QDomDocument &doc, QDomElement &infCFe)
{
    const QSqlQueryModel *pedido = m_modelos.pedidoSat;
    int codigo = valor(pedido, 0, 3).toInt();
    int credenciadora = valor(pedido, 0, 4).toInt();
    if (codigo == 0) {
        // No SAT code for the order's payment kind: the card mode's codes.
        const QSqlQueryModel *codigos = m_codigosPagamento.get();
        // Code and card company are taken together from one row, so they match; with several rows
        // of mode 2 the last one wins.
        for (int i = 0; i < codigos->rowCount(); ++i) {
            if (valor(codigos, i, 1).toInt() == 2) {
                codigo = valor(codigos, i, 2).toInt();
                credenciadora = valor(codigos, i, 3).toInt();
            }
        }
    }
    QDomElement pgto = elementoSemTexto(doc, infCFe, QStringLiteral("pgto"));
    QDomElement mp = elementoSemTexto(doc, pgto, QStringLiteral("MP"));
    // Padded to two digits, so code 3 goes as 03.
    elementoComTexto(doc, mp, QStringLiteral("cMP"), zeros(codigo, 2));
    elementoComTexto(doc, mp, QStringLiteral("vMP"), decimalCfe(m_valorPago, 2));
    // Zero means no card company, and the element is left out.
    if (credenciadora != 0)
        elementoComTexto(doc, mp, QStringLiteral("cAdmC"), zeros(credenciadora, 3));
}

QString DocumentoCfe::venda(bool semDeclaracao, int idPedido, Leiaute leiaute)
{
    // Comes first because the groups below read its models. Their order is that of the CF-e schema
    // and also of the data: itens fills the sums that total uses, and total the amount that
    // pagamento uses.
    lerModelos(idPedido);
    QDomDocument doc;
    QDomElement cfe = novoDocumento(doc, QStringLiteral("CFe"), semDeclaracao);
    QDomElement infCFe = criarElemento(
        doc, cfe, QStringLiteral("infCFe"), QString(), QStringLiteral("versaoDadosEnt"),
        leiaute == Leiaute::V007 ? QStringLiteral("0.07") : QStringLiteral("0.08"));
    identificacao(doc, infCFe);
    emitente(doc, infCFe, leiaute);
    grupoDestinatario(doc, infCFe, m_documento, m_tipoDocumento);
    // Leaving here keeps m_valorPago at the zero set by lerModelos, and no partial request gets
    // out.
    if (!itens(doc, infCFe, leiaute))
        return QString();
    total(doc, infCFe, leiaute);
    pagamento(doc, infCFe);
    grupoInfAdic(doc, infCFe, m_totais);
    const QString texto = doc.toString(1);
    // Logs the size and not the text, which carries the customer's document.
    qCDebug(lcSat) << "XML Venda pedido" << idPedido << "itens" << m_quantidadeItens
                   << "tamanho" << texto.size();
    return texto;
}

// Reads no order: the station settings loaded by the constructor are enough, and the totals of the
// last sale stay as they were.
QString DocumentoCfe::cancelamento(bool semDeclaracao, const QString &chave)
{
    QDomDocument doc;
    QDomElement raiz = novoDocumento(doc, QStringLiteral("CFeCanc"), semDeclaracao);
    QDomElement infCFe = criarElemento(doc, raiz, QStringLiteral("infCFe"), QString(),
                                       QStringLiteral("chCanc"), chave);
    identificacao(doc, infCFe);
    // These groups go out empty but in place; the coupon to cancel is identified by chCanc alone.
    for (const char *grupo : {"emit", "dest", "total", "infAdic"})
        criarElemento(doc, infCFe, QLatin1String(grupo), QString());
    return doc.toString(1);
}
