// Sale request of layout 0.08: frame, identification, issuer, recipient and
// the items with their taxes.

#include "fiscal/documentocfe.h"

#include "core/globais.h"
#include "core/texto.h"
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

// Columns of LerItensCupom.
enum ColunaLinha { CCodigo = 0, CTipoMenu = 1, CHora = 2, CQtde = 3, CNome = 4, CFracao = 8,
                   CIdPreco = 9, CPreco = 10 };
// Columns of LerSatItembyPreco.
enum ColunaClassificacao { KOrigem = 2, KCstIcms = 3, KPercIcms = 4, KCsosn = 5, KCstPis = 6,
                           KPercPis = 7, KValiqPis = 8, KCstCofins = 9, KPercCofins = 10,
                           KValiqCofins = 11, KNcm = 13, KCfop = 14, KFederal = 15,
                           KEstadual = 16, KMunicipal = 17 };

// PIS or COFINS: the names of one of the two groups.
struct Contribuicao
{
    const char *raiz;          // "PIS", "COFINS"
    const char *aliquota;      // "pPIS", "pCOFINS"
    int cst, percentual, valorUnidade;
};

const Contribuicao kPis{"PIS", "pPIS", KCstPis, KPercPis, KValiqPis};
const Contribuicao kCofins{"COFINS", "pCOFINS", KCstCofins, KPercCofins, KValiqCofins};

QString doisDigitos(int codigo)
{
    return QStringLiteral("%1").arg(codigo, 2, 10, QLatin1Char('0'));
}

void grupoContribuicao(QDomDocument &doc, QDomElement &imposto, const Contribuicao &c,
                       const QAbstractItemModel *k, const QAbstractItemModel *linhas,
                       const ItemCupom &item)
{
    QDomElement raiz = elementoSemTexto(doc, imposto, QLatin1String(c.raiz));
    const int cst = valor(k, 0, c.cst).toInt();
    const QString nome = QLatin1String(c.raiz);
    const qint64 percentual = escala(valor(k, 0, c.percentual), 10000);
    const QString base = DocumentoCfe::decimal(centavos(valor(linhas, item.linha, CPreco)), 2);
    const QString qtde = DocumentoCfe::decimal(item.quantidade, 4);
    const QString porUnidade =
        DocumentoCfe::decimal(escala(valor(k, 0, c.valorUnidade), 10000), 4);

    QString grupo;
    bool comCst = true;
    enum { Aliquota, Quantidade, SoCst, UmPar } forma = SoCst;
    switch (cst) {
    case 1: case 2: case 5: grupo = nome + QLatin1String("Aliq"); forma = Aliquota; break;
    case 3: grupo = nome + QLatin1String("Qtde"); forma = Quantidade; break;
    case 4: case 6: case 7: case 8: case 9: grupo = nome + QLatin1String("NT"); break;
    case 49: grupo = nome + QLatin1String("SN"); break;
    case 99: grupo = nome + QLatin1String("Outr"); forma = UmPar; break;
    case 9999: grupo = nome + QLatin1String("ST"); forma = UmPar; comCst = false; break;
    default: return;
    }
    // Outr and ST take one pair: base and rate when there is a rate, else
    // quantity and value per unit.
    if (forma == UmPar)
        forma = percentual != 0 ? Aliquota : Quantidade;

    QDomElement g = elementoSemTexto(doc, raiz, grupo);
    if (comCst)
        elementoComTexto(doc, g, QStringLiteral("CST"), doisDigitos(cst));
    if (forma == Aliquota) {
        elementoComTexto(doc, g, QStringLiteral("vBC"), base);
        elementoComTexto(doc, g, QLatin1String(c.aliquota),
                         DocumentoCfe::decimal(percentual, 4));
    } else if (forma == Quantidade) {
        elementoComTexto(doc, g, QStringLiteral("qBCProd"), qtde);
        elementoComTexto(doc, g, QStringLiteral("vAliqProd"), porUnidade);
    }
}

void grupoIcms(QDomDocument &doc, QDomElement &imposto, const QAbstractItemModel *k)
{
    QDomElement icms = criarElemento(doc, imposto, QStringLiteral("ICMS"), QString());
    const QString origem = valor(k, 0, KOrigem).toString();
    const int cst = valor(k, 0, KCstIcms).toInt();
    const int csosn = valor(k, 0, KCsosn).toInt();
    const qint64 percentual = escala(valor(k, 0, KPercIcms), 10000);

    if (cst == 0 || cst == 20 || cst == 90 || cst == 40 || cst == 41 || cst == 50 || cst == 60) {
        const bool tributada = cst == 0 || cst == 20 || cst == 90;
        QDomElement g = criarElemento(doc, icms, tributada ? QStringLiteral("ICMS00")
                                                           : QStringLiteral("ICMS40"),
                                      QString());
        criarElemento(doc, g, QStringLiteral("Orig"), origem);
        criarElemento(doc, g, QStringLiteral("CST"), doisDigitos(cst));
        if (tributada)
            criarElemento(doc, g, QStringLiteral("pICMS"),
                          DocumentoCfe::decimal(dividir(percentual, 100), 2));
    }
    if (csosn == 102 || csosn == 300 || csosn == 400 || csosn == 500) {
        QDomElement g = criarElemento(doc, icms, QStringLiteral("ICMSSN102"), QString());
        criarElemento(doc, g, QStringLiteral("Orig"), origem);
        criarElemento(doc, g, QStringLiteral("CSOSN"), QString::number(csosn));
    } else if (csosn == 900) {
        QDomElement g = elementoSemTexto(doc, icms, QStringLiteral("ICMSSN900"));
        elementoComTexto(doc, g, QStringLiteral("Orig"), origem);
        elementoComTexto(doc, g, QStringLiteral("CSOSN"), QString::number(csosn));
        elementoComTexto(doc, g, QStringLiteral("pICMS"), DocumentoCfe::decimal(percentual, 4));
    }
}

} // namespace

qint64 TotaisCupom::federalCentavos() const { return dividir(federal, 1000000); }
qint64 TotaisCupom::estadualCentavos() const { return dividir(estadual, 1000000); }
qint64 TotaisCupom::municipalCentavos() const { return dividir(municipal, 1000000); }
qint64 TotaisCupom::impostosCentavos() const
{
    return dividir(federal + estadual + municipal, 1000000);
}

DocumentoCfe::DocumentoCfe(Login *login, const ModelosCfe &modelos)
    : m_login(login), m_modelos(modelos)
{
    QSqlQueryModel **m[] = {&m_modelos.itens, &m_modelos.pedidoSat, &m_modelos.loja,
                            &m_modelos.satConfig};
    for (int i = 0; i < 4; ++i) {
        if (!*m[i]) {
            m_proprios[i].reset(new QSqlQueryModel);
            *m[i] = m_proprios[i].get();
        }
    }
    if (!modelos.satConfig)
        QueryUtility::LerSatConfig(m_login, gHostName, m_modelos.satConfig);
}

DocumentoCfe::~DocumentoCfe() = default;

void DocumentoCfe::setDestinatario(const QString &documento, int tipoDocumento)
{
    m_documento = documento;
    m_tipoDocumento = tipoDocumento;
}

QString DocumentoCfe::decimal(qint64 valor, int casas)
{
    qint64 fator = 1;
    for (int i = 0; i < casas; ++i)
        fator *= 10;
    const qint64 absoluto = valor < 0 ? -valor : valor;
    QString texto = QString::number(absoluto / fator);
    if (casas > 0)
        texto += QLatin1Char('.')
                 + QStringLiteral("%1").arg(absoluto % fator, casas, 10, QLatin1Char('0'));
    return valor < 0 ? QLatin1Char('-') + texto : texto;
}

namespace {

// Value of a line group as an exact fraction: cents = numerador / (10000 x fracao).
struct ValorExato
{
    qint64 numerador = 0;
    qint64 fracao = 1;
};

ValorExato valorExato(qint64 hora, const QAbstractItemModel *linhas)
{
    qint64 extras = 0;         // cents x ten-thousandths
    qint64 soma = 0, maior = 0, quantidade = 0;
    qint64 fracao = 1;
    bool primeiro = true;
    for (int i = 0; i < linhas->rowCount(); ++i) {
        if (valor(linhas, i, CHora).toLongLong() != hora)
            continue;
        const qint64 preco = centavos(valor(linhas, i, CPreco));
        const qint64 qtde = escala(valor(linhas, i, CQtde), 10000);
        if (valor(linhas, i, CTipoMenu).toInt() != 1) {
            extras += preco * qtde;
            continue;
        }
        const int f = valor(linhas, i, CFracao).toInt();
        fracao = f > 0 ? f : 1;    // a count of 0 is one flavour
        quantidade = qtde;
        soma += preco;
        if (primeiro || preco > maior)
            maior = preco;
        primeiro = false;
    }
    if (gLojaConfig & LojaConfig::saborMedia)
        return {fracao * extras + soma * quantidade, fracao};
    return {extras + maior * quantidade, 1};
}

} // namespace

qint64 DocumentoCfe::valorGrupo(qint64 hora, const QAbstractItemModel *linhas)
{
    const ValorExato v = valorExato(hora, linhas);
    return dividir(v.numerador, 10000 * v.fracao);
}

QVector<ItemCupom> DocumentoCfe::itensCupom(const QAbstractItemModel *linhas)
{
    QVector<ItemCupom> itens;
    bool aberto = false;
    qint64 ultimaHora = 0;
    for (int i = 0; i < linhas->rowCount(); ++i) {
        if (valor(linhas, i, CTipoMenu).toInt() != 1)
            continue;
        const qint64 hora = valor(linhas, i, CHora).toLongLong();
        if (aberto && hora == ultimaHora)
            continue;     // a further flavour of the item just opened
        aberto = true;
        ultimaHora = hora;
        ItemCupom item;
        item.linha = i;
        item.hora = hora;
        item.quantidade = escala(valor(linhas, i, CQtde), 10000);
        // The unit value comes from the exact group value, rounded once.
        const ValorExato v = valorExato(hora, linhas);
        item.valorGrupo = dividir(v.numerador, 10000 * v.fracao);
        item.unitario =
            item.quantidade == 0 ? 0 : dividir(v.numerador, v.fracao * item.quantidade);
        item.valor = dividir(item.quantidade * item.unitario, 10000);
        itens.append(item);
    }
    return itens;
}

void DocumentoCfe::lerModelos(int idPedido)
{
    QueryUtility::LerPedidoSat(m_login, idPedido, m_modelos.pedidoSat);
    QueryUtility::LerItensCupom(m_login, idPedido, m_modelos.itens, 255);
    QueryUtility::LerRestaurante(m_login, m_modelos.loja);
    m_codigosPagamento.reset(new QSqlQueryModel);
    QueryUtility::LerSatCodigosPagamento(m_login, m_codigosPagamento.get());
    m_totais = TotaisCupom();
    m_quantidadeItens = 0;
}

void DocumentoCfe::identificacao(QDomDocument &doc, QDomElement &infCFe)
{
    const QSqlQueryModel *sat = m_modelos.satConfig;
    QDomElement ide = criarElemento(doc, infCFe, QStringLiteral("ide"), QString());
    criarElemento(doc, ide, QStringLiteral("CNPJ"),
                  valorAmbienteSat(valor(sat, 0, 3).toString(), KitTesteSat::cnpjSoftwareHouse()));
    criarElemento(doc, ide, QStringLiteral("signAC"),
                  valorAmbienteSat(valor(sat, 0, 4).toString(), KitTesteSat::signAC()));
    criarElemento(doc, ide, QStringLiteral("numeroCaixa"), QStringLiteral("001"));
}

void DocumentoCfe::emitente(QDomDocument &doc, QDomElement &infCFe)
{
    const QSqlQueryModel *loja = m_modelos.loja;
    const QSqlQueryModel *sat = m_modelos.satConfig;
    QDomElement e = criarElemento(doc, infCFe, QStringLiteral("emit"), QString());
    criarElemento(doc, e, QStringLiteral("CNPJ"),
                  valor(loja, 0, 9).toString().rightJustified(14, QLatin1Char('0')));
    criarElemento(doc, e, QStringLiteral("IE"), valor(loja, 0, 8).toString());
    const QString im = valor(loja, 0, 15).toString();
    if (!im.isEmpty())
        criarElemento(doc, e, QStringLiteral("IM"), im);
    elementoComTexto(doc, e, QStringLiteral("cRegTribISSQN"), valor(sat, 0, 1).toString());
    elementoComTexto(doc, e, QStringLiteral("indRatISSQN"), valor(sat, 0, 2).toString());
}

void DocumentoCfe::destinatario(QDomDocument &doc, QDomElement &infCFe)
{
    QDomElement dest = criarElemento(doc, infCFe, QStringLiteral("dest"), QString());
    // Digits only: the device refuses a document typed with its punctuation.
    const QString digitos = somenteNumeros(m_documento);
    if (digitos.isEmpty())
        return;
    if (m_tipoDocumento == 1)
        criarElemento(doc, dest, QStringLiteral("CNPJ"), digitos.rightJustified(14, QLatin1Char('0')));
    else
        criarElemento(doc, dest, QStringLiteral("CPF"), digitos.rightJustified(11, QLatin1Char('0')));
}

bool DocumentoCfe::itens(QDomDocument &doc, QDomElement &infCFe)
{
    const QSqlQueryModel *linhas = m_modelos.itens;
    QSqlQueryModel classificacao;
    for (const ItemCupom &item : itensCupom(linhas)) {
        const int idPreco = valor(linhas, item.linha, CIdPreco).toInt();
        classificacao.clear();
        QueryUtility::LerSatItembyPreco(m_login, idPreco, &classificacao);
        if (classificacao.rowCount() == 0) {
            qCWarning(lcSat) << "NCM não encontrado!!!" << "id_preco" << idPreco;
            return false;
        }
        const QAbstractItemModel *k = &classificacao;
        m_totais.itens += item.valor;
        ++m_quantidadeItens;

        QDomElement det = criarElemento(doc, infCFe, QStringLiteral("det"), QString(),
                                        QStringLiteral("nItem"),
                                        QString::number(m_quantidadeItens));
        QDomElement prod = criarElemento(doc, det, QStringLiteral("prod"), QString());
        const QString codigo = valor(linhas, item.linha, CCodigo).toString();
        criarElemento(doc, prod, QStringLiteral("cProd"),
                      codigo.isEmpty() ? QStringLiteral("()") : codigo);
        criarElemento(doc, prod, QStringLiteral("xProd"),
                      removerAcentos(valor(linhas, item.linha, CNome).toString()));
        criarElemento(doc, prod, QStringLiteral("NCM"),
                      somenteNumeros(valor(k, 0, KNcm).toString()));
        bool cfopOk = false;
        const int cfop = valor(k, 0, KCfop).toString().toInt(&cfopOk, 10);
        criarElemento(doc, prod, QStringLiteral("CFOP"),
                      QStringLiteral("%1").arg(cfopOk ? cfop : 0, 4, 10, QLatin1Char('0')));
        criarElemento(doc, prod, QStringLiteral("uCom"), QStringLiteral("un"));
        criarElemento(doc, prod, QStringLiteral("qCom"), decimal(item.quantidade, 4));
        criarElemento(doc, prod, QStringLiteral("vUnCom"), decimal(item.unitario, 2));
        criarElemento(doc, prod, QStringLiteral("indRegra"), QStringLiteral("A"));

        // Approximate taxes: rate (percent, 4 places) x value, summed exactly.
        m_totais.federal += escala(valor(k, 0, KFederal), 10000) * item.valor;
        m_totais.estadual += escala(valor(k, 0, KEstadual), 10000) * item.valor;
        m_totais.municipal += escala(valor(k, 0, KMunicipal), 10000) * item.valor;

        QDomElement imposto = criarElemento(doc, det, QStringLiteral("imposto"), QString());
        grupoIcms(doc, imposto, k);
        grupoContribuicao(doc, imposto, kPis, k, linhas, item);
        qCDebug(lcSat) << "cst cofins " << valor(k, 0, KCstCofins).toInt();
        grupoContribuicao(doc, imposto, kCofins, k, linhas, item);
    }
    return true;
}

QString DocumentoCfe::venda008(bool semDeclaracao, int idPedido)
{
    lerModelos(idPedido);
    QDomDocument doc;
    QDomElement cfe = doc.createElement(QStringLiteral("CFe"));   // also makes the document
    if (!semDeclaracao)
        doc.appendChild(doc.createProcessingInstruction(
            QStringLiteral("xml"), QStringLiteral("version=\"1.0\" encoding=\"utf-8\"")));
    doc.appendChild(cfe);
    QDomElement infCFe = criarElemento(doc, cfe, QStringLiteral("infCFe"), QString(),
                                       QStringLiteral("versaoDadosEnt"), QStringLiteral("0.08"));
    identificacao(doc, infCFe);
    emitente(doc, infCFe);
    destinatario(doc, infCFe);
    if (!itens(doc, infCFe))
        return QString();
    const QString texto = doc.toString(1);
    qCDebug(lcSat) << "XML Venda pedido" << idPedido << "itens" << m_quantidadeItens
                   << "tamanho" << texto.size();
    return texto;
}
